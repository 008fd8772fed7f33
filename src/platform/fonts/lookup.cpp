/*
 * Picks a glyph table by font and indexes it with the character code; a font without a case gets
 * one shared default-constructed glyph.
 */
#include "platform/fonts.h"
#include "platform/fonts/glyph_art.h"

namespace lumiroka {

const Glyph& fontGlyph(FontId font, std::uint8_t code) {
    static const Glyph kNone{};
    switch (font) {
        case FontId::F31: return glyph_art::font31Table()[code];
        case FontId::F32: return glyph_art::font32Table()[code];
        case FontId::F35: return glyph_art::font35Table()[code];
    }
    return kNone;
}

}  // namespace lumiroka
