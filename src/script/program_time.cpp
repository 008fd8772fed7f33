#include "script/program_time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumiroka {

// After the program's time, strictly: a key that joined at the tick the
// program is at would, in a replay, have been there before the program's
// last look at its keys. And in the order typed: never before one that
// joined earlier, nor before a link's last key (a replay types the link
// first), nor at or before a mark made earlier.
double ProgramTime::joinTick(double at) const {
    const double afterNow = (std::floor(now_ / kKeyTickGrid) + 1) * kKeyTickGrid;
    double tick = std::max(afterNow, std::ceil(at / kKeyTickGrid) * kKeyTickGrid);
    tick = std::max(tick, keys_.lastTick());
    if (tick <= marked_) tick = marked_ + kKeyTickGrid;
    return tick;
}

double ProgramTime::mark() {
    marked_ = joinTick(clock());
    return marked_;
}

ProgramTime::Typed ProgramTime::type(KeyEvent key) {
    if (keys_.size() >= kMaxWaitingKeys) return Typed::Dropped;
    if (pause_.paused()) {
        keys_.hold(key);
        return Typed::Held;
    }
    const double tick = joinTick(clock());
    keys_.add(tick, key);
    source_.keyJoined(tick, key);
    return Typed::Joined;
}

// All at one tick, in the order typed.
void ProgramTime::release() {
    if (keys_.heldCount() == 0) return;
    const double tick = joinTick(clock());
    for (const KeyEvent key : keys_.release(tick)) source_.keyJoined(tick, key);
}

double ProgramTime::clock() {
    const double real = source_.ticks();
    if (source_.skipsGaps()) pause_.skipGap(real, waitingFor_, clockSeen_);
    clockSeen_ = std::max(clockSeen_, pause_.ticksAt(real));
    return clockSeen_;
}

void ProgramTime::togglePause() {
    if (!pause_.togglePause(source_.ticks())) release();
}

void ProgramTime::stepToNextPicture() { pause_.stepToNextPicture(source_.ticks()); }

void ProgramTime::stepOneTick() { pause_.stepOneTick(source_.ticks()); }

void ProgramTime::sleep(double target) {
    if (pause_.seeking()) pause_.seekTo(target);
    waitingFor_ = target;
    source_.wait(pause_.realOfTick(target));
    // A wake-up long after the target is a gap, skipped here.
    if (source_.skipsGaps()) clock();
    waitingFor_ = std::numeric_limits<double>::infinity();
}

void ProgramTime::endAt(double tick) { now_ = std::max(now_, tick); }

void ProgramTime::moveTo(double target) {
    source_.moving(target);
    now_ = target;
    keys_.deliver(now_);
}

void ProgramTime::reach(double target) {
    do sleep(target);
    while (clock() < target);
    moveTo(target);
}

double TimeSource::barePollLimit(double) { return std::numeric_limits<double>::infinity(); }

double ProgramTime::waitTarget(double untilTick) const { return std::min(untilTick, keys_.nextTick()); }

void ProgramTime::waitUntil(double untilTick) {
    observed_ = true;
    keys_.deliver(now_);
    if (keys_.anyArrived() || untilTick <= now_) return;
    // A key that joins meanwhile ends the wait at its own tick.
    double target = waitTarget(untilTick);
    for (;;) {
        sleep(target);
        target = waitTarget(untilTick);
        if (clock() >= target) break;
    }
    moveTo(target);
}

// Two empty polls with nothing in between: a loop that notices nothing but a
// key. It would step on poll step by poll step until the first step that
// reaches a key; instead it sleeps until a key is on the time line and goes
// to the step before, without waking the clock in between (a virtual clock
// may stop it sooner: at a snapshot, a tick boundary, the end of the run).
// The loop then takes the last step itself.
void ProgramTime::walkBarePolls() {
    const double limit = source_.barePollLimit(now_);
    if (std::isinf(limit))
        while (!keys_.anyPending()) sleep(std::numeric_limits<double>::infinity());
    const double stop = std::min(limit, keys_.nextTick());
    double t = now_;
    for (double next = t + kIdlePollTicks; next < stop; next += kIdlePollTicks) t = next;
    if (t > now_) moveTo(t);
}

void ProgramTime::idlePoll() {
    const bool bare = !observed_;
    observed_ = false;
    if (bare) walkBarePolls();
    reach(now_ + kIdlePollTicks);
}

std::optional<KeyEvent> ProgramTime::nextKey() {
    const auto key = keys_.take();
    if (key) observed_ = true;
    return key;
}

}  // namespace lumiroka
