#!/usr/bin/env python3
"""The release check's overlap check on a PO file: texts that what their
screen draws or clears later cuts or touches are listed with the file, the
line of their entry and what to do, measured by lumiroka-overlaps; an entry
that shows German is not measured as a translation.

  test_release_overlaps.py PO_TOOL CATALOGUE_DE GLYPHS OVERLAPS EN_PO
"""
import os
import subprocess
import sys
import tempfile
import unittest

import polib

PO_TOOL = CATALOGUE = GLYPHS = OVERLAPS = EN_PO = None

# The English of an earlier release (each the msgctxt, its translation then,
# words of the fault the check names it with).
EARLIER_ENGLISH = [
    ("Control.Run", "Run the waves:       fast = s         slow = l         stop = ",
     'the repeat prompt clears x 1–145, which cuts "fast"'),
    ("Standing.CurrentAntinodes", "Current antinodes", "scene 3's finish: runs into its pointer lines"),
    ("Standing.CurrentNodes", "Current nodes", "scene 5's finish: runs into its pointer lines"),
    ("Pair.CurrentWaves", "Standing current waves", "scene 6's finish: runs into its pointer lines"),
]


def line_of(path, context):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith(f'msgctxt "{context}"'):
                return number
    raise AssertionError(f"{context} not in {path}")


class ReleaseCheckOverlaps(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.po = os.path.join(self.folder.name, "en.po")

    def tearDown(self):
        self.folder.cleanup()

    def check(self, changes, fuzzy=()):
        po = polib.pofile(EN_PO)
        for entry in po:
            if entry.msgctxt in changes:
                entry.msgstr = changes[entry.msgctxt]
            if entry.msgctxt in fuzzy:
                entry.flags.append("fuzzy")
        po.save(self.po)
        run = subprocess.run([sys.executable, PO_TOOL, "check", CATALOGUE, "--glyphs", GLYPHS, "--overlaps",
                              OVERLAPS, self.po], capture_output=True, text=True)
        return run.returncode, run.stdout.splitlines()

    def test_each_text_that_is_cut_or_touched_is_named_with_its_line_and_what_to_do(self):
        code, faults = self.check({context: text for context, text, _ in EARLIER_ENGLISH})
        self.assertEqual(code, 1)
        for context, _, words in EARLIER_ENGLISH:
            prefix = f"{self.po}:{line_of(self.po, context)}: {context}: "
            named = [f for f in faults if f.startswith(prefix)]
            self.assertTrue(named, f"{context} not named:\n" + "\n".join(faults))
            self.assertIn(words, named[0])
            self.assertTrue(named[0].endswith(("shorten it", "the keys start after it")), named[0])
        self.assertEqual(len(faults), 6, "\n".join(faults))  # two scenes each for two of the names

    def test_a_text_that_shows_german_is_not_measured_as_a_translation(self):
        code, faults = self.check({"Standing.CurrentAntinodes": "Current antinodes"},
                                  fuzzy={"Standing.CurrentAntinodes"})
        self.assertEqual(code, 1)
        self.assertEqual([f for f in faults if "pointer lines" in f], [])
        self.assertTrue(any("Standing.CurrentAntinodes is marked fuzzy" in f for f in faults), faults)

    def test_the_program_s_english_is_clear(self):
        code, faults = self.check({})
        self.assertEqual((code, faults), (0, []))


if __name__ == "__main__":
    PO_TOOL, CATALOGUE, GLYPHS, OVERLAPS, EN_PO = sys.argv[1:6]
    del sys.argv[1:6]
    unittest.main()
