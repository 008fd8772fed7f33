// Compile-time construction of the glyph tables from their pictures.
//
// A picture is one string per pixel row, top row first: '#' is a set pixel,
// '.' a blank one. Every row of a proportional glyph is exactly as long as the
// glyph's advance, so the width stands visibly beside the artwork; the number
// of rows is the glyph's height. Cell pictures are 8 characters by 16 rows.
// A malformed picture (wrong row length, stray character, a code given twice,
// an accent that would cover pixels of its base letter) stops the compilation,
// because every table is built in a constant expression.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/fonts.h"

namespace lumiroka::glyph_art {

using FontTable = std::array<Glyph, 256>;
using CellShape = std::array<std::uint8_t, 16>;
using CellTable = std::array<CellShape, 256>;

// One hand-drawn glyph of a proportional font. Rows after the last one given
// stay null; the glyph is as high as the rows given.
struct Picture {
    std::uint8_t code;
    std::uint8_t width;
    std::array<const char*, kMaxGlyphHeight> rows;
};

// A letter made of a base glyph of the same font and a mark (an accent,
// umlaut dots, a ring) drawn into the base's blank top rows.
struct Accented {
    std::uint8_t code;
    std::uint8_t base;
    std::array<const char*, 4> mark;
};

// One hand-drawn text cell: 16 rows of 8 characters.
struct CellPicture {
    std::uint8_t code;
    std::array<const char*, 16> rows;
};

// A cell letter made of a base cell and a mark drawn into its blank top rows.
struct CellAccented {
    std::uint8_t code;
    std::uint8_t base;
    std::array<const char*, 5> mark;
};

constexpr int rowLength(const char* row) {
    int n = 0;
    while (row[n] != '\0') ++n;
    return n;
}

// The bits of one picture row; bit x is column x (bit 0 = leftmost).
constexpr std::uint16_t rowBits(const char* row, int width) {
    if (rowLength(row) != width) throw "picture row length differs from the glyph width";
    std::uint16_t bits = 0;
    for (int x = 0; x < width; ++x) {
        if (row[x] == '#') {
            bits = static_cast<std::uint16_t>(bits | (1u << x));
        } else if (row[x] != '.') {
            throw "picture rows may only hold '#' and '.'";
        }
    }
    return bits;
}

constexpr Glyph parseGlyph(const Picture& picture) {
    if (picture.width == 0 || picture.width > kMaxGlyphWidth) throw "glyph width out of range";
    Glyph glyph{};
    glyph.width = picture.width;
    int height = 0;
    while (height < kMaxGlyphHeight && picture.rows[height] != nullptr) {
        glyph.rows[height] = rowBits(picture.rows[height], picture.width);
        ++height;
    }
    if (height == 0) throw "glyph without rows";
    glyph.height = static_cast<std::uint8_t>(height);
    return glyph;
}

// Builds a font from its pictures and accented letters; codes without a
// picture keep width 0.
template <std::size_t N, std::size_t M>
constexpr FontTable buildFont(const std::array<Picture, N>& pictures,
                              const std::array<Accented, M>& accented) {
    FontTable font{};
    for (const Picture& picture : pictures) {
        if (font[picture.code].width != 0) throw "glyph code given twice";
        font[picture.code] = parseGlyph(picture);
    }
    for (const Accented& letter : accented) {
        if (font[letter.code].width != 0) throw "glyph code given twice";
        Glyph glyph = font[letter.base];
        if (glyph.width == 0) throw "accented letter without its base glyph";
        for (std::size_t y = 0; y < letter.mark.size() && letter.mark[y] != nullptr; ++y) {
            const std::uint16_t bits = rowBits(letter.mark[y], glyph.width);
            if ((glyph.rows[y] & bits) != 0) throw "mark covers pixels of the base glyph";
            glyph.rows[y] = static_cast<std::uint16_t>(glyph.rows[y] | bits);
        }
        font[letter.code] = glyph;
    }
    return font;
}

// The cell row of a picture row: bit 7 is the leftmost column.
constexpr std::uint8_t cellRowBits(const char* row) {
    if (rowLength(row) != 8) throw "cell rows are 8 pixels wide";
    std::uint8_t bits = 0;
    for (int x = 0; x < 8; ++x) {
        if (row[x] == '#') {
            bits = static_cast<std::uint8_t>(bits | (0x80u >> x));
        } else if (row[x] != '.') {
            throw "picture rows may only hold '#' and '.'";
        }
    }
    return bits;
}

constexpr CellShape parseCell(const CellPicture& picture) {
    CellShape shape{};
    for (std::size_t y = 0; y < shape.size(); ++y) {
        if (picture.rows[y] == nullptr) throw "cell pictures have 16 rows";
        shape[y] = cellRowBits(picture.rows[y]);
    }
    return shape;
}

}  // namespace lumiroka::glyph_art
