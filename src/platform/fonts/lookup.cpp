#include "platform/fonts.h"
#include "platform/fonts/glyph_art.h"

namespace lumiroka {

const Glyph& fontGlyph(FontId font, DisplayCode code) {
    static const Glyph kNone{};
    if (code >= kDisplayCodeCount) return kNone;
    switch (font) {
        case FontId::F31: return glyph_art::font31Table()[code];
        case FontId::F32: return glyph_art::font32Table()[code];
        case FontId::F35: return glyph_art::font35Table()[code];
    }
    return kNone;
}

namespace {

// The display code of `c` when it is one the program writes (the space and
// what follows it; the codes below 32 only name special glyphs).
int writtenCode(char32_t c) {
    const int code = displayCodeOf(c);
    return code >= 32 ? code : -1;
}

bool cellHasShape(DisplayCode code) {
    for (std::uint8_t row : cellGlyph(code))
        if (row != 0) return true;
    return false;
}

// Characters the cells draw as blank: the spaces.
bool isBlankCharacter(char32_t c) { return c == U' ' || c == U'\u00A0' || c == U'\u202F'; }

template <typename Draws>
std::string charactersWhere(Draws&& draws) {
    std::string out;
    for (int code = 32; code < kDisplayCodeCount; ++code) {
        const char32_t c = unicodeOf(static_cast<DisplayCode>(code));
        if (draws(c)) out += displayCodeToUtf8(static_cast<DisplayCode>(code));
    }
    return out;
}

}  // namespace

bool fontDraws(FontId font, char32_t c) {
    const int code = displayCodeOf(c);
    return code >= 0 && fontGlyph(font, static_cast<DisplayCode>(code)).width > 0;
}

bool cellsDraw(char32_t c) {
    const int code = writtenCode(c);
    return code >= 0 && (isBlankCharacter(c) || cellHasShape(static_cast<DisplayCode>(code)));
}

std::string fontCharacters(FontId font) {
    return charactersWhere([font](char32_t c) { return fontDraws(font, c); });
}

std::string cellCharacters() {
    return charactersWhere([](char32_t c) { return cellsDraw(c); });
}

}  // namespace lumiroka
