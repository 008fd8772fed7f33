// The cost of one frame of the travelling-wave scenes (599 columns of two
// erased and four drawn points, the axis repair and the riding labels), and
// of the bookkeeping between two frames.
#include <benchmark/benchmark.h>

#include <memory>

#include "state/app_state.h"
#include "app/colour_page.h"
#include "headless/headless_backend.h"
#include "platform/platform.h"
#include "scenes/framework/scene_loop.h"
#include "scenes/travelling/travelling.h"

namespace lumiroka {
namespace {

struct TravellingBench {
    HeadlessBackend backend;
    std::unique_ptr<Platform> platform = std::make_unique<Platform>(backend);
    App app{*platform};

    explicit TravellingBench(SceneId scene) {
        app.pi = 3.1415927f;
        app.scene = scene;
        ApplyColourScheme(app, 5);
        platform->initGraphics();
        platform->setColours(app.colours.cText, app.colours.cBg);
        app.anim.fwdMarkX = 63;
    }
};

void TravellingFrame(benchmark::State& state, SceneId scene, void (*frame)(App&)) {
    TravellingBench b(scene);
    for (auto _ : state) {
        AdvancePhase(b.app);
        frame(b.app);
        benchmark::ClobberMemory();
    }
}

void LosslessFrame(benchmark::State& state) { TravellingFrame(state, SceneId::S1o, TravellingLosslessFrame); }
void DampedFrame(benchmark::State& state) { TravellingFrame(state, SceneId::S1m, TravellingDampedFrame); }

void AdvanceOnly(benchmark::State& state) {
    TravellingBench b(SceneId::S1o);
    for (auto _ : state) {
        AdvancePhase(b.app);
        benchmark::DoNotOptimize(b.app.anim.phaseDeg);
    }
}

BENCHMARK(LosslessFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(DampedFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(AdvanceOnly);

}  // namespace
}  // namespace lumiroka
