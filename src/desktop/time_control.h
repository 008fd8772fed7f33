// The user's hold on the program's time on the desktop: Pause / Ctrl+P stop
// and restart the program's clock; Ctrl+Right lets it on until the picture
// next changes (pausing a running program at its next picture),
// Shift+Ctrl+Right by one tick (pausing a running program where it is). The rules are the portable
// PauseControl's; this only reads them on the steady clock.
#pragma once

#include <chrono>

#include "script/pause_control.h"

namespace lumiroka::desktop {

class TimeControl {
public:
    using Clock = std::chrono::steady_clock;

    // Program tick 0 is `now`.
    void start(Clock::time_point now);
    double ticksAt(Clock::time_point now) const { return control_.ticksAt(realTicks(now)); }
    // When, running on, the clock reaches `tick`; while paused the far future.
    Clock::time_point timeOfTick(double tick) const;
    bool paused() const { return control_.paused(); }

    bool togglePause(Clock::time_point now) { return control_.togglePause(realTicks(now)); }
    void stepOneTick(Clock::time_point now) { control_.stepOneTick(realTicks(now)); }
    void stepToNextPicture(Clock::time_point now) { control_.stepToNextPicture(realTicks(now)); }
    bool seeking() const { return control_.seeking(); }
    bool seekTo(double tick) { return control_.seekTo(tick); }
    void pictureChanged() { control_.pictureChanged(); }
    bool takeStep() { return control_.takeStep(); }

private:
    double realTicks(Clock::time_point now) const;

    Clock::time_point origin_{};
    PauseControl control_;
};

}  // namespace lumiroka::desktop
