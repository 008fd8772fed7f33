#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <array>
#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/fonts.h"

namespace lumiroka {
namespace {

// Loops over this list apply a rule to the fonts alike; a rule with different numbers per font has
// its own table in the test.
constexpr std::array<FontId, 3> kFonts = {FontId::F31, FontId::F32, FontId::F35};

std::vector<DisplayCode> codesOf(std::string_view text) {
    std::vector<DisplayCode> codes;
    for (std::size_t pos = 0; pos < text.size();) codes.push_back(nextDisplayCode(text, pos));
    return codes;
}

// Font rows keep the leftmost pixel in bit 0, so x is the shift itself.
bool pixel(const Glyph& g, int x, int y) { return (g.rows[y] >> x & 1) != 0; }

bool cellPixel(DisplayCode code, int x, int y) { return (cellGlyph(code)[y] >> (7 - x) & 1) != 0; }

// Pen position after drawing `text` from x with the given spacing.
int penAfter(FontId font, int spacing, int x, std::string_view text) {
    for (DisplayCode code : codesOf(text)) x += fontGlyph(font, code).width + spacing;
    return x;
}

// ---------------------------------------------------------------------------
// Metrics

struct WidthCase {
    FontId font;
    int width;
    const char* characters;  // UTF-8; control characters name the special glyphs
};

TEST(FontMetrics, GlyphWidthsAreThoseOfTheWidthLists) {
    const WidthCase cases[] = {
        {FontId::F31, 3, "!'.I`ijl|"},
        {FontId::F31, 4, " (),:;[]frt"},
        {FontId::F31, 5, "*-1{}\x07"},
        {FontId::F31, 6, "\"/<>J\\^sxyz"},
        {FontId::F31, 7, "$&+023456789=?BEFLST_abcdeghknopquv«»¿ßäü\x16\x17\x18"},
        {FontId::F31, 8, "#CDGHKNOPQRU~─┘\r"},
        {FontId::F31, 9, "%AMVWXYZmw"},
        {FontId::F31, 11, "\x12"},
        {FontId::F31, 12, "@"},
        {FontId::F32, 2, "!:Iil"},
        {FontId::F32, 3, "',.;`t|"},
        {FontId::F32, 4, " \"()1fj{}"},
        {FontId::F32, 5, "<>J[]krä"},
        {FontId::F32, 6, "#$%&*+-/=?@023456789ABCDEFGHKLMNOPQRSTUVWXYZ"},
        {FontId::F32, 6, "abcdeghmnopqsuvwxyz°ÜßöüΩ∙∞≈│"},
        {FontId::F35, 2, "!'.:I`ijl|"},
        {FontId::F35, 3, " (),;[]frt"},
        {FontId::F35, 4, "\"*1{}"},
        {FontId::F35, 5, "-/<>J\\sxyz"},
        {FontId::F35, 6, "#$&+023456789?BEFLNST^abcdeghknopquväöü"},
        {FontId::F35, 7, "=CDGHKOPQRU_"},
        {FontId::F35, 8, "%AMVXYZmw~"},
        {FontId::F35, 11, "@"},
        {FontId::F35, 12, "W"},
    };
    for (const WidthCase& c : cases) {
        for (DisplayCode code : codesOf(c.characters)) {
            EXPECT_EQ(fontGlyph(c.font, code).width, c.width)
                << "font " << static_cast<int>(c.font) << " code " << int{code};
        }
    }
}

// Places where the screens rely on the widths: the pen must arrive exactly
// where the next item is drawn.
TEST(FontMetrics, ProgramTextsEndWhereTheScreensExpect) {
    struct Span {
        FontId font;
        int spacing;
        int x;
        const char* text;
        int end;
    };
    // End positions include the spacing after the last character. For "=  RETURN = " the twelve
    // widths add up to 76, and twelve gaps of 1 bring x from 470 to 558. If a width has to change,
    // these sums tell which screen texts move with it.
    const Span spans[] = {
        {FontId::F31, 1, 470, "=  RETURN = ", 558},
        {FontId::F31, 1, 50, "=>    Wollen Sie das Programm wirklich verlassen  j oder ", 425},
        {FontId::F31, 1, 5, "Wellen laufen lassen: schnell = s    langsam = l   Stopp = ", 387},
        {FontId::F31, 1, 430, "<┘ = Fertigstellen", 546},
        {FontId::F35, 1, 250, "Phasenwinkel Hinlauf und Rücklauf am Leitungsende =", 562},
        {FontId::F32, 0, 5,
         "Die Auflösung der Programme ist VGA ( 640 * 480 Pixel ).  Ausdrucken einer "
         "Bildschirmseite: Bis Windows 98 mit der 'Druck'-Taste",
         638},
        {FontId::F32, 0, 338, "=>   ", 361},
        {FontId::F32, 1, 4, "   geg.: Uhin = 10V,  Wellenwiderstand der Leitung Z =", 318},
        {FontId::F32, 1, 4, "* Das Leitungsende ist hier offen, d.h. Ra =", 264},
        {FontId::F32, 1, 4, "* In den stehenden Wellen sind U und I örtlich um 90° =", 330},
        {FontId::F32, 1, 130, "Am Leitungsende und jeweils um ", 320},
    };
    for (const Span& s : spans) {
        EXPECT_EQ(penAfter(s.font, s.spacing, s.x, s.text), s.end) << s.text;
    }
    // The intro line shares y 431 with sentence A, which starts at x 130.
    EXPECT_LT(penAfter(FontId::F32, 1, 4, "fest stehen bleiben."), 130);
}

TEST(FontMetrics, GlyphsStayInsideTheirBox) {
    for (FontId font : kFonts) {
        for (int code = 0; code < kDisplayCodeCount; ++code) {
            const Glyph& g = fontGlyph(font, static_cast<DisplayCode>(code));
            ASSERT_LE(g.width, kMaxGlyphWidth);
            ASSERT_LE(g.height, kMaxGlyphHeight);
            for (int y = 0; y < kMaxGlyphHeight; ++y) {
                const std::uint16_t outside =
                    y < g.height ? static_cast<std::uint16_t>(g.rows[y] >> g.width) : g.rows[y];
                EXPECT_EQ(outside, 0) << "font " << static_cast<int>(font) << " code " << code
                                      << " row " << y;
            }
        }
    }
}

TEST(FontMetrics, GlyphHeights) {
    const std::set<int> shortSymbols = {7, 22, 23, 24};
    for (int code = 0; code < kDisplayCodeCount; ++code) {
        const auto c = static_cast<DisplayCode>(code);
        if (fontGlyph(FontId::F31, c).width != 0) {
            EXPECT_EQ(fontGlyph(FontId::F31, c).height, shortSymbols.count(code) ? 7 : 12) << code;
        }
        if (fontGlyph(FontId::F32, c).width != 0) {
            EXPECT_EQ(fontGlyph(FontId::F32, c).height, 8) << code;
        }
        const Glyph& g35 = fontGlyph(FontId::F35, c);
        if (g35.width != 0 && g35.height != 12) {  // only punctuation may be shorter
            EXPECT_TRUE(code < 128 && std::ispunct(code)) << code;
        }
    }
}

// Capitals share one top row and, like the small letters without descenders,
// one baseline; descenders go below it and stay inside the glyph.
TEST(FontMetrics, LettersShareCapitalLineAndBaseline) {
    struct Lines {
        FontId font;
        // Row numbers counted from the top of the glyph. They differ per font, so texts in
        // different fonts need different y values to stand on one line.
        int capTop, baseline;
    };
    const std::string descenders = "gjpqy";
    for (const Lines& l : {Lines{FontId::F31, 1, 9}, Lines{FontId::F32, 0, 6}, Lines{FontId::F35, 2, 9}}) {
        for (int code = '0'; code <= 'z'; ++code) {
            // The range from '0' to 'z' also takes in signs such as ':' and '[', which follow no
            // common line.
            if (!std::isalnum(code)) continue;
            const Glyph& g = fontGlyph(l.font, static_cast<std::uint8_t>(code));
            // First and last row with ink. A glyph without ink keeps -1 in both and fails the
            // comparisons below.
            int top = -1, bottom = -1;
            for (int y = 0; y < g.height; ++y) {
                if (g.rows[y] == 0) continue;
                if (top < 0) top = y;
                bottom = y;
            }
            const std::string where = "font " + std::to_string(static_cast<int>(l.font)) + " '" +
                                      static_cast<char>(code) + "'";
            // Small letters are left out here, because their tops differ: x height for some,
            // ascenders for others.
            if (std::isupper(code) || std::isdigit(code)) {
                EXPECT_EQ(top, l.capTop) << where;
            }
            if (descenders.find(static_cast<char>(code)) != std::string::npos) {
                EXPECT_GT(bottom, l.baseline) << where;
            } else {
                // Capitals such as J and Q are held to the baseline too; only the five small
                // letters above may go below it.
                EXPECT_EQ(bottom, l.baseline) << where;
            }
        }
    }
}

// Letters and digits drawn at spacing 0 never touch their neighbour.
TEST(FontMetrics, NeighbouringLettersDoNotTouchAtSpacingZero) {
    std::string alnum;
    for (int c = '0'; c <= 'z'; ++c) {
        if (std::isalnum(c)) alnum += static_cast<char>(c);
    }
    alnum += "äöüÄÖÜß";
    const std::vector<DisplayCode> codes = codesOf(alnum);
    for (FontId font : kFonts) {
        for (DisplayCode code : codes) {
            const Glyph& g = fontGlyph(font, code);
            for (int y = 0; y < g.height; ++y) {
                EXPECT_FALSE(pixel(g, g.width - 1, y))
                    << "font " << static_cast<int>(font) << " code " << int{code} << " row " << y;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Coverage

TEST(FontCoverage, EveryFontHasAsciiAndTheGermanLetters) {
    const std::vector<DisplayCode> german = codesOf("äöüÄÖÜß");
    for (FontId font : kFonts) {
        for (int code = 32; code <= 126; ++code) {
            EXPECT_GT(fontGlyph(font, static_cast<std::uint8_t>(code)).width, 0)
                << "font " << static_cast<int>(font) << " code " << code;
        }
        for (DisplayCode code : german) {
            EXPECT_GT(fontGlyph(font, code).width, 0) << "font " << static_cast<int>(font) << " " << int{code};
        }
    }
}

TEST(FontCoverage, Font32HasEveryCharacterThatCanBeTyped) {
    for (int code = 128; code < kDisplayCodeCount; ++code) {
        const Glyph& g = fontGlyph(FontId::F32, static_cast<DisplayCode>(code));
        EXPECT_GT(g.width, 0) << code;
        bool inked = false;
        for (std::uint16_t row : g.rows) inked = inked || row != 0;
        const char32_t c = unicodeOf(static_cast<DisplayCode>(code));
        EXPECT_EQ(inked, c != U'\u00A0' && c != U'\u202F') << code;  // the no-break spaces are blank
    }
}

// The texts of the program that use characters beyond ASCII, per font.
TEST(FontCoverage, ProgramTextsHaveAllTheirGlyphs) {
    const std::vector<std::pair<FontId, std::vector<std::string>>> texts = {
        {FontId::F31,
         {"                      -  ohne Dämpfung",
          "* Hintergrund weiß,    sonst farbig für Windows-Farbdruck ",
          "<┘ = zum Menü", "= <─┘", "─", "┘", "?", "¿",
          "ein »velmorastik\r« -Programm",
          "\x18 Leitungsanfang", "Leitungsende \x17", "\x07", "\x12", "\x16"}},
        {FontId::F32,
         {"* Das Leitungsende ist mit dem Wellenwiderstand der Leitung Z abgeschlossen, z.B. "
          "Z=50Ω / 75Ω / 600Ω.",
          "* Spannungs- und Stromwelle gehen stoßfrei in den Abschlusswiderstand über.",
          "Das Leitungsende ist hier offen, d.h. Ra =    Ω. Über das offene Leitungsende kann "
          "kein Strom fließen.  I=0",
          "Somit muß der jeweils am Leitungsende ankommende Momentanwert des Stromes so reflektiert",
          "* In den stehenden Wellen sind U und I örtlich um 90° =   /4 phasenverschoben. Während",
          "4. PCX-files mit Grafikprogramm bearbeiten, am besten in 'gif'-Dateien umwandeln (weil "
          "kleine Dateigrößen), o.a.",
          "                  1+│r│                            Umax",
          "          Urück = Uhin ∙│r│=                 =",
          "Wählen Sie den Abschlusswiderstand Ra ->von 0.1Ω bis ∞Ω(1E8Ω) möglich.", "≈",
          "3. die gewünschten Seiten jeweils mit 'ALT' + 'G' abspeichern. Eine kleine Tonfolge "
          "bestätigt den Vorgang."}},
        {FontId::F35,
         {"* Das Programm stellt die Vorgänge beim Lauf der HF-Wellen auf Leitungen dar.",
          "  Bei Idealabschluss Ra=Z (Menuepunkt 1) können Sie fortlaufende Wellen entlang der "
          "Leitung beobachten.",
          "  Stehwellenverhältnis Umin und Umax berechnen lassen (Menuepunkt 8). "
          "Selbstverständlich können Sie auch",
          "Stehende Wellen = Summe aus hinlaufender und rücklaufender Welle",
          "Spannungsbäuche", "Strombäuche", "Erkenntnisse:"}},
    };
    for (const auto& [font, lines] : texts) {
        for (const std::string& line : lines) {
            const std::vector<DisplayCode> codes = codesOf(line);
            EXPECT_EQ(std::count(codes.begin(), codes.end(), '?'),
                      std::count(line.begin(), line.end(), '?'))
                << "character outside the code page in: " << line;
            for (DisplayCode code : codes) {
                EXPECT_GT(fontGlyph(font, code).width, 0)
                    << "font " << static_cast<int>(font) << " code " << int{code} << " in: " << line;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The letters of Western and Central European languages: each one its base
// letter with a mark, in every font and in the text cells.

// A glyph of a font or a cell as rows of pixels, bit x = column x.
struct Shape {
    int width = 0, height = 0;
    std::array<std::uint16_t, 16> rows{};
    bool operator==(const Shape&) const = default;
};

Shape shapeOf(FontId font, DisplayCode code) {
    const Glyph& g = fontGlyph(font, code);
    Shape s{g.width, g.height, {}};
    for (int y = 0; y < g.height; ++y) s.rows[y] = g.rows[y];
    return s;
}

Shape cellShapeOf(DisplayCode code) {
    Shape s{8, 16, {}};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            if (cellPixel(code, x, y)) s.rows[y] = static_cast<std::uint16_t>(s.rows[y] | 1u << x);
    return s;
}

struct Ink {
    int top = -1, bottom = -1, left = 16, right = -1;
};

Ink inkOf(const Shape& s, int fromRow = 0, int toRow = 15) {
    Ink ink;
    for (int y = std::max(fromRow, 0); y <= toRow && y < s.height; ++y) {
        if (s.rows[y] == 0) continue;
        if (ink.top < 0) ink.top = y;
        ink.bottom = y;
        for (int x = 0; x < 16; ++x)
            if (s.rows[y] >> x & 1) ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
    }
    return ink;
}

enum class Where { Above, Below, Beside };

// Letters that share a mark, with their bases; a mark over capitals (and the
// ascender of l) is a group of its own.
struct MarkGroup {
    const char* mark;
    Where where;
    const char* letters;
    const char* bases;
};

constexpr MarkGroup kMarkGroups[] = {
    {"acute", Where::Above, "áéíóúýćńśźŕ", "aeıouycnszr"},
    {"acute over capitals", Where::Above, "ÁÉÍÓÚÝĆŃŚŹŔĹĺ", "AEIOUYCNSZRLl"},
    {"grave", Where::Above, "àèìòù", "aeıou"},
    {"grave over capitals", Where::Above, "ÀÈÌÒÙ", "AEIOU"},
    {"circumflex", Where::Above, "âêîôû", "aeıou"},
    {"circumflex over capitals", Where::Above, "ÂÊÎÔÛ", "AEIOU"},
    {"diaeresis", Where::Above, "äëïöüÿ", "aeıouy"},
    {"diaeresis over capitals", Where::Above, "ÄËÏÖÜŸ", "AEIOUY"},
    {"tilde", Where::Above, "ãñõ", "ano"},
    {"tilde over capitals", Where::Above, "ÃÑÕ", "ANO"},
    {"ring", Where::Above, "åů", "au"},
    {"ring over capitals", Where::Above, "ÅŮ", "AU"},
    {"caron", Where::Above, "čěňřšž", "cenrsz"},
    {"caron over capitals", Where::Above, "ČĎĚŇŘŠŤŽ", "CDENRSTZ"},
    {"breve", Where::Above, "ă", "a"},
    {"breve over capitals", Where::Above, "Ă", "A"},
    {"double acute", Where::Above, "őű", "ou"},
    {"double acute over capitals", Where::Above, "ŐŰ", "OU"},
    {"dot above", Where::Above, "ż", "z"},
    {"dot above over capitals", Where::Above, "Ż", "Z"},
    {"cedilla", Where::Below, "çşţÇŞŢ", "cstCST"},
    {"ogonek", Where::Below, "ąęĄĘ", "aeAE"},
    {"apostrophe", Where::Beside, "ďľťĽ", "dltL"},
};

struct Face {
    const char* name;
    Shape (*shape)(DisplayCode);
};

const Face kFaces[] = {
    {"font 31", [](DisplayCode c) { return shapeOf(FontId::F31, c); }},
    {"font 32", [](DisplayCode c) { return shapeOf(FontId::F32, c); }},
    {"font 35", [](DisplayCode c) { return shapeOf(FontId::F35, c); }},
    {"cells", cellShapeOf},
};

// The columns the base moved right by in the letter (a mark wider than a
// narrow base moves it), found from the base's bottom row; -1 if none fits.
int shiftOf(const Shape& letter, const Shape& base, int row) {
    for (int s = 0; s < 4; ++s)
        if (letter.rows[row] == static_cast<std::uint16_t>(base.rows[row] << s)) return s;
    return -1;
}

// In its box, on the base's baseline (whose row it keeps), the last column
// blank, the mark where its group puts it: above (a capital gives up at most
// two rows to it), below the whole base, or beside the base's ink.
TEST(EuropeanLetters, StandInTheirBoxOnTheBaselineWithTheMarkInItsPlace) {
    for (const Face& face : kFaces) {
        for (const MarkGroup& group : kMarkGroups) {
            const std::vector<DisplayCode> letters = codesOf(group.letters), bases = codesOf(group.bases);
            ASSERT_EQ(letters.size(), bases.size()) << group.mark;
            for (std::size_t i = 0; i < letters.size(); ++i) {
                // The German letters keep the shapes they were drawn with; a
                // cell draws ď with a narrower bowl, as d and its apostrophe
                // do not fit in seven columns.
                if (std::u32string_view(U"äöüÄÖÜ").find(unicodeOf(letters[i])) != std::u32string_view::npos) continue;
                if (face.shape == cellShapeOf && unicodeOf(letters[i]) == U'ď') continue;
                const Shape letter = face.shape(letters[i]), base = face.shape(bases[i]);
                const std::string where = std::string(face.name) + " " + group.mark + " letter " + std::to_string(i);
                ASSERT_GT(base.width, 0) << where;
                ASSERT_EQ(letter.height, base.height) << where;
                ASSERT_GE(letter.width, base.width) << where;
                for (int y = 0; y < 16; ++y) {
                    EXPECT_EQ(letter.rows[y] >> (letter.width - 1), 0) << where << " row " << y;
                }
                const Ink l = inkOf(letter), b = inkOf(base);
                const int s = shiftOf(letter, base, b.bottom);
                if (group.where == Where::Below) {
                    EXPECT_GT(l.bottom, b.bottom) << where;
                    EXPECT_EQ(l.top, b.top) << where;
                    for (int y = b.top; y <= b.bottom; ++y)
                        EXPECT_EQ(letter.rows[y], static_cast<std::uint16_t>(base.rows[y] << s)) << where << " row " << y;
                    continue;
                }
                EXPECT_EQ(l.bottom, b.bottom) << where;
                ASSERT_GE(s, 0) << where << ": the base's baseline row is not in the letter";
                if (group.where == Where::Beside) {
                    // The base whole, the mark right of its ink in the mark's rows.
                    bool marked = false;
                    for (int y = 0; y < 16; ++y) {
                        EXPECT_EQ(letter.rows[y] & base.rows[y], base.rows[y]) << where << " row " << y;
                        const auto mark = static_cast<std::uint16_t>(letter.rows[y] & ~base.rows[y]);
                        if (mark == 0) continue;
                        marked = true;
                        EXPECT_GT(std::countr_zero(mark), 31 - std::countl_zero(std::uint32_t{base.rows[y]}))
                            << where << " row " << y;
                    }
                    EXPECT_TRUE(marked) << where;
                    continue;
                }
                // The mark stands from the base's top up (a capital that fills
                // the box to its top row gives up rows to it, two at most).
                EXPECT_LE(l.top, b.top) << where;
                EXPECT_NE(letter, base) << where << ": no mark";
                for (int y = b.top + 2; y <= b.bottom; ++y) EXPECT_NE(letter.rows[y], 0) << where << " row " << y;
            }
        }
    }
}

// One mark stands at one height in a face: all acutes over small letters
// start in the same row, all over capitals in another, and so on; marks over
// small letters stand over the letter's middle, within a pixel and a half (a
// one-pixel acute leans right of it).
TEST(EuropeanLetters, AMarkStandsAtOneHeightAndOverTheMiddleOfItsLetter) {
    for (const Face& face : kFaces) {
        for (const MarkGroup& group : kMarkGroups) {
            const std::vector<DisplayCode> letters = codesOf(group.letters), bases = codesOf(group.bases);
            std::set<int> tops, bottoms;
            for (std::size_t i = 0; i < letters.size(); ++i) {
                const Shape letter = face.shape(letters[i]), base = face.shape(bases[i]);
                tops.insert(inkOf(letter).top);
                bottoms.insert(inkOf(letter).bottom);
                const Ink b = inkOf(base);
                if (std::u32string_view(U"äöü").find(unicodeOf(letters[i])) != std::u32string_view::npos) continue;
                const char32_t baseChar = unicodeOf(bases[i]);
                const bool ascender = baseChar == U'd' || baseChar == U'l' || baseChar == U't';
                const bool small = ((baseChar >= U'a' && baseChar <= U'z') || baseChar == U'ı') && !ascender;
                if (group.where != Where::Above || !small) continue;
                const int s = shiftOf(letter, base, b.bottom);
                Shape mark = letter;
                for (int y = 0; y < 16; ++y) mark.rows[y] &= static_cast<std::uint16_t>(~(base.rows[y] << s));
                const Ink m = inkOf(mark);
                const int twiceOff = (m.left + m.right) - (b.left + b.right + 2 * s);
                EXPECT_LE(std::abs(twiceOff), 3) << face.name << " " << group.mark << " letter " << i;
                EXPECT_LT(m.bottom, b.top) << face.name << " " << group.mark << " letter " << i;
            }
            if (group.where == Where::Below) {
                EXPECT_EQ(bottoms.size(), 1u) << face.name << " " << group.mark;
            } else if (group.where == Where::Above) {
                EXPECT_EQ(tops.size(), 1u) << face.name << " " << group.mark;
            }
        }
    }
}

// What the build's check of the texts asks: whether a face draws a character
// and the list of what it draws.
TEST(FontCoverage, EveryFaceDrawsTheLettersOfWesternAndCentralEurope) {
    // The letters of ISO 8859-1 and 8859-2, œ Œ Ÿ and the signs of French and
    // Spanish texts.
    const std::string european =
        "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞßàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿ"
        "ĄąĂăĆćČčĎďĐđĘęĚěĹĺĽľŁłŃńŇňŐőŔŕŘřŚśŞşŠšŢţŤťŮůŰűŹźŻżŽžŒœŸ"
        "¡¿«»‹›‘’‚“”„–—…ªº°ı\u00A0\u202F";
    for (FontId font : kFonts) {
        const std::string listed = fontCharacters(font);
        for (std::size_t pos = 0; pos < european.size();) {
            const std::size_t at = pos;
            const char32_t c = *nextCodePoint(european, pos);
            const std::string ch = european.substr(at, pos - at);
            EXPECT_TRUE(fontDraws(font, c)) << "font " << static_cast<int>(font) << " " << ch;
            EXPECT_NE(listed.find(ch), std::string::npos) << "font " << static_cast<int>(font) << " " << ch;
        }
    }
    for (std::size_t pos = 0; pos < european.size();) {
        const char32_t c = *nextCodePoint(european, pos);
        EXPECT_TRUE(cellsDraw(c)) << static_cast<std::uint32_t>(c);
    }
}

TEST(FontCoverage, TheListOfAFaceIsWhatItDrawsOnceEachInDisplayOrder) {
    const struct {
        const char* face;
        std::string listed;
        bool (*draws)(char32_t);
    } faces[] = {
        {"31", fontCharacters(FontId::F31), [](char32_t c) { return fontDraws(FontId::F31, c); }},
        {"32", fontCharacters(FontId::F32), [](char32_t c) { return fontDraws(FontId::F32, c); }},
        {"35", fontCharacters(FontId::F35), [](char32_t c) { return fontDraws(FontId::F35, c); }},
        {"cells", cellCharacters(), cellsDraw},
    };
    for (const auto& f : faces) {
        std::vector<int> codes;
        for (std::size_t pos = 0; pos < f.listed.size();) {
            const auto c = nextCodePoint(f.listed, pos);
            ASSERT_TRUE(c.has_value()) << f.face;
            EXPECT_TRUE(f.draws(*c)) << f.face << " " << static_cast<std::uint32_t>(*c);
            codes.push_back(displayCodeOf(*c));
        }
        EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end())) << f.face;
        EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end()) << f.face;
        int drawn = 0;
        for (int code = 32; code < kDisplayCodeCount; ++code) drawn += f.draws(unicodeOf(static_cast<DisplayCode>(code)));
        EXPECT_EQ(static_cast<int>(codes.size()), drawn) << f.face;
        EXPECT_EQ(codes.front(), ' ') << f.face;
    }
    // What a face lacks, and what the display has no code for.
    const std::pair<FontId, char32_t> missing[] = {
        {FontId::F31, U'░'}, {FontId::F35, U'Ω'}, {FontId::F31, U'€'}, {FontId::F32, U'λ'}, {FontId::F35, U'\x07'},
    };
    for (auto [font, c] : missing) EXPECT_FALSE(fontDraws(font, c)) << static_cast<std::uint32_t>(c);
    EXPECT_TRUE(fontDraws(FontId::F32, U'░'));
    EXPECT_TRUE(fontDraws(FontId::F31, U'\x07'));  // the special glyphs are drawn, though not listed
    EXPECT_FALSE(cellsDraw(U'€'));
    EXPECT_FALSE(cellsDraw(U'\x07'));
}

// ---------------------------------------------------------------------------
// Special glyphs of font 31

TEST(Font31Symbols, ArrowheadPointsLeft) {
    const Glyph& g = fontGlyph(FontId::F31, 7);
    ASSERT_EQ(g.width, 5);
    ASSERT_EQ(g.height, 7);
    for (int y = 0; y < 7; ++y) {
        // In column 0 only the middle row 3 has ink, in the last column every row has. Together
        // with the solid rows below this fixes a filled triangle that narrows to the left.
        EXPECT_EQ(pixel(g, 0, y), y == 3) << "tip column, row " << y;
        EXPECT_TRUE(pixel(g, 4, y)) << "base column, row " << y;
        // solid: from its first pixel every row runs through to the base
        int x = 0;
        while (!pixel(g, x, y)) ++x;
        for (; x < 5; ++x) EXPECT_TRUE(pixel(g, x, y)) << x << "," << y;
    }
}

TEST(Font31Symbols, KeyCapIsAHollowSquareFrame) {
    const Glyph& g = fontGlyph(FontId::F31, 18);
    ASSERT_EQ(g.width, 11);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 11; ++x) {
            // The frame fills an 11 by 11 square. Row 11 is part of the 12-row glyph but stays
            // blank.
            const bool frame = y <= 10 && (y == 0 || y == 10 || x == 0 || x == 10);
            EXPECT_EQ(pixel(g, x, y), frame) << x << "," << y;
        }
    }
}

// A thick arrow: the shaft end is three pixels wide, the tip one pixel.
TEST(Font31Symbols, ThickArrowsPointTheirWay) {
    struct Arrow {
        std::uint8_t code;
        int tipX, tipY;  // the lone pixel of the tip edge
        bool vertical;   // whether the arrow points up or down
    };
    // 22 points down with its tip at (3,6), 23 right with its tip at (6,3), and 24 left with its
    // tip at (0,3).
    for (const Arrow& a : {Arrow{22, 3, 6, true}, Arrow{23, 6, 3, false}, Arrow{24, 0, 3, false}}) {
        const Glyph& g = fontGlyph(FontId::F31, a.code);
        ASSERT_EQ(g.width, 7);
        ASSERT_EQ(g.height, 7);
        // Both edges are counted in one pass. On a 7 by 7 glyph the edge opposite the tip is 6
        // minus the tip's coordinate: for code 22 row 0 against row 6, for code 24 column 6
        // against column 0.
        int tipEdge = 0, shaftEdge = 0;
        for (int i = 0; i < 7; ++i) {
            if (a.vertical) {
                tipEdge += pixel(g, i, a.tipY);
                shaftEdge += pixel(g, i, 6 - a.tipY);
            } else {
                tipEdge += pixel(g, a.tipX, i);
                shaftEdge += pixel(g, 6 - a.tipX, i);
            }
        }
        EXPECT_TRUE(pixel(g, a.tipX, a.tipY)) << int{a.code};
        // One pixel on the tip edge, and that pixel is the one at the given place, so the tip
        // can't be shifted sideways.
        EXPECT_EQ(tipEdge, 1) << int{a.code};
        EXPECT_EQ(shaftEdge, 3) << int{a.code};
    }
}

// The screens draw the cursor-down key as character 22 at (x + 2, y + 2) over
// character 18 at (x, y): the arrow lies inside the frame without touching it.
TEST(Font31Symbols, DownArrowFitsInsideTheKeyCap) {
    const Glyph& arrow = fontGlyph(FontId::F31, 22);
    for (int y = 0; y < arrow.height; ++y) {
        for (int x = 0; x < arrow.width; ++x) {
            if (!pixel(arrow, x, y)) continue;
            // The frame's lines are at 0 and 10, so ink from 2 to 8 leaves columns and rows 1 and
            // 9 blank. The arrow is 7 wide and, moved by 2, just fits.
            EXPECT_GE(x + 2, 2);
            EXPECT_LE(x + 2, 8);
            EXPECT_GE(y + 2, 2);
            EXPECT_LE(y + 2, 8);
        }
    }
}

// Character 7 at (x, y + 3), "─" at (x + 4, y) and "┘" at (x + 10, y - 1)
// must form one connected RETURN arrow.
TEST(Font31Symbols, ReturnSymbolPartsJoin) {
    // A grid large enough for the three glyphs, with a margin because "┘" starts at y -1. Moved by
    // the offsets it begins in row 1, and the 12 rows of "─" run from row 2 to the last row, 13.
    constexpr int kW = 24, kH = 14, kOx = 1, kOy = 2;
    std::array<std::array<bool, kW>, kH> ink{};
    auto draw = [&](std::uint8_t code, int x0, int y0) {
        const Glyph& g = fontGlyph(FontId::F31, code);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (pixel(g, x, y)) ink[kOy + y0 + y][kOx + x0 + x] = true;
    };
    // The same positions, relative to (x, y), at which the parts are drawn on the screen.
    draw(7, 0, 3);
    draw(0xC4, 4, 0);
    draw(0xD9, 10, -1);

    // flood fill from the arrow's tip
    std::vector<std::pair<int, int>> todo = {{kOx, kOy + 6}};
    // The tip is row 3 of the arrowhead, which itself starts at y 3, hence 6. The fill needs an
    // inked starting point.
    ASSERT_TRUE(ink[kOy + 6][kOx]);
    // Despite its name, `seen` holds the ink not reached yet: it starts as a copy, and a pixel is
    // cleared once the fill gets to it.
    auto seen = ink;
    seen[kOy + 6][kOx] = false;
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // All eight directions are tried, so parts that meet only at a corner count as
                // joined.
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < kW && ny < kH && seen[ny][nx]) {
                    // Cleared when pushed, not when popped, so a pixel enters the list once and
                    // the fill comes to an end.
                    seen[ny][nx] = false;
                    todo.push_back({nx, ny});
                }
            }
    }
    // Ink still marked here was out of reach of the tip, which means a gap between the parts.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) EXPECT_FALSE(seen[y][x]) << "loose pixel at " << x << "," << y;

    // In "<┘" and "<─┘" drawn on one line, the point of "<", the line of "─"
    // and the arm of "┘" lie on one row.
    const Glyph& less = fontGlyph(FontId::F31, '<');
    // The point of "<" is the first inked pixel in column 0, searched for from the top. The other
    // two glyphs must have ink at their left edge in that same row.
    int pointRow = 0;
    while (!pixel(less, 0, pointRow)) ++pointRow;
    EXPECT_TRUE(pixel(fontGlyph(FontId::F31, 0xC4), 0, pointRow));
    EXPECT_TRUE(pixel(fontGlyph(FontId::F31, 0xD9), 0, pointRow));
}

// The blinking prompts alternate "?" and "¿" in one place: the one is the
// other turned upside down.
TEST(Font31Symbols, InvertedQuestionMarkIsTheQuestionMarkTurned) {
    const Glyph& q = fontGlyph(FontId::F31, '?');
    const Glyph& inv = fontGlyph(FontId::F31, 0xA8);
    // With equal widths the text behind the prompt stays in place while the two characters
    // alternate.
    ASSERT_EQ(q.width, inv.width);
    // Starting values outside the glyph on the opposite side, so that the first inked pixel
    // replaces all four.
    int left = 16, right = -1, top = 12, bottom = -1;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < q.width; ++x)
            if (pixel(q, x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < q.width; ++x) {
            const bool inBox = x >= left && x <= right && y >= top && y <= bottom;
            // A half turn within the ink's bounding box: with columns 1 to 5, column 1 takes its
            // pixel from 5 and column 2 from 4. Turning within the box rather than the whole cell
            // keeps both signs at the same height; outside the box the turned sign must be blank.
            const bool turned = inBox && pixel(q, left + right - x, top + bottom - y);
            EXPECT_EQ(pixel(inv, x, y), turned) << x << "," << y;
        }
}

// ---------------------------------------------------------------------------
// Text cells

TEST(TextCells, EveryCodeHasItsShape) {
    const std::set<char32_t> blanks = {U'\0', U' ', U'\u00A0', U'\u202F'};
    for (int code = 0; code < kDisplayCodeCount; ++code) {
        const auto c = static_cast<DisplayCode>(code);
        bool inked = false;
        for (std::uint8_t row : cellGlyph(c)) inked = inked || row != 0;
        EXPECT_EQ(inked, blanks.count(unicodeOf(c)) == 0) << code;
        EXPECT_EQ(cellsDraw(unicodeOf(c)), code >= 32) << code;
    }
    for (std::uint8_t row : cellGlyph(219)) EXPECT_EQ(row, 0xFF);
    EXPECT_NE(cellGlyph('?'), cellGlyph(0xA8));
}

TEST(TextCells, LettersAndDigitsKeepTheLastColumnBlank) {
    std::vector<int> codes;
    for (int c = '0'; c <= 'z'; ++c)
        if (std::isalnum(c)) codes.push_back(c);
    // The accented letters of code page 437. The codes from 0x9B to 0x9F between them are currency
    // signs and the like, which may use the last column.
    for (int c = 0x80; c <= 0xA5; ++c)
        if (c < 0x9B || c > 0x9F) codes.push_back(c);
    for (int code : codes)
        for (int y = 0; y < 16; ++y) EXPECT_FALSE(cellPixel(static_cast<std::uint8_t>(code), 7, y)) << code;
}

// The readout "°─→" is one line: the arrow's shaft continues the dash.
TEST(TextCells, ArrowContinuesTheDash) {
    // The dash covers all eight columns of row 7, so it reaches the cell to its right, and the
    // arrow must start in column 0 of the same row.
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(cellPixel(0xC4, x, 7));
    EXPECT_TRUE(cellPixel(26, 0, 7));
    int tip = 7;
    while (!cellPixel(26, tip, 7)) --tip;
    // The shift drops the columns to the right of the tip and leaves tip + 1 bits, which must all
    // be set. For a tip in column 6 that is row >> 1 == 127. A gap anywhere in the shaft clears
    // one of them.
    EXPECT_EQ(cellGlyph(26)[7] >> (7 - tip), (1 << (tip + 1)) - 1) << "solid shaft up to the tip";
}

// ---------------------------------------------------------------------------
// Box drawing: each arm reaches the glyph edge at the single line, or one
// pixel to either side of it for a double line, and nowhere else, so that
// neighbouring characters join.

struct BoxCase {
    const char* character;
    // Weight of the arm towards each side: 0 for none, 1 for a single line, 2 for a double one.
    // "╖" is 0, 2, 1, 0: a double line downwards and a single one to the left.
    int up, down, left, right;
};

// The box characters in code page order, from 0xB3 to 0xDA. Two characters join without a break
// when the arms on their common edge have the same weight.
constexpr BoxCase kBoxes[] = {
    {"│", 1, 1, 0, 0}, {"┤", 1, 1, 1, 0}, {"╡", 1, 1, 2, 0}, {"╢", 2, 2, 1, 0}, {"╖", 0, 2, 1, 0},
    {"╕", 0, 1, 2, 0}, {"╣", 2, 2, 2, 0}, {"║", 2, 2, 0, 0}, {"╗", 0, 2, 2, 0}, {"╝", 2, 0, 2, 0},
    {"╜", 2, 0, 1, 0}, {"╛", 1, 0, 2, 0}, {"┐", 0, 1, 1, 0}, {"└", 1, 0, 0, 1}, {"┴", 1, 0, 1, 1},
    {"┬", 0, 1, 1, 1}, {"├", 1, 1, 0, 1}, {"─", 0, 0, 1, 1}, {"┼", 1, 1, 1, 1}, {"╞", 1, 1, 0, 2},
    {"╟", 2, 2, 0, 1}, {"╚", 2, 0, 0, 2}, {"╔", 0, 2, 0, 2}, {"╩", 2, 0, 2, 2}, {"╦", 0, 2, 2, 2},
    {"╠", 2, 2, 0, 2}, {"═", 0, 0, 2, 2}, {"╬", 2, 2, 2, 2}, {"╧", 1, 0, 2, 2}, {"╨", 2, 0, 1, 1},
    {"╤", 0, 1, 2, 2}, {"╥", 0, 2, 1, 1}, {"╙", 2, 0, 0, 1}, {"╘", 1, 0, 0, 2}, {"╒", 0, 1, 0, 2},
    {"╓", 0, 2, 0, 1}, {"╫", 2, 2, 1, 1}, {"╪", 1, 1, 2, 2}, {"┘", 1, 0, 1, 0}, {"┌", 0, 1, 0, 1},
};

// The places where an arm of this weight crosses the edge. Around centre 3, a single line gives
// {3} and a double one {2, 4}; for weight 0 the empty set demands an edge without any ink.
std::set<int> expectedCrossings(int weight, int centre) {
    if (weight == 1) return {centre};
    if (weight == 2) return {centre - 1, centre + 1};
    return {};
}

template <typename Pixel>
void checkBoxEdges(const char* what, int width, int height, int cx, int cy, Pixel&& set) {
    for (const BoxCase& box : kBoxes) {
        const DisplayCode code = codesOf(box.character)[0];
        std::set<int> top, bottom, left, right;
        for (int x = 0; x < width; ++x) {
            if (set(code, x, 0)) top.insert(x);
            if (set(code, x, height - 1)) bottom.insert(x);
        }
        for (int y = 0; y < height; ++y) {
            if (set(code, 0, y)) left.insert(y);
            if (set(code, width - 1, y)) right.insert(y);
        }
        EXPECT_EQ(top, expectedCrossings(box.up, cx)) << what << " " << box.character;
        EXPECT_EQ(bottom, expectedCrossings(box.down, cx)) << what << " " << box.character;
        EXPECT_EQ(left, expectedCrossings(box.left, cy)) << what << " " << box.character;
        EXPECT_EQ(right, expectedCrossings(box.right, cy)) << what << " " << box.character;
    }
}

TEST(BoxDrawing, LinesMeetTheEdgesOfTheCell) {
    // In an 8 by 16 cell single lines run in column 3 and row 7, double ones in columns 2 and 4
    // and rows 6 and 8.
    checkBoxEdges("cell", 8, 16, 3, 7, cellPixel);
}

TEST(BoxDrawing, LinesMeetTheEdgesOfTheFont32Glyph) {
    // In the 6 by 8 glyph single lines run in column 2 and row 4. Such characters join only at
    // spacing 0.
    checkBoxEdges("font 32", 6, 8, 2, 4, [](std::uint8_t code, int x, int y) {
        const Glyph& g = fontGlyph(FontId::F32, code);
        // A glyph of another width reports no ink, so it fails at the edges where an arm is
        // expected.
        return g.width == 6 && pixel(g, x, y);
    });
}

// Where two double lines meet, the inner corner is one pixel; a line that
// crosses a double line stops at it.
TEST(BoxDrawing, DoubleLinesFormCorners) {
    struct Pixels {
        const char* character;
        std::vector<std::pair<int, int>> set, clear;
    };
    const Pixels cases[] = {
        {"╔", {{2, 6}, {7, 6}, {4, 8}, {2, 15}, {4, 15}}, {{3, 7}, {3, 8}, {4, 7}}},
        {"╬", {{2, 6}, {4, 6}, {2, 8}, {4, 8}}, {{3, 6}, {3, 7}, {3, 8}, {2, 7}, {4, 7}}},
        {"╤", {{3, 6}, {3, 8}, {3, 9}}, {{3, 7}}},
        {"╞", {{3, 6}, {3, 7}, {3, 8}, {4, 6}, {4, 8}}, {{4, 7}}},
        {"╫", {{0, 7}, {2, 7}, {4, 7}, {7, 7}}, {{3, 7}}},
        {"╪", {{3, 0}, {3, 6}, {3, 8}, {3, 15}}, {{3, 7}}},
    };
    for (const Pixels& c : cases) {
        const DisplayCode code = codesOf(c.character)[0];
        for (auto [x, y] : c.set) EXPECT_TRUE(cellPixel(code, x, y)) << c.character << " " << x << "," << y;
        for (auto [x, y] : c.clear) EXPECT_FALSE(cellPixel(code, x, y)) << c.character << " " << x << "," << y;
    }
}

// ---------------------------------------------------------------------------
// Code page 437

TEST(Cp437, EveryCodeRoundTrips) {
    std::set<char32_t> seen;
    for (int code = 0; code < kDisplayCodeCount; ++code) {
        const auto c = static_cast<DisplayCode>(code);
        const char32_t cp = unicodeOf(c);
        EXPECT_TRUE(seen.insert(cp).second) << "two codes for one character: " << code;
        EXPECT_EQ(displayCodeOf(cp), code);
        const std::string utf8 = displayCodeToUtf8(c);
        std::size_t pos = 0;
        EXPECT_EQ(nextDisplayCode(utf8, pos), c);
        EXPECT_EQ(pos, utf8.size());
        EXPECT_EQ(displayLength(utf8), 1u);
        if (code < 128) {
            EXPECT_EQ(cp, static_cast<char32_t>(code));
        }
    }
}

TEST(Cp437, CharactersOfTheProgram) {
    const std::pair<char32_t, int> cases[] = {
        {U'ä', 0x84}, {U'ö', 0x94}, {U'ü', 0x81}, {U'Ä', 0x8E}, {U'Ö', 0x99}, {U'Ü', 0x9A},
        {U'ß', 0xE1}, {U'\u03B2', 0xE1}, {U'«', 0xAE}, {U'»', 0xAF}, {U'¿', 0xA8},
        {U'°', 0xF8}, {U'\u03A9', 0xEA}, {U'\u2126', 0xEA}, {U'∙', 0xF9}, {U'·', 0xFA},
        {U'∞', 0xEC}, {U'≈', 0xF7}, {U'─', 0xC4}, {U'│', 0xB3}, {U'┘', 0xD9},
        {U'\u00B5', 0xE6}, {U'\u03BC', 0xE6}, {U'\u00A0', 0xFF}, {U'\x18', 24},
        {U'€', -1}, {U'λ', -1}, {U'\u2212', -1}, {U'\U0001F600', -1},
    };
    for (auto [cp, code] : cases) EXPECT_EQ(displayCodeOf(cp), code) << static_cast<std::uint32_t>(cp);
}

TEST(Cp437, MalformedUtf8GivesQuestionMarks) {
    struct Case {
        std::string bytes;
        std::vector<DisplayCode> codes;
    };
    const Case cases[] = {
        {"a\xC3\xA4z", {'a', 0x84, 'z'}},
        {"\xC3", {'?'}},                            // truncated two-byte sequence
        {"\xE2\x94", {'?'}},                        // truncated three-byte sequence
        {"\xC3" "a", {'?', 'a'}},                   // lead byte followed by ASCII
        {"\x80", {'?'}},                            // lone continuation byte
        {"a\xBF\xBF" "b", {'a', '?', '?', 'b'}},    // continuation bytes only
        {"\xC0\xAF", {'?', '?'}},                   // overlong "/"
        {"\xE0\x80\xAF", {'?', '?', '?'}},          // overlong three-byte "/"
        {"\xED\xA0\x80", {'?', '?', '?'}},          // surrogate half
        {"\xF4\x90\x80\x80", {'?', '?', '?', '?'}}, // beyond U+10FFFF
        {"\xFF\xFE", {'?', '?'}},                   // bytes that never occur
        {"\xE2\x82\xAC", {'?'}},                    // the euro sign: not in the code page
        {"\xF0\x9F\x98\x80!", {'?', '!'}},          // an emoji: not in the code page
        {"\xC3\xA4\xE2", {0x84, '?'}},              // good character, then truncation
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codesOf(c.bytes), c.codes) << "input of " << c.bytes.size() << " bytes";
        EXPECT_EQ(displayLength(c.bytes), c.codes.size());
    }
}

TEST(Cp437, DecoderStopsAtTheEndOfTheView) {
    const std::string buffer = "x\xC3\xA4";  // "xä", viewed without its last byte
    const std::string_view view(buffer.data(), 2);
    std::size_t pos = 1;
    EXPECT_EQ(nextDisplayCode(view, pos), '?');
    EXPECT_EQ(pos, 2u);
}

}  // namespace
}  // namespace lumiroka
