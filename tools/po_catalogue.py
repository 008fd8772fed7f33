#!/usr/bin/env python3
"""The text catalogue's build step: German catalogue <-> PO files.

  po_catalogue.py pot CATALOGUE_DE.INC OUT.pot
      the translators' template, made from the German catalogue
  po_catalogue.py tables CATALOGUE_DE.INC OUT.inc [--glyphs FILE] [--named-in LIST] LL.po...
      the catalogue tables of every language, one per PO file (LL is the
      language's code), and the list of the languages; with LIST (a file
      naming source files, one a line), only the entries those sources name
      (TextId::ScreenName) keep their texts: the others are empty in every
      language, German too (kTextKept says which are kept)
  po_catalogue.py pseudo CATALOGUE_DE.INC LL.po OUT.inc
      the pseudo-language: LL's texts a third longer, with accented letters
  po_catalogue.py page CATALOGUE_DE.INC OUT.js [--others NAMES] LL.po...
      the web page's word table: the Page entries in German and in each LL;
      with NAMES (Language,LanguageTitle), only those of the other languages
      (their language files bring the rest)
  po_catalogue.py language CATALOGUE_DE.INC LL.po OUT [--named-in LIST]
      the web page's file of language LL: one line of JSON with its Page
      entries by name, then its catalogue table in the packed form the
      program reads (texts/catalogue.h, AddCatalogue); LIST as for tables
  po_catalogue.py metadata CATALOGUE_DE.INC TEMPLATE OUTDIR LL.po...
      the menu entry's or the AppStream metainfo's template with its English
      texts filled in (@Screen.Name@), and for German and every other LL a PO
      file keyed by the English text, with LINGUAS, for msgfmt --desktop or
      msgfmt --xml
  po_catalogue.py check CATALOGUE_DE.INC --glyphs FILE [--overlaps TOOL] LL.po...
      the release check: every entry of every PO file translated, current,
      drawable and within its room, and (with lumiroka-overlaps as TOOL)
      clear of what its screen draws or clears beside it; lists every fault,
      exit 1 if any

A PO file that msgfmt --check rejects, or one that breaks a placeholder or
the '|' marks, fails the step (exit 1), one line per fault: file:line and
what is wrong; no table is written then. An entry that is missing, not
translated, fuzzy or whose msgid is an older German text shows German (a
warning per file says how many; `check` names them), so that a change to the
German catalogue never breaks the build.
"""
import json
import os
import re
import subprocess
import sys

try:
    import polib
except ImportError:
    sys.stderr.write("po_catalogue: Python's polib is missing: install python3-polib (scripts/setup-debian.sh)\n")
    sys.exit(1)

# Code page 437's glyphs for codes 1 to 31, as PO files write them; the
# catalogue's C strings hold the codes themselves.
LOW_GLYPHS = "\0☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"

# The average advance of a glyph per face (pixels, spacing included), to
# tell translators the room in characters as well as in pixels.
AVERAGE_ADVANCE = {"F31": 8, "F32": 6, "F35": 6}

PLACEHOLDER = re.compile(r"\{[a-z]+\}")
ENTRY = re.compile(r"^TEXT\((\w+),\s*(\w+),\s*(\w+),\s*(\d+),\s*(\d+),\s*(\d+),\s*(.*)\)\s*$")
# fr.po, pt_BR.po, sr@latin.po: a PO file is named after its language.
LANGUAGE_CODE = re.compile(r"^[a-z]{2,3}(_[A-Z]{2})?(@[a-z]+)?$")
# The screens whose entries are the menu entry's and the metainfo's words.
METADATA_SCREENS = ("Desktop.", "Metainfo.")


class Failure(Exception):
    pass


def c_string(literals, where, glyphs=True):
    """The bytes of adjacent C string literals, decoded as UTF-8 text with
    codes below 32 as their glyphs (or as they are, for texts the display
    never draws)."""
    out = bytearray()
    pos = 0
    while pos < len(literals):
        if literals[pos].isspace():
            pos += 1
            continue
        if literals[pos] != '"':
            raise Failure(f"{where}: expected a string literal")
        pos += 1
        while literals[pos] != '"':
            ch = literals[pos]
            if ch == "\\":
                nxt = literals[pos + 1]
                if nxt == "x":
                    m = re.match(r"[0-9a-fA-F]+", literals[pos + 2:])
                    out.append(int(m.group(0), 16))
                    pos += 2 + len(m.group(0))
                    continue
                out.extend({"n": b"\n", "t": b"\t", "\\": b"\\", '"': b'"'}[nxt])
                pos += 2
                continue
            out.extend(ch.encode("utf-8"))
            pos += 1
        pos += 1
    text = out.decode("utf-8")
    if not glyphs:
        return text
    return "".join(LOW_GLYPHS[ord(c)] if 0 < ord(c) < 32 else c for c in text)


def read_catalogue(path):
    """The entries in file order. A comment above an entry is its note for
    translators; an entry with marks keeps the last note until a blank line.
    An entry may go on over further lines of string literals."""
    entries = []
    comment, note = [], ""
    with open(path, encoding="utf-8") as f:
        lines = list(enumerate(f, 1))
    index = 0
    while index < len(lines):
        number, line = lines[index]
        index += 1
        stripped = line.strip()
        if stripped.startswith("//"):
            words = stripped[2:].strip().strip("-").strip()
            if words and not words.startswith("clang-format"):
                comment.append(words)
            continue
        while stripped.startswith("TEXT(") and not ENTRY.match(stripped) and index < len(lines) \
                and lines[index][1].strip().startswith('"'):
            stripped += " " + lines[index][1].strip()
            index += 1
        m = ENTRY.match(stripped)
        if not m:
            comment, note = [], ""
            continue
        if comment:
            note = " ".join(comment)
        screen, name, face, spacing, room, anchors, literal = m.groups()
        entries.append({
            "context": f"{screen}.{name}", "face": face, "spacing": int(spacing), "room": int(room),
            "anchors": int(anchors), "text": c_string(literal, f"{path}:{number}", face != "Free"),
            "line": number, "note": note if comment or int(anchors) else "",
        })
        comment = []
    return entries


def po_quote(text):
    """A PO string; a text of several lines as one string per line, after an
    empty one, as PO editors write them."""
    def quote(part):
        return '"' + part.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t") + '"'
    parts = text.splitlines(keepends=True)
    if len(parts) < 2:
        return quote(text)
    return "\n".join(['""'] + [quote(part) for part in parts])


def room_comment(e):
    if e["face"] == "Free":
        return "shown by the window or the web page, not in the picture"
    if e["face"] == "Cells":
        return f"room: {e['room']} characters (text cells of 8 x 16 pixels)"
    chars = e["room"] // AVERAGE_ADVANCE[e["face"]]
    return f"room: about {chars} characters, {e['room']} px (font {e['face'][1:]})"


def write_pot(entries, out):
    lines = [
        "# Lumiroka: the texts of the program, from its German catalogue.",
        "# This file is made by the build (tools/po_catalogue.py); do not edit it.",
        "#",
        "# Each msgctxt names a screen and an entry. Blanks inside a text are part of the",
        "# screen's layout: keep them where a text has columns. A '|' mark in a",
        "# translation (where the comment asks for it) says where a glyph drawn into",
        "# the text goes; codes shown as ↑ ↨ ♪ → are glyphs of the display's font.",
        'msgid ""',
        'msgstr ""',
        '"Project-Id-Version: lumiroka\\n"',
        '"MIME-Version: 1.0\\n"',
        '"Content-Type: text/plain; charset=UTF-8\\n"',
        '"Content-Transfer-Encoding: 8bit\\n"',
        "",
    ]
    for e in entries:
        lines.append(f"#. {room_comment(e)}")
        if e["anchors"]:
            lines.append(f"#. {e['anchors']} '|' mark{'s' if e['anchors'] > 1 else ''} in the translation: {e['note']}")
        elif e["note"]:
            lines.append(f"#. {e['note']}")
        # The file without the line: an entry added above would move every
        # line after it, in every PO file.
        lines.append("#: src/texts/catalogue_de.inc")
        lines.append(f"msgctxt {po_quote(e['context'])}")
        lines.append(f"msgid {po_quote(e['text'])}")
        lines.append('msgstr ""')
        lines.append("")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def msgfmt_check(path):
    """The first fault msgfmt --check finds in the file, as file:line: what
    (its other faults it lists itself), or None."""
    env = dict(os.environ, LC_ALL="C", LANGUAGE="")
    try:
        run = subprocess.run(["msgfmt", "--check", "-o", os.devnull, path], capture_output=True, text=True,
                             errors="replace", env=env, timeout=60)
    except FileNotFoundError:
        raise Failure("msgfmt is missing: install gettext (scripts/setup-debian.sh)")
    if run.returncode == 0:
        return None
    faults = [line for line in run.stderr.splitlines() if line.startswith(path + ":")]
    if not faults:
        return f"{path}: msgfmt --check rejects it: {run.stderr.strip().splitlines()[0]}"
    # "FILE:12:9: syntax error": the column is of no use in an editor's list.
    where, _, what = faults[0][len(path) + 1:].partition(": ")
    line = where.split(":")[0]
    more = f" (and {len(faults) - 1} more: msgfmt --check {path})" if len(faults) > 1 else ""
    return f"{path}:{line}: {what}{more}"


def read_po(path):
    """msgctxt -> (msgstr, line of its msgctxt, fuzzy, msgid). A file that
    cannot be read or that msgfmt --check rejects fails with one line."""
    if not os.path.isfile(path):
        raise Failure(f"{path}: no such file" if not os.path.exists(path) else f"{path}: not a file")
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except UnicodeDecodeError as e:
        with open(path, "rb") as f:
            line = f.read()[: e.start].count(b"\n") + 1
        raise Failure(f"{path}:{line}: not UTF-8 (byte 0x{e.object[e.start]:02x}): save the file as UTF-8")
    except OSError as e:
        raise Failure(f"{path}: cannot be read: {e.strerror}")
    fault = msgfmt_check(path)
    if fault:
        raise Failure(fault)
    try:
        po = polib.pofile(path, encoding="utf-8")
    except Exception as e:  # polib's own reading, after msgfmt took the file
        raise Failure(f"{path}: cannot be read: {e}")
    result, faults = {}, []
    for entry in po:
        # polib counts an entry from its first comment; the msgctxt's line
        # is the one an editor shows the entry at.
        start = entry.linenum
        while start <= len(lines) and not lines[start - 1].startswith(("msgctxt", "msgid")):
            start += 1
        if entry.msgctxt is None:
            faults.append(f"{path}:{start}: an entry without msgctxt: every entry names its screen and entry "
                          "(start from po/lumiroka.pot)")
            continue
        if entry.msgctxt in result:
            faults.append(f"{path}:{start}: {entry.msgctxt} is given twice")
            continue
        result[entry.msgctxt] = (entry.msgstr, start, entry.fuzzy, entry.msgid)
    if faults:
        raise Failure("\n".join(faults))
    return result


def check_translation(e, text, where):
    """The faults that would make the program wrong: placeholders and marks."""
    want = sorted(PLACEHOLDER.findall(e["text"]))
    have = sorted(PLACEHOLDER.findall(text))
    if want != have:
        return (f"{where}: {e['context']}: placeholders {' '.join(have) or 'none'}, "
                f"the German text has {' '.join(want) or 'none'}")
    marks = text.count("|")
    if marks != e["anchors"]:
        return f"{where}: {e['context']}: {marks} '|' marks, it needs {e['anchors']}"
    return None


class Glyphs:
    """What each face of the display draws (the file lumiroka-glyphs
    writes: a face, a tab, then code point and advance pairs)."""

    def __init__(self, path):
        self.faces = {}
        with open(path, encoding="utf-8") as f:
            for line in f:
                face, _, pairs = line.rstrip("\n").partition("\t")
                numbers = [int(n) for n in pairs.split()]
                self.faces[face] = {chr(numbers[i]): numbers[i + 1] for i in range(0, len(numbers), 2)}
                # PO files write the special glyphs as the characters they show.
                for code in range(1, 32):
                    if chr(code) in self.faces[face]:
                        self.faces[face][LOW_GLYPHS[code]] = self.faces[face][chr(code)]

    def lacking(self, face, text):
        drawn = self.faces[face]
        return sorted({ch for ch in text if ch not in drawn and ch != "|"})

    def has(self, face):
        """The characters of a face beyond ASCII, for a translator's message."""
        return "".join(ch for ch in sorted(self.faces[face]) if ord(ch) > 127 and ch not in LOW_GLYPHS[1:])

    def taken(self, e, text):
        """What a text takes on the screen: up to its last glyph that is not a
        blank, in pixels (characters for the text cells)."""
        shown = text.replace("|", "").rstrip(" ")
        if e["face"] == "Cells":
            return len(shown)
        return sum(self.faces[e["face"]].get(ch, 0) + e["spacing"] for ch in shown)


def lacking_message(glyphs, e, lacking):
    names = " ".join(f"{ch!r} (U+{ord(ch):04X})" for ch in lacking)
    face = "the text cells" if e["face"] == "Cells" else f"font {e['face'][1:]}"
    return f"{face} cannot draw {names}; beyond ASCII it has {glyphs.has(e['face'])}"


def translations(entries, catalogue_path, po_path, glyphs=None):
    """Each entry's text and its state, and the faults and the warnings
    found. The state says why an entry shows German instead ("" for a
    translation); a fault is one the build stops at."""
    po = read_po(po_path)
    known = {e["context"] for e in entries}
    faults, notes = [], []
    for ctx, (_, line, _, _) in po.items():
        if ctx not in known:
            notes.append(f"{po_path}:{line}: {ctx} is no entry of the catalogue: run the update-po target")
    out = []
    for e in entries:
        german = f"{catalogue_path}:{e['line']}"
        if e["context"] not in po:
            out.append((e["text"], 0, "missing"))
            notes.append(f"{po_path}: no entry {e['context']} (its German text: {german}): run the update-po target")
            continue
        text, line, fuzzy, msgid = po[e["context"]]
        where = f"{po_path}:{line}"
        if fuzzy:
            notes.append(f"{where}: {e['context']} is marked fuzzy: check the translation against the German text, "
                         "then remove the mark")
            out.append((e["text"], line, "fuzzy"))
            continue
        if not text:
            notes.append(f"{where}: {e['context']} is not translated")
            out.append((e["text"], line, "untranslated"))
            continue
        if msgid != e["text"]:
            notes.append(f"{where}: {e['context']}: the msgid is no longer the German text ({german}): "
                         "run the update-po target, then check the fuzzy entry")
            out.append((e["text"], line, "changed"))
            continue
        fault = check_translation(e, text, where)
        if fault:
            faults.append(fault)
        elif glyphs and e["face"] != "Free":
            lacking = glyphs.lacking(e["face"], text)
            if lacking:
                notes.append(f"{where}: {e['context']}: {lacking_message(glyphs, e, lacking)}")
        out.append((text, line, ""))
    return out, faults, notes


def c_literal(data):
    out = []
    for byte in data:
        if byte < 32 or byte in (0x22, 0x5C, 0x3F) or byte >= 0x80:
            out.append(f"\\{byte:03o}")
        else:
            out.append(chr(byte))
    return '"' + "".join(out) + '"'


def display_bytes(text):
    """The bytes the display draws of a text (the special glyphs as their
    codes), without the marks, and the marks' byte offsets."""
    data, anchors = bytearray(), []
    for ch in text:
        if ch == "|":
            anchors.append(len(data))
            continue
        index = LOW_GLYPHS.find(ch)
        data.extend(bytes([index]) if index > 0 else ch.encode("utf-8"))
    return bytes(data), anchors


def table_row(e, text, line=0, state="", storage=None):
    """The C++ entry: the display bytes without the marks (or the array
    `storage` that holds them), the marks' byte offsets, the PO file's line
    and whether German stands in."""
    data, anchors = display_bytes(text)
    marks = ", ".join(str(a) for a in anchors + [-1] * (2 - len(anchors)))
    german = "true" if state else "false"
    text = f"{{{storage}, sizeof {storage} - 1}}" if storage else c_literal(data)
    return f"    {{{text}, {{{marks}}}, {line}, {german}}},  // {e['context']}"


def text_array(e, text, storage):
    """The bytes of an entry as an array of its own: entries of the same
    text keep their own addresses, so a drawn text names its entry."""
    return f"constexpr char {storage}[] = {c_literal(display_bytes(text)[0])};  // {e['context']}"


def language_code(path):
    code = os.path.splitext(os.path.basename(path))[0]
    if not path.endswith(".po") or not LANGUAGE_CODE.match(code):
        raise Failure(f"{path}: a PO file is named after its language's code (fr.po, pt_BR.po)")
    return code


def identifier(code):
    return re.sub(r"\W", "_", code)


def summary(po_path, rows, notes):
    """One warning line for a file whose entries show German."""
    states = {}
    for _, _, state in rows:
        if state:
            states[state] = states.get(state, 0) + 1
    if not states and not notes:
        return None
    parts = ", ".join(f"{n} {s}" for s, n in sorted(states.items()))
    german = f"{sum(states.values())} entries show German ({parts}); " if states else ""
    return (f"po_catalogue: warning: {po_path}: {german}{len(notes)} notes: "
            "`ctest -R catalogue_release_check` lists them")


# An entry as the program's code names it: TextId::MenuTitle.
TEXT_ID = re.compile(r"\bTextId::(\w+)")


def named_entries(list_path):
    """The entries (Screen.Name) that the source files listed in
    `list_path` name, as a set."""
    try:
        with open(list_path, encoding="utf-8") as f:
            paths = [line.strip() for line in f if line.strip()]
    except OSError as error:
        raise Failure(f"{list_path}: cannot read the list of sources: {error.strerror}")
    if not paths:
        raise Failure(f"{list_path}: the list of sources is empty")
    names = set()
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                names.update(TEXT_ID.findall(f.read()))
        except OSError as error:
            raise Failure(f"{list_path}: cannot read {path}: {error.strerror}")
    return names


def kept_entries(entries, named):
    return [named is None or e["context"].replace(".", "") in named for e in entries]


def write_tables(entries, catalogue_path, po_paths, out, glyphs, named=None):
    kept = kept_entries(entries, named)
    languages, faults, warnings = [], [], []
    for path in po_paths:
        try:
            code = language_code(path)
            rows, file_faults, notes = translations(entries, catalogue_path, path, glyphs)
        except Failure as failure:
            faults.append(str(failure))
            continue
        faults += file_faults
        languages.append((code, path, rows))
        line = summary(path, rows, notes)
        if line:
            warnings.append(line)
    if faults:
        raise Failure("\n".join(faults))
    lines = [f"// Made by tools/po_catalogue.py from {', '.join(p for _, p, _ in languages)}; do not edit."]
    lines.append("constexpr bool kTextKept[] = {")
    lines += [f"    {'true' if k else 'false'},  // {e['context']}" for e, k in zip(entries, kept)]
    lines.append("};")
    for code, path, rows in languages:
        storage = [f"kText_{identifier(code)}_{i}" for i in range(len(entries))]
        lines += [text_array(e, row[0], name) for e, row, name, k in zip(entries, rows, storage, kept) if k]
        lines.append(f"constexpr CatalogueEntry kTexts_{identifier(code)}[] = {{")
        lines += [table_row(e, *row, storage=name) if k else f"    {{{{}}, {{-1, -1}}, {row[1]}, false}},  // {e['context']}"
                  for e, row, name, k in zip(entries, rows, storage, kept)]
        lines.append("};")
    lines.append(f"constexpr std::array<Catalogue, {len(languages)}> kTranslations{{{{")
    for code, path, _ in languages:
        source = "po/" + os.path.basename(path)
        lines.append(f'    {{.language = Language::Translation, .code = "{code}", .source = "{source}", '
                     f".entries = kTexts_{identifier(code)}}},")
    lines.append("}};")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    for line in warnings:
        print(line, file=sys.stderr)


# The accented letters every font of the display has (the German ones).
ACCENTED = str.maketrans("aouAOU", "äöüÄÖÜ")


def pseudo(text):
    """A third longer: every third letter of a word doubled, letters accented.
    Placeholders, '|' marks, glyphs and blanks stay as they are."""
    out, count = [], 0
    for part in re.split(r"(\{[a-z]+\})", text):
        if PLACEHOLDER.fullmatch(part):
            out.append(part)
            continue
        for ch in part:
            if ch.isalpha() and ch.isascii():
                count += 1
                accented = ch.translate(ACCENTED)
                out.append(accented * 2 if count % 3 == 0 else accented)
            else:
                out.append(ch)
    return "".join(out)


def write_pseudo(entries, catalogue_path, po_path, out):
    rows, faults, _ = translations(entries, catalogue_path, po_path)
    if faults:
        raise Failure("\n".join(faults))
    lines = [f"// Made by tools/po_catalogue.py from {po_path}; do not edit."]
    for e, (text, line, state) in zip(entries, rows):
        # Texts that stand in German stay as they are: the pseudo-language
        # shows what its source language shows.
        shown = text if e["face"] == "Free" or state else pseudo(text)
        lines.append(table_row(e, shown, line, state))
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def page_words(entries, texts, path):
    """The page's entries by name ("Title" for Page.Title), and the faults
    of their texts."""
    faults, words = [], {}
    for e, text in zip(entries, texts):
        if not e["context"].startswith("Page."):
            continue
        # The words are inlined into the single-file page's script.
        if "</" in text:
            faults.append(f"{path}: {e['context']} holds '</', which ends the page's script")
        words[e["context"][5:]] = text
    return words, faults


def write_page_words(entries, po_paths, catalogue_path, out, others=None):
    """The page's words, a module exporting `words`: for each language code
    ("de", and LL of each LL.po), the page's entries by name ("Title" for
    Page.Title); of the languages other than German only those named in
    `others`, where given."""
    sources = [("de", catalogue_path, [e["text"] for e in entries])]
    faults = []
    for path in po_paths:
        try:
            rows, file_faults, _ = translations(entries, catalogue_path, path)
            code = language_code(path)
        except Failure as failure:
            faults.append(str(failure))
            continue
        faults += file_faults
        sources.append((code, path, [text for text, _, _ in rows]))
    languages = {}
    for code, path, texts in sources:
        words, word_faults = page_words(entries, texts, path)
        faults += word_faults
        if others is not None and code != "de":
            words = {name: text for name, text in words.items() if name in others}
        languages[code] = words
    if faults:
        raise Failure("\n".join(faults))
    table = json.dumps(languages, ensure_ascii=False, indent=0)
    with open(out, "w", encoding="utf-8") as f:
        f.write("// Made by tools/po_catalogue.py from the catalogue's Page entries; do not edit.\n")
        f.write(f"export const words = {table};\n")


# The order of the entries, as the program computes it too (catalogue.cpp):
# FNV-1a of "Screen.Name\n" for every entry, so that a language file of
# another catalogue is refused rather than shown at the wrong places.
def entry_fingerprint(entries):
    h = 2166136261
    for e in entries:
        for byte in (e["context"] + "\n").encode("ascii"):
            h = ((h ^ byte) * 16777619) & 0xFFFFFFFF
    return h


def write_language(entries, catalogue_path, po_path, out, named=None):
    """The page's language file: the Page entries as one line of JSON,
    then the header `lumiroka-texts CODE FINGERPRINT COUNT` and for each
    entry, in the catalogue's order, `ANCHOR ANCHOR LINE GERMAN LENGTH`, a
    newline, its display bytes and a newline (an entry left out has no
    bytes)."""
    code = language_code(po_path)
    rows, faults, _ = translations(entries, catalogue_path, po_path)
    words, word_faults = page_words(entries, [text for text, _, _ in rows], po_path)
    faults += word_faults
    if faults:
        raise Failure("\n".join(faults))
    data = bytearray(json.dumps(words, ensure_ascii=False).encode("utf-8") + b"\n")
    data += f"lumiroka-texts {code} {entry_fingerprint(entries):08x} {len(entries)}\n".encode("ascii")
    for keep, (text, line, state) in zip(kept_entries(entries, named), rows):
        shown, anchors = display_bytes(text) if keep else (b"", [])
        anchors = anchors + [-1] * (2 - len(anchors))
        data += f"{anchors[0]} {anchors[1]} {line} {1 if keep and state else 0} {len(shown)}\n".encode("ascii")
        data += shown + b"\n"
    if b"</script" in data.lower():
        raise Failure(f"{po_path}: holds '</script', which ends the single-file page's script")
    with open(out, "wb") as f:
        f.write(data)


def write_metadata(entries, catalogue_path, template, outdir, po_paths):
    """The template with its @Screen.Name@ marks replaced by the English
    texts, and for German and every other language a PO file that gives
    each English text its translation, as msgfmt --desktop and --xml read
    them (keyed by the text, without msgctxt)."""
    by_context = {e["context"]: i for i, e in enumerate(entries)}
    languages, faults = {"de": [e["text"] for e in entries]}, []
    for path in po_paths:
        try:
            rows, file_faults, _ = translations(entries, catalogue_path, path)
            # A text that stands in German leaves the English one in place.
            languages[language_code(path)] = [None if state else text for text, _, state in rows]
        except Failure as failure:
            faults.append(str(failure))
            continue
        faults += file_faults
    if "en" not in languages:
        faults.append(f"{template}: its texts are English: en.po is not among the PO files")
    with open(template, encoding="utf-8") as f:
        source = f.read()
    used = []

    def fill(m):
        if m.group(1) not in by_context:
            faults.append(f"{template}:{source[: m.start()].count(chr(10)) + 1}: @{m.group(1)}@ is no entry "
                          "of the catalogue")
            return m.group(0)
        used.append(by_context[m.group(1)])
        i = by_context[m.group(1)]
        return languages.get("en", languages["de"])[i] or languages["de"][i]

    filled = re.sub(r"@([A-Za-z]+\.[A-Za-z0-9]+)@", fill, source)
    if faults:
        raise Failure("\n".join(faults))
    os.makedirs(outdir, exist_ok=True)
    with open(os.path.join(outdir, os.path.basename(template).removesuffix(".in")), "w", encoding="utf-8") as f:
        f.write(filled)
    codes = sorted(code for code in languages if code != "en")
    for code in codes:
        po = polib.POFile(encoding="utf-8")
        po.metadata = {"Content-Type": "text/plain; charset=UTF-8", "Language": code}
        seen = set()
        for i in used:
            english, text = languages["en"][i], languages[code][i]
            if english is None or text is None or english in seen:
                continue
            seen.add(english)
            po.append(polib.POEntry(msgid=english, msgstr=text))
        po.save(os.path.join(outdir, f"{code}.po"))
    with open(os.path.join(outdir, "LINGUAS"), "w", encoding="utf-8") as f:
        f.write("\n".join(codes) + "\n")


def overlaps(tool, entries, rows):
    """What lumiroka-overlaps finds for a language's texts: (entry's
    context, fault) pairs. Entries that show German are left to the tool's
    German."""
    texts = bytearray()
    for e, (text, _, state) in zip(entries, rows):
        if state or e["face"] == "Free":
            continue
        texts += e["context"].encode("ascii") + b"\t"
        for byte in display_bytes(text)[0]:
            texts += b"\\x%02x" % byte if byte < 32 or byte == 0x5C else bytes([byte])
        texts += b"\n"
    try:
        run = subprocess.run([tool], input=bytes(texts), capture_output=True, timeout=120)
    except OSError as e:
        raise Failure(f"{tool}: cannot be run: {e.strerror}")
    if run.returncode != 0:
        raise Failure(f"{tool}: {run.stderr.decode('utf-8', 'replace').strip()}")
    return [tuple(line.split("\t", 1)) for line in run.stdout.decode("utf-8").splitlines()]


def release_check(entries, catalogue_path, po_paths, glyphs, overlap_tool=None):
    """Every fault of every file, one line each, with what to do."""
    faults = []
    for path in po_paths:
        try:
            rows, file_faults, notes = translations(entries, catalogue_path, path, glyphs)
        except Failure as failure:
            faults.append(str(failure))
            continue
        faults += file_faults + notes
        for e, (text, line, state) in zip(entries, rows):
            if state or e["face"] == "Free":
                continue
            over = glyphs.taken(e, text) - e["room"]
            if over > 0:
                unit = "characters" if e["face"] == "Cells" else "px"
                faults.append(f"{path}:{line}: {e['context']} is {over} {unit} wider than its room of "
                              f"{e['room']} {unit}: shorten it")
        if overlap_tool:
            at = {e["context"]: line for e, (_, line, _) in zip(entries, rows)}
            for context, fault in overlaps(overlap_tool, entries, rows):
                where = f"{path}:{at[context]}" if at.get(context) else path
                faults.append(f"{where}: {context}: {fault}")
    return faults


def main(argv):
    args = argv[1:]
    options = {}
    for option in ("--glyphs", "--overlaps", "--named-in", "--others"):
        if option in args:
            at = args.index(option)
            if at + 1 >= len(args):
                print(__doc__, file=sys.stderr)
                return 2
            options[option] = args[at + 1]
            del args[at:at + 2]
    glyphs = Glyphs(options["--glyphs"]) if "--glyphs" in options else None
    overlap_tool = options.get("--overlaps")
    try:
        if len(args) == 3 and args[0] == "pot":
            write_pot(read_catalogue(args[1]), args[2])
        elif len(args) >= 3 and args[0] == "tables":
            named = named_entries(options["--named-in"]) if "--named-in" in options else None
            write_tables(read_catalogue(args[1]), args[1], args[3:], args[2], glyphs, named)
        elif len(args) == 4 and args[0] == "pseudo":
            write_pseudo(read_catalogue(args[1]), args[1], args[2], args[3])
        elif len(args) >= 3 and args[0] == "page":
            others = options["--others"].split(",") if "--others" in options else None
            write_page_words(read_catalogue(args[1]), args[3:], args[1], args[2], others)
        elif len(args) == 4 and args[0] == "language":
            named = named_entries(options["--named-in"]) if "--named-in" in options else None
            write_language(read_catalogue(args[1]), args[1], args[2], args[3], named)
        elif len(args) >= 4 and args[0] == "metadata":
            write_metadata(read_catalogue(args[1]), args[1], args[2], args[3], args[4:])
        elif len(args) >= 2 and args[0] == "check" and glyphs:
            faults = release_check(read_catalogue(args[1]), args[1], args[2:], glyphs, overlap_tool)
            for fault in faults:
                print(fault)
            print(f"{len(faults)} faults in {len(args) - 2} PO files", file=sys.stderr)
            return 1 if faults else 0
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except Failure as failure:
        for line in str(failure).splitlines():
            print(f"po_catalogue: {line}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
