#!/usr/bin/env python3
"""The text catalogue's build step: German catalogue <-> PO files.

  po_catalogue.py pot CATALOGUE_DE.INC OUT.pot
      the translators' template, made from the German catalogue
  po_catalogue.py table CATALOGUE_DE.INC LANG.po OUT.inc
      the catalogue table of one language, made from its PO file
  po_catalogue.py pseudo CATALOGUE_DE.INC LANG.po OUT.inc
      the pseudo-language: LANG's texts a third longer, with accented letters
  po_catalogue.py page CATALOGUE_DE.INC OUT.js LANG.po...
      the web page's word table: the Page entries in German and in each LANG

Fails (exit 1) with file and line on a missing, untranslated or fuzzy entry,
one whose msgid is no longer the German text, a changed placeholder, a wrong
number of '|' marks, a character the display's code page (437) cannot show,
or a malformed PO file; no table is written then.
"""
import json
import os
import re
import sys

# Code page 437's glyphs for codes 1 to 31, as PO files write them; the
# catalogue's C strings hold the codes themselves.
LOW_GLYPHS = "\0☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
# The characters the display can show: ASCII, the glyphs above, the upper
# half of the code page and the spellings the program maps onto it.
UPPER_HALF = bytes(range(128, 256)).decode("cp437")
ALIASES = "\u03b2\u03bc\u2126"  # β, μ, Ω (ohm sign)
SHOWN = set(chr(c) for c in range(32, 127)) | set(LOW_GLYPHS[1:]) | set(UPPER_HALF) | set(ALIASES)

# The average advance of a glyph per face (pixels, spacing included), to
# tell translators the room in characters as well as in pixels.
AVERAGE_ADVANCE = {"F31": 8, "F32": 6, "F35": 6}

PLACEHOLDER = re.compile(r"\{[a-z]+\}")
ENTRY = re.compile(r"^TEXT\((\w+),\s*(\w+),\s*(\w+),\s*(\d+),\s*(\d+),\s*(\d+),\s*(.*)\)\s*$")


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
        lines.append(f"#: src/texts/catalogue_de.inc:{e['line']}")
        lines.append(f"msgctxt {po_quote(e['context'])}")
        lines.append(f"msgid {po_quote(e['text'])}")
        lines.append('msgstr ""')
        lines.append("")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def po_unquote(token, where):
    if not (token.startswith('"') and token.endswith('"')) or len(token) < 2:
        raise Failure(f"{where}: expected a quoted string")
    body, out, i = token[1:-1], [], 0
    while i < len(body):
        ch = body[i]
        if ch == "\\":
            if i + 1 >= len(body):
                raise Failure(f"{where}: a backslash at the end of a string")
            esc = body[i + 1]
            if esc not in 'n"\\t':
                raise Failure(f"{where}: unknown escape \\{esc}")
            out.append({"n": "\n", "t": "\t", '"': '"', "\\": "\\"}[esc])
            i += 2
            continue
        if ch == '"':
            raise Failure(f"{where}: a quote inside a string must be written \\\"")
        out.append(ch)
        i += 1
    return "".join(out)


def read_po(path):
    """msgctxt -> (msgstr, line of its msgctxt, fuzzy, msgid)."""
    result = {}
    current, field, fuzzy, start = {}, None, False, 0

    def finish():
        nonlocal current, fuzzy
        if "msgid" in current and "msgctxt" in current:
            ctx = current["msgctxt"]
            if ctx in result:
                raise Failure(f"{path}:{start}: {ctx} is given twice")
            result[ctx] = (current.get("msgstr", ""), start, fuzzy, current["msgid"])
        current, fuzzy = {}, False

    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            where = f"{path}:{number}"
            if not line:
                continue
            if line.startswith("#"):
                if field:
                    finish()
                    field = None
                if line.startswith("#,") and "fuzzy" in line:
                    fuzzy = True
                continue
            m = re.match(r"^(msgctxt|msgid|msgstr)\s+(.*)$", line)
            if m:
                keyword, rest = m.groups()
                if keyword in ("msgctxt",) or (keyword == "msgid" and "msgid" in current):
                    if "msgid" in current:
                        finish()
                if keyword == "msgctxt":
                    start = number
                current[keyword] = po_unquote(rest, where)
                field = keyword
                continue
            if line.startswith('"') and field:
                current[field] += po_unquote(line, where)
                continue
            raise Failure(f"{where}: cannot read this line")
    finish()
    return result


def check_translation(e, text, where):
    want = sorted(PLACEHOLDER.findall(e["text"]))
    have = sorted(PLACEHOLDER.findall(text))
    if want != have:
        raise Failure(f"{where}: {e['context']}: placeholders {' '.join(have) or 'none'}, "
                      f"the German text has {' '.join(want) or 'none'}")
    marks = text.count("|")
    if marks != e["anchors"]:
        raise Failure(f"{where}: {e['context']}: {marks} '|' marks, it needs {e['anchors']}")
    if e["face"] != "Free":
        for ch in text:
            if ch not in SHOWN:
                raise Failure(f"{where}: {e['context']}: the display cannot show {ch!r} (U+{ord(ch):04X})")


def translations(entries, catalogue_path, po_path):
    po = read_po(po_path)
    known = {e["context"] for e in entries}
    for ctx, (_, line, _, _) in po.items():
        if ctx not in known:
            raise Failure(f"{po_path}:{line}: {ctx} is no entry of the catalogue")
    out = []
    for e in entries:
        german = f"{catalogue_path}:{e['line']}"
        if e["context"] not in po:
            raise Failure(f"{po_path}: no entry {e['context']} (its German text: {german})")
        text, line, fuzzy, msgid = po[e["context"]]
        where = f"{po_path}:{line}"
        if fuzzy:
            raise Failure(f"{where}: {e['context']} is marked fuzzy: check the translation, then remove the mark")
        if not text:
            raise Failure(f"{where}: {e['context']} is not translated")
        if msgid != e["text"]:
            raise Failure(f"{where}: {e['context']}: the msgid is no longer the German text ({german}): "
                          "check the translation against the new one and copy it into the msgid")
        check_translation(e, text, where)
        out.append(text)
    return out


def c_literal(data):
    out = []
    for byte in data:
        if byte < 32 or byte in (0x22, 0x5C, 0x3F) or byte >= 0x80:
            out.append(f"\\{byte:03o}")
        else:
            out.append(chr(byte))
    return '"' + "".join(out) + '"'


def table_row(e, text):
    """The C++ entry: the display bytes without the marks, and the marks'
    byte offsets."""
    data, anchors = bytearray(), []
    for ch in text:
        if ch == "|":
            anchors.append(len(data))
            continue
        index = LOW_GLYPHS.find(ch)
        data.extend(bytes([index]) if index > 0 else ch.encode("utf-8"))
    marks = ", ".join(str(a) for a in anchors + [-1] * (2 - len(anchors)))
    return f"    {{{c_literal(data)}, {{{marks}}}}},  // {e['context']}"


def write_table(entries, texts, out, source):
    rows = [f"// Made by tools/po_catalogue.py from {source}; do not edit."]
    rows += [table_row(e, t) for e, t in zip(entries, texts)]
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(rows) + "\n")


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


def write_page_words(entries, po_paths, catalogue_path, out):
    """Web.words: for each language code ("de", and LANG of each LANG.po),
    the page's entries by name ("Title" for Page.Title)."""
    page = [(i, e) for i, e in enumerate(entries) if e["context"].startswith("Page.")]
    sources = [("de", catalogue_path, [e["text"] for e in entries])]
    for path in po_paths:
        sources.append((os.path.splitext(os.path.basename(path))[0], path, translations(entries, catalogue_path, path)))
    languages = {}
    for code, path, texts in sources:
        for i, e in page:
            # The table is inlined into the single-file page's script.
            if "</" in texts[i]:
                raise Failure(f"{path}: {e['context']} holds '</', which ends the page's script")
        languages[code] = {e["context"][5:]: texts[i] for i, e in page}
    table = json.dumps(languages, ensure_ascii=False, indent=0)
    with open(out, "w", encoding="utf-8") as f:
        f.write("// Made by tools/po_catalogue.py from the catalogue's Page entries; do not edit.\n")
        f.write(f"Web.words = {table};\n")


def main(argv):
    try:
        if len(argv) == 4 and argv[1] == "pot":
            write_pot(read_catalogue(argv[2]), argv[3])
        elif len(argv) == 5 and argv[1] in ("table", "pseudo"):
            entries = read_catalogue(argv[2])
            texts = translations(entries, argv[2], argv[3])
            if argv[1] == "pseudo":
                texts = [t if e["face"] == "Free" else pseudo(t) for e, t in zip(entries, texts)]
            write_table(entries, texts, argv[4], argv[3])
        elif len(argv) >= 4 and argv[1] == "page":
            write_page_words(read_catalogue(argv[2]), argv[4:], argv[2], argv[3])
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except Failure as failure:
        print(f"po_catalogue: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
