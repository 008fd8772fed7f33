// The common scene background: both line diagrams, the generator and
// termination symbols, the control prompt and the lambda letter.
#pragma once

#include "state/app_state.h"

namespace lumiroka {

// Clears the screen and draws the scene background for scene key "1".."8".
void DrawLineDiagram(App& app, char sceneKey);
// The control prompt in the prompt bar.
void DrawControlPrompt(App& app);

// Each sets the turtle colour from cAxis and draws from the pen, which the
// caller has left at a terminal centre.
void DrawGeneratorSymbol(App& app);
void DrawResistorSymbol(App& app);
void DrawOpenEndSymbol(App& app);
void DrawShortSymbol(App& app);

// Redraws the upper axis and its ticks, which erasing wave points cuts.
void RepairUpperAxis(App& app);
// The marker riding above the forward wave's crest: a dotted stem and a right
// arrow at x (drawn in cBg to remove it).
void DrawForwardMarker(App& app, float x, int colour);

// The letter lambda with the top-left end of its hook at (x, y), in cText.
void DrawLambda(App& app, int x, int y);

}  // namespace lumiroka
