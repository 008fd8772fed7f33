// The two help pages, program notes (F1) and printing notes (F2), which open
// over whatever the program shows.
#pragma once

#include "state/app_state.h"

namespace lumiroka {

// The handlers of the F1 and F2 traps: each draws its page into the lower
// panel, waits for a key, clears the panel and returns into what it
// interrupted.
void ShowProgramNotes(App& app);
void ShowPrintingNotes(App& app);

}  // namespace lumiroka
