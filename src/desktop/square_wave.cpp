#include "desktop/square_wave.h"

#include <cmath>

#include "platform/platform.h"

namespace lumiroka::desktop {

double SquareWaveSynth::exactSamples(std::int64_t durationThirtySeconds) {
    return static_cast<double>(durationThirtySeconds) * kSampleRateHz / (32.0 * kTicksPerSecond);
}

void SquareWaveSynth::append(int hz, std::int64_t durationThirtySeconds) {
    if (durationThirtySeconds <= 0) return;
    const double exact = exactSamples(durationThirtySeconds) + carrySamples_;
    const auto samples = static_cast<std::int64_t>(std::floor(exact + 0.5));
    carrySamples_ = exact - static_cast<double>(samples);
    if (samples > 0) tones_.push_back(Tone{hz, samples});
}

void SquareWaveSynth::startNextTone() {
    hz_ = tones_.front().hz;
    remaining_ = tones_.front().samples;
    tones_.pop_front();
}

std::int16_t SquareWaveSynth::pausedSample() {
    // The wave fades out as it goes on; the tone's own time stands still.
    if (gain_ == 0) return 0;
    --gain_;
    const int level = phase_ < 0.5 ? kAmplitude : -kAmplitude;
    phase_ += static_cast<double>(hz_) / kSampleRateHz;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return static_cast<std::int16_t>(level * gain_ / kRampSamples);
}

void SquareWaveSynth::render(std::int16_t* out, int count) {
    for (int i = 0; i < count; ++i) {
        if (paused_) {
            out[i] = pausedSample();
            continue;
        }
        if (remaining_ == 0 && !tones_.empty()) startNextTone();
        const bool sounding = remaining_ > 0 && audible(hz_);
        // The last samples before silence fade out; a tone that is followed
        // by another keeps full level, and its wave goes on without a seam.
        const bool soundFollows = !tones_.empty() && audible(tones_.front().hz);
        const bool fadingOut = sounding && remaining_ <= kRampSamples && !soundFollows;
        if (sounding && !fadingOut) {
            if (gain_ < kRampSamples) ++gain_;
        } else if (gain_ > 0) {
            --gain_;
        }
        const int level = phase_ < 0.5 ? kAmplitude : -kAmplitude;
        out[i] = static_cast<std::int16_t>(level * gain_ / kRampSamples);
        if (sounding) {
            phase_ += static_cast<double>(hz_) / kSampleRateHz;
            if (phase_ >= 1.0) phase_ -= 1.0;
        } else if (gain_ == 0) {
            // Every sound after a silence starts the same way.
            phase_ = 0;
        }
        if (remaining_ > 0) --remaining_;
    }
}

}  // namespace lumiroka::desktop
