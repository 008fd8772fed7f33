// Headless runs of the standing-wave scenes for the tests: a scene entered
// as the menu enters it, or single routines on a prepared screen.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "app/colour_page.h"
#include "headless/render_run.h"

namespace lumiroka::standing_test {

// Colour scheme 5 (white background, colours), in force after start-up.
inline ColourRoles SchemeFive() { return kColourSchemes[4]; }

// The canvas index a colour role paints.
inline int IndexOf(int role) { return role & 15; }

// The program-wide state and the screen as the menu leaves them when it
// enters `scene`.
inline void PrepareForScene(App& app, SceneId scene, char menuKey) {
    app.colours = SchemeFive();
    app.pi = 3.1415927f;
    app.scene = scene;
    app.menuKey = std::string(1, menuKey);
    app.platform.initGraphics();
    app.platform.setColours(app.colours.cText, app.colours.cBg);
    app.platform.setForeground(app.colours.cAxis);
}

// Runs `steps` on a prepared App for `scene` with the key script `keys`.
inline RenderResult RunWithApp(SceneId scene, char menuKey, const std::string& keys, double tailTicks,
                               const std::function<void(App&)>& steps) {
    return renderKeys(keys, tailTicks, [&](Platform& p) {
        App app(p);
        PrepareForScene(app, scene, menuKey);
        steps(app);
    });
}

// The texts printed into the text cell at pixel (x, y), oldest first.
inline std::vector<std::string> CellPrints(const RenderResult& r, int x, int y) {
    std::vector<std::string> out;
    for (const TextRecord& t : r.texts)
        if (t.printText && t.x == x && t.y == y) out.push_back(t.text);
    return out;
}

// The font-rendered texts equal to `text`, oldest first.
inline std::vector<TextRecord> Drawn(const RenderResult& r, const std::string& text) {
    std::vector<TextRecord> out;
    for (const TextRecord& t : r.texts)
        if (!t.printText && t.text == text) out.push_back(t);
    return out;
}

// The last drawing of `text` in the colour `colour` (as passed to drawText).
inline std::optional<TextRecord> LastDrawnIn(const RenderResult& r, const std::string& text, int colour) {
    for (auto it = r.texts.rbegin(); it != r.texts.rend(); ++it)
        if (!it->printText && it->text == text && it->colour == colour) return *it;
    return std::nullopt;
}

// An angle as the readout shows it: right-aligned in three places.
inline std::string Readout(int degrees) {
    std::string s = std::to_string(degrees);
    return std::string(3 - s.size(), ' ') + s;
}

// The rows in [y1, y2] of column x that hold `index`.
inline std::vector<int> RowsWith(const RenderResult& r, int x, int y1, int y2, int index) {
    std::vector<int> rows;
    for (int y = y1; y <= y2; ++y)
        if (r.pixel(x, y) == index) rows.push_back(y);
    return rows;
}

}  // namespace lumiroka::standing_test
