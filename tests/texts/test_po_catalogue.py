#!/usr/bin/env python3
"""The catalogue's build step against bad PO files.

Each case breaks one entry of a small, good PO file and runs the step as the
build runs it (po_catalogue.py tables CATALOGUE OUT PO...): a broken file, a
placeholder or a mark must fail it with one line, the file and the line of
the broken entry and the reason, and write no table.
The good file itself must give the table the program is built with, and
the web page's word table (po_catalogue.py page CATALOGUE OUT.js PO...).
An entry not translated yet shows German, and the release check
(po_catalogue.py check) names it, with every other fault of every file.

  test_po_catalogue.py TOOL
"""
import json
import os
import re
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

# What the fixture's fonts draw: ASCII and the German letters, 5 px each.
GLYPHS_DRAWN = [c for c in range(32, 127)] + [ord(c) for c in "äöüÄÖÜß"]
GLYPHS = "".join(f"{face}\t" + " ".join(f"{c} {5 if face != 'Cells' else 1}" for c in GLYPHS_DRAWN) + "\n"
                 for face in ("F31", "F32", "F35", "Cells"))

# Faults that would make the program wrong: the step stops at them. Each is
# name, text in the good file, its replacement, the msgctxt (or the text)
# whose line the message names (None: the replacement's own first line),
# words of the message.
FAULTS = [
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
    ("entry given twice", 'msgctxt "Status.Saved"',
     'msgctxt "Menu.Title"\nmsgid "Darstellung der Wellen"\nmsgstr "Waves"\n\nmsgctxt "Status.Saved"',
     None, "Menu.Title is given twice"),
    ("an entry without msgctxt", 'msgctxt "Status.Saved"\n', "", 'msgid "gespeichert', "an entry without msgctxt"),
    # What msgfmt --check rejects, in its words.
    ("two msgstr in one entry", 'msgstr "Waves on a line"', 'msgstr "Waves on a line"\nmsgstr "Waves"',
     'msgstr "Waves"', "syntax error"),
    ("the same entry twice", 'msgctxt "Status.Saved"',
     'msgctxt "Menu.Title"\nmsgid "Darstellung von Wellen"\nmsgstr "Waves"\n\nmsgctxt "Status.Saved"',
     'msgid "Darstellung von Wellen"\nmsgstr "Waves"', "duplicate message definition"),
    ("unknown escape", '"every |/2 before"', '"every |/2 \\q before"', None, "invalid control sequence"),
    ("unquoted string", 'msgstr "Waves on a line"', "msgstr Waves on a line", None, 'keyword "Waves" unknown'),
    ("stray line", 'msgctxt "Status.Saved"', 'saved\nmsgctxt "Status.Saved"', None, 'keyword "saved" unknown'),
    ("a translation in Latin-1", '"Waves on a line"', '"Wellen über"', None, "not UTF-8 (byte 0xfc)"),
]

# Entries that show German until they are translated: the step warns and
# writes the table; the release check names them. Name, text, replacement,
# the msgctxt whose line the check names ("": none), the check's words.
STAND_INS = [
    ("missing entry",
     'msgctxt "Status.Saved"\nmsgid "gespeichert: {file}"\nmsgstr "saved – {file}"\n', "",
     "", "no entry Status.Saved (its German text: CATALOGUE:5)"),
    ("fuzzy", 'msgctxt "Menu.Title"', '#, fuzzy\nmsgctxt "Menu.Title"',
     "Menu.Title", "Menu.Title is marked fuzzy"),
    ("fuzzy among other flags", 'msgctxt "Status.Saved"', '#, c-format, fuzzy\nmsgctxt "Status.Saved"',
     "Status.Saved", "Status.Saved is marked fuzzy"),
    ("untranslated", '"Waves on a line"', '""',
     "Menu.Title", "Menu.Title is not translated"),
    ("msgid of an older German text", 'msgid "Darstellung von Wellen"', 'msgid "Darstellung der Wellen"',
     "Menu.Title", "Menu.Title: the msgid is no longer the German text (CATALOGUE:2)"),
]

# What only the release check finds: characters the face lacks, and texts
# wider than their room.
RELEASE_FAULTS = [
    ("not in the font", '"Waves on a line"', '"Waves on a line €"',
     "Menu.Title", "Menu.Title: font 31 cannot draw '€' (U+20AC); beyond ASCII it has ÄÖÜßäöü"),
    ("a dash the fonts lack", '"every |/2 before"', '"every |/2 – before"',
     "Standing.EndA", "font 32 cannot draw '–' (U+2013)"),
    ("too wide", '"Waves on a line"', '"' + "Waves on a line, " * 5 + 'x' * 10 + '"',
     "Menu.Title", "Menu.Title is 2 px wider than its room of 568 px: shorten it"),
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
        self.glyphs = os.path.join(self.dir.name, "glyphs.txt")
        with open(self.glyphs, "w", encoding="utf-8") as f:
            f.write(GLYPHS)

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(text.encode("utf-8", "surrogateescape") if isinstance(text, str) else text)
        return path

    def tool(self, *args):
        env = dict(os.environ, LC_ALL="C.UTF-8")
        return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True, timeout=60, env=env)

    # Runs the tool's `mode` on `po_text` saved as `po_name`, writing `out_name`;
    # `args` orders the tool's arguments from "po" and "out". Returns the run,
    # the PO file's path and what was written (None when nothing was).
    def run_tool(self, mode, po_text, po_name, out_name, args):
        po = self.write(po_name, po_text)
        out = os.path.join(self.dir.name, out_name)
        if os.path.exists(out):
            os.remove(out)
        paths = {"po": po, "out": out, "glyphs": self.glyphs}
        run = self.tool(mode, self.catalogue, *[paths.get(a, a) for a in args])
        table = None
        if os.path.exists(out):
            with open(out, encoding="utf-8") as f:
                table = f.read()
        return run, po, table


def broken(old, new):
    """The good file with `old` replaced, as bytes: a "ü" of `new` stands
    for the Latin-1 byte 0xfc (not UTF-8)."""
    assert old in GOOD_PO, old
    text = GOOD_PO.replace(old, new.replace("ü", "\udcfc"), 1)
    return text.encode("utf-8", "surrogateescape")


def where_of(po, bad, entry, new):
    bad = bad.decode("utf-8", "replace")
    if entry and entry.startswith("msg"):
        return f"{po}:{line_of(bad, entry)}"
    if entry:
        return f"{po}:{line_of(bad, 'msgctxt ' + chr(34) + entry + chr(34))}"
    if new:
        return f"{po}:{line_of(bad, new.replace('ü', chr(0xfffd)))}"
    return f"{po}:"


class BadPoFiles(CatalogueStep):
    def run_step(self, po_text, name="xx.po"):
        return self.run_tool("tables", po_text, name, "catalogue_translations.inc", ["out", "--glyphs", "glyphs", "po"])

    def test_the_good_file_gives_the_table(self):
        run, _, table = self.run_step(GOOD_PO)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stderr, "")
        # The mark is gone and stands as the byte offset of the glyph; the
        # window's own words may use any character, written as UTF-8 bytes.
        # Each text in an array of its own, which its entry takes.
        self.assertIn('constexpr char kText_xx_0[] = "Waves on a line";  // Menu.Title', table)
        self.assertIn('{{kText_xx_0, sizeof kText_xx_0 - 1}, {-1, -1}, 6, false},  // Menu.Title', table)
        self.assertIn('constexpr char kText_xx_1[] = "every /2 before";  // Standing.EndA', table)
        self.assertIn('{{kText_xx_1, sizeof kText_xx_1 - 1}, {6, -1}, 10, false},  // Standing.EndA', table)
        self.assertIn('constexpr char kText_xx_2[] = "saved \\342\\200\\223 {file}";  // Status.Saved', table)
        self.assertIn('{{kText_xx_2, sizeof kText_xx_2 - 1}, {-1, -1}, 14, false},  // Status.Saved', table)
        # A text of several lines, with tabs, that the display never draws.
        self.assertIn('constexpr char kText_xx_3[] = "F12\\011save the picture\\012\\011(PNG)";  // Usage.Keys', table)
        # The language, named after its file.
        self.assertIn('{.language = Language::Translation, .code = "xx", .source = "po/xx.po", .entries = kTexts_xx},',
                      table)

    def test_each_fault_fails_the_step_with_file_line_and_one_line(self):
        for name, old, new, entry, words in FAULTS:
            with self.subTest(name):
                bad = broken(old, new)
                run, po, table = self.run_step(bad)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIsNone(table, "a table was written")
                self.assertTrue(run.stderr.startswith(f"po_catalogue: {where_of(po, bad, entry, new)}: "), run.stderr)
                self.assertIn(words, run.stderr)
                self.assertEqual(run.stderr.count("\n"), 1, run.stderr)
                self.assertNotIn("Traceback", run.stderr)

    def test_files_that_cannot_be_read_or_are_misnamed(self):
        for name, make, words in [
            ("missing file", lambda: os.path.join(self.dir.name, "fr.po"), "fr.po: no such file"),
            ("a folder", lambda: os.makedirs(os.path.join(self.dir.name, "es.po")) or
             os.path.join(self.dir.name, "es.po"), "es.po: not a file"),
            ("not named after a language", lambda: self.write("fr-FR.po", GOOD_PO),
             "fr-FR.po: a PO file is named after its language's code"),
        ]:
            with self.subTest(name):
                out = os.path.join(self.dir.name, "out.inc")
                run = self.tool("tables", self.catalogue, out, make())
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIn(words, run.stderr)
                self.assertEqual(run.stderr.count("\n"), 1, run.stderr)
                self.assertFalse(os.path.exists(out))

    def test_one_run_lists_the_faults_of_every_file(self):
        first = self.write("fr.po", broken(*FAULTS[0][1:3]))
        second = self.write("es.po", broken(*FAULTS[3][1:3]))
        good = self.write("en.po", GOOD_PO)
        missing = os.path.join(self.dir.name, "it.po")
        run = self.tool("tables", self.catalogue, os.path.join(self.dir.name, "out.inc"), good, first, second, missing)
        self.assertEqual(run.returncode, 1, run.stderr)
        lines = run.stderr.splitlines()
        self.assertEqual(len(lines), 3, run.stderr)
        self.assertTrue(lines[0].startswith(f"po_catalogue: {first}:"), lines)
        self.assertTrue(lines[1].startswith(f"po_catalogue: {second}:"), lines)
        self.assertTrue(lines[2].startswith(f"po_catalogue: {missing}:"), lines)

    def test_an_entry_not_translated_yet_shows_german_with_a_warning(self):
        for name, old, new, entry, _ in STAND_INS:
            with self.subTest(name):
                run, po, table = self.run_step(broken(old, new))
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertRegex(run.stderr, rf"^po_catalogue: warning: {po}: 1 entries show German \(1 \w+\)")
                context = entry or "Status.Saved"
                german = {"Menu.Title": "Darstellung von Wellen", "Status.Saved": "gespeichert: {file}"}[context]
                storage = re.search(rf'constexpr char (\w+)\[\] = "{german}";  // {context}', table)
                self.assertIsNotNone(storage, table)
                self.assertRegex(table, rf'{{{{{storage[1]}, sizeof {storage[1]} - 1}}, {{-1, -1}}, \d+, true}},  // {context}')


class NamedEntries(CatalogueStep):
    """The tables of a program that keeps only the entries its sources name
    (the page's): every other entry is empty, in German too."""

    def run_step(self, sources):
        listing = self.write("sources.txt", "".join(self.write(name, text) + "\n" for name, text in sources))
        return self.run_tool("tables", GOOD_PO, "xx.po", "catalogue_translations.inc",
                             ["out", "--glyphs", "glyphs", "--named-in", listing, "po"])

    def test_only_the_named_entries_keep_their_texts(self):
        run, _, table = self.run_step([
            ("scene.cpp", "draw(app, TextId::MenuTitle);\nconst auto x = TextId::StandingEndAt;  // no entry\n"),
            ("status.h", "inline TextId Shown() { return TextId::StatusSaved; }\n"),
        ])
        self.assertEqual(run.returncode, 0, run.stderr)
        kept = re.findall(r"^    (true|false),  // (\S+)$", table, re.M)
        self.assertEqual(kept, [("true", "Menu.Title"), ("false", "Standing.EndA"), ("true", "Status.Saved"),
                                ("false", "Usage.Keys"), ("false", "Page.Saved")])
        self.assertIn('{{kText_xx_2, sizeof kText_xx_2 - 1}, {-1, -1}, 14, false},  // Status.Saved', table)
        self.assertIn('    {{}, {-1, -1}, 10, false},  // Standing.EndA', table)
        self.assertNotIn("every /2 before", table)
        self.assertNotIn("save the picture", table)

    def test_without_a_list_every_entry_is_kept(self):
        run, _, table = self.run_tool("tables", GOOD_PO, "xx.po", "catalogue_translations.inc",
                                      ["out", "--glyphs", "glyphs", "po"])
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(re.findall(r"^    (true|false),  //", table, re.M), ["true"] * 5)

    def test_a_list_that_cannot_be_read_fails_the_step(self):
        missing = os.path.join(self.dir.name, "gone.cpp")
        for listing, words in [(os.path.join(self.dir.name, "none.txt"), "cannot read the list of sources"),
                               (self.write("empty.txt", "\n"), "the list of sources is empty"),
                               (self.write("gone.txt", missing + "\n"), f"cannot read {missing}")]:
            with self.subTest(words):
                out = os.path.join(self.dir.name, "out.inc")
                run = self.tool("tables", self.catalogue, out, "--named-in", listing, self.write("xx.po", GOOD_PO))
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIn(words, run.stderr)
                self.assertFalse(os.path.exists(out), "a table was written")


class ReleaseCheck(CatalogueStep):
    """What the release check lists: every entry that is not ready."""

    def check(self, *files):
        return self.tool("check", self.catalogue, "--glyphs", self.glyphs, *files)

    def test_the_good_file_passes(self):
        run = self.check(self.write("xx.po", GOOD_PO))
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(run.stdout, "")

    def test_each_fault_is_named_with_file_line_and_what_to_do(self):
        for name, old, new, entry, words in STAND_INS + RELEASE_FAULTS:
            with self.subTest(name):
                bad = broken(old, new)
                po = self.write("xx.po", bad)
                run = self.check(po)
                self.assertEqual(run.returncode, 1, run.stdout)
                self.assertEqual(run.stdout.count("\n"), 1, run.stdout)
                self.assertTrue(run.stdout.startswith(where_of(po, bad, entry, "")), run.stdout)
                self.assertIn(words.replace("CATALOGUE", self.catalogue), run.stdout)

    def test_one_run_lists_every_fault_of_every_file(self):
        cases = STAND_INS + RELEASE_FAULTS
        files = []
        for i, (_, old, new, _, _) in enumerate(cases):
            text = broken(old, new)
            # A second fault in the same file, from another entry.
            other = cases[(i + 3) % len(cases)]
            if other[1] in text.decode("utf-8", "replace") and other[1] not in new and old not in other[1]:
                text = text.decode("utf-8", "surrogateescape").replace(other[1], other[2], 1).encode(
                    "utf-8", "surrogateescape")
            files.append(self.write(f"l{chr(97 + i)}.po", text))
        run = self.check(*files)
        self.assertEqual(run.returncode, 1)
        named = {line.split(":")[0] for line in run.stdout.splitlines()}
        self.assertEqual(named, set(files))
        self.assertGreater(len(run.stdout.splitlines()), len(files))


class PageWords(CatalogueStep):
    """The page's words: the Page entries of German and of each PO file."""

    def run_step(self, po_text):
        return self.run_tool("page", po_text, "en.po", "page_words.js", ["out", "po"])

    def test_the_page_entries_in_every_language(self):
        run, _, table = self.run_step(GOOD_PO)
        self.assertEqual(run.returncode, 0, run.stderr)
        start = table.index("export const words = ")
        words = json.loads(table[start + len("export const words = "):].rstrip().rstrip(";"))
        self.assertEqual(words, {"de": {"Saved": "»{file}« gespeichert"}, "en": {"Saved": "saved “{file}”"}})
        self.assertEqual(list(words), ["de", "en"], "German, the default, first")

    def test_a_page_entry_is_checked_as_the_program_entries_are(self):
        for old, new, words in [
            ('"saved “{file}”"', '"saved “{name}”"', "Page.Saved: placeholders {name}, the German text has {file}"),
            ('"saved “{file}”"', '"saved {file}</script>"', "Page.Saved holds '</', which ends the page's script"),
        ]:
            with self.subTest(words):
                run, _, table = self.run_step(GOOD_PO.replace(old, new, 1))
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIsNone(table, "a table was written")
                self.assertIn(words, run.stderr)

    def test_a_page_entry_not_translated_yet_is_german(self):
        run, _, table = self.run_step(GOOD_PO.replace('"saved “{file}”"', '""', 1))
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn('"en": {\n"Saved": "»{file}« gespeichert"', table)

    def test_of_the_other_languages_only_the_words_asked_for(self):
        for others, english in [("Saved", {"Saved": "saved “{file}”"}), ("Language,LanguageTitle", {})]:
            with self.subTest(others):
                run, _, table = self.run_tool("page", GOOD_PO, "en.po", "page_words.js", ["out", "--others", others, "po"])
                self.assertEqual(run.returncode, 0, run.stderr)
                words = json.loads(table[table.index("{"):].rstrip().rstrip(";"))
                self.assertEqual(words, {"de": {"Saved": "»{file}« gespeichert"}, "en": english})


class LanguageFile(CatalogueStep):
    """The page's file of one language: its words, then its table packed
    (the program's AddCatalogue reads it; text_tests reads English back)."""

    def run_step(self, po_text, named=None):
        args = ["po", "out"] + (["--named-in", self.write("sources.txt", self.write("scene.cpp", named) + "\n")]
                                if named else [])
        run, _, text = self.run_tool("language", po_text, "xx.po", "lumiroka-xx.txt", args)
        return run, text

    def test_the_words_then_every_entry_with_marks_line_and_bytes(self):
        run, text = self.run_step(GOOD_PO)
        self.assertEqual(run.returncode, 0, run.stderr)
        lines = text.split("\n")
        self.assertEqual(json.loads(lines[0]), {"Saved": "saved “{file}”"})
        self.assertRegex(lines[1], r"^lumiroka-texts xx [0-9a-f]{8} 5$")
        self.assertEqual(lines[2:6], ["-1 -1 6 0 15", "Waves on a line", "6 -1 10 0 15", "every /2 before"])
        self.assertEqual(lines[8:11], ["-1 -1 18 0 27", "F12\tsave the picture", "\t(PNG)"])

    def test_only_the_named_entries_keep_their_texts_and_german_stands_in(self):
        run, text = self.run_step(GOOD_PO.replace('"Waves on a line"', '""', 1), "TextId::MenuTitle;\n")
        self.assertEqual(run.returncode, 0, run.stderr)
        lines = text.split("\n")
        self.assertEqual(lines[2:4], ["-1 -1 6 1 22", "Darstellung von Wellen"])
        self.assertEqual(lines[4:6], ["-1 -1 10 0 0", ""])

    def test_a_broken_file_writes_none(self):
        run, text = self.run_step(GOOD_PO.replace('"saved – {file}"', '"saved – {name}"', 1))
        self.assertEqual(run.returncode, 1)
        self.assertIsNone(text)
        self.assertIn("Status.Saved: placeholders {name}", run.stderr)


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
