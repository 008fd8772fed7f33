// The animation control every scene shares: the prompt, the fast and slow
// runs of 24 frames, the phase bookkeeping, the stop key and the common close.
//
// Every scene runs RunSceneLoop. Scenes 6, 7 and 8 differ only in what the
// loop draws before each prompt (their `picture` hook: the picture without
// the readout) and in their loop extras (the readout with its degree sign).
//
// StopRequested must never escape to the menu: it is thrown only while the
// stop key is armed, RunSceneLoop catches it around everything from arming
// to the last prompt, and FinishScene disarms the key first.
#pragma once

#include <string>

#include "state/app_state.h"
#include "state/text_items.h"

namespace lumiroka {

// The prompt bar's strips that are cleared before a text goes over them:
// the repeat prompt's over the start of the run prompt (the keys' part of it
// stays), and the close's over the whole prompt before "to the menu" and the
// maker line.
struct ClearedStrip {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
constexpr ClearedStrip kRepeatStrip{.x1 = 1, .y1 = 464, .x2 = 145, .y2 = 478};
constexpr ClearedStrip kCloseStrip{.x1 = 1, .y1 = 464, .x2 = 550, .y2 = 478};
constexpr TextItem kRepeatText{.y = 466, .x = 5, .role = &ColourRoles::cPrompt, .font = FontId::F31, .spacing = 1,
                               .id = TextId::ControlRepeat};
constexpr TextItem kToMenuText{.y = 466, .x = 5, .role = &ColourRoles::cPrompt, .font = FontId::F31, .spacing = 1,
                               .id = TextId::ControlToMenu};

// Arms / disarms the stop key (cursor down): pressed while armed, it throws
// StopRequested at the first service point after the platform has gathered
// the key, in the middle of a frame as well as in the pauses and the prompt.
void ArmStopKey(App& app);
void DisarmStopKey(App& app);

// Makes `hooks` the current scene's (DrawSceneFrame draws with its frame).
void SetSceneHooks(App& app, const SceneHooks& hooks);
void DrawSceneFrame(App& app);

// True once the scene has advanced at least one frame: only then do the
// previous label positions (fwdMarkPrevX and the like) hold a place where a
// label was drawn, so a frame routine erases labels only when this holds.
inline bool HasPreviousFrame(const App& app) { return app.anim.phaseStep != 0; }

// The phase of the previous frame, phaseDeg - phaseStep, brought into
// 0 .. 359 as that frame held it. Erasing with it repeats the drawing's
// single-precision arithmetic exactly; after the wrap 345 -> 0 the unwrapped
// value (-15 + d instead of 345 + d) rounds a point on a half pixel to the
// other side now and then and leaves it standing. It relies on the previous
// frame having drawn with a phase in 0 .. 359, which AdvancePhase keeps;
// scenes whose start phase lies below 0 (3 and 4 start at -15) bring every
// angle into 0 .. 360 instead, on both the drawing and the erasing side.
inline float PreviousPhaseDeg(const App& app) {
    float previous = app.anim.phaseDeg - app.anim.phaseStep;
    if (previous < 0) previous += 360;
    return previous;
}

void AdvancePhase(App& app);
void RunFast(App& app);
void RunSlow(App& app);
// Waits for a key with the blinking "?", runs on "s" or "l", writes
// "Lauf wiederholen :" and returns the key (also in anim.controlKey).
std::string RepeatPrompt(App& app);

// The whole scene loop after the text routine: frame, prompt, runs, loop
// extras, until RETURN or the stop key; then FinishScene.
void RunSceneLoop(App& app, const SceneHooks& hooks);

// Disarms the stop key, runs `finish` (if any), then the common close: clears
// the prompt strip, writes "<┘ = zum Menü" and runs the end-of-scene sequence.
void FinishScene(App& app, void (*finish)(App&));

}  // namespace lumiroka
