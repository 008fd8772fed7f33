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

using FontTable = std::array<Glyph, kDisplayCodeCount>;
using CellShape = std::array<std::uint8_t, 16>;
using CellTable = std::array<CellShape, kDisplayCodeCount>;

// The display code of a character the display has; a character it lacks
// stops the compilation.
constexpr DisplayCode codeOf(char32_t cp) {
    const int code = displayCodeOf(cp);
    if (code < 0) throw "character without a display code";
    return static_cast<DisplayCode>(code);
}

// One hand-drawn glyph of a proportional font. Rows after the last one given
// stay null; the glyph is as high as the rows given.
struct Picture {
    DisplayCode code;
    std::uint8_t width;
    std::array<const char*, kMaxGlyphHeight> rows;
};

// A letter made of a base glyph of the same font and a mark (an accent,
// umlaut dots, a ring) drawn into the base's blank top rows.
struct Accented {
    DisplayCode code;
    std::uint8_t base;
    std::array<const char*, 4> mark;
};

// One hand-drawn text cell: 16 rows of 8 characters.
struct CellPicture {
    DisplayCode code;
    std::array<const char*, 16> rows;
};

// A cell letter made of a base cell and a mark drawn into its blank top rows.
struct CellAccented {
    DisplayCode code;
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

// `font` with further pictures.
template <std::size_t N>
constexpr FontTable withPictures(FontTable font, const std::array<Picture, N>& pictures) {
    for (const Picture& picture : pictures) {
        if (font[picture.code].width != 0) throw "glyph code given twice";
        font[picture.code] = parseGlyph(picture);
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

// ---------------------------------------------------------------------------
// Block graphics of code page 437: the shades 0xB0-0xB2, the box-drawing
// characters 0xB3-0xDA and the blocks 0xDB-0xDF. They are generated from the
// arms of each character, so that lines always meet the glyph edges at the
// same place and join their neighbours.

// Line weight of each arm: 0 none, 1 single, 2 double.
struct BoxArms {
    std::uint8_t code;
    std::uint8_t up, down, left, right;
};

constexpr std::array<BoxArms, 40> kBoxArms = {{
    {0xB3, 1, 1, 0, 0},  // │
    {0xB4, 1, 1, 1, 0},  // ┤
    {0xB5, 1, 1, 2, 0},  // ╡
    {0xB6, 2, 2, 1, 0},  // ╢
    {0xB7, 0, 2, 1, 0},  // ╖
    {0xB8, 0, 1, 2, 0},  // ╕
    {0xB9, 2, 2, 2, 0},  // ╣
    {0xBA, 2, 2, 0, 0},  // ║
    {0xBB, 0, 2, 2, 0},  // ╗
    {0xBC, 2, 0, 2, 0},  // ╝
    {0xBD, 2, 0, 1, 0},  // ╜
    {0xBE, 1, 0, 2, 0},  // ╛
    {0xBF, 0, 1, 1, 0},  // ┐
    {0xC0, 1, 0, 0, 1},  // └
    {0xC1, 1, 0, 1, 1},  // ┴
    {0xC2, 0, 1, 1, 1},  // ┬
    {0xC3, 1, 1, 0, 1},  // ├
    {0xC4, 0, 0, 1, 1},  // ─
    {0xC5, 1, 1, 1, 1},  // ┼
    {0xC6, 1, 1, 0, 2},  // ╞
    {0xC7, 2, 2, 0, 1},  // ╟
    {0xC8, 2, 0, 0, 2},  // ╚
    {0xC9, 0, 2, 0, 2},  // ╔
    {0xCA, 2, 0, 2, 2},  // ╩
    {0xCB, 0, 2, 2, 2},  // ╦
    {0xCC, 2, 2, 0, 2},  // ╠
    {0xCD, 0, 0, 2, 2},  // ═
    {0xCE, 2, 2, 2, 2},  // ╬
    {0xCF, 1, 0, 2, 2},  // ╧
    {0xD0, 2, 0, 1, 1},  // ╨
    {0xD1, 0, 1, 2, 2},  // ╤
    {0xD2, 0, 2, 1, 1},  // ╥
    {0xD3, 2, 0, 0, 1},  // ╙
    {0xD4, 1, 0, 0, 2},  // ╘
    {0xD5, 0, 1, 0, 2},  // ╒
    {0xD6, 0, 2, 0, 1},  // ╓
    {0xD7, 2, 2, 1, 1},  // ╫
    {0xD8, 1, 1, 2, 2},  // ╪
    {0xD9, 1, 0, 1, 0},  // ┘
    {0xDA, 0, 1, 0, 1},  // ┌
}};

// Size of the glyph box and the column and row where single lines run;
// double lines run one pixel to either side of them.
struct BlockGeometry {
    int width, height, cx, cy;
};

constexpr int distance(int a, int b) { return a > b ? a - b : b - a; }

// A double line is drawn as the outline of a three pixel wide road: the road
// without its middle line. Where double arms meet, their roads merge into the
// centre square, which gives the inner and outer corners. A single line ends
// at the centre, or at the nearer double line when a double line passes
// straight across it.
constexpr bool boxPixel(const BoxArms& arms, int x, int y, const BlockGeometry& g) {
    const bool verticalDouble = arms.up == 2 || arms.down == 2;
    const bool horizontalDouble = arms.left == 2 || arms.right == 2;
    const bool verticalAcross = arms.up == 2 && arms.down == 2;
    const bool horizontalAcross = arms.left == 2 && arms.right == 2;
    bool road = false, middle = false, single = false;

    const int leftEnd = arms.left == 2 ? (verticalDouble ? g.cx + 1 : g.cx)
                                       : (verticalAcross ? g.cx - 1 : g.cx);
    const int rightStart = arms.right == 2 ? (verticalDouble ? g.cx - 1 : g.cx)
                                           : (verticalAcross ? g.cx + 1 : g.cx);
    const int upEnd = arms.up == 2 ? (horizontalDouble ? g.cy + 1 : g.cy)
                                   : (horizontalAcross ? g.cy - 1 : g.cy);
    const int downStart = arms.down == 2 ? (horizontalDouble ? g.cy - 1 : g.cy)
                                         : (horizontalAcross ? g.cy + 1 : g.cy);

    if (arms.left != 0 && x <= leftEnd) {
        if (arms.left == 2) {
            road = road || distance(y, g.cy) <= 1;
            middle = middle || (y == g.cy && x <= g.cx);
        } else {
            single = single || y == g.cy;
        }
    }
    if (arms.right != 0 && x >= rightStart) {
        if (arms.right == 2) {
            road = road || distance(y, g.cy) <= 1;
            middle = middle || (y == g.cy && x >= g.cx);
        } else {
            single = single || y == g.cy;
        }
    }
    if (arms.up != 0 && y <= upEnd) {
        if (arms.up == 2) {
            road = road || distance(x, g.cx) <= 1;
            middle = middle || (x == g.cx && y <= g.cy);
        } else {
            single = single || x == g.cx;
        }
    }
    if (arms.down != 0 && y >= downStart) {
        if (arms.down == 2) {
            road = road || distance(x, g.cx) <= 1;
            middle = middle || (x == g.cx && y >= g.cy);
        } else {
            single = single || x == g.cx;
        }
    }
    return (road && !middle) || single;
}

constexpr bool isBlockGraphic(std::uint8_t code) { return code >= 0xB0 && code <= 0xDF; }

// Whether pixel (x, y) of block graphic `code` is set.
constexpr bool blockPixel(std::uint8_t code, int x, int y, const BlockGeometry& g) {
    switch (code) {
        case 0xB0: return y % 2 == 0 ? x % 4 == 0 : x % 4 == 2;  // ░
        case 0xB1: return (x + y) % 2 == 0;                       // ▒
        case 0xB2: return !(y % 2 == 0 ? x % 4 == 0 : x % 4 == 2);  // ▓
        case 0xDB: return true;                                   // █
        case 0xDC: return y >= g.height / 2;                      // ▄
        case 0xDD: return x < g.width / 2;                        // ▌
        case 0xDE: return x >= g.width / 2;                       // ▐
        case 0xDF: return y < g.height / 2;                       // ▀
        default: break;
    }
    for (const BoxArms& arms : kBoxArms) {
        if (arms.code == code) return boxPixel(arms, x, y, g);
    }
    return false;
}

// Fills the block graphics of a proportional font; they fill the whole glyph
// box so that they join their neighbours at spacing 0.
constexpr FontTable withBlockGraphics(FontTable font, const BlockGeometry& g) {
    for (int code = 0xB0; code <= 0xDF; ++code) {
        if (font[code].width != 0) throw "block graphic given twice";
        Glyph glyph{};
        glyph.width = static_cast<std::uint8_t>(g.width);
        glyph.height = static_cast<std::uint8_t>(g.height);
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                if (blockPixel(static_cast<std::uint8_t>(code), x, y, g)) {
                    glyph.rows[y] = static_cast<std::uint16_t>(glyph.rows[y] | (1u << x));
                }
            }
        }
        font[code] = glyph;
    }
    return font;
}

// The tables of the three fonts (one per source file).
const FontTable& font31Table();
const FontTable& font32Table();
const FontTable& font35Table();

}  // namespace lumiroka::glyph_art
