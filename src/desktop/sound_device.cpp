#include "desktop/sound_device.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "desktop/quiet_stderr.h"

namespace lumiroka::desktop {

namespace {

using namespace std::chrono_literals;

constexpr int kAudioBufferSamples = 1024;
// How long the audio device stays open after the last tone has played out.
constexpr auto kSilenceBeforeClose = 1s;

}  // namespace

SoundDevice::~SoundDevice() {
    if (closer_.joinable()) closer_.join();
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
}

void SoundDevice::callback(void* self, Uint8* stream, int bytes) {
    auto* d = static_cast<SoundDevice*>(self);
    std::lock_guard lock(d->synthMutex_);
    d->synth_.render(reinterpret_cast<std::int16_t*>(stream), bytes / 2);
}

void SoundDevice::start() {
    if (!pending_) return;
    pending_ = false;
    tried_ = true;
    {
        QuietStderr quiet;
        available_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && openDevice();
    }
    if (!available_)
        std::fprintf(stderr, "lumiroka: no sound device (%s); the program runs without sound\n", sdlError().c_str());
}

bool SoundDevice::openDevice() {
    // A closing still under way ends first.
    if (closer_.joinable()) closer_.join();
    SDL_AudioSpec want{};
    want.freq = SquareWaveSynth::kSampleRateHz;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kAudioBufferSamples;
    want.callback = &SoundDevice::callback;
    want.userdata = this;
    // SDL converts to whatever the device wants; the callback always gets
    // this format.
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (audio_ == 0) return false;
    silentSince_ = {};
    SDL_PauseAudioDevice(audio_, 0);
    return true;
}

void SoundDevice::setMuted(bool muted) {
    muted_ = muted;
    if (!muted && !tried_) pending_ = true;
}

void SoundDevice::queueTone(int hz, double ticks) {
    if (muted_) return;
    const bool first = pending_;
    start();
    if (!available_) return;
    const auto thirtySeconds = static_cast<std::int64_t>(std::llround(ticks * 32.0));
    {
        std::lock_guard lock(synthMutex_);
        synth_.append(hz, thirtySeconds);
    }
    // The device closed in the silence before: it starts with this tone.
    // The program's timing never waits for it.
    if (audio_ != 0 || first) return;
    bool opened = false;
    {
        QuietStderr quiet;
        opened = openDevice();
    }
    if (!opened) {
        available_ = false;
        std::fprintf(stderr, "lumiroka: the sound device cannot be opened again (%s); the program goes on without sound\n",
                     sdlError().c_str());
    }
}

void SoundDevice::closeWhenSilent(Clock::time_point now) {
    if (audio_ == 0) return;
    {
        std::lock_guard lock(synthMutex_);
        if (!synth_.idle()) {
            silentSince_ = {};
            return;
        }
    }
    if (silentSince_ == Clock::time_point{}) {
        silentSince_ = now;
    } else if (now - silentSince_ >= kSilenceBeforeClose) {
        if (closer_.joinable()) closer_.join();
        closer_ = std::thread([device = audio_] { SDL_CloseAudioDevice(device); });
        audio_ = 0;
    }
}

void SoundDevice::setPaused(bool paused) {
    std::lock_guard lock(synthMutex_);
    synth_.setPaused(paused);
}

void SoundDevice::playOut(const std::function<bool()>& keepWaiting) {
    if (audio_ == 0) return;
    // The program has waited for its tones on the steady clock; the device
    // may lag behind that a little.
    const auto giveUp = Clock::now() + 2s;
    for (;;) {
        {
            std::lock_guard lock(synthMutex_);
            if (synth_.idle()) break;
        }
        if (!keepWaiting() || Clock::now() > giveUp) return;
        std::this_thread::sleep_for(2ms);
    }
    // What the synthesizer rendered last is still in the device's buffers.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kAudioBufferSamples * 1000 / SquareWaveSynth::kSampleRateHz + 20));
}

}  // namespace lumiroka::desktop
