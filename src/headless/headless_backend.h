// A backend without a window: a virtual clock that moves only when the program
// waits, keys injected at given ticks, tones recorded in virtual time and
// snapshots of the canvas. Nothing here reads the wall clock, so the same key
// script always gives the same run.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "script/program_time.h"

namespace lumiroka {

// Thrown by the headless clock when the run reaches its end tick.
struct RunFinished {};

struct ToneRecord {
    double startTick = 0;
    int hz = 0;
    double ticks = 0;
};

// A scripted event for the backend's feed: a key, or a snapshot when `take`
// is set.
struct FeedEvent {
    double tick = 0;
    KeyEvent key{};
    std::function<void(const FrameView&)> take;
};

// Hands out the next scripted event in tick order; false when there is none.
using EventFeed = std::function<bool(FeedEvent&)>;

class HeadlessBackend : public Backend, private TimeSource {
public:
    // A key pressed at `tick` (keys of one tick arrive in the order added).
    void addKey(double tick, KeyEvent key);
    // `take` is called with the canvas as it stands when virtual time moves
    // past `tick` (or when the run ends before).
    void addSnapshot(double tick, std::function<void(const FrameView&)> take);
    // Keys and snapshots pulled from `feed` only as virtual time reaches
    // them, so a long script is never held as events all at once. They mix
    // with those added one by one as if added up front.
    void setEventFeed(EventFeed feed);
    // Tones go to `sink` as they are queued instead of being kept for
    // tones().
    void setToneSink(std::function<void(const ToneRecord&)> sink) { toneSink_ = std::move(sink); }
    // The run stops (RunFinished) when virtual time would pass `tick`.
    void setEndTick(double tick) { endTick_ = tick; }
    // Writes any snapshot still due with the last presented canvas.
    void flushSnapshots();
    // `watch` sees every presented canvas with the virtual time it was
    // presented at (for animations).
    void setPresentWatcher(std::function<void(const FrameView&, double tick)> watch) { watch_ = std::move(watch); }

    const std::vector<ToneRecord>& tones() const { return tones_; }
    // The canvas as last presented.
    const FrameView& lastFrame() const { return frame_; }
    int presentCount() const { return presents_; }

    double nowTicks() override { return time_.now(); }
    void waitUntil(double untilTick) override;
    void idlePoll() override;
    int pumpEvents() override;
    std::optional<KeyEvent> nextKey() override;
    void present(const FrameView& frame) override;
    void queueTone(int hz, double startTick, double ticks) override;

private:
    struct Snapshot {
        double tick;
        std::function<void(const FrameView&)> take;
    };
    // The virtual clock under the time line: it never holds the program
    // back; waiting reads the feed, moving on takes the snapshots due.
    double ticks() override;
    void wait(double untilTick) override;
    void moving(double tick) override;
    double barePollLimit(double from) override;

    void takeShotsBefore(double tick, bool inclusive);
    // Moves the feed's events up to `tick` into the queues; with
    // `toFirstKey` it stops after the first key. True when it moved a key.
    bool pullFeed(double tick, bool toFirstKey = false);

    double endTick_ = 1e6;  // a run that never ends by itself stops here
    ProgramTime time_{*this};
    std::deque<Snapshot> snapshots_;  // by tick
    std::vector<ToneRecord> tones_;
    std::function<void(const ToneRecord&)> toneSink_;
    EventFeed feed_;
    FeedEvent peeked_;  // the feed's next event, when havePeek_
    bool havePeek_ = false;
    FrameView frame_{};
    int presents_ = 0;
    std::function<void(const FrameView&, double)> watch_;
};

}  // namespace lumiroka
