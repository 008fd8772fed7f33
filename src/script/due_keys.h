// Keys on a program time line, in one queue: each waits with its tick until
// the program's time reaches it, then joins the keys that have arrived, in
// order. The headless run, the page's time line and `lumiroka --keys` all
// deliver their keys through it, so a key falls due at the same moment on
// every one. A key may also be held without a tick (keys typed during a
// pause) until the time line takes it in.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

#include "platform/backend.h"

namespace lumiroka {

class DueKeys {
public:
    // A key pressed at `tick`; keys of one tick arrive in the order added,
    // and never before a key that has arrived already.
    void add(double tick, KeyEvent key) {
        const auto at = std::upper_bound(pendingBegin(), pendingEnd(), tick,
                                         [](double t, const TimedKey& k) { return t < k.tick; });
        keys_.insert(at, TimedKey{tick, key});
    }

    // Every key whose tick is not after `now` arrives.
    void deliver(double now) {
        const std::size_t pendingEnd = keys_.size() - held_;
        while (arrived_ < pendingEnd && keys_[arrived_].tick <= now) ++arrived_;
    }

    // The oldest key that has arrived, taken; nothing when none has.
    std::optional<KeyEvent> take() {
        if (arrived_ == 0) return std::nullopt;
        const KeyEvent key = keys_.front().key;
        keys_.pop_front();
        --arrived_;
        return key;
    }

    // A key that waits off the time line until release(); held keys keep
    // the order they came in.
    void hold(KeyEvent key) {
        keys_.push_back(TimedKey{std::numeric_limits<double>::infinity(), key});
        ++held_;
    }
    // The held keys join the time line, all at `tick`, in order; returns
    // them.
    std::vector<KeyEvent> release(double tick) {
        std::vector<KeyEvent> held;
        for (auto k = pendingEnd(); k != keys_.end(); ++k) held.push_back(k->key);
        keys_.erase(pendingEnd(), keys_.end());
        held_ = 0;
        for (const KeyEvent key : held) add(tick, key);
        return held;
    }
    std::size_t heldCount() const { return held_; }

    bool anyArrived() const { return arrived_ > 0; }
    // Whether a key on the time line has not yet arrived (held keys are not).
    bool anyPending() const { return pendingCount() > 0; }
    // The tick of the first key not yet due; infinity when there is none.
    double nextTick() const {
        return pendingCount() == 0 ? std::numeric_limits<double>::infinity() : keys_[arrived_].tick;
    }
    // The tick of the last key not yet due; minus infinity when there is none.
    double lastTick() const {
        return pendingCount() == 0 ? -std::numeric_limits<double>::infinity() : keys_[keys_.size() - held_ - 1].tick;
    }
    // Keys not yet taken: arrived, not yet due, or held.
    std::size_t size() const { return keys_.size(); }

private:
    struct TimedKey {
        double tick = 0;
        KeyEvent key{};
    };
    using Iterator = std::deque<TimedKey>::iterator;
    std::size_t pendingCount() const { return keys_.size() - arrived_ - held_; }
    Iterator pendingBegin() { return keys_.begin() + static_cast<std::ptrdiff_t>(arrived_); }
    Iterator pendingEnd() { return keys_.end() - static_cast<std::ptrdiff_t>(held_); }

    // The first arrived_ keys have arrived, in the order they did; then the
    // keys not yet due, by tick; then the held_ keys held, in order.
    std::deque<TimedKey> keys_;
    std::size_t arrived_ = 0;
    std::size_t held_ = 0;
};

}  // namespace lumiroka
