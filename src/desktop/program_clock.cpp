#include "desktop/program_clock.h"

#include <algorithm>

#include "platform/platform.h"

namespace lumiroka::desktop {

namespace {

// A day is far beyond any wait of the program and keeps the conversions in range.
constexpr double kLongestWaitSeconds = 86400.0;

ProgramClock::Clock::duration durationOf(double ticks) {
    const double seconds = std::clamp(ticks / kTicksPerSecond, -kLongestWaitSeconds, kLongestWaitSeconds);
    return std::chrono::duration_cast<ProgramClock::Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

void ProgramClock::start(Clock::time_point now) {
    start_ = now;
    paused_ = false;
    stoppedTicks_ = 0;
}

double ProgramClock::ticksAt(Clock::time_point now) const {
    if (paused_) return stoppedTicks_;
    return std::chrono::duration<double>(now - start_).count() * kTicksPerSecond;
}

ProgramClock::Clock::time_point ProgramClock::timeOfTick(double tick) const {
    if (paused_) return Clock::time_point::max();
    return start_ + durationOf(std::max(tick, 0.0));
}

void ProgramClock::pause(Clock::time_point now) {
    if (paused_) return;
    stoppedTicks_ = ticksAt(now);
    paused_ = true;
}

void ProgramClock::resume(Clock::time_point now) {
    if (!paused_) return;
    // The clock goes on from the tick it stopped at.
    start_ = now - durationOf(stoppedTicks_);
    paused_ = false;
}

void ProgramClock::step(double ticks) {
    if (paused_) stoppedTicks_ += ticks;
}

}  // namespace lumiroka::desktop
