/*
 * Moves a stopped clock forward on request: step() adds one tick, while stepToNextPicture() sets a
 * limit one second of ticks ahead, up to which seekTo() calls may then carry it.
 */
#include "desktop/time_control.h"

#include <algorithm>

#include "platform/platform.h"

namespace lumiroka::desktop {

bool TimeControl::togglePause(Clock::time_point now) {
    seeking_ = false;
    if (clock_.paused())
        clock_.resume(now);
    else
        clock_.pause(now);
    return clock_.paused();
}

void TimeControl::step() {
    if (!clock_.paused()) return;
    clock_.step(1);
    ++steps_;
}

void TimeControl::stepToNextPicture() {
    if (!clock_.paused()) return;
    seekLimit_ = clock_.ticksAt(Clock::now()) + kTicksPerSecond;
    seeking_ = true;
    ++steps_;
}

bool TimeControl::seekTo(double tick) {
    if (!seeking_ || !clock_.paused()) return false;
    const double now = clock_.ticksAt(Clock::now());
    const double to = std::min(tick, seekLimit_);
    // Time is never moved back: a tick already behind the clock leaves it where it is.
    if (to > now) clock_.step(to - now);
    if (to >= seekLimit_) seeking_ = false;
    return to >= tick;
}

bool TimeControl::takeStep() {
    if (stepsSeen_ == steps_) return false;
    stepsSeen_ = steps_;
    return true;
}

}  // namespace lumiroka::desktop
