#include "headless/headless_backend.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumiroka {

void HeadlessBackend::addKey(double tick, KeyEvent key) { time_.addKey(tick, key); }

void HeadlessBackend::addSnapshot(double tick, std::function<void(const FrameView&)> take) {
    const auto at = std::upper_bound(snapshots_.begin(), snapshots_.end(), tick,
                                     [](double t, const Snapshot& s) { return t < s.tick; });
    snapshots_.insert(at, Snapshot{tick, std::move(take)});
}

void HeadlessBackend::setEventFeed(EventFeed feed) {
    feed_ = std::move(feed);
    havePeek_ = false;
    pullFeed(time_.now());
}

bool HeadlessBackend::pullFeed(double tick, bool toFirstKey) {
    bool movedKey = false;
    while (feed_) {
        if (!havePeek_) {
            if (!feed_(peeked_)) {
                feed_ = nullptr;
                break;
            }
            havePeek_ = true;
        }
        if (peeked_.tick > tick) break;
        havePeek_ = false;
        if (peeked_.take) {
            addSnapshot(peeked_.tick, std::move(peeked_.take));
            peeked_.take = nullptr;
        } else {
            addKey(peeked_.tick, peeked_.key);
            movedKey = true;
            if (toFirstKey) break;
        }
    }
    return movedKey;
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
    for (FeedEvent e; feed_;) {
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

double HeadlessBackend::ticks() { return std::numeric_limits<double>::infinity(); }

void HeadlessBackend::wait(double untilTick) {
    // A key of the feed before `untilTick` ends the wait at its tick.
    pullFeed(untilTick, true);
}

// A bare poll loop cannot notice anything until a key arrives, a snapshot is
// due, the run ends or a tick boundary passes: it stops before the next tick
// boundary, and at its last step not after a snapshot or the end.
double HeadlessBackend::barePollLimit(double from) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double boundary = std::floor(from) + 1;
    pullFeed(boundary);
    const double shotTick = snapshots_.empty() ? kInfinity : snapshots_.front().tick;
    return std::min({boundary, std::nextafter(endTick_, kInfinity), std::nextafter(shotTick, kInfinity)});
}

void HeadlessBackend::moving(double tick) {
    if (tick > endTick_) {
        pullFeed(endTick_);
        // Everything the program drew up to the end tick is on the canvas.
        takeShotsBefore(endTick_, true);
        time_.endAt(endTick_);
        throw RunFinished{};
    }
    pullFeed(tick);
    // A snapshot due before the new time sees the canvas as it is now:
    // nothing is drawn while the program waits.
    takeShotsBefore(tick, false);
}

void HeadlessBackend::waitUntil(double untilTick) { time_.waitUntil(untilTick); }

void HeadlessBackend::idlePoll() { time_.idlePoll(); }

int HeadlessBackend::pumpEvents() {
    time_.deliver();
    // Keys fall due only as the clock moves, in the program's waits, and the
    // program asks after every wait.
    return kPumpIntervalOwnCalls;
}

std::optional<KeyEvent> HeadlessBackend::nextKey() { return time_.nextKey(); }

void HeadlessBackend::present(const FrameView& frame) {
    time_.observe();
    frame_ = frame;
    ++presents_;
    if (watch_) watch_(frame, time_.now());
}

void HeadlessBackend::queueTone(int hz, double startTick, double ticks) {
    time_.observe();
    const ToneRecord tone{startTick, hz, ticks};
    if (toneSink_)
        toneSink_(tone);
    else
        tones_.push_back(tone);
}

}  // namespace lumiroka
