// Start-up: what the program sets before it draws its first menu page.
#pragma once

#include <array>

#include "state/app_state.h"

namespace lumiroka {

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

// Everything before the first menu page: note table, pi, colour scheme 5 and
// the canvas (the fonts are built in).
void StartUp(App& app);

}  // namespace lumiroka
