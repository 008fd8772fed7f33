// The program's clock on the desktop: ticks on the steady clock from the
// start, which the user can stop (pause), move on by single ticks while
// stopped, and let go on from where it stopped. The program, waiting inside
// its operations, cannot tell a pause from a slow machine.
#pragma once

#include <chrono>

namespace lumiroka::desktop {

class ProgramClock {
public:
    using Clock = std::chrono::steady_clock;

    // Tick 0 is `now`.
    void start(Clock::time_point now);
    // The program's time at `now`; while paused, the time it stopped at plus
    // the steps since. Never decreases.
    double ticksAt(Clock::time_point now) const;
    // When, running on from `now`, the clock reaches `tick`. While paused the
    // clock reaches nothing beyond its time: the far future.
    Clock::time_point timeOfTick(double tick) const;

    bool paused() const { return paused_; }
    void pause(Clock::time_point now);
    void resume(Clock::time_point now);
    // While paused: moves the stopped clock on by `ticks`.
    void step(double ticks);

private:
    Clock::time_point start_{};
    bool paused_ = false;
    double stoppedTicks_ = 0;
};

}  // namespace lumiroka::desktop
