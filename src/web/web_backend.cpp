#include "web/web_backend.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/palette.h"
#include "platform/platform.h"

// --- the JS half (web_glue.js) ---------------------------------------------

EM_JS(double, jsNowTicks, (), { return Web.clock.ticks(); });
// While the page's Pause holds the clock, typed keys wait for the program.
EM_JS(int, jsPaused, (), { return Web.clock.paused ? 1 : 0; });
// Resolves when `untilTick` is reached or a key is typed; with a tick already
// passed it only lets the browser handle what is waiting (events, timers).
EM_ASYNC_JS(void, jsWait, (double untilTick), { await Web.clock.wait(untilTick); });
EM_JS(void, jsShow, (const unsigned char* rgba, int x, int y, int width, int height),
      { Web.screen.show(rgba, x, y, width, height); });
EM_JS(void, jsTone, (int hz, double startTick, double ticks), { Web.sound.tone(hz, startTick, ticks); });

namespace lumiroka::web {

namespace {

constexpr std::size_t kMaxArrivedKeys = 256;
constexpr std::size_t kPixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;
// Empty key polls less than 2 ms apart are a poll loop; its waits grow from
// 1 ms to a tick while nothing happens. A typed key ends every wait at once.
constexpr double kPollLoopGapTicks = 0.002 * kTicksPerSecond;
constexpr double kFirstLoopWaitTicks = 0.001 * kTicksPerSecond;
constexpr int kMaxLoopWaitDoublings = 6;

}  // namespace

WebBackend* WebBackend::active_ = nullptr;

CanvasBox changedPixels(const FrameView& before, const FrameView& after) {
    if (before.background != after.background) return {0, 0, kScreenWidth - 1, kScreenHeight - 1};
    return changedBox(before.indices, after.indices);
}

void convertToRgba(const FrameView& frame, const CanvasBox& box, std::uint8_t* rgba) {
    const auto palette = paletteFor(frame.background);
    for (int y = box.y0; y <= box.y1; ++y) {
        const std::uint8_t* src = frame.indices + y * kScreenWidth;
        std::uint8_t* out = rgba + (static_cast<std::size_t>(y) * kScreenWidth + box.x0) * 4;
        for (int x = box.x0; x <= box.x1; ++x) {
            const Rgb c = palette[src[x] & 15];
            *out++ = c.r;
            *out++ = c.g;
            *out++ = c.b;
            *out++ = 255;
        }
    }
}

WebBackend::WebBackend(const Script& link) : shown_(kPixels), rgba_(kPixels * 4) {
    for (const ScriptEvent& e : link.events)
        if (e.kind == ScriptEvent::Kind::Key) linkKeys_.push_back({e.tick, e.key});
    active_ = this;
}

WebBackend::~WebBackend() {
    if (active_ == this) active_ = nullptr;
}

// --- time -------------------------------------------------------------------

double WebBackend::nowTicks() { return jsNowTicks(); }

void WebBackend::deliverLinkKeys(double now) {
    while (!linkKeys_.empty() && linkKeys_.front().tick <= now) {
        if (keys_.size() < kMaxArrivedKeys) keys_.push_back(linkKeys_.front().key);
        linkKeys_.pop_front();
    }
}

void WebBackend::waitUntil(double untilTick) {
    idleStreak_ = 0;
    for (;;) {
        const double now = nowTicks();
        deliverLinkKeys(now);
        if (keyForProgram() || now >= untilTick) return;
        const double wake = linkKeys_.empty() ? untilTick : std::min(untilTick, linkKeys_.front().tick);
        jsWait(wake);
    }
}

void WebBackend::idlePoll() {
    const double now = nowTicks();
    idleStreak_ = now - lastIdleEnd_ < kPollLoopGapTicks ? std::min(idleStreak_ + 1, kMaxLoopWaitDoublings + 1) : 0;
    deliverLinkKeys(now);
    if (!keyForProgram()) {
        // The first poll only lets the browser deliver what was typed; the
        // polls of a loop wait for a key, or for a while (while paused: for a
        // step or the end of the pause).
        double until = now;
        if (idleStreak_ > 0) until += std::min(1.0, kFirstLoopWaitTicks * std::ldexp(1.0, idleStreak_ - 1));
        if (!linkKeys_.empty()) until = std::min(until, linkKeys_.front().tick);
        jsWait(until);
        deliverLinkKeys(nowTicks());
    }
    if (!keys_.empty()) idleStreak_ = 0;
    lastIdleEnd_ = nowTicks();
}

// --- keys ---------------------------------------------------------------------

int WebBackend::pumpEvents() {
    // Typed keys arrive only while the program waits (the browser runs its
    // handlers then); only a deep link's keys can fall due in between.
    if (!linkKeys_.empty()) deliverLinkKeys(nowTicks());
    return kPumpInterval;
}

bool WebBackend::keyForProgram() const { return !keys_.empty() && jsPaused() == 0; }

std::optional<KeyEvent> WebBackend::nextKey() {
    if (!keyForProgram()) return std::nullopt;
    const KeyEvent key = keys_.front();
    keys_.pop_front();
    return key;
}

bool WebBackend::type(std::string_view token) {
    const auto key = keyOfToken(token);
    if (!key) return false;
    if (keys_.size() < kMaxArrivedKeys) keys_.push_back(*key);
    return true;
}

// --- picture and sound ----------------------------------------------------------

void WebBackend::present(const FrameView& frame) {
    const FrameView shown{shown_.data(), shownBackground_};
    const CanvasBox box =
        shownBackground_ < 0 ? CanvasBox{0, 0, kScreenWidth - 1, kScreenHeight - 1} : changedPixels(shown, frame);
    if (box.empty()) return;
    convertToRgba(frame, box, rgba_.data());
    std::copy(frame.indices, frame.indices + kPixels, shown_.begin());
    shownBackground_ = frame.background;
    jsShow(rgba_.data(), box.x0, box.y0, box.x1 - box.x0 + 1, box.y1 - box.y0 + 1);
}

void WebBackend::queueTone(int hz, double startTick, double ticks) { jsTone(hz, startTick, ticks); }

}  // namespace lumiroka::web
