// The program's own time line, one for every backend.
//
// The program sees time move only in its waits and key polls: a key carries
// the tick at which it joins the time line, the program gets it when its own
// time reaches that tick, a wait ends at its target tick (however late the
// clock under it woke) unless a key falls due before, and an empty key poll
// moves time on by kIdlePollTicks. Drawing takes no program time. So the
// same keys at the same ticks give the same pictures and tones at the same
// ticks, on the virtual clock of a headless run or the real clock of a page.
//
// The user's pause and steps hold the clock under it (pause_control.h): keys
// typed during a pause wait off the time line and join it when the pause
// ends.
//
// The clock under it only holds the program back: program time never runs
// ahead of it, and a wait still waits until the clock reaches its target.
// When the program falls behind (it drew for longer than a tick), the clock
// is ahead, waits whose target has passed end at once, and program time
// catches up at the next wait that lies in the future.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>

#include "platform/backend.h"
#include "script/due_keys.h"
#include "script/pause_control.h"

namespace lumiroka {

// What a backend gives the time line: its clock, in ticks since the run
// started. A real clock runs on through a pause: the time line holds the
// program's time over it (pause_control.h).
class TimeSource {
public:
    virtual ~TimeSource() = default;
    // The clock now. Never decreases. A virtual clock that never holds the
    // program back says infinity.
    virtual double ticks() = 0;
    // Returns when ticks() >= untilTick, when a key joined the time line or
    // the user's hold on the time changed (wake-ups the backend passes on),
    // or earlier; callers look again. With an infinite `untilTick` only such
    // a wake-up ends it; with a tick already passed it returns after one
    // turn of the clock (a page handles what waits meanwhile).
    virtual void wait(double untilTick) = 0;
    // Program time is about to move on to `tick`. A headless run takes its
    // snapshots here, or ends (by throwing) when `tick` lies past its end.
    virtual void moving(double /*tick*/) {}
    // A bare poll loop (one that notices nothing but a key) walks on from
    // `from` poll step by poll step, and stops at its last step before a
    // key or before the tick this returns. Infinity (the default): only a
    // key stops it, and the loop sleeps until one joins the time line.
    virtual double barePollLimit(double /*from*/);
    // Whether a wake-up far later than asked is a gap the program skips (a
    // real clock that a browser throttles or a computer that sleeps stops)
    // rather than time it catches up with.
    virtual bool skipsGaps() const { return false; }
    // A typed key joined the time line at `tick` (at once, or when the pause
    // it was typed in ended).
    virtual void keyJoined(double /*tick*/, KeyEvent /*key*/) {}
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

    explicit ProgramTime(TimeSource& source) : source_(source) {}

    // A key of a script or a link: pressed at `tick` of the time line.
    void addKey(double tick, KeyEvent key) { keys_.add(tick, key); }
    // What became of a key typed now.
    enum class Typed {
        Joined,   // it is on the time line (TimeSource::keyJoined has its tick)
        Held,     // paused: it joins when the pause ends
        Dropped,  // too many keys wait (as a full keyboard buffer drops it)
    };
    Typed type(KeyEvent key);
    // A moment on the time line for something done now, as a key typed now
    // would join it; every key typed later joins after it.
    double mark();

    // The clock under the time line, held by the user's pause and moved by
    // the steps: where a wait of the program stands. Never decreases.
    double clock();
    // The program tick the wait in progress waits for; infinity outside a
    // wait.
    double waitingFor() const { return waitingFor_; }

    // The user's hold on the clock (pause_control.h); a backend wakes the
    // wait in progress after each. The end of a pause lets the keys typed
    // during it join the time line.
    bool paused() const { return pause_.paused(); }
    void togglePause();
    // A running clock stops at the program's next picture, a stopped one
    // goes on to it (at most a second).
    void stepToNextPicture();
    // A stopped clock goes one tick on; a running one stops.
    void stepOneTick();
    // The program showed a changed picture: a step to the next one ends.
    void pictureChanged() { pause_.pictureChanged(); }

    // The program's time. Looking at it counts as the program doing
    // something between two key polls.
    double now() {
        observed_ = true;
        return now_;
    }
    // The program showed a picture or queued a tone.
    void observe() { observed_ = true; }
    // The keys due at the program's time arrive (keys added at or before it
    // since it last moved).
    void deliver() { keys_.deliver(now_); }
    // The run ends at `tick`: program time stands there (never before where
    // it is).
    void endAt(double tick);

    // A backend's waitUntil, idlePoll and nextKey.
    void waitUntil(double untilTick);
    void idlePoll();
    std::optional<KeyEvent> nextKey();

private:
    // The first grid tick after the program's time and not before the
    // clock's `at`.
    double joinTick(double at) const;
    // The held keys join the time line.
    void release();
    // Waits on the clock for `target`; a step moves a stopped clock there
    // first, as far as it may go.
    void sleep(double target);
    // Where a wait for `untilTick` ends: there, or at an earlier key.
    double waitTarget(double untilTick) const;
    // Waits until the clock reaches `target` (at least one turn of it) and
    // moves program time there.
    void reach(double target);
    void moveTo(double target);
    // Moves a bare poll loop on to its last step before a key (or a stop of
    // the clock's), step by step as the loop adds them.
    void walkBarePolls();

    TimeSource& source_;
    double now_ = 0;
    DueKeys keys_;        // not yet taken: on the time line, or held during a pause
    double marked_ = -1;  // the last mark; later keys join after it
    PauseControl pause_;  // program ticks of the clock over the source's, which start together
    // The target of the wait in progress (infinity outside a wait), and the
    // latest time clock() gave.
    double waitingFor_ = std::numeric_limits<double>::infinity();
    double clockSeen_ = 0;
    // Whether the program looked at the clock, took a key, showed a picture,
    // queued a tone or waited since the last empty poll.
    bool observed_ = true;
};

}  // namespace lumiroka
