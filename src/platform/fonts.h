// Glyph artwork of the display: the three proportional fonts of the text
// renderer and the 8 x 16 character cells of the text console. All tables are
// indexed by display codes (platform/cp437.h).
//
// Which characters a font draws: fontDraws / cellsDraw answer for one
// character, fontCharacters / cellCharacters list them all (as UTF-8, in
// display-code order). A character without a display code is drawn as '?',
// and one the font has no glyph for is left out, so a check of program texts
// asks these, not the code page. The build tool `lumiroka-glyphs` writes what
// each face draws, with the advances, for build steps that are not C++.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/cp437.h"

namespace lumiroka {

enum class FontId : int { F31 = 31, F32 = 32, F35 = 35 };

constexpr int kMaxGlyphWidth = 16;
constexpr int kMaxGlyphHeight = 12;

// One glyph of a proportional font. Bit x of rows[y] (bit 0 = leftmost
// column) is a set pixel at column x, row y of the glyph box. A glyph that the
// font does not have has width 0 and draws nothing.
struct Glyph {
    std::uint8_t width = 0;   // advance in pixels, before the spacing argument
    std::uint8_t height = 0;  // number of rows used
    std::array<std::uint16_t, kMaxGlyphHeight> rows{};
};

// The glyph of `code` in `font` (an empty glyph for codes past the display's).
const Glyph& fontGlyph(FontId font, DisplayCode code);

// The 8 x 16 cell shape of `code`: bit 7 of row y is the leftmost pixel. Codes
// the cells lack (and codes past the display's) are blank.
const std::array<std::uint8_t, 16>& cellGlyph(DisplayCode code);

// Whether `font` has a glyph for Unicode character `c` (a blank counts: the
// space has one).
bool fontDraws(FontId font, char32_t c);

// Whether the text cells have a shape for `c`: every display code from the
// space on has one (the codes below 32 are the fonts' special glyphs).
bool cellsDraw(char32_t c);

// Every character `font` draws, from the space on, as UTF-8 in display-code
// order (the special glyphs below 32 left out).
std::string fontCharacters(FontId font);

// Every character the text cells draw, from the space on, as UTF-8.
std::string cellCharacters();

}  // namespace lumiroka
