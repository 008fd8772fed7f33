#include "scenes/framework/scene_loop.h"

#include "state/prompts.h"

namespace lumiroka {

namespace {

constexpr int kFramesPerRun = 24;
constexpr float kPhaseStepDeg = 15;
constexpr float kMarkStepX = 15;

// Where the rightward labels wrap: scene 1m's damped waves are too low near
// the line end to carry them as far as the other scenes' waves do.
struct MarkWrap {
    float limit;
    float restart;
};
constexpr MarkWrap kDampedMarkWrap{.limit = 445, .restart = 85};
constexpr MarkWrap kMarkWrap{.limit = 535, .restart = 185};

constexpr double kFastPauseSeconds = 0.05;
constexpr double kSlowPauseSeconds = 0.5;

void RunFrames(App& app, double pauseSeconds) {
    const PlaceScope place(app.platform, SceneWaitPlace(app, WaitKind::Running));
    for (app.anim.frameCounter = 1; app.anim.frameCounter <= kFramesPerRun; ++app.anim.frameCounter) {
        AdvancePhase(app);
        DrawSceneFrame(app);
        app.platform.delay(pauseSeconds);
    }
}

// The prompt bar once the animation is over.
void CommonClose(App& app) {
    const ClearedStrip& strip = kCloseStrip;
    app.platform.fillBox(strip.x1, strip.y1, strip.x2, strip.y2, app.colours.cBg);
    DrawTextItems(app, std::span(&kToMenuText, 1));
    EndOfSceneSequence(app);
}

}  // namespace

void ArmStopKey(App& app) {
    app.platform.setTrapHandler(kTrapCursorDown, [] { throw StopRequested{}; });
    app.platform.trapOn(kTrapCursorDown);
}

void DisarmStopKey(App& app) {
    // trapOff services pending traps first: a second press of the stop key
    // that arrives just now would throw once more, outside every scene loop.
    // Such a press only repeats the request already being answered.
    for (;;) {
        try {
            app.platform.trapOff(kTrapCursorDown);
            return;
        } catch (const StopRequested&) {
        }
    }
}

void SetSceneHooks(App& app, const SceneHooks& hooks) { app.sceneHooks = hooks; }

void DrawSceneFrame(App& app) {
    if (app.sceneHooks.frame) app.sceneHooks.frame(app);
}

void AdvancePhase(App& app) {
    AnimationState& a = app.anim;
    a.phaseStep = kPhaseStepDeg;
    a.phaseDeg += kPhaseStepDeg;
    if (a.phaseDeg >= 360) a.phaseDeg -= 360;
    a.fwdEndAngle = 180 - a.phaseDeg;
    if (a.fwdEndAngle < 0) a.fwdEndAngle += 360;
    a.reflEndAngle = a.phaseDeg + 180;
    if (a.reflEndAngle >= 360) a.reflEndAngle -= 360;

    a.fwdMarkX += kMarkStepX;
    a.fwdMarkPrevX = a.fwdMarkX - kMarkStepX;
    // The previous position stays where the label was drawn last, so the
    // frame erases it there even after a wrap.
    const MarkWrap& wrap = app.scene == SceneId::S1m ? kDampedMarkWrap : kMarkWrap;
    if (a.fwdMarkX >= wrap.limit) a.fwdMarkX = wrap.restart;

    a.reflMarkX -= kMarkStepX;
    a.reflMarkPrevX = a.reflMarkX + kMarkStepX;
    a.refl2MarkX -= kMarkStepX;
    a.refl2MarkPrevX = a.refl2MarkX + kMarkStepX;
    if (a.reflMarkX <= a.reflMarkMin) a.reflMarkX = a.reflMarkReset;
    if (a.refl2MarkX <= a.refl2MarkMin) a.refl2MarkX = a.refl2MarkReset;
}

void RunFast(App& app) { RunFrames(app, kFastPauseSeconds); }
void RunSlow(App& app) { RunFrames(app, kSlowPauseSeconds); }

std::string RepeatPrompt(App& app) {
    std::string key;
    {
        const PlaceScope place(app.platform, SceneWaitPlace(app, WaitKind::ScenePrompt));
        key = ReadKeyWithBlinkingMark(app, 466, 410, &ColourRoles::cHigh, &ColourRoles::cHigh);
    }
    // Only the lower-case letters start a run.
    if (key == "s" || key == "l") app.lastRunSpeed = key[0];
    if (key == "s") RunFast(app);
    else if (key == "l") RunSlow(app);
    const ClearedStrip& strip = kRepeatStrip;
    app.platform.fillBox(strip.x1, strip.y1, strip.x2, strip.y2, app.colours.cBg);
    DrawTextItems(app, std::span(&kRepeatText, 1));
    app.anim.controlKey = key;
    return key;
}

void RunSceneLoop(App& app, const SceneHooks& hooks) {
    SetSceneHooks(app, hooks);
    app.lastRunSpeed = 0;
    try {
        for (;;) {
            ArmStopKey(app);
            // On entry the first picture; after a run the last frame again.
            if (hooks.picture)
                hooks.picture(app);
            else
                DrawSceneFrame(app);
            // The loop extras print in it.
            app.platform.setForeground(app.colours.cHigh);
            if (RepeatPrompt(app) == "\r") break;
            if (hooks.loopExtras) hooks.loopExtras(app);
        }
    } catch (const StopRequested&) {
        // What the interrupted frame drew stays; the closing texts go over it.
    }
    FinishScene(app, hooks.finish);
}

void FinishScene(App& app, void (*finish)(App&)) {
    DisarmStopKey(app);
    if (finish) finish(app);
    CommonClose(app);
}

}  // namespace lumiroka
