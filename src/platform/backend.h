// The seam between the portable program and the machine it runs on. A backend
// supplies only time, key events, presentation of the canvas and tone output;
// everything else (drawing, text, the key buffer, traps, the tone queue's
// timing) is portable code on top of it, identical for every backend.
#pragma once

#include <cstdint>
#include <optional>

namespace lumiroka {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// A key as the program sees it: the display code of its character
// (platform/cp437.h), or code 0 and the PC scan code for keys without a
// character (F1 59, cursor down 80, ...).
struct KeyEvent {
    std::uint16_t code = 0;
    std::uint8_t scan = 0;
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// A read-only view of the canvas for presentation: one colour index 0..15 per
// pixel, row by row from the top, and the 6-bit background colour value that
// index 0 shows.
struct FrameView {
    const std::uint8_t* indices = nullptr;
    int background = 0;
    // When set: one flag a row, nonzero for every row written since the
    // last present (rows not flagged are as the last present showed them).
    const std::uint8_t* changedRows = nullptr;
};

// Drawing operations between two pumpEvents calls, for a backend whose keys
// can fall due at any moment: every one, as a frame draws each column of its
// waves in one operation.
constexpr int kPumpInterval = 1;
// The same for a backend that gains keys only inside its own calls (its
// waits and polls), which the program follows with nextKey at once: the
// headless run and the page's time line.
constexpr int kPumpIntervalOwnCalls = 1 << 16;

// Program time an empty key poll costs on a time line that moves only in the
// program's waits and polls (the headless run, the page): a poll loop steps
// through the same ticks on both.
constexpr double kIdlePollTicks = 1.0 / 64.0;

class Backend {
public:
    virtual ~Backend() = default;

    // The time since the program started, in ticks of 1/18.2065 s. Never
    // decreases.
    virtual double nowTicks() = 0;

    // Blocks until nowTicks() >= until_tick or a key event is waiting for
    // nextKey(), whichever comes first. May return early for other reasons
    // (a window event); callers loop. Throws ProgramEnd when the user closes
    // the program's window.
    virtual void waitUntil(double until_tick) = 0;

    // A poll of the keyboard that found nothing: lets time move on. On the
    // program's time line (script/program_time.h) it costs a fixed small step
    // of program time, and a loop that notices nothing but a key sleeps until
    // one comes, so a poll loop does not burn a core.
    virtual void idlePoll() = 0;

    // Gathers key events that have arrived and returns how many drawing
    // operations may pass before the program calls again (at least 1). A
    // backend whose keys can fall due between its calls returns
    // kPumpInterval, so a run stops within a column of the key's arrival. A backend that gains
    // keys only inside its own calls (which the program follows with
    // nextKey at once) may ask to be called far less often.
    virtual int pumpEvents() = 0;

    // The oldest key event that has arrived and not been taken, if any.
    virtual std::optional<KeyEvent> nextKey() = 0;

    // Shows the canvas. Called at wait points when the canvas has changed.
    virtual void present(const FrameView& frame) = 0;

    // Plays a square-wave tone of `hz` for `ticks`, starting at `start_tick`
    // (which is never before the end of the previous tone). The program keeps
    // the timing itself; a backend without sound may ignore this.
    virtual void queueTone(int hz, double start_tick, double ticks) = 0;
};

// Thrown when the program ends: by endProgram, and by a backend when its
// window is closed. Caught where the program was started.
struct ProgramEnd {};

}  // namespace lumiroka
