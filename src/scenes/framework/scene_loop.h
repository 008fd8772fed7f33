// The animation control every scene shares: the prompt, the fast and slow
// runs of 24 frames, the phase bookkeeping, the stop key and the common close.
#pragma once

#include <string>

#include "app/app_state.h"

namespace lumiroka {

// Arms / disarms the stop key (cursor down): pressed while armed, it throws
// StopRequested at the next service point.
void ArmStopKey(App& app);
void DisarmStopKey(App& app);

// Makes `hooks` the current scene's (DrawSceneFrame draws with its frame).
void SetSceneHooks(App& app, const SceneHooks& hooks);
void DrawSceneFrame(App& app);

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
