// Costs of the platform operations the scenes lean on, and how fast a
// headless run moves through virtual time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "headless/headless_backend.h"
#include "headless/render_run.h"
#include "platform/platform.h"

namespace lumiroka {
namespace {

// One frame of the standing-wave kind: for each of the 599 columns, erase the
// previous frame's three points, draw the new ones and the sum, from four
// single-precision sines.
void StandingKindFrame(benchmark::State& state) {
    HeadlessBackend backend;
    auto p = std::make_unique<Platform>(backend);
    constexpr float kPi = 3.1415927f;
    constexpr float kDegToRad = 2.0f * kPi / 360.0f;
    float phase = 15;
    for (auto _ : state) {
        const float prev = phase - 15;
        for (int d = 1; d <= 599; ++d) {
            const float sx = static_cast<float>(620 - d);
            const float fPrev = 90 - 36 * std::sin((static_cast<float>(d) + prev) * kDegToRad);
            const float rPrev = 90 - 36 * std::sin((static_cast<float>(-d) + prev) * kDegToRad);
            const float f = 90 - 36 * std::sin((static_cast<float>(d) + phase) * kDegToRad);
            const float r = 90 - 36 * std::sin((static_cast<float>(-d) + phase) * kDegToRad);
            p->setPixel(sx, fPrev, 0);
            p->setPixel(sx, rPrev, 0);
            p->setPixel(sx, f, 9);
            p->setPixel(sx, r, 3);
            p->setPixel(sx, 250 + (f + r - 180), 1);
        }
        phase = std::fmod(phase + 15, 360.0f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(StandingKindFrame)->Unit(benchmark::kMicrosecond);

void DrawTextEightyCharacters(benchmark::State& state) {
    HeadlessBackend backend;
    auto p = std::make_unique<Platform>(backend);
    const char* line = "  Stehwellenverhältnis Umin und Umax berechnen lassen (Menuepunkt 8). Selbstverst";
    for (auto _ : state) {
        p->drawText(355, 5, 8, FontId::F35, 1, line);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DrawTextEightyCharacters)->Unit(benchmark::kMicrosecond);

// The same in French and Czech: most letters past ASCII, each one looked up
// among the display's codes.
void DrawTextEightyAccentedCharacters(benchmark::State& state) {
    HeadlessBackend backend;
    auto p = std::make_unique<Platform>(backend);
    const char* line = "« Représenté ici : un état instantané » – Příliš žluťoučký kůň úpěl ďábelské ódy.";
    for (auto _ : state) {
        p->drawText(355, 5, 8, FontId::F35, 1, line);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DrawTextEightyAccentedCharacters)->Unit(benchmark::kMicrosecond);

// 2,000 ticks of the real program: the menu's blinking prompt, then a scene
// with fast runs. Reports virtual time per wall-clock time.
void HeadlessRunSpeed(benchmark::State& state) {
    double virtualSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const RenderResult r = renderKeys("wait 400 2 wait 100 s s s s s s s s s s wait 1500", 0);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        virtualSeconds += r.endTick / kTicksPerSecond;
        benchmark::DoNotOptimize(r.indices.data());
    }
    state.counters["times_real_time"] = virtualSeconds / wallSeconds;
}
BENCHMARK(HeadlessRunSpeed)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumiroka
