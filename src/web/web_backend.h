// The browser backend: the page's keys on the program's own time line (see
// script/program_time.h) over the tick clock on performance.now, the canvas
// element (page_view.h) and Web Audio tones. The JS half (page/program.mjs) owns
// the timers and the browser objects; this half keeps the time line with its
// keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/changed_box.h"
#include "script/script.h"
#include "script/program_time.h"
#include "web/recording.h"

namespace lumiroka::web {

// Thrown out of a wait when the page starts the program again.
struct RestartRun {};

class WebBackend : public Backend {
public:
    // `link` holds the keys of a deep link, pressed at their ticks from the
    // start of the run, as a headless run presses a script's keys.
    explicit WebBackend(const Script& link);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    double nowTicks() override;
    void waitUntil(double untilTick) override;
    void idlePoll() override;
    int pumpEvents() override;
    std::optional<KeyEvent> nextKey() override;
    void present(const FrameView& frame) override;
    void queueTone(int hz, double startTick, double ticks) override;

    // A key typed on the page, named by its lumiroka-render token: kJoined
    // (the page's record is told its tick), kHeld while paused, kNotTaken
    // when the program has no such key (the browser then keeps it), kDropped
    // when too many keys wait.
    static constexpr int kJoined = 0;
    static constexpr int kHeld = 1;
    static constexpr int kNotTaken = -1;
    static constexpr int kDropped = -2;
    int type(std::string_view token);

    // The page's Pause, Schritt (to the next picture) and Shift+Schritt (one
    // tick), as the program's time line holds them (program_time.h); the
    // page is told whether the program is paused now.
    void togglePause();
    void stepToNextPicture();
    void stepOneTick();
    // The clock the program's waits stand on (paused, stepped), for the
    // page's records and tones.
    double clockTicks() { return time_.clock(); }

    // The page's Aufnahme: starts a recording or asks the running one to
    // stop; returns the tick on the program's time line where it starts or
    // ends, or kNotTaken while the last one is still being finished.
    double toggleRecording();

    // The backend of the run in progress, for the page's key handler.
    static WebBackend* active() { return active_; }

    // The page asks for the program to start again (its link changed): the
    // next wait throws RestartRun.
    void requestRestart();

private:
    // The page's real clock and timer in page/program.mjs.
    struct PageClock : TimeSource {
        bool restartRequested = false;
        double ticks() override;
        void wait(double untilTick) override;
        bool skipsGaps() const override { return true; }
        void keyJoined(double tick, KeyEvent key) override;
        PageRecording* recording = nullptr;  // told of every wait
        const ProgramTime* time = nullptr;
    };
    // Tells the page whether the program is paused, and wakes the wait in
    // progress, after a change of the user's hold.
    void holdChanged();
    // The page's recorder in page/recording.mjs.
    struct PageRecorder : RecordingOutput {
        void starts(double fromTick, double untilTick) override;
        void picture(const FrameView& frame, double tick) override;
        void ends(double tick) override;
    };

    static WebBackend* active_;
    PageRecorder recorder_;
    PageRecording recording_{recorder_};
    PageClock clock_;
    ProgramTime time_{clock_};
};

}  // namespace lumiroka::web
