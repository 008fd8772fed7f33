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

#include "desktop/presenter.h"
#include "desktop/square_wave.h"
#include "desktop/window_options.h"
#include "platform/backend.h"

namespace lumiroka::desktop {

class SdlBackend : public Backend {
public:
    using Clock = std::chrono::steady_clock;

    // Opens the window (hidden until the renderer is chosen, then shown) and
    // the audio device. Returns nothing and sets `error` to one line for the
    // user when there is no display. Without an audio device the program runs
    // silently; `warning` then says so in one line, and in one more line when
    // the scale asked for did not fit the screen.
    static std::unique_ptr<SdlBackend> open(const std::string& title, std::string& error, std::string& warning,
                                            const WindowOptions& options = {});

    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    double nowTicks() override;
    void waitUntil(double untilTick) override;
    void idlePoll() override;
    void pumpEvents() override;
    std::optional<KeyEvent> nextKey() override;
    void present(const FrameView& frame) override;
    void queueTone(int hz, double startTick, double ticks) override;

    // After the program ended by itself: lets the queued tones play out (a
    // bounded wait). After a window close nothing is played any more.
    void finish();

    // --- for the measurements ----------------------------------------------
    int scale() const { return scale_; }
    SDL_Window* window() const { return window_; }
    const char* presenterName() const { return presenter_->name(); }

private:
    SdlBackend() = default;
    bool openWindow(const std::string& title, const WindowOptions& options, std::string& error,
                    std::string& warning);
    void openAudio(std::string& warning);
    static void audioCallback(void* self, Uint8* stream, int bytes);

    // Takes every event SDL has gathered; `pump` first asks the system for new ones.
    void drainEvents(bool pump);
    void handle(const SDL_Event& event);
    void toggleFullScreen();
    void throwIfClosed() const {
        if (closed_) throw ProgramEnd{};
    }
    Clock::time_point timeOfTick(double tick) const;

    SDL_Window* window_ = nullptr;
    std::unique_ptr<Presenter> presenter_;
    int scale_ = 1;

    Clock::time_point start_ = Clock::now();
    Clock::time_point nextPump_{};
    static constexpr int kPumpCallsPerClockLook = 64;
    int pumpCallsLeft_ = 0;
    // Consecutive empty key polls that came in a tight loop, and when the
    // last one returned.
    int idleStreak_ = 0;
    Clock::time_point lastIdleEnd_{};

    std::deque<KeyEvent> keys_;
    bool closed_ = false;

    SDL_AudioDeviceID audio_ = 0;
    std::mutex synthMutex_;
    SquareWaveSynth synth_;  // guarded by synthMutex_
};

}  // namespace lumiroka::desktop
