/*
 * Draws the line diagram and the control prompt, then the texts of one travelling scene, and runs
 * the scene loop with the matching hooks. The text call must come before the loop, as it also sets
 * the start phase and label position. Any scene other than S1m takes the lossless branch.
 */
#include "scenes/framework/line_diagram.h"
#include "scenes/framework/scene_loop.h"
#include "scenes/scenes.h"
#include "scenes/travelling/travelling.h"

namespace lumiroka {

namespace {

constexpr SceneHooks kLosslessHooks{.frame = TravellingLosslessFrame, .finish = TravellingLosslessFinish};
constexpr SceneHooks kDampedHooks{.frame = TravellingDampedFrame, .finish = TravellingDampedFinish};

}  // namespace

void EnterTravellingScene(App& app) {
    DrawLineDiagram(app, '1');
    DrawControlPrompt(app);
    if (app.scene == SceneId::S1m) {
        TravellingDampedText(app);
        RunSceneLoop(app, kDampedHooks);
    } else {
        app.anim.phaseStep = 0;
        app.anim.phaseDeg = 0;
        TravellingLosslessText(app);
        RunSceneLoop(app, kLosslessHooks);
    }
}

}  // namespace lumiroka
