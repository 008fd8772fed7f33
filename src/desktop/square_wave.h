// The sound of the tone queue: square waves rendered into 16-bit mono
// samples, one tone after the other with no gap. Knows nothing of audio
// devices, so its samples can be checked exactly.
#pragma once

#include <cstdint>
#include <deque>

namespace lumiroka::desktop {

class SquareWaveSynth {
public:
    static constexpr int kSampleRateHz = 48000;
    // Peak level: about a fifth of full scale, a moderate volume for square waves.
    static constexpr std::int16_t kAmplitude = 6000;
    // Sound starts and stops with a linear ramp of this many samples (1 ms),
    // so that it does not click.
    static constexpr int kRampSamples = 48;

    // Appends a tone of `hz` lasting `durationThirtySeconds` thirty-seconds of
    // a tick. Frequencies outside 1..20000 Hz are rests.
    void append(int hz, std::int64_t durationThirtySeconds);

    // Writes the next `count` samples. Silence (0) when nothing is queued.
    void render(std::int16_t* out, int count);

    // While paused the sound fades out and nothing is played: the tone that
    // was playing and the queue wait, and go on where they stopped.
    void setPaused(bool paused) { paused_ = paused; }

    // True when every queued tone has been rendered and the sound has faded out.
    bool idle() const { return tones_.empty() && remaining_ == 0 && gain_ == 0; }
    bool paused() const { return paused_; }

    // The exact (fractional) number of samples of a duration in
    // thirty-seconds of a tick.
    static double exactSamples(std::int64_t durationThirtySeconds);

private:
    struct Tone {
        int hz = 0;
        std::int64_t samples = 0;
    };
    bool audible(int hz) const { return hz >= 1 && hz <= 20000; }
    void startNextTone();
    std::int16_t pausedSample();

    std::deque<Tone> tones_;  // queued, not yet started
    // The rounding remainder of the tone lengths so far, carried to the next
    // tone so that lengths never drift.
    double carrySamples_ = 0;
    int hz_ = 0;               // the tone being rendered
    std::int64_t remaining_ = 0;
    double phase_ = 0;         // in periods, 0..1
    int gain_ = 0;             // 0..kRampSamples
    bool paused_ = false;
};

}  // namespace lumiroka::desktop
