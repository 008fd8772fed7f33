// Headless runs of the program's pieces for the tests of the scenes, the
// menu pages and what they share: the state the menu leaves when it enters a
// scene, and small readers of what a run drew.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/colour_page.h"
#include "headless/render_run.h"
#include "state/app_state.h"

namespace lumiroka::test {

// Colour scheme 5 (white background, colours), in force after start-up.
inline constexpr const ColourRoles& kSchemeFive = kColourSchemes[4];
// Scheme 1 (grey background): its roles differ from scheme 5 in cText,
// cBg, cBar, cHigh and cPrompt, so a picture drawn in it tells the roles
// apart.
inline constexpr const ColourRoles& kSchemeOne = kColourSchemes[0];

// The canvas index a colour role paints.
constexpr int IndexOf(int role) { return role & 15; }

// The program-wide state and the screen as the menu leaves them when it
// enters `scene`.
inline void PrepareForScene(App& app, SceneId scene, const ColourRoles& roles = kSchemeFive) {
    app.colours = roles;
    app.pi = 3.1415927f;
    app.scene = scene;
    app.platform.initGraphics();
    app.platform.setColours(app.colours.cText, app.colours.cBg);
    app.platform.setForeground(app.colours.cAxis);
}

// Runs `steps` on an App prepared for `scene` with the key script `keys`.
inline RenderResult RunWithApp(SceneId scene, const std::string& keys, double tailTicks,
                               const std::function<void(App&)>& steps, const ColourRoles& roles = kSchemeFive) {
    return renderKeys(keys, tailTicks, [&](Platform& p) {
        App app(p);
        PrepareForScene(app, scene, roles);
        steps(app);
    });
}

// The font-rendered texts equal to `text`, oldest first.
inline std::vector<TextRecord> Drawn(const RenderResult& r, std::string_view text) {
    std::vector<TextRecord> out;
    for (const TextRecord& t : r.texts)
        if (!t.printText && t.text == text) out.push_back(t);
    return out;
}

// A text a run draws once, at (y, x).
struct PlacedText {
    int y, x;
    std::string_view text;
};

// Each of `places` drawn exactly once and at its place (a failure for each
// that is not); the records found, in the order of `places`.
inline std::vector<TextRecord> DrawnOnceAt(const RenderResult& r, std::span<const PlacedText> places) {
    std::vector<TextRecord> found;
    for (const PlacedText& want : places) {
        const auto all = Drawn(r, want.text);
        EXPECT_EQ(all.size(), 1u) << want.text;
        if (all.size() != 1) continue;
        EXPECT_EQ(all[0].y, want.y) << want.text;
        EXPECT_EQ(all[0].x, want.x) << want.text;
        found.push_back(all[0]);
    }
    return found;
}

// The rows in [y1, y2] of column x that hold `index`, of a run's last
// picture or any other with `pixel(x, y)`.
template <typename Screen>
std::vector<int> RowsWith(const Screen& s, int x, int y1, int y2, int index) {
    std::vector<int> rows;
    for (int y = y1; y <= y2; ++y)
        if (s.pixel(x, y) == index) rows.push_back(y);
    return rows;
}

}  // namespace lumiroka::test
