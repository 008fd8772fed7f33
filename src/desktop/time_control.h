// The user's hold on the program's time: Pause / Ctrl+P stop and restart the
// program's clock; while it is stopped, Ctrl+Right lets it on until the
// picture next changes (at most a second of program time, for screens that
// wait without changing), Shift+Ctrl+Right by one tick. The program, waiting
// inside its operations, cannot tell a pause from a slow machine.
#pragma once

#include <chrono>

#include "desktop/program_clock.h"

namespace lumiroka::desktop {

class TimeControl {
public:
    using Clock = std::chrono::steady_clock;

    void start(Clock::time_point now) { clock_.start(now); }
    double ticksAt(Clock::time_point now) const { return clock_.ticksAt(now); }
    Clock::time_point timeOfTick(double tick) const { return clock_.timeOfTick(tick); }
    bool paused() const { return clock_.paused(); }

    // Stops or restarts the clock; returns whether it is stopped now.
    bool togglePause(Clock::time_point now);
    // While stopped: one tick on.
    void step();
    // While stopped: on until pictureChanged() (or a second of program time).
    void stepToNextPicture();
    bool seeking() const { return seeking_; }
    // A program waiting for `tick` while stopped and seeking: the clock moves
    // there at once, or as far as the seeking may go. True when it is there.
    bool seekTo(double tick);
    // The shown picture changed: the seeking ends where the clock is now.
    void pictureChanged() { seeking_ = false; }
    // Whether a step came since the last call: a program's key-poll loop
    // looks at its clock once more after each.
    bool takeStep();

private:
    ProgramClock clock_;
    // Single steps taken while paused, and how many a key-poll loop has seen.
    unsigned steps_ = 0;
    unsigned stepsSeen_ = 0;
    bool seeking_ = false;
    double seekLimit_ = 0;
};

}  // namespace lumiroka::desktop
