// The tone queue played as square waves through the audio device. The
// device opens with the first tone queued (opening can take longer than the
// whole start-up before it, so a picture is never kept waiting for it), closes
// after a second of silence and opens again with the next tone. Without a
// device the program runs silently, and one line on stderr says so; the
// program's timing never depends on the device.
#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "desktop/square_wave.h"

namespace lumiroka::desktop {

class SoundDevice {
public:
    using Clock = std::chrono::steady_clock;

    // `mute`: no device is ever opened.
    explicit SoundDevice(bool mute) : pending_(!mute), muted_(mute) {}
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Appends a tone of `hz` lasting `ticks`; the tones play back to back.
    void queueTone(int hz, double ticks);
    // Closes the device after a second of silence: even paused, an open
    // device keeps SDL's audio thread waking about 50 times a second.
    void closeWhenSilent(Clock::time_point now);
    // A paused program's tone fades out and goes on where it stopped.
    void setPaused(bool paused);
    // Silent: no tone is played (the program keeps its timing). Heard
    // again after a start with `mute`, the device opens with the next tone.
    void setMuted(bool muted);
    bool deviceOpen() const { return audio_ != 0; }

    // Lets the queued tones play out (a bounded wait); `keepWaiting` is asked
    // every few milliseconds and ends the wait when it says no.
    void playOut(const std::function<bool()>& keepWaiting);

private:
    static void callback(void* self, Uint8* stream, int bytes);
    // Opens the audio device for the first time, unless it was tried before.
    void start();
    // Opens the audio device and starts it; false when that fails.
    bool openDevice();

    // Whether the device is still to be tried, and whether it opened then;
    // the device itself is open (audio_ != 0) only while tones play and for a
    // while after.
    bool pending_ = false;
    bool muted_ = false;
    bool tried_ = false;  // the device was opened once (or that failed)
    bool available_ = false;
    SDL_AudioDeviceID audio_ = 0;
    Clock::time_point silentSince_{};  // when the synthesizer fell silent; {} while it plays
    // Closes the device: closing waits for SDL's audio thread to end its
    // current buffer (tens of milliseconds), which the program must not.
    std::thread closer_;
    std::mutex synthMutex_;
    SquareWaveSynth synth_;  // guarded by synthMutex_
};

}  // namespace lumiroka::desktop
