// A screen's texts as data: one table of {y, x, role, font, spacing, text}
// drawn by one routine, so a page reads as the list of what it shows.
#pragma once

#include <span>
#include <string_view>

#include "state/app_state.h"

namespace lumiroka {

struct TextItem {
    int y = 0;
    int x = 0;
    int ColourRoles::*role = &ColourRoles::cText;
    FontId font = FontId::F31;
    int spacing = 0;
    std::string_view text;
};

// Draws the items in table order, each in the value its role holds now.
inline void DrawTextItems(App& app, std::span<const TextItem> items) {
    for (const TextItem& item : items) app.pf.drawText(item.y, item.x, app.c.*item.role, item.font, item.spacing, item.text);
}

}  // namespace lumiroka
