// The five colour schemes and the colour selection page, which the menu shows
// in its lower panel.
#pragma once

#include <array>

#include "state/app_state.h"

namespace lumiroka {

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

}  // namespace lumiroka
