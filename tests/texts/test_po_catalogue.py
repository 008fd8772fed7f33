#!/usr/bin/env python3
"""The catalogue's build step against bad PO files.

Each case breaks one entry of a small, good PO file and runs the step as the
build runs it (po_catalogue.py table CATALOGUE PO OUT): it must fail with the
file and the line of the broken entry and the reason, and write no table.
The good file itself must give the table the program is built with, and
the web page's word table (po_catalogue.py page CATALOGUE OUT.js PO...).

  test_po_catalogue.py TOOL
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = None

CATALOGUE = """\
// --- a screen ------------------------------------------------------------
TEXT(Menu, Title,            F31, 1, 568, 0, "Darstellung von Wellen")
// before the /2 of a lambda/2
TEXT(Standing, EndA,         F32, 1, 508, 1, "jeweils um   /2 davor")
TEXT(Status, Saved,          Free, 0, 0, 0, "gespeichert: {file}")
TEXT(Usage, Keys,            Free, 0, 0, 0, "F12\\tBild speichern\\n"
                                            "\\t(PNG)")
TEXT(Page, Saved,            Free, 0, 0, 0, "»{file}« gespeichert")
"""

GOOD_PO = """\
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\\n"

#. room: about 71 characters, 568 px (font 31)
msgctxt "Menu.Title"
msgid "Darstellung von Wellen"
msgstr "Waves on a line"

msgctxt "Standing.EndA"
msgid "jeweils um   /2 davor"
msgstr "every |/2 before"

msgctxt "Status.Saved"
msgid "gespeichert: {file}"
msgstr "saved – {file}"

msgctxt "Usage.Keys"
msgid ""
"F12\\tBild speichern\\n"
"\\t(PNG)"
msgstr ""
"F12\\tsave the picture\\n"
"\\t(PNG)"

msgctxt "Page.Saved"
msgid "»{file}« gespeichert"
msgstr "saved “{file}”"
"""

# name, text in the good file, its replacement, the msgctxt whose line the
# message names ("": the replacement's first line, or no line where the
# replacement is nothing; None: the replacement's first line although it
# names an entry), words of the message.
CASES = [
    ("missing entry",
     'msgctxt "Status.Saved"\nmsgid "gespeichert: {file}"\nmsgstr "saved – {file}"\n', "",
     "", "no entry Status.Saved (its German text: CATALOGUE:5)"),
    ("placeholder renamed", '"saved – {file}"', '"saved – {name}"',
     "Status.Saved", "Status.Saved: placeholders {name}, the German text has {file}"),
    ("placeholder dropped", '"saved – {file}"', '"saved"',
     "Status.Saved", "placeholders none, the German text has {file}"),
    ("placeholder added", '"Waves on a line"', '"Waves on {file}"',
     "Menu.Title", "Menu.Title: placeholders {file}, the German text has none"),
    ("no '|' mark", '"every |/2 before"', '"every /2 before"',
     "Standing.EndA", "Standing.EndA: 0 '|' marks, it needs 1"),
    ("one '|' mark too many", '"every |/2 before"', '"every |/2 |before"',
     "Standing.EndA", "2 '|' marks, it needs 1"),
    ("a mark where none belongs", '"Waves on a line"', '"Waves | on a line"',
     "Menu.Title", "Menu.Title: 1 '|' marks, it needs 0"),
    ("not in code page 437", '"Waves on a line"', '"Waves on a line €"',
     "Menu.Title", "Menu.Title: the display cannot show '€' (U+20AC)"),
    ("a dash the fonts lack", '"every |/2 before"', '"every |/2 – before"',
     "Standing.EndA", "the display cannot show '–' (U+2013)"),
    ("fuzzy", 'msgctxt "Menu.Title"', '#, fuzzy\nmsgctxt "Menu.Title"',
     "Menu.Title", "Menu.Title is marked fuzzy"),
    ("fuzzy among other flags", 'msgctxt "Status.Saved"', '#, c-format, fuzzy\nmsgctxt "Status.Saved"',
     "Status.Saved", "Status.Saved is marked fuzzy"),
    ("untranslated", '"Waves on a line"', '""',
     "Menu.Title", "Menu.Title is not translated"),
    ("msgid of an older German text", 'msgid "Darstellung von Wellen"', 'msgid "Darstellung der Wellen"',
     "Menu.Title", "Menu.Title: the msgid is no longer the German text (CATALOGUE:2)"),
    ("unknown entry", 'msgctxt "Status.Saved"', 'msgctxt "Status.Gone"',
     "Status.Gone", "Status.Gone is no entry of the catalogue"),
    ("entry given twice", 'msgctxt "Status.Saved"',
     'msgctxt "Menu.Title"\nmsgid "Darstellung von Wellen"\nmsgstr "Waves"\n\nmsgctxt "Status.Saved"',
     None, "Menu.Title is given twice"),
    ("unknown escape", '"every |/2 before"', '"every |/2 \\q before"',
     "", "unknown escape \\q"),
    ("unquoted string", 'msgstr "Waves on a line"', "msgstr Waves on a line",
     "", "expected a quoted string"),
    ("stray line", 'msgctxt "Status.Saved"', 'saved\nmsgctxt "Status.Saved"',
     "", "cannot read this line"),
]


def line_of(text, needle):
    return text[: text.index(needle)].count("\n") + 1


class CatalogueStep(unittest.TestCase):
    """The build step run on the small German catalogue and a PO file."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.catalogue = os.path.join(self.dir.name, "catalogue_de.inc")
        with open(self.catalogue, "w", encoding="utf-8") as f:
            f.write(CATALOGUE)

    def tearDown(self):
        self.dir.cleanup()

    # Runs the tool's `mode` on `po_text` saved as `po_name`, writing `out_name`;
    # `args` orders the tool's arguments from "po" and "out". Returns the run,
    # the PO file's path and what was written (None when nothing was).
    def run_tool(self, mode, po_text, po_name, out_name, args):
        po = os.path.join(self.dir.name, po_name)
        out = os.path.join(self.dir.name, out_name)
        with open(po, "w", encoding="utf-8") as f:
            f.write(po_text)
        if os.path.exists(out):
            os.remove(out)
        paths = {"po": po, "out": out}
        run = subprocess.run([sys.executable, TOOL, mode, self.catalogue] + [paths[a] for a in args],
                             capture_output=True, text=True, timeout=60)
        table = None
        if os.path.exists(out):
            with open(out, encoding="utf-8") as f:
                table = f.read()
        return run, po, table


class BadPoFiles(CatalogueStep):
    def run_step(self, po_text):
        return self.run_tool("table", po_text, "xx.po", "catalogue_xx.inc", ["po", "out"])

    def test_the_good_file_gives_the_table(self):
        run, _, table = self.run_step(GOOD_PO)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stderr, "")
        # The mark is gone and stands as the byte offset of the glyph; the
        # window's own words may use any character, written as UTF-8 bytes.
        self.assertIn('{"Waves on a line", {-1, -1}},  // Menu.Title', table)
        self.assertIn('{"every /2 before", {6, -1}},  // Standing.EndA', table)
        self.assertIn('{"saved \\342\\200\\223 {file}", {-1, -1}},  // Status.Saved', table)
        # A text of several lines, with tabs, that the display never draws.
        self.assertIn('{"F12\\011save the picture\\012\\011(PNG)", {-1, -1}},  // Usage.Keys', table)

    def test_each_fault_fails_the_step_with_file_and_line(self):
        for name, old, new, entry, words in CASES:
            with self.subTest(name):
                self.assertIn(old, GOOD_PO)
                bad = GOOD_PO.replace(old, new, 1)
                run, po, table = self.run_step(bad)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIsNone(table, "a table was written")
                if entry:
                    where = f"{po}:{line_of(bad, 'msgctxt ' + chr(34) + entry + chr(34))}"
                elif entry is None or new:
                    where = f"{po}:{line_of(bad, new)}"
                else:
                    where = f"{po}:"
                self.assertTrue(run.stderr.startswith(f"po_catalogue: {where}"), run.stderr)
                self.assertIn(words.replace("CATALOGUE", self.catalogue), run.stderr)
                self.assertEqual(run.stderr.count("\n"), 1, run.stderr)


class PageWords(CatalogueStep):
    """The page's words: the Page entries of German and of each PO file."""

    def run_step(self, po_text):
        return self.run_tool("page", po_text, "en.po", "page_words.js", ["out", "po"])

    def test_the_page_entries_in_every_language(self):
        run, _, table = self.run_step(GOOD_PO)
        self.assertEqual(run.returncode, 0, run.stderr)
        start = table.index("Web.words = ")
        words = json.loads(table[start + len("Web.words = "):].rstrip().rstrip(";"))
        self.assertEqual(words, {"de": {"Saved": "»{file}« gespeichert"}, "en": {"Saved": "saved “{file}”"}})
        self.assertEqual(list(words), ["de", "en"], "German, the default, first")

    def test_a_page_entry_is_checked_as_the_program_entries_are(self):
        for old, new, words in [
            ('"saved “{file}”"', '""', "Page.Saved is not translated"),
            ('"saved “{file}”"', '"saved “{name}”"', "Page.Saved: placeholders {name}, the German text has {file}"),
            ('"saved “{file}”"', '"saved {file}</script>"', "Page.Saved holds '</', which ends the page's script"),
        ]:
            with self.subTest(words):
                run, _, table = self.run_step(GOOD_PO.replace(old, new, 1))
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIsNone(table, "a table was written")
                self.assertIn(words, run.stderr)


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
