// The whole program: start-up, the main menu and everything reached from it.
#pragma once

#include "platform/platform.h"
#include "texts/catalogue.h"

namespace lumiroka {

// Runs the program on `platform` from start-up until it ends by itself (the
// quit question), with the texts of `catalogue`. Exceptions of the backend (a
// headless run reaching its end) pass through.
void runProgram(Platform& platform, const Catalogue& catalogue = GermanCatalogue());

}  // namespace lumiroka
