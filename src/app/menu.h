// The application shell: start-up, the main menu and its dispatch, the colour
// schemes and their page, the help pages and the quit question.
#pragma once

#include <array>
#include <string>

#include "state/prompts.h"

namespace lumiroka {

// --- start-up and main menu -------------------------------------------

// The tone frequencies the tunes are played from, in Hz.
// clang-format off
constexpr std::array<float, 14> kNoteTable = {
    440.0f,   // 0
    493.88f,  // 1
    523.25f,  // 2
    587.33f,  // 3
    659.26f,  // 4
    698.46f,  // 5
    783.99f,  // 6
    880.0f,   // 7
    987.77f,  // 8
    1046.5f,  // 9
    1174.7f,  // 10
    1318.5f,  // 11
    1396.9f,  // 12
    1568.0f,  // 13
};
// clang-format on

// Everything before the first menu page: note table, pi, colour scheme 5,
// fonts and the canvas.
void StartUp(App& app);

// A routine that runs the scene `app.scene` from its entry step through the
// end-of-scene sequence and returns when the menu is to be drawn again.
using SceneEntry = void (*)(App& app);

// The main menu: never returns (the quit question ends the program by
// throwing ProgramEnd). Each pass of its loop is one visit from the menu
// entry point; BackToMenu thrown anywhere below starts the next pass. A scene
// chosen is entered through `enterScene`.
[[noreturn]] void MainMenu(App& app, SceneEntry enterScene);

// Takes secondKey after "1" with its own prompt in row 4.
void ReadSecondKey(App& app);

// --- colour schemes ---------------------------------------------------

// The thirteen role values of one scheme.
using ColourScheme = ColourRoles;

// clang-format off
constexpr std::array<ColourScheme, 5> kColourSchemes = {{
    // 1: light grey background, white text, blue bars, coloured waves
    {.cText = 15, .cBg = 7,  .cBar = 1,  .cHigh = 14, .cAxis = 8,  .cUfwd = 9,  .cUref = 11,
     .cUsum = 1,  .cIfwd = 12, .cIref = 5,  .cIsum = 4,  .cPrompt = 14, .cBlinkAlt = 10},
    // 2: black background, everything white but the yellow prompt texts
    {.cText = 15, .cBg = 0,  .cBar = 0,  .cHigh = 15, .cAxis = 15, .cUfwd = 15, .cUref = 15,
     .cUsum = 15, .cIfwd = 15, .cIref = 15, .cIsum = 15, .cPrompt = 14, .cBlinkAlt = 15},
    // 3: white background, everything dark grey
    {.cText = 8,  .cBg = 63, .cBar = 63, .cHigh = 8,  .cAxis = 8,  .cUfwd = 8,  .cUref = 8,
     .cUsum = 8,  .cIfwd = 8,  .cIref = 8,  .cIsum = 8,  .cPrompt = 8,  .cBlinkAlt = 8},
    // 4: black background, white text, coloured waves
    {.cText = 15, .cBg = 0,  .cBar = 0,  .cHigh = 14, .cAxis = 15, .cUfwd = 9,  .cUref = 11,
     .cUsum = 9,  .cIfwd = 12, .cIref = 5,  .cIsum = 4,  .cPrompt = 14, .cBlinkAlt = 10},
    // 5: white background, dark grey text, brown highlights, red prompts
    {.cText = 8,  .cBg = 63, .cBar = 63, .cHigh = 6,  .cAxis = 8,  .cUfwd = 9,  .cUref = 3,
     .cUsum = 1,  .cIfwd = 12, .cIref = 5,  .cIsum = 4,  .cPrompt = 4,  .cBlinkAlt = 10},
}};
// clang-format on

// Sets all thirteen colour roles from scheme 1 to 5; any other number changes
// nothing. Nothing is redrawn.
void ApplyColourScheme(App& app, int scheme);

// The colour selection page in the lower panel of the menu page; returns to
// the menu loop, which redraws the menu in the scheme chosen.
void ColourSelectionPage(App& app);

// --- help pages and quit ----------------------------------------------

// The handlers of the F1 and F2 traps: each draws its page into the lower
// panel, waits for a key, clears the panel and returns into what it
// interrupted.
void ShowProgramNotes(App& app);
void ShowPrintingNotes(App& app);

// The quit question: ends the program (ProgramEnd) or returns to the menu
// loop on "n" or "N".
void QuitQuestion(App& app);

}  // namespace lumiroka
