// Number pictures, number and field parsing, the text cells and the text
// renderer's advance.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/text.h"

namespace lumiroka {
namespace {

TEST(FormatUsing, EveryPictureTheProgramUses) {
    struct Case {
        const char* picture;
        double number;
        const char* expected;
    };
    const Case cases[] = {
        {"###.#", 5, "  5.0"},
        {"###.#", 75, " 75.0"},
        {"###.#", 50, " 50.0"},
        {"###.#", 999.94f, "999.9"},
        {"###.#", 999.96f, "%1000.0"},  // rounding pushes it over the picture
        {"###", 359.6f, "360"},
        {"###", 1000, "%1000"},
        {"###", -5, " -5"},
        {"###", -99, "-99"},
        {"###", -100, "%-100"},  // the minus sign takes a position
        {"###", 165, "165"},
        {"###", 0, "  0"},
        {"#", 0, "0"},
        {"#", 7.4f, "7"},
        {"####", 1234.5f, "1235"},
        {"####", 9999.5f, "%10000"},
        {"###°", 195, "195°"},
        {"###°", 5, "  5°"},
        {"##.#", 2, " 2.0"},
        {"##.#", 10, "10.0"},
        {"##.##", 0.33333334f, " 0.33"},
        {"##.##", 13.333333f, "13.33"},
        {"##.##", -0.33333334f, "-0.33"},
        {"#.##", 2, "2.00"},
        {"#.##", 1, "1.00"},
        {"#.##", 9.996f, "%10.00"},
        {"#.##", -0.5f, "%-0.50"},
        {"#.##", -0.001f, "0.00"},  // rounds to zero: no minus sign
        {"#.#k", 4.7f, "4.7k"},
        {"###k", 47, " 47k"},
        {"###M", 100, "100M"},
        {"#.#", 0.25, "0.3"},  // an exact half goes away from zero
        {"#.#", -0.25, "%-0.3"},
        {".##", 0.5, ".50"},
        // More decimals than nine: every one the picture asks for.
        {".############", 0.5, ".500000000000"},
        {"#.##########", 0.25, "0.2500000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatUsing(c.picture, c.number), c.expected) << c.picture << " " << c.number;
}

TEST(FormatUsing, NonFiniteAndHugeNumbersGiveTheOverflowForm) {
    EXPECT_EQ(formatUsing("#.##", std::numeric_limits<double>::infinity()), "%inf");
    EXPECT_EQ(formatUsing("###", -std::numeric_limits<double>::infinity()), "%-inf");
    EXPECT_EQ(formatUsing("###°", std::nan("")), "%nan°");
    const std::string huge = formatUsing("###.#", 3.4e38);
    EXPECT_EQ(huge.substr(0, 3), "%33");
    EXPECT_EQ(huge.size(), 1 + 39 + 2u);
    EXPECT_EQ(huge.substr(huge.size() - 2), ".0");
}

TEST(ParseNumber, TheNumberAtTheStartOfTheLine) {
    const std::pair<const char*, float> cases[] = {
        {"50", 50},          {"  75", 75},        {"\t100", 100},    {"+4.5", 4.5f},  {"-12", -12},
        {"1E8", 1e8f},       {"1e-3", 1e-3f},     {"2.5E+2", 250},   {".5", 0.5f},    {"5.", 5},
        {"47k", 47},         {"0,5", 0},          {"12 34", 12},     {"", 0},         {"abc", 0},
        {"   ", 0},          {"-", 0},            {".", 0},          {"1E", 1},       {"3E+", 3},
        {"1E99999999", std::numeric_limits<float>::max()},
        {"-1E400", -std::numeric_limits<float>::max()},
        {"1E-99999", 0},
        // Leading zeros of the exponent do not count toward its digits.
        {"1E0000002", 100},  {"1E-0000002", 0.01f}, {"1E0000", 1},   {"1E00000000000000000000000001", 10},
        {"1E0000039", std::numeric_limits<float>::max()},
        // Just above the midpoint between 1 and the next single-precision
        // value: rounding through double would land on the midpoint and
        // then on 1.
        {"1.00000005960464477539062501", std::nextafter(1.0f, 2.0f)},
    };
    for (auto [text, expected] : cases) EXPECT_EQ(parseNumber(text), expected) << '"' << text << '"';
}

TEST(ParseTextField, BlanksQuotesAndCommas) {
    const std::pair<const char*, const char*> cases[] = {
        {"100", "100"},
        {"  100", "100"},
        {"\t 47k", "47k"},
        {"100  ", "100  "},  // trailing blanks stay
        {"1,5", "1"},
        {",5", ""},
        {"\"1,5\" rest", "1,5"},
        {"  \"open", "open"},
        {"", ""},
        {"     ", ""},
    };
    for (auto [line, field] : cases) EXPECT_EQ(parseTextField(line), field) << '"' << line << '"';
}

TEST(TextConsole, CellsReplaceWholeCellsAndWrapAndScroll) {
    Canvas canvas;
    canvas.fillBox(0, 0, 639, 479, 3);
    canvas.setForeground(14);
    TextConsole console(canvas);
    console.locate(10, 76);
    console.print("?", true);
    // The cell (x 600..607, y 144..159) holds only the foreground and index 0.
    int fg = 0;
    for (int y = 144; y < 160; ++y)
        for (int x = 600; x < 608; ++x) {
            const int p = canvas.pixel(x, y);
            EXPECT_TRUE(p == 14 || p == 0);
            fg += p == 14;
        }
    EXPECT_GT(fg, 4);
    EXPECT_EQ(canvas.pixel(599, 150), 3);
    EXPECT_EQ(console.row(), 11);
    EXPECT_EQ(console.column(), 1);

    console.locate(5, 79);
    console.print("ab", false);
    EXPECT_EQ(console.row(), 6);
    EXPECT_EQ(console.column(), 1);

    // A newline on the last row moves the screen up by one text row.
    canvas.fillBox(0, 464, 639, 479, 9);
    console.locate(30, 1);
    console.print("", true);
    EXPECT_EQ(console.row(), 30);
    EXPECT_EQ(canvas.pixel(0, 448), 9);
    EXPECT_EQ(canvas.pixel(0, 470), 0);

    console.locate(0, 99);
    EXPECT_EQ(console.row(), 1);
    EXPECT_EQ(console.column(), 80);
}

TEST(DrawText, AdvanceIsTheSumOfGlyphWidthsPlusSpacing) {
    const char* texts[] = {"Darstellung", "= 1", "Wählen Sie", "<┘ = zum Menü", "\x18 Leitungsanfang"};
    for (FontId font : {FontId::F31, FontId::F32, FontId::F35}) {
        for (const char* t : texts) {
            for (int spacing : {0, 1}) {
                int expected = 0;
                std::size_t pos = 0;
                const std::string_view s = t;
                while (pos < s.size()) expected += fontGlyph(font, nextDisplayCode(s, pos)).width + spacing;
                Canvas canvas;
                EXPECT_EQ(drawText(canvas, 10, 5, 1, font, spacing, t), 5 + expected) << t;
                EXPECT_EQ(textWidth(font, spacing, t), expected) << t;
            }
        }
    }
}

TEST(DrawText, PaintsOnlySetPixelsAndRedrawingInTheBackgroundRemovesIt) {
    Canvas canvas;
    canvas.fillBox(0, 0, 100, 30, 7);
    drawText(canvas, 2, 70 - 60, 8, FontId::F31, 1, "Menü");
    int set = 0, kept = 0;
    for (int y = 2; y < 14; ++y)
        for (int x = 10; x < 40; ++x) {
            set += canvas.pixel(x, y) == 8;
            kept += canvas.pixel(x, y) == 7;
        }
    EXPECT_GT(set, 10);
    EXPECT_GT(kept, 100);
    drawText(canvas, 2, 10, 7, FontId::F31, 1, "Menü");
    for (int y = 0; y <= 30; ++y)
        for (int x = 0; x <= 100; ++x) ASSERT_EQ(canvas.pixel(x, y), 7);
    // Texts partly or wholly outside the canvas are clipped, not wrapped.
    drawText(canvas, 475, 630, 4, FontId::F35, 1, "WWWWWW");
    drawText(canvas, -500, -500, 4, FontId::F35, 1, "W");
    EXPECT_EQ(canvas.pixel(0, 0), 7);
}

// The program's one UTF-8 decoder: each case is the code points it yields
// (0 for a malformed sequence) and where it leaves off after each.
TEST(Utf8Decode, WellFormedSequencesAndWhereMalformedOnesEnd) {
    struct Case {
        std::string_view bytes;
        std::vector<std::pair<char32_t, std::size_t>> steps;
    };
    const Case cases[] = {
        {"a\xc3\xa4", {{U'a', 1}, {U'ä', 3}}},
        {"\xe2\x82\xac\xf0\x9f\x98\x80", {{U'€', 3}, {U'\U0001F600', 7}}},
        {"\x80" "a", {{0, 1}, {U'a', 2}}},                  // stray continuation byte
        {"\xc0\xaf", {{0, 1}, {0, 2}}},                     // overlong lead
        {"\xe0\x80\x80", {{0, 1}, {0, 2}, {0, 3}}},         // overlong three-byte form
        {"\xed\xa0\x80", {{0, 1}, {0, 2}, {0, 3}}},         // surrogate
        {"\xf4\x90\x80\x80", {{0, 1}, {0, 2}, {0, 3}, {0, 4}}},  // past U+10FFFF
        {"\xe2\x82" "A", {{0, 2}, {U'A', 3}}},              // cut off by the next character
        {"\xe2\x82", {{0, 2}}},                             // cut off by the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        std::size_t pos = 0;
        for (const auto& [cp, end] : c.steps) {
            const auto got = nextCodePoint(c.bytes, pos);
            EXPECT_EQ(got.value_or(0), cp);
            EXPECT_EQ(got.has_value(), cp != 0);
            EXPECT_EQ(pos, end);
        }
        EXPECT_EQ(pos, c.bytes.size());
        EXPECT_EQ(utf8SequenceLength(c.bytes), c.steps[0].first ? c.steps[0].second : 0);
    }
}

}  // namespace
}  // namespace lumiroka
