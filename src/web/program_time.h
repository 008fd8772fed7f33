// The program's own time line on a page that runs on the real clock.
//
// The program sees time move only in its waits and key polls, exactly as in
// lumiroka-render: a typed key carries the tick at which it joins the time
// line, the program gets it when its own time reaches that tick, a wait ends
// at its target tick (however late the browser woke it) unless a key falls
// due before, and an empty key poll moves time on by lumiroka-render's poll
// step. Drawing takes no program time. So the keys with their ticks replay
// in lumiroka-render to the same pictures and tones at the same ticks, on a
// fast machine or a busy one.
//
// The real clock only holds the program back: program time never runs ahead
// of it, and a wait still waits until the real clock reaches its target.
// When the program falls behind (it drew for longer than a tick), the real
// clock is ahead, waits whose target has passed end at once, and program
// time catches up at the next wait that lies in the future.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "platform/backend.h"

namespace lumiroka::web {

// The page's clock, in ticks since the run started (standing still while the
// page's Pause holds it). Never decreases.
class RealClock {
public:
    virtual ~RealClock() = default;
    virtual double ticks() = 0;
    // Gives the browser its turn and returns when ticks() >= untilTick, when
    // a key was typed, or earlier; callers look again. With an infinite
    // `untilTick` only a key (or the end of a pause) ends it.
    virtual void wait(double untilTick) = 0;
};

class ProgramTime {
public:
    // Typed keys join the time line on this grid: ticks that are exact in
    // binary and in a script's decimal "wait" steps, so that a replay adds
    // them up to the very same ticks.
    static constexpr double kKeyTickGrid = 1.0 / 1024;
    // Keys typed and not yet taken by the program, at most (as many as fit
    // in a few seconds of a held-down key).
    static constexpr std::size_t kMaxWaitingKeys = 256;

    explicit ProgramTime(RealClock& clock) : clock_(clock) {}

    // A key of a deep link: pressed at `tick` of the time line.
    void addKey(double tick, KeyEvent key);
    // A key typed now, when the real clock shows `realTick`: its tick on the
    // time line, or nothing when too many keys wait (the key is dropped, as
    // a full keyboard buffer drops it).
    std::optional<double> type(KeyEvent key, double realTick);
    // A key typed while the page is paused: it waits outside the time line
    // until release(). False when too many keys wait.
    bool hold(KeyEvent key);
    // The held keys join the time line, all at one tick, which is returned.
    double release(double realTick);
    // A moment on the time line for something done on the page now, as a
    // key typed now would join it; every key typed later joins after it.
    double mark(double realTick);

    // The program's time. Looking at it counts as the program doing
    // something between two key polls.
    double now() {
        observed_ = true;
        return now_;
    }
    // The program showed a picture or queued a tone.
    void observe() { observed_ = true; }

    // The backend's waitUntil, idlePoll and nextKey.
    void waitUntil(double untilTick);
    void idlePoll();
    std::optional<KeyEvent> nextKey();

private:
    struct TimedKey {
        double tick = 0;
        KeyEvent key{};
    };
    std::size_t waitingKeys() const { return future_.size() + arrived_.size() + held_.size(); }
    // The first grid tick after the program's time and not before `realTick`.
    double joinTick(double realTick) const;
    void insert(double tick, KeyEvent key);
    void deliverDueKeys();
    // Where a wait for `untilTick` ends: there, or at an earlier key.
    double waitTarget(double untilTick) const;
    // Waits until the real clock reaches `target` (at least one turn of the
    // browser) and moves program time there.
    void reach(double target);
    // The tick a bare poll loop reaches: the first of its poll steps at or
    // after `keyTick`, added step by step as the loop adds them.
    double pollStepReaching(double keyTick) const;

    RealClock& clock_;
    double now_ = 0;
    std::deque<TimedKey> future_;    // on the time line, not yet due, by tick
    std::deque<KeyEvent> arrived_;   // due, not yet taken
    std::deque<KeyEvent> held_;      // typed during a pause
    double marked_ = -1;             // the last mark; later keys join after it
    // Whether the program looked at the clock, took a key, showed a picture,
    // queued a tone or waited since the last empty poll.
    bool observed_ = true;
};

}  // namespace lumiroka::web
