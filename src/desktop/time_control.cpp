#include "desktop/time_control.h"

#include <algorithm>

#include "platform/platform.h"

namespace lumiroka::desktop {

namespace {

// A day is far beyond any wait of the program and keeps the conversions in range.
constexpr double kLongestWaitSeconds = 86400.0;

}  // namespace

void TimeControl::start(Clock::time_point now) {
    origin_ = now;
    control_.start(0);
}

double TimeControl::realTicks(Clock::time_point now) const {
    return std::chrono::duration<double>(now - origin_).count() * kTicksPerSecond;
}

TimeControl::Clock::time_point TimeControl::timeOfTick(double tick) const {
    if (control_.paused()) return Clock::time_point::max();
    const auto now = Clock::now();
    const double seconds = (control_.realOfTick(tick) - realTicks(now)) / kTicksPerSecond;
    return now + std::chrono::duration_cast<Clock::duration>(
                     std::chrono::duration<double>(std::clamp(seconds, -kLongestWaitSeconds, kLongestWaitSeconds)));
}

}  // namespace lumiroka::desktop
