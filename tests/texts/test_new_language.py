#!/usr/bin/env python3
"""A new language is one PO file: a copy of the source with po/en.po copied
to po/xx.po and a few entries translated (the rest left as English) builds,
and the program speaks xx: its texts by their entries' names, --lang's
list, the quit question's own letter, and German where an entry is fuzzy.
Nothing but the new file is added to the copy.

  test_new_language.py SOURCE_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import polib

SOURCE = None
# Folders of the source that a build of the programs does not read.
LEFT_OUT = {".git", "node_modules", "tests", "bench"}
TRANSLATED = {
    "Menu.Title": " >>>>>        Xxarstellung xxon Xxellen          <<<<< ",
    "Menu.General": "* Xxallgemein:",
    "Quit.YesKey": "k",
    "Page.Language": "Xxisch",
}


def build_dir_names(source):
    """The build folders of the source (they hold a CMakeCache.txt)."""
    return {name for name in os.listdir(source) if os.path.exists(os.path.join(source, name, "CMakeCache.txt"))}


class NewLanguage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.tree = os.path.join(cls.dir.name, "src")
        skip = LEFT_OUT | build_dir_names(SOURCE)
        shutil.copytree(SOURCE, cls.tree, ignore=lambda d, names: skip if d == SOURCE else set(), symlinks=True)
        po = polib.pofile(os.path.join(cls.tree, "po", "en.po"))
        for entry in po:
            if entry.msgctxt in TRANSLATED:
                entry.msgstr = TRANSLATED[entry.msgctxt]
            # One entry whose German changed since: fuzzy, so German stands in.
            if entry.msgctxt == "Menu.Colours":
                entry.flags.append("fuzzy")
        po.save(os.path.join(cls.tree, "po", "xx.po"))
        cls.build = os.path.join(cls.dir.name, "build")
        configure = subprocess.run(["cmake", "-S", cls.tree, "-B", cls.build, "-G", "Ninja", "-DBUILD_TESTING=OFF",
                                    "-DCMAKE_BUILD_TYPE=Release"], capture_output=True, text=True)
        assert configure.returncode == 0, configure.stdout + configure.stderr
        jobs = os.environ.get("LUMIROKA_TEST_JOBS", "2")
        cls.made = subprocess.run(["cmake", "--build", cls.build, "-j", jobs, "--target", "lumiroka-render"],
                                  capture_output=True, text=True)
        assert cls.made.returncode == 0, cls.made.stdout[-3000:]

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def render(self, *args):
        return subprocess.run([os.path.join(self.build, "lumiroka-render"), *args], capture_output=True, text=True)

    def texts(self, keys, lang):
        out = os.path.join(self.dir.name, "texts.txt")
        run = self.render("--keys", keys, "--lang", lang, "--texts", out)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(out, encoding="utf-8") as f:
            return {line.split("\t")[8]: line.split("\t")[7] for line in f.read().splitlines()}

    def test_the_build_warns_of_the_fuzzy_entry(self):
        self.assertIn("po/xx.po: 1 entries show German (1 fuzzy)", self.made.stdout)

    def test_the_program_speaks_the_new_language(self):
        by_name = self.texts("wait 5", "xx")
        self.assertEqual(by_name["Menu.Title"], TRANSLATED["Menu.Title"])
        self.assertEqual(by_name["Menu.General"], TRANSLATED["Menu.General"])
        # Left as English where the copy was not translated; German where fuzzy.
        self.assertEqual(by_name["Menu.Travelling"], self.texts("wait 5", "en")["Menu.Travelling"])
        self.assertEqual(by_name["Menu.Colours"], self.texts("wait 5", "de")["Menu.Colours"])

    def test_its_code_is_among_the_languages(self):
        self.assertIn("xx", self.render("--help").stdout)
        self.assertIn(" xx ", self.render("--lang", "eo").stderr)

    def test_its_quit_question_takes_its_letter(self):
        tones = os.path.join(self.dir.name, "tones.txt")
        for lang, key, tune in [("xx", "k", True), ("de", "k", False)]:
            with self.subTest(lang):
                run = self.render("--keys", f"RET wait 20 {key} wait 40", "--lang", lang, "--tones", tones)
                self.assertEqual(run.returncode, 0, run.stderr)
                with open(tones) as f:
                    # The closing tune follows the opening one only for yes.
                    self.assertEqual(len(f.read().splitlines()), 6 if tune else 3)


if __name__ == "__main__":
    SOURCE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
