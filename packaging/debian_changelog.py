#!/usr/bin/env python3
"""Writes the Debian changelog of the package from CHANGELOG.md (Keep a Changelog form).

Usage: debian_changelog.py CHANGELOG.md --package NAME --version VERSION --maintainer "Name <addr>"
                           [--output FILE]   (FILE.gz: compressed as Debian keeps it)

Every release entry ("## [0.1.0] - 2026-12-18") becomes one Debian entry, newest first; the
"Unreleased" entry is left out, since no package holds it. The newest release must be VERSION,
the project's version, so that the package never claims a history it does not have. Prose stays
prose, a "### Added" group becomes "* Added:" with its items as "- ..." below it, emphasis and
links become plain text (code keeps its backticks, which read well as plain text), and every line
is wrapped to fit 80 columns.
Writes the changelog to standard output or FILE; exit status 1 with a reason for a file it cannot
use, and then FILE is not written.
"""
import argparse
import datetime
import email.utils
import gzip
import re
import sys
import textwrap

RELEASE = re.compile(r"^##\s+\[?([^\]\s]+)\]?(?:\s+-\s+(\S+))?")
GROUP = re.compile(r"^###\s+(.+?)\s*$")
ITEM = re.compile(r"^[-*+]\s+(.*)$")
LINK_DEFINITION = re.compile(r"^\[[^\]]+\]:\s")
# Debian versions: an upstream version of digits, letters and . + ~ -, starting with a digit.
VERSION = re.compile(r"^[0-9][A-Za-z0-9.+~-]*$")
WIDTH = 78


class ChangelogError(Exception):
    pass


def plain(text):
    """The text of a Markdown line without its marks; code spans stay as they are."""
    parts = re.split(r"(`[^`]*`)", text)
    for i in range(0, len(parts), 2):
        t = parts[i]
        t = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", t)  # [text](url), ![alt](url)
        t = re.sub(r"\[([^\]]*)\]\[[^\]]*\]", r"\1", t)  # [text][ref]
        t = re.sub(r"(\*\*|__)(.+?)\1", r"\2", t)
        t = re.sub(r"(?<![\w*])\*(?!\s)(.+?)(?<!\s)\*(?![\w*])", r"\1", t)
        parts[i] = t
    return "".join(parts)


def read_releases(lines):
    """[(version, date, [blocks])]; a block is ("text", indent, words) for a paragraph or item."""
    releases = []
    current = None
    block = None  # the paragraph or item being read: [kind, text]
    blocks = None

    def close():
        nonlocal block
        if block is not None and blocks is not None:
            blocks.append((block[0], plain(" ".join(block[1].split()))))
        block = None

    for number, raw in enumerate(lines, 1):
        line = raw.rstrip("\n")
        stripped = line.strip()
        m = RELEASE.match(line)
        if m:
            close()
            version, date = m.group(1), m.group(2)
            if version.lower() == "unreleased":
                current, blocks = None, None
                continue
            if not VERSION.match(version):
                raise ChangelogError(f"line {number}: '{version}' is no version")
            try:
                day = datetime.date.fromisoformat(date or "")
            except ValueError:
                raise ChangelogError(f"line {number}: release {version} needs a date YYYY-MM-DD") from None
            current = (version, day, [])
            releases.append(current)
            blocks = current[2]
            continue
        if line.startswith("# ") or LINK_DEFINITION.match(line):
            close()
            continue
        if blocks is None:
            continue
        g = GROUP.match(line)
        if g:
            close()
            blocks.append(("group", plain(g.group(1))))
        elif not stripped:
            close()
        elif ITEM.match(stripped) and (block is None or not line.startswith(" ")):
            close()
            block = ["item", ITEM.match(stripped).group(1)]
        elif block is not None:
            block[1] += " " + stripped
        else:
            block = ["text", stripped]
    close()
    return releases


def entry(package, version, day, blocks, maintainer):
    out = [f"{package} ({version}) unstable; urgency=medium", ""]
    grouped = False
    previous = None
    for kind, text in blocks:
        if kind == "group":
            if out[-1] != "":
                out.append("")
            out.append(f"  * {text}:")
            grouped = True
        else:
            indent = "    " if grouped else "  "
            if kind == "text" and previous == "item":
                out.append("")
            first, rest = (indent + "- ", indent + "  ") if kind == "item" else (indent, indent)
            out += textwrap.wrap(text, WIDTH, initial_indent=first, subsequent_indent=rest,
                                 break_on_hyphens=False, break_long_words=False)
        previous = kind
    while out[-1] == "":
        out.pop()
    if len(out) == 1:
        out += ["", "  * Release " + version + "."]
    # Debian dates carry the weekday: the release day at noon UTC.
    when = datetime.datetime.combine(day, datetime.time(12), tzinfo=datetime.timezone.utc)
    out += ["", f" -- {maintainer}  {email.utils.format_datetime(when)}"]
    return "\n".join(out) + "\n"


def convert(text, package, version, maintainer):
    releases = read_releases(text.splitlines())
    if not releases:
        raise ChangelogError("no release entry ('## [VERSION] - YYYY-MM-DD')")
    if releases[0][0] != version:
        raise ChangelogError(f"the newest release is {releases[0][0]}, the project's version is {version}")
    seen = set()
    for (v, day, _), (_, older, _) in zip(releases, releases[1:]):
        if older > day:
            raise ChangelogError(f"release {v} ({day}) is older than the one below it ({older})")
    for v, _, _ in releases:
        if v in seen:
            raise ChangelogError(f"release {v} appears twice")
        seen.add(v)
    return "\n".join(entry(package, v, day, blocks, maintainer) for v, day, blocks in releases)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("changelog")
    parser.add_argument("--package", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--maintainer", required=True)
    parser.add_argument("--output")
    args = parser.parse_args()
    try:
        with open(args.changelog, encoding="utf-8") as f:
            text = f.read()
        result = convert(text, args.package, args.version, args.maintainer)
        if not args.output:
            sys.stdout.write(result)
        elif args.output.endswith(".gz"):
            # Without name and time stamp, at the highest level: the same bytes on every build.
            with open(args.output, "wb") as raw, gzip.GzipFile("", "wb", 9, raw, mtime=0) as f:
                f.write(result.encode("utf-8"))
        else:
            with open(args.output, "w", encoding="utf-8") as f:
                f.write(result)
    except (OSError, UnicodeDecodeError, ChangelogError) as e:
        print(f"debian_changelog: {args.changelog}: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
