// The desktop backend: a window that shows the canvas at a whole-number
// scale, the keyboard, the tick clock on the steady clock, and the tone queue
// played as square waves through the audio device.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "desktop/capture.h"
#include "desktop/presenter.h"
#include "desktop/program_clock.h"
#include "desktop/square_wave.h"
#include "desktop/window_options.h"
#include "platform/backend.h"

namespace lumiroka::desktop {

class SdlBackend : public Backend {
public:
    using Clock = std::chrono::steady_clock;

    // Opens the window (hidden until the renderer is chosen, then shown).
    // Returns nothing and sets `error` to one line for the user when there is
    // no display; `warning` says in one line when the scale asked for did not
    // fit the screen. The audio device opens once the first picture is shown
    // (or with an earlier tone): without one the program runs silently, and
    // one line on stderr says so.
    static std::unique_ptr<SdlBackend> open(const std::string& title, std::string& error, std::string& warning,
                                            const WindowOptions& options = {});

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

    // After the program ended (by itself or by a window close): writes a
    // running recording, then, after the program's own end, lets the queued
    // tones play out (a bounded wait).
    void finish();

    // The window's title now: the program's, and what happens ("angehalten",
    // "Aufnahme läuft", the last message about a file).
    std::string title() const;

    // --- for the measurements ----------------------------------------------
    int scale() const { return scale_; }
    SDL_Window* window() const { return window_; }
    const char* presenterName() const { return presenter_->name(); }

private:
    SdlBackend() = default;
    bool openWindow(const std::string& title, const WindowOptions& options, std::string& error,
                    std::string& warning);
    // Opens the audio device for the first time, unless it was tried before.
    void startSound();
    static void audioCallback(void* self, Uint8* stream, int bytes);

    // Takes every event SDL has gathered; `pump` first asks the system for new ones.
    void drainEvents(bool pump);
    // Sleeps until `until` or until the display server sends something,
    // whichever comes first: one wake-up either way. Call right after a pump.
    void waitForEvents(Clock::time_point until);
    // Opens the audio device and starts it; false when that fails.
    bool openAudioDevice();
    // Closes the device after a second of silence: even paused, an open
    // device keeps SDL's audio thread waking about 50 times a second.
    void closeAudioWhenSilent(Clock::time_point now);
    void handle(const SDL_Event& event);
    void toggleFullScreen();
    void throwIfClosed() const {
        if (closed_) throw ProgramEnd{};
    }
    Clock::time_point timeOfTick(double tick) const;

    // Window keys of time control and capture (see window_keys.cpp).
    void togglePause();
    void step();
    // Saves pictures and starts or stops recordings asked for since the last
    // wait point: there the canvas is exactly the picture the window shows.
    void serveCaptureRequests();
    // While paused: one look at the window's events, then up to a short wait.
    void waitWhilePaused();
    void showMessage(std::string message);
    void updateTitle();
    bool keyForProgram() const { return !keys_.empty() && !clock_.paused(); }
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Presenter> presenter_;
    int scale_ = 1;

    ProgramClock clock_;
    Clock::time_point nextPump_{};
    static constexpr int kOperationsPerClockLook = 64;
    // Consecutive empty key polls that came in a tight loop, and when the
    // last one returned.
    int idleStreak_ = 0;
    Clock::time_point lastIdleEnd_{};

    // Keys typed while paused wait here too, in order.
    std::deque<KeyEvent> keys_;
    bool closed_ = false;

    std::string programTitle_;
    std::string message_;  // about the last picture or recording
    Clock::time_point messageUntil_{};
    std::string shownTitle_;
    Capture capture_;
    FrameView shown_{};  // the canvas as last presented
    bool savePictureAsked_ = false;
    bool toggleRecordingAsked_ = false;
    // Single steps taken while paused, and how many a key-poll loop has seen.
    unsigned steps_ = 0;
    unsigned stepsSeen_ = 0;

    // The display connection (an X11 Display) and its socket on X11, else
    // nullptr and -1.
    void* eventDisplay_ = nullptr;
    int eventFd_ = -1;

    // Whether the audio device is still to be tried (not muted, nothing shown
    // yet), and whether it opened then; the device itself is open (audio_ !=
    // 0) only while tones play and for a while after.
    bool soundPending_ = false;
    bool soundAvailable_ = false;
    SDL_AudioDeviceID audio_ = 0;
    Clock::time_point silentSince_{};  // when the synthesizer fell silent; {} while it plays
    // Closes the device: closing waits for SDL's audio thread to end its
    // current buffer (tens of milliseconds), which the program must not.
    std::thread audioCloser_;
    std::mutex synthMutex_;
    SquareWaveSynth synth_;  // guarded by synthMutex_
};

}  // namespace lumiroka::desktop
