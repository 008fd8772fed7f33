// Scenes 1o and 1m: a voltage and a current wave travelling along a line
// terminated with its characteristic impedance, without and with attenuation.
#pragma once

#include "state/app_state.h"

namespace lumiroka {

// Texts and start values of 1o.
void TravellingLosslessText(App& app);
// One frame of 1o from the current phase.
void TravellingLosslessFrame(App& app);
// The closing drawing of 1o, before the common close.
void TravellingLosslessFinish(App& app);

void TravellingDampedText(App& app);
void TravellingDampedFrame(App& app);
void TravellingDampedFinish(App& app);

}  // namespace lumiroka
