#include <string_view>

#include "app/menu.h"
#include "state/text_items.h"

namespace lumiroka {

namespace {

constexpr TextItem PageText(int y, int x, std::string_view text) {
    return {.y = y, .x = x, .role = &ColourRoles::cText, .font = FontId::F31, .spacing = 1, .text = text};
}

// The arrowhead (character 7), the dash and the corner after "=  RETURN = "
// make up the RETURN key symbol.
// clang-format off
constexpr TextItem kColourPage[] = {
    PageText(360,  30, "* Farbdarstellung in vollen Farben                        "),
    PageText(375,  30, "* Hintergrund weiß,    sonst farbig für Windows-Farbdruck "),
    PageText(390,  30, "* Hintergrund schwarz, sonst farbig "),
    PageText(405,  30, "* Hintergrund weiß, Schrift und Darstellungen schwarz - einfarbig"),
    PageText(420,  30, "* Hintergrund schwarz, Schrift und Darstellungen weiß - einfarbig"),
    PageText(360, 470, "=  RETURN = "),
    PageText(363, 558, "\x07"),
    PageText(360, 562, "─"),
    PageText(359, 568, "┘"),
    PageText(375, 470, "=  c "),
    PageText(390, 470, "=  f "),
    PageText(405, 470, "=  s "),
    PageText(420, 470, "=  w "),
};
// clang-format on

struct SchemeKey {
    std::string_view key;
    int scheme;
};

constexpr SchemeKey kSchemeKeys[] = {
    {"c", 5}, {"f", 4}, {"s", 3}, {"w", 2}, {"\r", 1},
};

}  // namespace

void ApplyColourScheme(App& app, int scheme) {
    if (scheme < 1 || scheme > static_cast<int>(kColourSchemes.size())) return;
    app.c = kColourSchemes[static_cast<std::size_t>(scheme - 1)];
}

void ColourSelectionPage(App& app) {
    Platform& p = app.pf;
    p.fillBox(1, 344, 638, 462, app.c.cBg);
    DrawTextItems(app, kColourPage);
    p.drawLine(0, 463, 639, 463, app.c.cText);
    const std::string key = ReadKeyWithBlinkingMark(app, 390, 560, &ColourRoles::cIsum, &ColourRoles::cBlinkAlt);
    // Echoed in the foreground the menu left, cAxis.
    p.locateCursor(27, 73);
    p.printText(key, false);
    for (const SchemeKey& choice : kSchemeKeys)
        if (choice.key == key) ApplyColourScheme(app, choice.scheme);
    // Already in the new scheme's background; the menu entry then sets it as
    // the screen's background and redraws.
    p.fillBox(1, 344, 638, 462, app.c.cBg);
}

}  // namespace lumiroka
