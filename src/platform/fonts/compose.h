// The accented letters of every font, composed at compile time from a base
// letter and a mark. The list of letters (which base, which mark) is shared
// by all fonts; each font draws its marks once (over small letters and over
// tall letters: capitals and the ascenders of d, l and t) and says how many
// rows a capital gives up under each mark. A font's own picture of a letter
// always wins over the composed one.
//
// A mark stands centred over the ink of its base, of a tall base's top rows
// (the grave accent rounds a half pixel to the left, every other mark to the
// right); the ogonek hangs
// from the base's right ink column; the apostrophe of ď, ť, ľ and Ľ stands
// one blank column right of the base's ink in the mark's rows. The glyph
// grows to the right (and, for a mark wider than a narrow base, to the left)
// so that the mark fits and the last column stays blank. A capital under a
// mark gives up rows by dropping repeated rows nearest to its middle; a
// capital without enough repeated rows needs a short picture of its own. A
// mark that would cover, or a glyph that would leave its box, stops the
// compilation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/fonts/glyph_art.h"

namespace lumiroka::glyph_art {

enum class MarkKind : std::uint8_t {
    Acute,
    Grave,
    Circumflex,
    Diaeresis,
    Tilde,
    Ring,
    Caron,
    Breve,
    DoubleAcute,
    DotAbove,
    Cedilla,
    Ogonek,
    Apostrophe,
    Same,  // no mark: the base's glyph under another character
};
constexpr std::size_t kMarkKinds = 13;

// One mark as a font draws it: rows of one length from row `top` of the glyph
// box down; `shorten` rows are taken out of the base under it; `dx` moves it
// from its place (a one-pixel acute right of the middle).
struct MarkArt {
    std::uint8_t top = 0;
    std::array<const char*, 4> rows{};
    std::uint8_t shorten = 0;
    std::int8_t dx = 0;
};

// A font's marks, by MarkKind, over small letters and over tall ones.
struct MarkSet {
    std::array<MarkArt, kMarkKinds> small{};
    std::array<MarkArt, kMarkKinds> tall{};
};

// One composed letter: its character, its base, its mark.
struct Recipe {
    char32_t letter;
    char32_t base;
    MarkKind mark;
};

// clang-format off
inline constexpr Recipe kRecipes[] = {
    // French, Spanish, Portuguese, Italian, Catalan, the Nordic languages
    {U'à', U'a', MarkKind::Grave},      {U'À', U'A', MarkKind::Grave},
    {U'á', U'a', MarkKind::Acute},      {U'Á', U'A', MarkKind::Acute},
    {U'â', U'a', MarkKind::Circumflex}, {U'Â', U'A', MarkKind::Circumflex},
    {U'ã', U'a', MarkKind::Tilde},      {U'Ã', U'A', MarkKind::Tilde},
    {U'ä', U'a', MarkKind::Diaeresis},  {U'Ä', U'A', MarkKind::Diaeresis},
    {U'å', U'a', MarkKind::Ring},       {U'Å', U'A', MarkKind::Ring},
    {U'ç', U'c', MarkKind::Cedilla},    {U'Ç', U'C', MarkKind::Cedilla},
    {U'è', U'e', MarkKind::Grave},      {U'È', U'E', MarkKind::Grave},
    {U'é', U'e', MarkKind::Acute},      {U'É', U'E', MarkKind::Acute},
    {U'ê', U'e', MarkKind::Circumflex}, {U'Ê', U'E', MarkKind::Circumflex},
    {U'ë', U'e', MarkKind::Diaeresis},  {U'Ë', U'E', MarkKind::Diaeresis},
    {U'ì', U'ı', MarkKind::Grave},      {U'Ì', U'I', MarkKind::Grave},
    {U'í', U'ı', MarkKind::Acute},      {U'Í', U'I', MarkKind::Acute},
    {U'î', U'ı', MarkKind::Circumflex}, {U'Î', U'I', MarkKind::Circumflex},
    {U'ï', U'ı', MarkKind::Diaeresis},  {U'Ï', U'I', MarkKind::Diaeresis},
    {U'ñ', U'n', MarkKind::Tilde},      {U'Ñ', U'N', MarkKind::Tilde},
    {U'ò', U'o', MarkKind::Grave},      {U'Ò', U'O', MarkKind::Grave},
    {U'ó', U'o', MarkKind::Acute},      {U'Ó', U'O', MarkKind::Acute},
    {U'ô', U'o', MarkKind::Circumflex}, {U'Ô', U'O', MarkKind::Circumflex},
    {U'õ', U'o', MarkKind::Tilde},      {U'Õ', U'O', MarkKind::Tilde},
    {U'ö', U'o', MarkKind::Diaeresis},  {U'Ö', U'O', MarkKind::Diaeresis},
    {U'ù', U'u', MarkKind::Grave},      {U'Ù', U'U', MarkKind::Grave},
    {U'ú', U'u', MarkKind::Acute},      {U'Ú', U'U', MarkKind::Acute},
    {U'û', U'u', MarkKind::Circumflex}, {U'Û', U'U', MarkKind::Circumflex},
    {U'ü', U'u', MarkKind::Diaeresis},  {U'Ü', U'U', MarkKind::Diaeresis},
    {U'ý', U'y', MarkKind::Acute},      {U'Ý', U'Y', MarkKind::Acute},
    {U'ÿ', U'y', MarkKind::Diaeresis},  {U'Ÿ', U'Y', MarkKind::Diaeresis},
    {U'Đ', U'Ð', MarkKind::Same},
    // Polish, Czech, Slovak, Hungarian, Slovenian, Croatian, Romanian
    {U'ą', U'a', MarkKind::Ogonek},     {U'Ą', U'A', MarkKind::Ogonek},
    {U'ă', U'a', MarkKind::Breve},      {U'Ă', U'A', MarkKind::Breve},
    {U'ć', U'c', MarkKind::Acute},      {U'Ć', U'C', MarkKind::Acute},
    {U'č', U'c', MarkKind::Caron},      {U'Č', U'C', MarkKind::Caron},
    {U'ď', U'd', MarkKind::Apostrophe}, {U'Ď', U'D', MarkKind::Caron},
    {U'ę', U'e', MarkKind::Ogonek},     {U'Ę', U'E', MarkKind::Ogonek},
    {U'ě', U'e', MarkKind::Caron},      {U'Ě', U'E', MarkKind::Caron},
    {U'ĺ', U'l', MarkKind::Acute},      {U'Ĺ', U'L', MarkKind::Acute},
    {U'ľ', U'l', MarkKind::Apostrophe}, {U'Ľ', U'L', MarkKind::Apostrophe},
    {U'ń', U'n', MarkKind::Acute},      {U'Ń', U'N', MarkKind::Acute},
    {U'ň', U'n', MarkKind::Caron},      {U'Ň', U'N', MarkKind::Caron},
    {U'ő', U'o', MarkKind::DoubleAcute},{U'Ő', U'O', MarkKind::DoubleAcute},
    {U'ŕ', U'r', MarkKind::Acute},      {U'Ŕ', U'R', MarkKind::Acute},
    {U'ř', U'r', MarkKind::Caron},      {U'Ř', U'R', MarkKind::Caron},
    {U'ś', U's', MarkKind::Acute},      {U'Ś', U'S', MarkKind::Acute},
    {U'ş', U's', MarkKind::Cedilla},    {U'Ş', U'S', MarkKind::Cedilla},
    {U'š', U's', MarkKind::Caron},      {U'Š', U'S', MarkKind::Caron},
    {U'ţ', U't', MarkKind::Cedilla},    {U'Ţ', U'T', MarkKind::Cedilla},
    {U'ť', U't', MarkKind::Apostrophe}, {U'Ť', U'T', MarkKind::Caron},
    {U'ů', U'u', MarkKind::Ring},       {U'Ů', U'U', MarkKind::Ring},
    {U'ű', U'u', MarkKind::DoubleAcute},{U'Ű', U'U', MarkKind::DoubleAcute},
    {U'ź', U'z', MarkKind::Acute},      {U'Ź', U'Z', MarkKind::Acute},
    {U'ż', U'z', MarkKind::DotAbove},   {U'Ż', U'Z', MarkKind::DotAbove},
    {U'ž', U'z', MarkKind::Caron},      {U'Ž', U'Z', MarkKind::Caron},
    // spaces that only keep words together
    {U'\u00A0', U' ', MarkKind::Same},
};
// clang-format on

// Whether a base takes the tall form of its mark: capitals and the ascenders
// that carry marks.
constexpr bool isTallBase(char32_t base) {
    return (base >= U'A' && base <= U'Z') || base == U'Ð' || base == U'd' || base == U'l' ||
           base == U't';
}

// A glyph or cell during composition: bit x of rows[y] is column x.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::array<std::uint16_t, 16> rows{};
};

struct InkSpan {
    int left = 16, right = -1;
    constexpr bool empty() const { return right < left; }
};

constexpr InkSpan inkOf(const Bitmap& b, int fromRow = 0, int toRow = 15) {
    InkSpan span;
    for (int y = fromRow < 0 ? 0 : fromRow; y <= toRow && y < b.height; ++y) {
        for (int x = 0; x < 16; ++x) {
            if ((b.rows[y] >> x & 1u) != 0) {
                if (x < span.left) span.left = x;
                if (x > span.right) span.right = x;
            }
        }
    }
    return span;
}

// `b` one row shorter: the repeated row nearest to `middle` is dropped and the
// rows above it move down by one.
constexpr Bitmap withoutRepeatedRow(Bitmap b, int middle) {
    int best = -1;
    for (int y = 1; y < b.height; ++y) {
        if (b.rows[y] == 0 || b.rows[y] != b.rows[y - 1]) continue;
        const int d = y > middle ? y - middle : middle - y;
        const int bestD = best > middle ? best - middle : middle - best;
        if (best < 0 || d < bestD) best = y;
    }
    if (best < 0) throw "a capital without a repeated row to give up: draw its short form";
    for (int y = best; y > 0; --y) b.rows[y] = b.rows[y - 1];
    b.rows[0] = 0;
    return b;
}

// The middle row of a base's ink, for choosing which row a capital gives up.
constexpr int inkMiddle(const Bitmap& b) {
    int top = -1, bottom = -1;
    for (int y = 0; y < b.height; ++y) {
        if (b.rows[y] == 0) continue;
        if (top < 0) top = y;
        bottom = y;
    }
    return (top + bottom + 1) / 2;
}

// The first row of a base's ink.
constexpr int inkTop(const Bitmap& b) {
    for (int y = 0; y < b.height; ++y)
        if (b.rows[y] != 0) return y;
    return 0;
}

// `base` with `mark` of kind `kind`; `maxWidth` bounds the result (the cell's
// 8 columns; a glyph's 16). A mark over a tall base stands over the ink of
// its top three rows (the stem of L, not its foot).
constexpr Bitmap compose(Bitmap base, const MarkArt& mark, MarkKind kind, bool tall, int maxWidth) {
    if (kind == MarkKind::Same) return base;
    if (mark.rows[0] == nullptr) throw "the font has no art for this mark";
    for (int n = 0; n < mark.shorten; ++n) base = withoutRepeatedRow(base, inkMiddle(base));

    Bitmap art{};
    art.width = rowLength(mark.rows[0]);
    while (art.height < 4 && mark.rows[art.height] != nullptr) {
        art.rows[art.height] = rowBits(mark.rows[art.height], art.width);
        ++art.height;
    }
    const InkSpan m = inkOf(art);
    const InkSpan b = tall && mark.top < inkTop(base) ? inkOf(base, inkTop(base), inkTop(base) + 2) : inkOf(base);
    if (m.empty() || b.empty()) throw "mark or base without ink";

    int x = 0;  // column of the art's column 0
    if (kind == MarkKind::Ogonek) {
        x = b.right - m.right;
    } else if (kind == MarkKind::Apostrophe) {
        const InkSpan beside = inkOf(base, mark.top - 1, mark.top + art.height);
        x = (beside.empty() ? b.right : beside.right) + 2 - m.left;
    } else {
        const int twice = (b.left + b.right) - (m.left + m.right);
        x = twice >= 0 ? (twice + (kind == MarkKind::Grave ? 0 : 1)) / 2
                       : -((-twice + (kind == MarkKind::Grave ? 1 : 0)) / 2);
        x += mark.dx;
    }
    if (x + m.left < 0) {  // a mark wider than a narrow base: the base moves right
        const int shift = -(x + m.left);
        for (int y = 0; y < base.height; ++y) base.rows[y] = static_cast<std::uint16_t>(base.rows[y] << shift);
        base.width += shift;
        x += shift;
    }
    if (x + m.right + 2 > base.width) base.width = x + m.right + 2;
    if (base.width > maxWidth) throw "composed letter wider than its box";
    for (int y = 0; y < art.height; ++y) {
        const int row = mark.top + y;
        if (row >= base.height) throw "mark below the glyph box";
        const auto bits = static_cast<std::uint16_t>(art.rows[y] << x);
        if ((base.rows[row] & bits) != 0) throw "mark covers pixels of the base glyph";
        base.rows[row] = static_cast<std::uint16_t>(base.rows[row] | bits);
    }
    return base;
}

constexpr Bitmap bitmapOf(const Glyph& g) {
    Bitmap b{};
    b.width = g.width;
    b.height = g.height;
    for (int y = 0; y < g.height; ++y) b.rows[y] = g.rows[y];
    return b;
}

constexpr Glyph glyphOf(const Bitmap& b) {
    Glyph g{};
    g.width = static_cast<std::uint8_t>(b.width);
    g.height = static_cast<std::uint8_t>(b.height);
    for (int y = 0; y < b.height; ++y) g.rows[y] = b.rows[y];
    return g;
}

// A capital drawn short by hand, for a mark that takes `rows` rows from it.
struct ShortCapital {
    std::uint8_t rows;
    Picture picture;  // in the glyph's full box, code: the capital's own
};

// Every letter of the recipes that `font` does not draw itself, composed with
// the font's marks.
template <std::size_t N>
constexpr FontTable withComposedLetters(FontTable font, const MarkSet& marks,
                                        const std::array<ShortCapital, N>& shortCapitals) {
    for (const Recipe& r : kRecipes) {
        const DisplayCode code = codeOf(r.letter);
        if (font[code].width != 0) continue;
        const Glyph& base = font[codeOf(r.base)];
        if (base.width == 0) throw "composed letter without its base glyph";
        const bool tall = isTallBase(r.base);
        const MarkArt& art = r.mark == MarkKind::Same ? MarkArt{}
                                                       : (tall ? marks.tall : marks.small)[static_cast<std::size_t>(r.mark)];
        Bitmap b = bitmapOf(base);
        MarkArt placed = art;
        for (const ShortCapital& s : shortCapitals) {
            if (s.picture.code == codeOf(r.base) && s.rows == art.shorten) {
                b = bitmapOf(parseGlyph(s.picture));
                placed.shorten = 0;
            }
        }
        font[code] = glyphOf(compose(b, placed, r.mark, tall, kMaxGlyphWidth));
    }
    return font;
}

// Font 31's marks, which the text cells take over.
const MarkSet& font31Marks();

}  // namespace lumiroka::glyph_art
