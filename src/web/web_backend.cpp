#include "web/web_backend.h"

#include <algorithm>

#include "web/page_crossings.h"
#include "web/page_view.h"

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
