// A screen's texts as data: one table of {y, x, role, font, spacing, text}
// drawn by one routine, so a page reads as the list of what it shows. A text
// is a catalogue entry, or a glyph that is the same in every language (a key
// name, a symbol).
#pragma once

#include <span>
#include <string_view>

#include "platform/text.h"
#include "state/app_state.h"
#include "texts/catalogue.h"

namespace lumiroka {

struct TextItem {
    int y = 0;
    int x = 0;
    int ColourRoles::*role = &ColourRoles::cText;
    FontId font = FontId::F31;
    int spacing = 0;
    TextId id{};
    std::string_view glyph{};
};

// The text of entry `id` in the language of the run.
inline std::string_view Tx(const App& app, TextId id) { return app.texts->text(id); }

inline std::string_view TextOf(const App& app, const TextItem& item) {
    return item.glyph.empty() ? Tx(app, item.id) : item.glyph;
}

// Draws the items in table order, each in the value its role holds now.
inline void DrawTextItems(App& app, std::span<const TextItem> items) {
    for (const TextItem& item : items)
        app.platform.drawText(item.y, item.x, app.colours.*item.role, item.font, item.spacing, TextOf(app, item));
}

// Where a glyph drawn into a text goes. German places it at `germanX`, as
// measured on its words; a translation by its k-th '|' mark: the x where the
// text (drawn at `itemX`) reaches the mark, plus `delta`, the glyph's offset
// from that point as the German text has it.
inline int AnchorX(const App& app, TextId id, int k, int itemX, int delta, int germanX) {
    const std::optional<int> anchor = app.texts->anchor(id, k);
    if (!anchor) return germanX;
    const TextRoom& room = RoomOf(id);
    const FontId font = room.face == TextFace::F31 ? FontId::F31 : room.face == TextFace::F32 ? FontId::F32 : FontId::F35;
    return itemX + textWidth(font, room.spacing, Tx(app, id).substr(0, static_cast<std::size_t>(*anchor))) + delta;
}

// The x of a name whose German form stands at `germanX`: a translation is
// centred on the same point.
inline int CentredX(const Catalogue& texts, TextId id, FontId font, int spacing, int germanX) {
    if (texts.language == Language::German) return germanX;
    const int german = textWidth(font, spacing, GermanCatalogue().text(id));
    return germanX + (german - textWidth(font, spacing, texts.text(id))) / 2;
}
inline int CentredX(const App& app, TextId id, FontId font, int spacing, int germanX) {
    return CentredX(*app.texts, id, font, spacing, germanX);
}

// The x of a text whose German form stands at `germanX` and ends where it
// must (at the line end's arrow): a translation ends at the same point.
inline int RightAlignedX(const App& app, TextId id, FontId font, int spacing, int germanX) {
    if (app.texts->language == Language::German) return germanX;
    return germanX + textWidth(font, spacing, GermanCatalogue().text(id)) - textWidth(font, spacing, Tx(app, id));
}

}  // namespace lumiroka
