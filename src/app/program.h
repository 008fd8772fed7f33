// The whole program: start-up, the main menu and everything reached from it.
#pragma once

#include "platform/platform.h"

namespace lumiroka {

// Runs the program on `platform` from start-up until it ends by itself (the
// quit question). Exceptions of the backend (a headless run reaching its end)
// pass through.
void runProgram(Platform& platform);

}  // namespace lumiroka
