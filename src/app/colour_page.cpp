#include "app/colour_page.h"

#include <string>
#include <string_view>

#include "app/menu.h"
#include "state/prompts.h"
#include "state/text_items.h"

namespace lumiroka {

namespace {

// The arrowhead (character 7), the dash and the corner after "=  RETURN = "
// make up the RETURN key symbol.
// clang-format off
constexpr TextItem kColourPage[] = {
    MenuText(360,  30, TextId::ColoursFull),
    MenuText(375,  30, TextId::ColoursWhitePrint),
    MenuText(390,  30, TextId::ColoursBlackColour),
    MenuText(405,  30, TextId::ColoursWhiteMono),
    MenuText(420,  30, TextId::ColoursBlackMono),
    MenuKey( 360, 470, "=  RETURN = "),
    MenuKey( 363, 558, "\x07"),
    MenuKey( 360, 562, "─"),
    MenuKey( 359, 568, "┘"),
    MenuKey( 375, 470, "=  c "),
    MenuKey( 390, 470, "=  f "),
    MenuKey( 405, 470, "=  s "),
    MenuKey( 420, 470, "=  w "),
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
    app.colours = kColourSchemes[static_cast<std::size_t>(scheme - 1)];
}

void ColourSelectionPage(App& app) {
    Platform& p = app.platform;
    p.fillBox(1, 344, 638, 462, app.colours.cBg);
    DrawTextItems(app, kColourPage);
    p.drawLine(0, 463, 639, 463, app.colours.cText);
    const std::string key = ReadKeyWithBlinkingMark(app, 390, 560, &ColourRoles::cIsum, &ColourRoles::cBlinkAlt);
    // Echoed in the foreground the menu left, cAxis.
    p.locateCursor(27, 73);
    p.printText(key, false);
    for (const SchemeKey& choice : kSchemeKeys)
        if (choice.key == key) ApplyColourScheme(app, choice.scheme);
    // Already in the new scheme's background; the menu entry then sets it as
    // the screen's background and redraws.
    p.fillBox(1, 344, 638, 462, app.colours.cBg);
}

}  // namespace lumiroka
