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
inline std::string_view EntryText(const App& app, TextId id) { return app.texts->text(id); }

inline std::string_view TextOf(const App& app, const TextItem& item) {
    return item.glyph.empty() ? EntryText(app, item.id) : item.glyph;
}

// Draws the items in table order, each in the value its role holds now.
inline void DrawTextItems(App& app, std::span<const TextItem> items) {
    for (const TextItem& item : items)
        app.platform.drawText(item.y, item.x, app.colours.*item.role, item.font, item.spacing, TextOf(app, item));
}

}  // namespace lumiroka
