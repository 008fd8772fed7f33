#include "web/program_time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumiroka::web {

void ProgramTime::addKey(double tick, KeyEvent key) { keys_.add(tick, key); }

// After the program's time, strictly: a key that joined at the tick the
// program is at would, in a replay, have been there before the program's
// last look at its keys. And in the order typed: never before one that
// joined earlier, nor before a deep link's last key (a replay types the link
// first), nor at or before a mark made earlier.
double ProgramTime::joinTick(double realTick) const {
    const double afterNow = (std::floor(now_ / kKeyTickGrid) + 1) * kKeyTickGrid;
    double tick = std::max(afterNow, std::ceil(realTick / kKeyTickGrid) * kKeyTickGrid);
    tick = std::max(tick, keys_.lastTick());
    if (tick <= marked_) tick = marked_ + kKeyTickGrid;
    return tick;
}

double ProgramTime::mark(double realTick) {
    marked_ = joinTick(realTick);
    return marked_;
}

std::optional<double> ProgramTime::type(KeyEvent key, double realTick) {
    if (waitingKeys() >= kMaxWaitingKeys) return std::nullopt;
    const double tick = joinTick(realTick);
    keys_.add(tick, key);
    return tick;
}

bool ProgramTime::hold(KeyEvent key) {
    if (waitingKeys() >= kMaxWaitingKeys) return false;
    keys_.hold(key);
    return true;
}

double ProgramTime::release(double realTick) {
    const double tick = joinTick(realTick);
    keys_.release(tick);
    return tick;
}

void ProgramTime::reach(double target) {
    do clock_.wait(target);
    while (clock_.ticks() < target);
    now_ = target;
    keys_.deliver(now_);
}

double ProgramTime::waitTarget(double untilTick) const {
    return std::min(untilTick, keys_.nextTick());
}

void ProgramTime::waitUntil(double untilTick) {
    observed_ = true;
    keys_.deliver(now_);
    if (keys_.anyArrived() || untilTick <= now_) return;
    // A key typed meanwhile ends the wait at its own tick.
    double target = waitTarget(untilTick);
    for (;;) {
        clock_.wait(target);
        target = waitTarget(untilTick);
        if (clock_.ticks() >= target) break;
    }
    now_ = target;
    keys_.deliver(now_);
}

double ProgramTime::pollStepReaching(double keyTick) const {
    double t = now_;
    do t += kIdlePollTicks;
    while (t < keyTick);
    return t;
}

void ProgramTime::idlePoll() {
    const bool bare = !observed_;
    observed_ = false;
    if (!bare) {
        reach(now_ + kIdlePollTicks);
        return;
    }
    // Two empty polls with nothing in between: a loop that notices nothing
    // but a key. In lumiroka-render it steps on until the first step that
    // reaches a key; here it sleeps until a key is typed and then goes to
    // that step, without waking the browser in between.
    while (!keys_.anyPending()) clock_.wait(std::numeric_limits<double>::infinity());
    reach(pollStepReaching(keys_.nextTick()));
}

std::optional<KeyEvent> ProgramTime::nextKey() {
    const auto key = keys_.take();
    if (key) observed_ = true;
    return key;
}

}  // namespace lumiroka::web
