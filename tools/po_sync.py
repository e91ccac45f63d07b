#!/usr/bin/env python3
"""Keeps the PO files in translations/ in step with the program's text tables.

Every module keeps its built-in German texts in a table of TTextEntry rows ({"key", "text"}).
This tool collects those rows from src/ and compares them with translations/*.po:

  po_sync.py --check     list keys missing from a PO file, keys a PO file holds that the program
                         does not use, msgids that differ from the German text, and keys the code
                         names that no table holds; exit status 1 if anything is listed
  po_sync.py --append    append an entry for every missing key to each PO file (German file: the
                         German text; other files: an empty msgstr marked fuzzy, for the translator)
  po_sync.py --list      print the keys of the program with their German texts

Run from anywhere; paths are taken relative to the repository root.
"""
import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
PO_DIR = ROOT / "translations"
LANGUAGES = ("de", "en", "zh")

TABLE_START = re.compile(r"TTextEntry\s+kTexts\s*\[\s*\]\s*=\s*\{|to_array\s*<\s*TTextEntry\s*>\s*\(\s*\{")
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')
KEY_LITERAL = re.compile(r'"((?:u[a-z0-9]+|t[a-z0-9]+)\.[a-z0-9_]+(?:\.[a-z0-9_]+)?)"')
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'"}


def unescape_c(s):
    out, i = [], 0
    while i < len(s):
        c = s[i]
        if c == "\\" and i + 1 < len(s):
            out.append(ESCAPES.get(s[i + 1], s[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def strip_comments(text):
    # Line comments only outside string literals; tables hold no block comments.
    out = []
    for line in text.splitlines():
        in_str, esc, cut = False, False, len(line)
        for i, c in enumerate(line):
            if esc:
                esc = False
            elif c == "\\":
                esc = True
            elif c == '"':
                in_str = not in_str
            elif not in_str and line.startswith("//", i):
                cut = i
                break
        out.append(line[:cut])
    return "\n".join(out)


def table_rows(body):
    """Rows of one table body: each {...} group holds a key literal and one or more text literals."""
    rows, depth, start = [], 0, None
    i = 0
    while i < len(body):
        c = body[i]
        if c == '"':
            m = STRING.match(body, i)
            i = m.end()
            continue
        if c == "{":
            depth += 1
            if depth == 1:
                start = i
        elif c == "}":
            if depth == 0:
                break  # end of the table
            depth -= 1
            if depth == 0:
                lits = STRING.findall(body[start:i])
                if len(lits) >= 2:
                    rows.append((unescape_c(lits[0]), "".join(unescape_c(x) for x in lits[1:])))
        i += 1
    return rows


def program_texts():
    """key -> (German text, source file) of every table row in src/."""
    texts = {}
    used = {}
    for path in sorted(SRC.rglob("*.cpp")) + sorted(SRC.rglob("*.h")):
        text = strip_comments(path.read_text(encoding="utf-8"))
        for m in TABLE_START.finditer(text):
            for key, german in table_rows(text[m.end():]):
                if key in texts and texts[key][0] != german:
                    raise SystemExit(f"{path}: key {key} has two different German texts")
                texts[key] = (german, path.relative_to(ROOT))
        for m in KEY_LITERAL.finditer(text):
            used.setdefault(m.group(1), path.relative_to(ROOT))
    return texts, used


def unquote_po(s):
    return unescape_c(s)


def read_po(path):
    """key -> (msgid, msgstr, fuzzy) of a PO file; the header entry is skipped."""
    entries = {}
    key, fuzzy, field, parts = None, False, None, {"msgid": [], "msgstr": []}

    def flush():
        nonlocal key, fuzzy, parts, field
        msgid = "".join(parts["msgid"])
        if key is not None:
            entries[key] = (msgid, "".join(parts["msgstr"]), fuzzy)
        key, fuzzy, field, parts = None, False, None, {"msgid": [], "msgstr": []}

    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.strip()
        if not line:
            if field is not None:
                flush()
            continue
        if line.startswith("#:"):
            if field is not None:
                flush()
            key = line[2:].strip()
        elif line.startswith("#,"):
            fuzzy = "fuzzy" in line
        elif line.startswith("#"):
            continue
        elif line.startswith("msgctxt "):
            field = None
        elif line.startswith("msgid "):
            field = "msgid"
            parts[field].append(unquote_po(line[6:].strip()[1:-1]))
        elif line.startswith("msgstr "):
            field = "msgstr"
            parts[field].append(unquote_po(line[7:].strip()[1:-1]))
        elif line.startswith('"') and field:
            parts[field].append(unquote_po(line[1:-1]))
    if field is not None:
        flush()
    return entries


def quote_po(s):
    s = s.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    if "\n" not in s:
        return f'"{s}"'
    pieces = s.split("\n")
    lines = ['""'] + [f'"{p}\\n"' for p in pieces[:-1]]
    if pieces[-1]:
        lines.append(f'"{pieces[-1]}"')
    return "\n".join(lines)


def po_entry(key, msgid, msgstr, fuzzy=False):
    # The key is also the context: several keys share a German text but may differ in translation.
    flag = "#, fuzzy\n" if fuzzy else ""
    return f"#: {key}\n{flag}msgctxt {quote_po(key)}\nmsgid {quote_po(msgid)}\nmsgstr {quote_po(msgstr)}\n"


def check(texts, used):
    problems = 0
    for key, path in sorted(used.items()):
        # A literal that begins several keys is a key prefix (shared listings complete it).
        if key not in texts and not any(k.startswith(key) and k != key for k in texts):
            print(f"{path}: key {key} is used but no text table holds it")
            problems += 1
    for lang in LANGUAGES:
        path = PO_DIR / f"{lang}.po"
        if not path.exists():
            print(f"{path.relative_to(ROOT)}: missing")
            problems += 1
            continue
        po = read_po(path)
        for key in sorted(set(texts) - set(po)):
            print(f"{path.relative_to(ROOT)}: missing key {key}")
            problems += 1
        for key in sorted(set(po) - set(texts)):
            print(f"{path.relative_to(ROOT)}: key {key} is not used by the program")
            problems += 1
        for key in sorted(set(po) & set(texts)):
            msgid, msgstr, fuzzy = po[key]
            if msgid != texts[key][0]:
                print(f"{path.relative_to(ROOT)}: msgid of {key} differs from the German text")
                problems += 1
            elif not msgstr or fuzzy:
                print(f"{path.relative_to(ROOT)}: {key} is not translated")
                problems += 1
    return problems


LANGUAGE_NAMES = {"de": "German", "en": "English", "zh": "Chinese (simplified)"}


def header(lang):
    return (
        f"# Panelyx user-interface texts: {LANGUAGE_NAMES[lang]}.\n"
        "# One entry per text; the reference comment names the key, msgid is the built-in German text.\n"
        "# SPDX-License-Identifier: GPL-3.0-or-later\n"
        'msgid ""\n'
        'msgstr ""\n'
        '"Project-Id-Version: Panelyx\\n"\n'
        '"PO-Revision-Date: 2026-12-16 02:00+0000\\n"\n'
        '"Last-Translator: Panelyx developers\\n"\n'
        '"Language-Team: ' + LANGUAGE_NAMES[lang] + '\\n"\n'
        '"Language: ' + lang + '\\n"\n'
        '"MIME-Version: 1.0\\n"\n'
        '"Content-Type: text/plain; charset=UTF-8\\n"\n'
        '"Content-Transfer-Encoding: 8bit\\n"\n'
        '"Plural-Forms: nplurals=' + ("1; plural=0" if lang == "zh" else "2; plural=(n != 1)") + ';\\n"\n'
    )


def append(texts):
    for lang in LANGUAGES:
        path = PO_DIR / f"{lang}.po"
        if not path.exists():
            path.write_text(header(lang), encoding="utf-8")
        po = read_po(path)
        missing = [k for k in sorted(texts) if k not in po]
        if not missing:
            continue
        with path.open("a", encoding="utf-8") as f:
            for key in missing:
                german = texts[key][0]
                if lang == "de":
                    f.write("\n" + po_entry(key, german, german))
                else:
                    f.write("\n" + po_entry(key, german, "", fuzzy=True))
        print(f"{path.relative_to(ROOT)}: appended {len(missing)} entries")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    g = ap.add_mutually_exclusive_group(required=True)
    g.add_argument("--check", action="store_true")
    g.add_argument("--append", action="store_true")
    g.add_argument("--list", action="store_true")
    args = ap.parse_args()
    texts, used = program_texts()
    if args.list:
        for key in sorted(texts):
            print(f"{key}\t{texts[key][0]!r}")
        return 0
    if args.append:
        append(texts)
        return 0
    problems = check(texts, used)
    if problems:
        print(f"{problems} problem(s); tools/po_sync.py --append adds stubs for missing keys")
        return 1
    print(f"{len(texts)} keys, all present and translated in {', '.join(LANGUAGES)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
