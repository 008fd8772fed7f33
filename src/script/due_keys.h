// Keys on a program time line: each waits with its tick until the program's
// time reaches it, then joins the keys that have arrived, in order. The
// headless run, the page's time line and `lumiroka --keys` all deliver their
// keys through it, so a key falls due at the same moment on every one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <limits>
#include <optional>

#include "platform/backend.h"

namespace lumiroka {

class DueKeys {
public:
    // A key pressed at `tick`; keys of one tick arrive in the order added.
    void add(double tick, KeyEvent key) {
        const auto at = std::upper_bound(pending_.begin(), pending_.end(), tick,
                                         [](double t, const TimedKey& k) { return t < k.tick; });
        pending_.insert(at, TimedKey{tick, key});
    }

    // Every key whose tick is not after `now` arrives.
    void deliver(double now) {
        while (!pending_.empty() && pending_.front().tick <= now) {
            arrived_.push_back(pending_.front().key);
            pending_.pop_front();
        }
    }

    // The oldest key that has arrived, taken; nothing when none has.
    std::optional<KeyEvent> take() {
        if (arrived_.empty()) return std::nullopt;
        const KeyEvent key = arrived_.front();
        arrived_.pop_front();
        return key;
    }

    bool anyArrived() const { return !arrived_.empty(); }
    bool anyPending() const { return !pending_.empty(); }
    // The tick of the first key not yet due; infinity when there is none.
    double nextTick() const {
        return pending_.empty() ? std::numeric_limits<double>::infinity() : pending_.front().tick;
    }
    // The tick of the last key not yet due; minus infinity when there is none.
    double lastTick() const {
        return pending_.empty() ? -std::numeric_limits<double>::infinity() : pending_.back().tick;
    }
    // Keys not yet taken, due or not.
    std::size_t size() const { return pending_.size() + arrived_.size(); }

private:
    struct TimedKey {
        double tick = 0;
        KeyEvent key{};
    };
    std::deque<TimedKey> pending_;  // by tick
    std::deque<KeyEvent> arrived_;  // in the order they arrived
};

}  // namespace lumiroka
