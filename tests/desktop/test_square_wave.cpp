// The samples of the tone queue's square waves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "desktop/square_wave.h"
#include "platform/platform.h"

namespace lumiroka::desktop {
namespace {

constexpr int kA = SquareWaveSynth::kAmplitude;
constexpr int kRamp = SquareWaveSynth::kRampSamples;

std::int64_t Ticks(double t) { return std::llround(t * 32); }

// Renders sample by sample until everything queued has played.
std::vector<std::int16_t> RenderAll(SquareWaveSynth& s) {
    std::vector<std::int16_t> out;
    while (!s.idle()) {
        std::int16_t v;
        s.render(&v, 1);
        out.push_back(v);
        if (out.size() > 10'000'000) break;
    }
    return out;
}

int SignChanges(const std::vector<std::int16_t>& v, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if ((v[i] > 0) != (v[i - 1] > 0) && v[i] != 0 && v[i - 1] != 0) ++n;
    return n;
}

TEST(SquareWave, TonesLastTheirDurationWithoutDriftFromToneToTone) {
    // A 5-tick tone is 13182.12 samples: rounding each tone alone would lose
    // 0.12 samples per tone.
    const double perTone = SquareWaveSynth::exactSamples(Ticks(5));
    ASSERT_NEAR(perTone, 13182.12, 0.01);
    for (int tones : {1, 2, 4, 7, 20}) {
        SquareWaveSynth s;
        for (int i = 0; i < tones; ++i) s.append(i % 2 ? 784 : 523, Ticks(5));
        EXPECT_EQ(static_cast<double>(RenderAll(s).size()), std::round(tones * perTone)) << tones << " tones";
    }
    // Durations are exact to 1/32 tick.
    SquareWaveSynth s;
    s.append(440, Ticks(4.5));
    s.append(440, Ticks(1.0 / 32));
    EXPECT_EQ(static_cast<double>(RenderAll(s).size()), std::round(SquareWaveSynth::exactSamples(145)));
}

TEST(SquareWave, FrequencyIsExact) {
    // One second of sound: every period has two edges.
    for (int hz : {37, 440, 698, 1046, 5000}) {
        SquareWaveSynth s;
        s.append(hz, std::llround(32 * kTicksPerSecond * 1.2));
        const auto v = RenderAll(s);
        const std::size_t from = kRamp;
        const int edges = SignChanges(v, from, from + SquareWaveSynth::kSampleRateHz);
        EXPECT_NEAR(edges, 2 * hz, 1) << hz << " Hz";
    }
}

TEST(SquareWave, SoundFadesInAndOutAndTonesJoinWithoutASeam) {
    SquareWaveSynth s;
    s.append(440, Ticks(3));
    s.append(698, Ticks(3));
    s.append(1046, Ticks(5));
    const auto v = RenderAll(s);
    ASSERT_GT(v.size(), 2u * kRamp);
    // Fade-in and fade-out: the level grows and shrinks by one ramp step a sample.
    for (int i = 0; i < kRamp; ++i) {
        EXPECT_LE(std::abs(v[i]), (i + 1) * kA / kRamp) << "sample " << i;
        EXPECT_LE(std::abs(v[v.size() - 1 - i]), i * kA / kRamp + 1) << "sample " << i << " before the end";
    }
    EXPECT_EQ(std::abs(v[kRamp - 1]), kA);
    // In between, every sample is at full level: the joins of the three tones
    // neither dip nor pause.
    int notFull = 0;
    for (std::size_t i = kRamp; i + kRamp < v.size(); ++i)
        if (std::abs(v[i]) != kA) ++notFull;
    EXPECT_EQ(notFull, 0);
}

TEST(SquareWave, RestsAreSilentAndKeepTheTiming) {
    SquareWaveSynth s;
    s.append(440, Ticks(2));
    s.append(0, Ticks(2));  // a rest
    s.append(440, Ticks(2));
    const auto v = RenderAll(s);
    const auto twoTicks = static_cast<std::size_t>(std::round(SquareWaveSynth::exactSamples(Ticks(2))));
    ASSERT_NEAR(static_cast<double>(v.size()), 3.0 * twoTicks, 1.0);
    for (std::size_t i = twoTicks; i < 2 * twoTicks; ++i) ASSERT_EQ(v[i], 0) << "sample " << i;
    EXPECT_NE(v[twoTicks - 2], 0);
    // Each sound after a silence starts the same way.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(v[2 * twoTicks + i], v[i]) << "sample " << i;
}

TEST(SquareWave, APauseFadesOutHoldsTheTuneAndItGoesOnWhereItStopped) {
    auto tune = [](SquareWaveSynth& s) {
        s.append(440, Ticks(3));
        s.append(698, Ticks(3));
    };
    SquareWaveSynth plain;
    tune(plain);
    const auto whole = RenderAll(plain);

    SquareWaveSynth s;
    tune(s);
    constexpr std::size_t kBefore = 5000, kPaused = 20000;
    std::vector<std::int16_t> before(kBefore), during(kPaused);
    s.render(before.data(), static_cast<int>(kBefore));
    s.setPaused(true);
    s.render(during.data(), static_cast<int>(kPaused));
    EXPECT_FALSE(s.idle()) << "the rest of the tune waits";
    s.setPaused(false);
    const auto after = RenderAll(s);
    // Before the pause it is the plain tune; then it fades out within a ramp
    // and stays silent.
    for (std::size_t i = 0; i < kBefore; ++i) ASSERT_EQ(before[i], whole[i]) << "sample " << i;
    for (std::size_t i = 0; i < kPaused; ++i)
        ASSERT_LE(std::abs(during[i]), i < kRamp ? kA : 0) << "paused sample " << i;
    // The tune's own time stood still: what is left lasts exactly as long as
    // in the plain tune, and it ends at full length.
    EXPECT_EQ(after.size(), whole.size() - kBefore);
    int full = 0;
    for (std::size_t i = kRamp; i + kRamp < after.size(); ++i) full += std::abs(after[i]) == kA;
    EXPECT_EQ(full, static_cast<int>(after.size() - 2 * kRamp));
}

TEST(SquareWave, NothingQueuedIsSilence) {
    SquareWaveSynth s;
    s.append(440, 0);  // no duration, no tone
    EXPECT_TRUE(s.idle());
    std::vector<std::int16_t> v(480, 123);
    s.render(v.data(), static_cast<int>(v.size()));
    for (auto x : v) ASSERT_EQ(x, 0);
}

}  // namespace
}  // namespace lumiroka::desktop
