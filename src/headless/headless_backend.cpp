#include "headless/headless_backend.h"

#include <algorithm>
#include <cmath>

namespace lumiroka {

void HeadlessBackend::addKey(double tick, KeyEvent key) {
    const auto at = std::upper_bound(script_.begin(), script_.end(), tick,
                                     [](double t, const TimedKey& k) { return t < k.tick; });
    script_.insert(at, TimedKey{tick, key});
}

void HeadlessBackend::addSnapshot(double tick, std::function<void(const FrameView&)> take) {
    const auto at = std::upper_bound(snapshots_.begin(), snapshots_.end(), tick,
                                     [](double t, const Snapshot& s) { return t < s.tick; });
    snapshots_.insert(at, Snapshot{tick, std::move(take)});
}

void HeadlessBackend::setEventFeed(EventFeed feed) {
    feed_ = std::move(feed);
    havePeek_ = false;
    pullFeed(now_);
}

void HeadlessBackend::pullFeed(double tick, bool toFirstKey) {
    while (feed_) {
        if (!havePeek_) {
            if (!feed_(peeked_)) {
                feed_ = nullptr;
                return;
            }
            havePeek_ = true;
        }
        if (peeked_.tick > tick) return;
        havePeek_ = false;
        if (peeked_.take) {
            addSnapshot(peeked_.tick, std::move(peeked_.take));
            peeked_.take = nullptr;
        } else {
            addKey(peeked_.tick, peeked_.key);
            if (toFirstKey) return;
        }
    }
}

void HeadlessBackend::takeShotsBefore(double tick, bool inclusive) {
    while (!snapshots_.empty() && (snapshots_.front().tick < tick || (inclusive && snapshots_.front().tick <= tick))) {
        auto shot = std::move(snapshots_.front());
        snapshots_.pop_front();
        shot.take(frame_);
    }
}

void HeadlessBackend::flushSnapshots() {
    takeShotsBefore(1e300, true);
    // The rest of the feed: its shots see the last canvas, its keys come too
    // late for the program.
    for (ScriptedEvent e; feed_;) {
        if (havePeek_) {
            e = std::move(peeked_);
            havePeek_ = false;
        } else if (!feed_(e)) {
            feed_ = nullptr;
            break;
        }
        if (e.take) e.take(frame_);
    }
}

void HeadlessBackend::deliverDueKeys() {
    while (!script_.empty() && script_.front().tick <= now_) {
        arrived_.push_back(script_.front().key);
        script_.pop_front();
    }
}

void HeadlessBackend::advanceTo(double target) {
    if (target <= now_) return;
    if (target > endTick_) {
        pullFeed(endTick_);
        // Everything the program drew up to the end tick is on the canvas.
        takeShotsBefore(endTick_, true);
        now_ = std::max(now_, endTick_);
        throw RunFinished{};
    }
    pullFeed(target);
    // A snapshot due before the new time sees the canvas as it is now:
    // nothing is drawn while the program waits.
    takeShotsBefore(target, false);
    now_ = target;
    deliverDueKeys();
}

void HeadlessBackend::waitUntil(double untilTick) {
    observed_ = true;
    deliverDueKeys();
    if (!arrived_.empty()) return;
    pullFeed(untilTick, true);
    double target = untilTick;
    if (!script_.empty()) target = std::min(target, script_.front().tick);
    advanceTo(target);
}

void HeadlessBackend::idlePoll() {
    if (!observed_) skipBarePolls();
    observed_ = false;
    advanceTo(now_ + kIdlePollTicks);
}

// Two empty polls with nothing in between but looks for keys that found
// none are a bare poll loop: it cannot notice anything until a key arrives, a snapshot is
// due, the run ends or a tick boundary passes. The clock moves on poll step
// by poll step, exactly as the loop would move it, to the last step before
// any of those; the loop then takes that step itself.
void HeadlessBackend::skipBarePolls() {
    const double boundary = std::floor(now_) + 1;
    pullFeed(boundary);
    const double keyTick = script_.empty() ? boundary : script_.front().tick;
    const double shotTick = snapshots_.empty() ? boundary : snapshots_.front().tick;
    for (;;) {
        const double next = now_ + kIdlePollTicks;
        if (next >= boundary || next > endTick_ || keyTick <= next || shotTick < next) return;
        now_ = next;
    }
}

int HeadlessBackend::pumpEvents() {
    if (!script_.empty() && script_.front().tick <= now_) deliverDueKeys();
    // Keys fall due only as the clock moves, in the program's waits, and the
    // program asks after every wait.
    return kPumpIntervalOwnCalls;
}

std::optional<KeyEvent> HeadlessBackend::nextKey() {
    if (arrived_.empty()) return std::nullopt;
    observed_ = true;
    const KeyEvent k = arrived_.front();
    arrived_.pop_front();
    return k;
}

void HeadlessBackend::present(const FrameView& frame) {
    observed_ = true;
    frame_ = frame;
    ++presents_;
    if (watch_) watch_(frame, now_);
}

void HeadlessBackend::queueTone(int hz, double startTick, double ticks) {
    observed_ = true;
    const ToneRecord tone{startTick, hz, ticks};
    if (toneSink_)
        toneSink_(tone);
    else
        tones_.push_back(tone);
}

}  // namespace lumiroka
