#include "web/program_time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumiroka::web {

void ProgramTime::insert(double tick, KeyEvent key) {
    const auto at = std::upper_bound(future_.begin(), future_.end(), tick,
                                     [](double t, const TimedKey& k) { return t < k.tick; });
    future_.insert(at, TimedKey{tick, key});
}

void ProgramTime::addKey(double tick, KeyEvent key) { insert(tick, key); }

// After the program's time, strictly: a key that joined at the tick the
// program is at would, in a replay, have been there before the program's
// last look at its keys. And in the order typed: never before one that
// joined earlier, nor before a deep link's last key (a replay types the link
// first), nor at or before a mark made earlier.
double ProgramTime::joinTick(double realTick) const {
    const double afterNow = (std::floor(now_ / kKeyTickGrid) + 1) * kKeyTickGrid;
    double tick = std::max(afterNow, std::ceil(realTick / kKeyTickGrid) * kKeyTickGrid);
    if (!future_.empty()) tick = std::max(tick, future_.back().tick);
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
    insert(tick, key);
    return tick;
}

bool ProgramTime::hold(KeyEvent key) {
    if (waitingKeys() >= kMaxWaitingKeys) return false;
    held_.push_back(key);
    return true;
}

double ProgramTime::release(double realTick) {
    const double tick = joinTick(realTick);
    for (const KeyEvent& key : held_) insert(tick, key);
    held_.clear();
    return tick;
}

void ProgramTime::deliverDueKeys() {
    while (!future_.empty() && future_.front().tick <= now_) {
        arrived_.push_back(future_.front().key);
        future_.pop_front();
    }
}

void ProgramTime::reach(double target) {
    do clock_.wait(target);
    while (clock_.ticks() < target);
    now_ = target;
    deliverDueKeys();
}

double ProgramTime::waitTarget(double untilTick) const {
    return future_.empty() ? untilTick : std::min(untilTick, future_.front().tick);
}

void ProgramTime::waitUntil(double untilTick) {
    observed_ = true;
    deliverDueKeys();
    if (!arrived_.empty() || untilTick <= now_) return;
    // A key typed meanwhile ends the wait at its own tick.
    double target = waitTarget(untilTick);
    for (;;) {
        clock_.wait(target);
        target = waitTarget(untilTick);
        if (clock_.ticks() >= target) break;
    }
    now_ = target;
    deliverDueKeys();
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
    while (future_.empty()) clock_.wait(std::numeric_limits<double>::infinity());
    reach(pollStepReaching(future_.front().tick));
}

std::optional<KeyEvent> ProgramTime::nextKey() {
    if (arrived_.empty()) return std::nullopt;
    observed_ = true;
    const KeyEvent key = arrived_.front();
    arrived_.pop_front();
    return key;
}

}  // namespace lumiroka::web
