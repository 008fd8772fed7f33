#include "web/web_backend.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>

#include "web/page_view.h"

// --- the JS half (web_glue.js) ---------------------------------------------

// The page's real clock: ticks since the run started (a pause does not stop
// it).
EM_JS(double, jsRealTicks, (), { return Web.clock.realTicks(); });
// Resolves when the real clock reaches `untilTick` (never, when infinite) or
// when jsWake is called; with a tick already passed it only lets the browser
// handle what is waiting (events, timers).
EM_ASYNC_JS(void, jsWait, (double untilTick), { await Web.clock.wait(untilTick); });
// Ends the wait in progress: a key joined, the user's hold changed, a restart.
EM_JS(void, jsWake, (), { Web.clock.wakeUp(); });
// The program is paused (1) or runs (0): the page's tones, status and title
// follow.
EM_JS(void, jsPausedChanged, (int paused), { Web.clock.pausedChanged(paused !== 0); });
// A key typed on the page joined the program's time line at `tick`.
EM_JS(void, jsKeyJoined, (double tick, const char* token), { Web.keyJoined(tick, UTF8ToString(token)); });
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
    clock_.time = &time_;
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
    recording->waiting(time->waitingFor());
    jsWait(untilTick);
    // Out of whatever the program was doing, to main's loop.
    if (restartRequested) throw RestartRun{};
}

void WebBackend::PageClock::keyJoined(double tick, KeyEvent key) { jsKeyJoined(tick, tokenOfKey(key).c_str()); }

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

int WebBackend::type(std::string_view token) {
    const auto key = keyOfToken(token);
    if (!key) return kNotTaken;
    switch (time_.type(*key)) {
    case ProgramTime::Typed::Joined: jsWake(); return kJoined;
    case ProgramTime::Typed::Held: return kHeld;
    case ProgramTime::Typed::Dropped: break;
    }
    return kDropped;
}

// --- the user's hold on the time ------------------------------------------------

void WebBackend::holdChanged() {
    jsPausedChanged(time_.paused() ? 1 : 0);
    jsWake();
}

void WebBackend::togglePause() {
    time_.togglePause();
    holdChanged();
}

void WebBackend::stepToNextPicture() {
    time_.stepToNextPicture();
    holdChanged();
}

void WebBackend::stepOneTick() {
    time_.stepOneTick();
    holdChanged();
}

void WebBackend::requestRestart() {
    clock_.restartRequested = true;
    jsWake();
}

// --- picture and sound ----------------------------------------------------------

void WebBackend::present(const FrameView& frame) {
    time_.observe();
    recording_.presented(frame, time_.now());
    if (PageView::instance().present(frame, time_.now())) time_.pictureChanged();
}

double WebBackend::toggleRecording() {
    if (recording_.stopping()) return kNotTaken;
    const double tick = time_.mark();
    // The page runs only while the program waits: when that wait lies past
    // the end, the recording is complete at once.
    if (recording_.recording()) {
        recording_.stop(tick);
        recording_.waiting(time_.waitingFor());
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
