// Headless runs of the scene framework and the travelling-wave scenes: the
// state the menu leaves when it enters a scene, canvas copies taken in the
// middle of a run, and a clock that can press the stop key inside a frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "app/colour_page.h"
#include "headless/headless_backend.h"
#include "headless/render_run.h"

namespace lumiroka::framework_test {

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

// A copy of the canvas indices at one moment.
struct Picture {
    std::vector<std::uint8_t> indices;
    int at(int x, int y) const { return indices[static_cast<std::size_t>(y) * kScreenWidth + x]; }
};

inline Picture Take(const Platform& p) {
    const FrameView f = p.canvas().frame();
    return {std::vector<std::uint8_t>(f.indices, f.indices + kScreenWidth * kScreenHeight)};
}

inline Picture Take(const RenderResult& r) { return {r.indices}; }

// The rows in [y1, y2] of column x that hold `index`.
template <typename Screen>
std::vector<int> RowsWith(const Screen& s, int x, int y1, int y2, int index) {
    std::vector<int> rows;
    for (int y = y1; y <= y2; ++y)
        if (s.at(x, y) == index) rows.push_back(y);
    return rows;
}

// The font-rendered texts equal to `text`, oldest first.
inline std::vector<TextRecord> Drawn(const RenderResult& r, const std::string& text) {
    std::vector<TextRecord> out;
    for (const TextRecord& t : r.texts)
        if (!t.printText && t.text == text) out.push_back(t);
    return out;
}

// A headless clock whose `onPump` runs whenever the platform gathers keys,
// which it does between the drawing operations of a frame as well: a test
// can press a key in the middle of a frame, at a moment it picks by what the
// canvas shows.
class PumpWatchingBackend : public HeadlessBackend {
public:
    std::function<void(PumpWatchingBackend&)> onPump;

    // Keys pressed here arrive between waits, at any moment.
    int pumpEvents() override {
        if (onPump) onPump(*this);
        HeadlessBackend::pumpEvents();
        return kPumpInterval;
    }
    void pressNow(KeyEvent key) { addKey(nowTicks(), key); }
};

constexpr KeyEvent kCursorDown{0, 80};

}  // namespace lumiroka::framework_test
