// Headless runs of the scene framework and the travelling-wave scenes:
// canvas copies taken in the middle of a run, and a clock that can press the
// stop key inside a frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "headless/headless_backend.h"
#include "headless/render_run.h"
#include "support/scene_runs.h"

namespace lumiroka::test {

// A copy of the canvas indices at one moment.
struct Picture {
    std::vector<std::uint8_t> indices;
    int pixel(int x, int y) const { return indices[static_cast<std::size_t>(y) * kScreenWidth + x]; }
};

inline Picture Take(const Platform& p) {
    const FrameView f = p.canvas().frame();
    return {std::vector<std::uint8_t>(f.indices, f.indices + kScreenWidth * kScreenHeight)};
}

inline Picture Take(const RenderResult& r) { return {r.indices}; }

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

}  // namespace lumiroka::test
