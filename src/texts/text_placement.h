// Where a text, or a glyph drawn into it, goes in a language other than
// German: German keeps the coordinates measured on its words, a translation
// is placed by its '|' marks or by the German text's centre or end.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/text.h"
#include "texts/catalogue.h"

namespace lumiroka {

// The font an entry of a font face is drawn in.
constexpr FontId FontOfFace(TextFace face) {
    return face == TextFace::F31 ? FontId::F31 : face == TextFace::F32 ? FontId::F32 : FontId::F35;
}

// Where a glyph drawn into a text goes. German places it at `germanX`, as
// measured on its words; a translation by its k-th '|' mark: the x where the
// text (drawn at `itemX`) reaches the mark, plus `delta`, the glyph's offset
// from that point as the German text has it.
inline int AnchorX(const Catalogue& texts, TextId id, int k, int itemX, int delta, int germanX) {
    const std::optional<int> anchor = texts.anchor(id, k);
    if (!anchor) return germanX;
    const TextRoom& room = RoomOf(id);
    const std::string_view upToMark = texts.text(id).substr(0, static_cast<std::size_t>(*anchor));
    return itemX + textWidth(FontOfFace(room.face), room.spacing, upToMark) + delta;
}

// The x of a name whose German form stands at `germanX`: a translation is
// centred on the same point.
inline int CentredX(const Catalogue& texts, TextId id, FontId font, int spacing, int germanX) {
    if (texts.language == Language::German) return germanX;
    const int german = textWidth(font, spacing, GermanCatalogue().text(id));
    return germanX + (german - textWidth(font, spacing, texts.text(id))) / 2;
}

// The x of a text whose German form stands at `germanX` and ends where it
// must (at the line end's arrow): a translation ends at the same point.
inline int RightAlignedX(const Catalogue& texts, TextId id, FontId font, int spacing, int germanX) {
    if (texts.language == Language::German) return germanX;
    return germanX + textWidth(font, spacing, GermanCatalogue().text(id)) - textWidth(font, spacing, texts.text(id));
}

}  // namespace lumiroka
