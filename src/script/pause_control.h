// The user's hold on the program's time, for every backend that runs on a
// real clock: Pause stops the program's clock and starts it again from where
// it stopped; while it is stopped, a step lets it on until the picture next
// changes (at most a second of program time, for screens that wait without
// changing), or by exactly one tick. The program, waiting inside its
// operations, cannot tell a pause from a slow machine.
//
// Times come in two kinds of ticks: the real clock's (the backend's clock
// since it started, never stopped) and the program's (what the program sees).
#pragma once

namespace lumiroka {

class PauseControl {
public:
    // A step to the next picture ends after this many program ticks at the
    // latest (a second).
    static double stepLimitTicks();
    // A wake-up later than this many ticks (a second) is a gap, not a slow
    // machine.
    static double gapTicks();

    // Program tick 0 is real tick `real`; the clock runs.
    void start(double real);
    // The program's time when the real clock shows `real`. While paused, the
    // time it stopped at plus the steps since. Never decreases.
    double ticksAt(double real) const;
    // The real tick at which, running on, the program's clock reaches
    // `tick`; while paused, infinity (a stopped clock reaches nothing beyond
    // its time) or, for a tick it has reached, minus infinity.
    double realOfTick(double tick) const;
    bool paused() const { return paused_; }

    // Stops or restarts the clock; returns whether it is stopped now.
    bool togglePause(double real);
    void pause(double real);
    void resume(double real);
    // While stopped: one tick on.
    void step();
    // One tick on: a running clock stops instead, where it is.
    void stepOneTick(double real);
    // On until pictureChanged() (or a second of program time). A running
    // clock stops first: the program pauses at its next picture.
    void stepToNextPicture(double real);
    bool seeking() const { return seeking_; }
    // A program waiting for `tick` while stopped and seeking: the clock moves
    // there at once, or as far as the seeking may go. True when it is there.
    bool seekTo(double tick);
    // The shown picture changed: the seeking ends where the clock is now.
    void pictureChanged() { seeking_ = false; }
    // Whether a step came since the last call: a program's key-poll loop
    // looks at its clock once more after each.
    bool takeStep();

    // The program waited for `tick`, and the real clock shows `real`: when
    // that is more than gapTicks() late, the clock goes on from `tick` (or
    // from `seen`, a later time it was read at), so that the program does
    // not race through the missed time.
    void skipGap(double real, double tick, double seen);

private:
    double offset_ = 0;        // real minus program ticks while running
    double stoppedTicks_ = 0;  // the program's time while paused
    bool paused_ = false;
    // Steps taken while paused, and how many a key-poll loop has seen.
    unsigned steps_ = 0;
    unsigned stepsSeen_ = 0;
    bool seeking_ = false;
    double seekLimit_ = 0;
};

}  // namespace lumiroka
