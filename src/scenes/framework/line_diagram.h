// The common scene background: both line diagrams, the generator and
// termination symbols, the control prompt and the lambda letter.
#pragma once

#include <span>

#include "state/app_state.h"
#include "state/text_items.h"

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

// A name of a finish overlay with the two lines that point from it at the
// places it names, placed for one language: what the overlay draws and what
// the layout check (scenes/text_clearance.h) measures are the same places.
struct PointedLabel {
    TextId text{};
    FontId font = FontId::F35;
    int spacing = 1;
    double y = 162;  // every finish overlay writes its names on this row
    double x = 0;
    struct {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    } lines[2];
};
// The two names of one scene's finish overlay, placed for one language.
struct SceneLabels {
    char sceneKey = 0;     // '3': the menu key of the scene
    const char* when = "";  // what the places depend on ("with r = 0"), or ""
    PointedLabel labels[2];
};
// The name in `colour`, then its lines in cText.
void DrawPointedLabel(App& app, const PointedLabel& label, int colour);

// The control prompt's items: the run prompt, the stop key's cap and arrow,
// and the finish key.
std::span<const TextItem> ControlPromptItems();

// The letter lambda with the top-left end of its hook at (x, y), in cText.
void DrawLambda(App& app, int x, int y);

}  // namespace lumiroka
