#include "desktop/time_control.h"

namespace lumiroka::desktop {

bool TimeControl::togglePause(Clock::time_point now) {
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

bool TimeControl::takeStep() {
    if (stepsSeen_ == steps_) return false;
    stepsSeen_ = steps_;
    return true;
}

}  // namespace lumiroka::desktop
