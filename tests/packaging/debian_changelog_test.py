#!/usr/bin/env python3
"""The Debian changelog made from CHANGELOG.md: dpkg reads it, it keeps every word, and a
CHANGELOG.md that the package cannot honestly claim is refused."""
import email.utils
import itertools
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "packaging"))
import debian_changelog  # noqa: E402

MAINTAINER = "Panelyx developers <developers@example.org>"

SAMPLE = """# Changelog

All notable changes are documented here.

## [Unreleased]

- Not released yet, so not in any package.

## [0.2.0] - 2027-03-01

Second release, with a [link](https://example.org/x) and **bold** words.

### Added

- **Ports**: a long item that goes on and on about serial ports, UDP sockets, TCP connections
  and MQTT brokers, so that it needs more than one line of the Debian changelog to be told.
- Code such as `*.pnlx` and `#5F12,3;` keeps its marks, *emphasis* does not.

### Fixed

Found by fuzzing:

- A crash.

## [0.1.0] - 2026-12-18

### Added

- The first release.

[0.2.0]: https://example.org/compare/v0.1.0...v0.2.0
"""


def words(text):
    return text.split()


class Conversion(unittest.TestCase):
    def setUp(self):
        self.out = debian_changelog.convert(SAMPLE, "panelyx", "0.2.0", MAINTAINER)

    def test_every_release_newest_first_without_the_unreleased_one(self):
        heads = [line for line in self.out.splitlines() if line.startswith("panelyx (")]
        self.assertEqual(heads, ["panelyx (0.2.0) unstable; urgency=medium",
                                 "panelyx (0.1.0) unstable; urgency=medium"])
        self.assertNotIn("Not released yet", self.out)

    def test_trailers_carry_the_release_day_with_its_weekday(self):
        trailers = [line for line in self.out.splitlines() if line.startswith(" -- ")]
        self.assertEqual(len(trailers), 2)
        for trailer, day in zip(trailers, ["2027-03-01", "2026-12-18"]):
            self.assertTrue(trailer.startswith(f" -- {MAINTAINER}  "), trailer)
            stamp = trailer.split("  ", 1)[1]
            when = email.utils.parsedate_to_datetime(stamp)
            self.assertEqual(when.date().isoformat(), day)
            self.assertEqual(stamp[:3], when.strftime("%a"))

    def test_lines_fit_and_no_word_is_lost(self):
        for line in self.out.splitlines():
            self.assertLessEqual(len(line), 80, line)
        item = ("Ports: a long item that goes on and on about serial ports, UDP sockets, TCP "
                "connections and MQTT brokers, so that it needs more than one line of the Debian "
                "changelog to be told.")
        lines = self.out.splitlines()
        first = next(i for i, line in enumerate(lines) if line.startswith("    - Ports:"))
        rest = itertools.takewhile(lambda line: line.startswith("      "), lines[first + 1:])
        block = [lines[first], *rest]
        self.assertGreater(len(block), 1, "wrapped")
        self.assertEqual(words(" ".join(block))[1:], words(item))
        self.assertIn("  Second release, with a link and bold words.", self.out)
        self.assertIn("`*.pnlx` and `#5F12,3;` keeps its marks, emphasis does not.",
                      " ".join(words(self.out)))
        self.assertIn("  * Fixed:\n    Found by fuzzing:\n    - A crash.", self.out)
        self.assertNotIn("compare/v0.1.0", self.out)

    @unittest.skipUnless(shutil.which("dpkg-parsechangelog"), "needs dpkg-dev")
    def test_dpkg_reads_it(self):
        with tempfile.NamedTemporaryFile("w", suffix="changelog", delete=False) as f:
            f.write(self.out)
        try:
            entries = subprocess.run(["dpkg-parsechangelog", "-l", f.name, "--all", "--format", "rfc822"],
                                     check=True, capture_output=True, text=True).stdout
            versions = [line.split()[1] for line in entries.splitlines() if line.startswith("Version:")]
            maintainer = subprocess.run(["dpkg-parsechangelog", "-l", f.name, "-S", "Maintainer"],
                                        check=True, capture_output=True, text=True).stdout.strip()
        finally:
            pathlib.Path(f.name).unlink()
        self.assertEqual(versions, ["0.2.0", "0.1.0"])
        self.assertEqual(maintainer, MAINTAINER)


class Refusals(unittest.TestCase):
    CASES = [
        ("another version than the project's", SAMPLE, "0.3.0", "the newest release is 0.2.0"),
        ("no release at all", "# Changelog\n\n## [Unreleased]\n\n- x\n", "0.1.0", "no release entry"),
        ("a release without its date", "## [0.1.0]\n\n- x\n", "0.1.0", "needs a date"),
        ("a date that is no date", "## [0.1.0] - 2026-13-01\n\n- x\n", "0.1.0", "needs a date"),
        ("releases out of order", "## [0.2.0] - 2026-01-01\n\n- y\n\n## [0.1.0] - 2026-02-01\n\n- x\n",
         "0.2.0", "older than the one below"),
        ("a version twice", "## [0.1.0] - 2026-02-01\n\n- y\n\n## [0.1.0] - 2026-01-01\n\n- x\n",
         "0.1.0", "appears twice"),
        ("no Debian version", "## [v1] - 2026-02-01\n\n- x\n", "v1", "is no version"),
    ]

    def test_refused_with_the_reason(self):
        for name, text, version, reason in self.CASES:
            with self.subTest(name):
                with self.assertRaises(debian_changelog.ChangelogError) as caught:
                    debian_changelog.convert(text, "panelyx", version, MAINTAINER)
                self.assertIn(reason, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
