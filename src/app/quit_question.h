// The quit question in the menu's lower panel, with its tunes.
#pragma once

#include "state/app_state.h"

namespace lumiroka {

// The quit question: ends the program (ProgramEnd) or returns to the menu
// loop on "n" or "N".
void QuitQuestion(App& app);

}  // namespace lumiroka
