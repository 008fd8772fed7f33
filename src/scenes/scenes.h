// The scenes as the main menu enters them.
#pragma once

#include "state/app_state.h"

namespace lumiroka {

// Runs the scene `app.scene` from its entry step through the end-of-scene
// sequence; returns when the menu is to be drawn again.
void EnterScene(App& app);

// The entry steps of the scene families.
void EnterTravellingScene(App& app);    // 1o, 1m
void EnterStandingScene(App& app);      // 2 to 5
void EnterStandingPairScene(App& app);  // 6, 7
void EnterMismatchScene(App& app);      // 8

}  // namespace lumiroka
