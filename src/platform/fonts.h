// Glyph artwork of the display: the three proportional fonts of the text
// renderer and the 8 x 16 character cells of the text console. All tables are
// indexed by code page 437 character codes.
#pragma once

#include <array>
#include <cstdint>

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

// The glyph of `code` in `font`.
const Glyph& fontGlyph(FontId font, std::uint8_t code);

// The 8 x 16 cell shape of `code`: bit 7 of row y is the leftmost pixel.
const std::array<std::uint8_t, 16>& cellGlyph(std::uint8_t code);

}  // namespace lumiroka
