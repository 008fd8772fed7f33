// The cost of one frame of the standing-wave scenes: 599 columns of erasing,
// drawing and summing, the axis repair and the moving markers or labels.
#include <benchmark/benchmark.h>

#include <memory>

#include "state/app_state.h"
#include "app/colour_page.h"
#include "headless/headless_backend.h"
#include "platform/platform.h"
#include "scenes/standing/standing.h"

namespace lumiroka {
namespace {

struct FrameBench {
    HeadlessBackend backend;
    std::unique_ptr<Platform> platform = std::make_unique<Platform>(backend);
    App app{*platform};

    explicit FrameBench(SceneId scene) {
        app.pi = 3.1415927f;
        app.scene = scene;
        ApplyColourScheme(app, 5);
        platform->initGraphics();
        platform->setColours(app.colours.cText, app.colours.cBg);
        AnimationState& a = app.anim;
        a.phaseStep = 15;
        a.fwdMarkX = 200;
        a.reflMarkX = 500;
        a.refl2MarkX = 300;
    }

    // The bookkeeping of a run's frame, so that every frame erases the one
    // before it.
    void Advance() {
        AnimationState& a = app.anim;
        a.phaseDeg += 15;
        if (a.phaseDeg >= 360) a.phaseDeg -= 360;
        a.fwdEndAngle = 180 - a.phaseDeg;
        if (a.fwdEndAngle < 0) a.fwdEndAngle += 360;
        a.reflEndAngle = a.phaseDeg + 180;
        if (a.reflEndAngle >= 360) a.reflEndAngle -= 360;
        a.fwdMarkPrevX = a.fwdMarkX;
        a.fwdMarkX = a.fwdMarkX + 15 >= 535 ? 185 : a.fwdMarkX + 15;
        a.reflMarkPrevX = a.reflMarkX;
        a.reflMarkX = a.reflMarkX - 15 <= 155 ? 515 : a.reflMarkX - 15;
        a.refl2MarkPrevX = a.refl2MarkX;
        a.refl2MarkX = a.refl2MarkX - 15 <= 35 ? 395 : a.refl2MarkX - 15;
    }
};

void StandingFrame(benchmark::State& state) {
    const SceneId scene = static_cast<SceneId>(state.range(0));
    FrameBench b(scene);
    for (auto _ : state) {
        b.Advance();
        DrawStandingFrame(b.app, scene);
        benchmark::ClobberMemory();
    }
}
// Scene 2 (combined readout) and scene 3 (two readouts, reflected point first).
BENCHMARK(StandingFrame)
    ->Arg(static_cast<int>(SceneId::S2))
    ->Arg(static_cast<int>(SceneId::S3))
    ->Unit(benchmark::kMicrosecond);

void StandingPairFrameCost(benchmark::State& state) {
    FrameBench b(SceneId::S6);
    for (auto _ : state) {
        b.Advance();
        StandingPairFrame(b.app, SceneId::S6);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(StandingPairFrameCost)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumiroka
