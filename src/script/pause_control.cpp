/*
 * Maps a real clock to program time through an offset while running and a frozen tick while
 * paused. Pausing and resuming derive one from the other, so time continues without a jump. Steps
 * and seeking move only the frozen tick, skipGap only the offset.
 */
#include "script/pause_control.h"

#include <algorithm>
#include <limits>

#include "platform/platform.h"

namespace lumiroka {

double PauseControl::stepLimitTicks() { return kTicksPerSecond; }

double PauseControl::gapTicks() { return kTicksPerSecond; }

void PauseControl::start(double real) {
    offset_ = real;
    stoppedTicks_ = 0;
    paused_ = false;
    seeking_ = false;
}

double PauseControl::ticksAt(double real) const { return paused_ ? stoppedTicks_ : std::max(real - offset_, 0.0); }

double PauseControl::realOfTick(double tick) const {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    if (paused_) return tick <= stoppedTicks_ ? -kInfinity : kInfinity;
    return offset_ + std::max(tick, 0.0);
}

void PauseControl::pause(double real) {
    if (paused_) return;
    stoppedTicks_ = ticksAt(real);
    paused_ = true;
}

void PauseControl::resume(double real) {
    // On a running clock, the stale stoppedTicks_ would throw time back.
    if (!paused_) return;
    // The clock goes on from the tick it stopped at.
    offset_ = real - stoppedTicks_;
    paused_ = false;
}

bool PauseControl::togglePause(double real) {
    seeking_ = false;
    if (paused_)
        resume(real);
    else
        pause(real);
    return paused_;
}

void PauseControl::step() {
    if (!paused_) return;
    stoppedTicks_ += 1;
    ++steps_;
}

void PauseControl::stepOneTick(double real) {
    if (paused_)
        step();
    else
        togglePause(real);
}

void PauseControl::stepToNextPicture(double real) {
    pause(real);
    seekLimit_ = stoppedTicks_ + stepLimitTicks();
    seeking_ = true;
    ++steps_;
}

bool PauseControl::seekTo(double tick) {
    if (!seeking_ || !paused_) return false;
    // With seekLimit_ 118, a tick of 110 is reached and seeking goes on; 150 stops at 118, ends it
    // and returns false.
    const double to = std::min(tick, seekLimit_);
    stoppedTicks_ = std::max(stoppedTicks_, to);
    if (to >= seekLimit_) seeking_ = false;
    return to >= tick;
}

void PauseControl::skipGap(double real, double tick, double seen) {
    // An infinite `tick`, which ProgramTime passes outside a wait, is never late.
    if (paused_ || !(ticksAt(real) > tick + gapTicks())) return;
    offset_ = real - std::max(tick, seen);
}

bool PauseControl::takeStep() {
    // Several steps between two calls count as one.
    if (stepsSeen_ == steps_) return false;
    stepsSeen_ = steps_;
    return true;
}

}  // namespace lumiroka
