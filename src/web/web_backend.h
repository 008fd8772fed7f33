// The browser backend: the tick clock on performance.now, the page's keys,
// the canvas element and Web Audio tones. The JS half (web_glue.js) owns the
// timers and the browser objects; this half keeps the key queue, the keys of
// a deep link and the picture as last shown, so that each present converts
// and uploads only the rectangle that changed.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "headless/script.h"
#include "platform/backend.h"
#include "platform/changed_box.h"

namespace lumiroka::web {

// A rectangle of canvas pixels, both corners included; empty when x1 < x0.
// The smallest box holding every pixel that shows another colour in `after`
// than in `before`: every pixel when the background value differs.
CanvasBox changedPixels(const FrameView& before, const FrameView& after);

// Writes the pixels of `box` of `frame` as RGBA (alpha 255) into `rgba`, a
// whole 640 x 480 picture of 4 bytes a pixel.
void convertToRgba(const FrameView& frame, const CanvasBox& box, std::uint8_t* rgba);

class WebBackend : public Backend {
public:
    // `link` holds the keys of a deep link, pressed at their ticks from the
    // start of the run, as a headless run presses a script's keys.
    explicit WebBackend(const Script& link);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    double nowTicks() override;
    void waitUntil(double untilTick) override;
    void idlePoll() override;
    int pumpEvents() override;
    std::optional<KeyEvent> nextKey() override;
    void present(const FrameView& frame) override;
    void queueTone(int hz, double startTick, double ticks) override;

    // A key typed on the page, named by its lumiroka-render token. False when
    // the program has no such key (the browser then keeps it).
    bool type(std::string_view token);

    // The backend of the run in progress, for the page's key handler.
    static WebBackend* active() { return active_; }

private:
    struct TimedKey {
        double tick = 0;
        KeyEvent key{};
    };
    void deliverLinkKeys(double now);
    // A key waits and the page's Pause does not hold it back.
    bool keyForProgram() const;

    static WebBackend* active_;
    std::deque<KeyEvent> keys_;
    std::deque<TimedKey> linkKeys_;  // not yet due, by tick
    // Empty key polls that came in a tight loop, and the tick the last one ended.
    int idleStreak_ = 0;
    double lastIdleEnd_ = -1;
    std::vector<std::uint8_t> shown_;  // the indices as last presented
    int shownBackground_ = -1;         // -1: nothing shown yet
    std::vector<std::uint8_t> rgba_;   // what the canvas element holds
};

}  // namespace lumiroka::web
