#include "web/web_backend.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>

#include "web/page_view.h"

// --- the JS half (web_glue.js) ---------------------------------------------

// The page's clock: ticks since the run started, standing still while paused.
EM_JS(double, jsRealTicks, (), { return Web.clock.ticks(); });
// Resolves when the page's clock reaches `untilTick` (never, when infinite),
// when a key is typed or a pause ends or steps; with a tick already passed
// it only lets the browser handle what is waiting (events, timers).
EM_ASYNC_JS(void, jsWait, (double untilTick), { await Web.clock.wait(untilTick); });
EM_JS(void, jsTone, (int hz, double startTick, double ticks), { Web.sound.tone(hz, startTick, ticks); });
// The page's recorder: a recording starts (and is stopped by the page when
// its clock reaches `untilTick`, the longest length), gets the program's
// pictures (colour indices), ends.
EM_JS(void, jsRecordingStarts, (double fromTick, double untilTick), { Web.recording.starts(fromTick, untilTick); });
EM_JS(void, jsRecordingPicture, (const unsigned char* indices, int background, double tick),
      { Web.recording.picture(indices, background, tick); });
EM_JS(void, jsRecordingEnds, (double tick), { Web.recording.ends(tick); });

namespace lumiroka::web {

WebBackend* WebBackend::active_ = nullptr;

WebBackend::WebBackend(const Script& link) {
    for (const ScriptEvent& e : link.events)
        if (e.kind == ScriptEvent::Kind::Key) time_.addKey(e.tick, e.key);
    clock_.recording = &recording_;
    active_ = this;
}

WebBackend::~WebBackend() {
    // The program ends: a running recording is written first.
    recording_.programEnds(time_.now());
    if (active_ == this) active_ = nullptr;
}

// --- time -------------------------------------------------------------------

double WebBackend::PageClock::ticks() { return jsRealTicks(); }

void WebBackend::PageClock::wait(double untilTick) {
    recording->waiting(untilTick);
    waitingFor = untilTick;
    jsWait(untilTick);
    // Out of whatever the program was doing, to main's loop.
    if (restartRequested) throw RestartRun{};
}

double WebBackend::nowTicks() { return time_.now(); }

void WebBackend::waitUntil(double untilTick) { time_.waitUntil(untilTick); }

void WebBackend::idlePoll() { time_.idlePoll(); }

// --- keys ---------------------------------------------------------------------

int WebBackend::pumpEvents() {
    // Keys fall due only as the program's time moves, in its waits, and the
    // program asks after every wait: as in lumiroka-render.
    return kPumpIntervalOwnCalls;
}

std::optional<KeyEvent> WebBackend::nextKey() { return time_.nextKey(); }

double WebBackend::type(std::string_view token, double realTick) {
    const auto key = keyOfToken(token);
    if (!key) return kNotTaken;
    return time_.type(*key, realTick).value_or(kDropped);
}

double WebBackend::hold(std::string_view token) {
    const auto key = keyOfToken(token);
    if (!key) return kNotTaken;
    return time_.hold(*key) ? 0 : kDropped;
}

// --- picture and sound ----------------------------------------------------------

void WebBackend::present(const FrameView& frame) {
    time_.observe();
    recording_.presented(frame, time_.now());
    PageView::instance().present(frame, time_.now());
}

double WebBackend::toggleRecording(double realTick) {
    if (recording_.stopping()) return kNotTaken;
    const double tick = time_.mark(realTick);
    // The page runs only while the program waits: when that wait lies past
    // the end, the recording is complete at once.
    if (recording_.recording()) {
        recording_.stop(tick);
        recording_.waiting(clock_.waitingFor);
    } else {
        recording_.start(PageView::instance().shown(), tick);
    }
    return tick;
}

void WebBackend::PageRecorder::starts(double fromTick, double untilTick) { jsRecordingStarts(fromTick, untilTick); }

void WebBackend::PageRecorder::picture(const FrameView& frame, double tick) {
    jsRecordingPicture(frame.indices, frame.background, tick);
}

void WebBackend::PageRecorder::ends(double tick) { jsRecordingEnds(tick); }

void WebBackend::queueTone(int hz, double startTick, double ticks) {
    time_.observe();
    jsTone(hz, startTick, ticks);
}

}  // namespace lumiroka::web
