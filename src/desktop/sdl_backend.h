// The desktop backend: the program's window (program_window.h), the keyboard
// and the waits between the program's operations (event_wait.h), the
// program's time line with the user's pause and steps and the keys typed
// meanwhile (script/program_time.h) over the steady clock, the tone queue
// through the audio device (sound_device.h), and pictures and recordings of
// the window (capture_requests.h). This class joins them to the program's
// backend operations and handles the window's events.
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>

#include "desktop/capture_requests.h"
#include "desktop/event_wait.h"
#include "desktop/program_window.h"
#include "desktop/sound_device.h"
#include "desktop/window_options.h"
#include "desktop/window_status.h"
#include "lecture/lecture_backend.h"
#include "platform/backend.h"
#include "platform/wait_place.h"
#include "script/program_time.h"

namespace lumiroka::desktop {

class SdlBackend : public Backend, public LectureWatcher, private TimeSource {
public:
    using Clock = std::chrono::steady_clock;

    // Opens the window; nothing, with `error` set to one line for the user,
    // when there is no display. `warning` says in one line when the scale
    // asked for did not fit the screen. The audio device opens with the
    // first tone.
    // The status and messages of the window are in the language of `texts`.
    static std::unique_ptr<SdlBackend> open(const std::string& title, std::string& error, std::string& warning,
                                            const WindowOptions& options = {},
                                            const Catalogue& texts = GermanCatalogue());

    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    double nowTicks() override;
    void waitUntil(double untilTick) override;
    void idlePoll() override;
    int pumpEvents() override;
    std::optional<KeyEvent> nextKey() override;
    void present(const FrameView& frame) override;
    void queueTone(int hz, double startTick, double ticks) override;

    // The place the program publishes (Platform::place()): the title names
    // the scene shown, the lecture's status where it stands.
    void follow(const WaitPlace& place) { place_ = &place; }

    // A lecture: its blank screen, its status for a while after each press,
    // and Escape leaving full screen.
    void lectureChanged(const Lecture& lecture, const WaitPlace& place) override;
    bool takeEscape() override;

    // After the program ended (by itself or by a window close): writes a
    // running recording, then, after the program's own end, lets the queued
    // tones play out (a bounded wait).
    void finish();

    // The window's title now.
    std::string title() const { return status_.title(); }

    // --- for the measurements ----------------------------------------------
    int scale() const { return window_->scale(); }
    SDL_Window* window() const { return window_->sdlWindow(); }
    const char* presenterName() const { return window_->presenterName(); }

private:
    SdlBackend(std::unique_ptr<ProgramWindow> window, const std::string& title, const WindowOptions& options,
               const Catalogue& texts)
        : window_(std::move(window)), sound_(std::make_unique<SoundDevice>(options.mute)), texts_(texts),
          status_(title, texts), captureScale_(options.captureScale), muted_(options.mute) {}

    // The time line's clock: the steady clock since the window opened; its
    // waits are the window's event waits, which handle the window's events
    // and requests meanwhile.
    double ticks() override;
    void wait(double untilTick) override;
    void keyJoined(double /*tick*/, KeyEvent /*key*/) override { woken_ = true; }
    // When the steady clock shows real tick `tick` (far future for infinity).
    Clock::time_point timeOfReal(double tick) const;

    void drainEvents();
    void waitForEvents(Clock::time_point until);
    void handle(const SDL_Event& event);
    void throwIfClosed() const {
        if (closed_) throw ProgramEnd{};
    }
    void togglePause();
    void stepToNextPicture();
    void stepOneTick();
    // The sound and the status follow a pause or its end, and the wait in
    // progress looks at the clock again.
    void holdChanged();
    void toggleFullScreen();
    void toggleScaleMode();
    void toggleMute();
    // A change of the window's mode, said for a few seconds.
    void sayMode(TextId words);
    // The status over a picture without a margin shows its words for a
    // few seconds from now, then shrinks to its mark.
    void showWords();
    // The scene shown changed: the title says so.
    void followScene();
    // Serves what the window keys asked for since the last wait point, and
    // lets an old message go.
    void serveWindowRequests();
    // Says what became of a picture or recording asked for.
    void showOutcome(const CaptureOutcome& outcome);
    // The title and the status lines as the status is now.
    void updateStatus();
    // When the status next changes by itself (a message goes, a recording's
    // running time moves on); waits end then to show it.
    Clock::time_point nextStatusChange();

    std::unique_ptr<ProgramWindow> window_;
    std::unique_ptr<SoundDevice> sound_;
    EventWait events_;
    Clock::time_point origin_{};  // real tick 0: when the window opened
    ProgramTime time_{*this};
    // A key joined the time line or the user's hold changed since the wait
    // in progress began.
    bool woken_ = false;
    CaptureRequests capture_;
    const Catalogue& texts_;
    WindowStatus status_;
    int captureScale_ = 2;
    bool muted_ = false;
    const WaitPlace* place_ = nullptr;
    int sceneShown_ = -1;
    const Lecture* lecture_ = nullptr;
    std::uint32_t lectureAt_ = 0;  // the place the lecture's lines are for
    // The lecture's status lines (none outside one), and until when the
    // status's words show over a picture without a margin.
    std::vector<std::string> lectureLines_;
    Clock::time_point wordsUntil_{};

    static constexpr int kOperationsPerClockLook = 64;

    bool closed_ = false;
    // Whether the pictures folder was rid of what a killed recording left.
    bool tidied_ = false;
};

}  // namespace lumiroka::desktop
