#include "web/recording.h"

#include <algorithm>

#include "picture/capture_name.h"
#include "platform/platform.h"

namespace lumiroka::web {

void PageRecording::start(const FrameView& shown, double tick) {
    if (active_) return;
    active_ = true;
    stopAsked_ = false;
    endTick_ = tick + kMaxRecordingSeconds * kTicksPerSecond;
    output_.starts(tick, endTick_);
    output_.picture(shown, tick);
}

void PageRecording::stop(double tick) {
    if (!active_ || stopAsked_) return;
    stopAsked_ = true;
    endTick_ = std::min(endTick_, tick);
}

void PageRecording::presented(const FrameView& frame, double tick) {
    if (!active_) return;
    if (tick > endTick_) {
        finish(endTick_);
        return;
    }
    output_.picture(frame, tick);
}

void PageRecording::waiting(double untilTick) {
    // Before a stop, the end is the longest length's: a key typed during
    // the wait may still bring a picture before it.
    if (stopAsked_ && untilTick > endTick_) finish(endTick_);
}

void PageRecording::programEnds(double tick) {
    // Stopped at 120 but ending at 100, it closes at 100.
    if (active_) finish(std::min(tick, endTick_));
}

void PageRecording::finish(double tick) {
    active_ = false;
    stopAsked_ = false;
    output_.ends(tick);
}

}  // namespace lumiroka::web
