// The routines the menu pages and the scenes share: the blinking prompt, the
// maker line, the closing tune and the end of every scene.
#pragma once

#include <string>

#include "state/app_state.h"
#include "state/text_items.h"

namespace lumiroka {

// The whole-Hz frequency of note table entry `entry` (halves to even).
int NoteHz(const App& app, int entry);

// The maker line at the bottom of the menu page and of a finished scene
// (character 13 of font 31 is the R in a circle).
constexpr TextItem kMakerLine{.y = 466, .x = 222, .role = &ColourRoles::cText, .font = FontId::F31, .spacing = 1,
                              .id = TextId::MenuMakerLine};
void DrawMakerLine(App& app);
// Queues the closing tune and returns at once.
void PlayEndJingle(App& app);

// The end of every scene, after its common close: maker line, closing tune,
// wait for any key, discard waiting keys, stop key off. Returns; the menu loop
// then draws the menu again.
void EndOfSceneSequence(App& app);

// The blinking question mark drawn with the font at (x, y): "?" in
// `markRole`, then "¿" in `altRole`, 0.2 s each. The key is taken at the start
// of a cycle and returned when that cycle has ended.
std::string ReadKeyWithBlinkingMark(App& app, int y, int x, int ColourRoles::*markRole,
                                    int ColourRoles::*altRole);

}  // namespace lumiroka
