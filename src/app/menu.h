// The application shell: start-up, the main menu and its dispatch, the colour
// schemes and their page, the help pages and the quit question.
#pragma once

#include "app/app_state.h"

namespace lumiroka {

// Sets all thirteen colour roles from scheme 1 to 5.
void ApplyColourScheme(App& app, int scheme);

// The maker line at the bottom of the menu page and of a finished scene.
void DrawMakerLine(App& app);
// Queues the closing tune and returns at once.
void PlayEndJingle(App& app);

// The end of every scene, after its common close: maker line, closing tune,
// wait for any key, discard waiting keys, stop key off. Returns; the menu loop
// then draws the menu again.
void EndOfSceneSequence(App& app);

// The main menu: never returns (the quit question ends the program by
// throwing ProgramEnd).
[[noreturn]] void MainMenu(App& app);

}  // namespace lumiroka
