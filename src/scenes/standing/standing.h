// The standing-wave scenes: 2 to 5 (one wave, voltage or current, at an open
// or short-circuited line end) and 6, 7 (voltage and current together).
//
// Both families draw on the line geometry every scene shares: a distance d
// from the line end (1..599 pixels, one pixel per degree, so the wavelength
// is 360 pixels) is screen column 620 - d; the component waves swing about the
// upper axis y 90, their sums about the lower axis y 250.
#pragma once

#include <cmath>
#include <span>
#include <vector>

#include "state/app_state.h"
#include "texts/catalogue.h"
#include "scenes/framework/line_diagram.h"
#include "scenes/framework/wave_sine.h"

namespace lumiroka {

// A colour role, read from app.colours at the moment of drawing.
using ColourRole = int ColourRoles::*;

// A straight line of the finish overlay, in cText.
struct PointerLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A name of the finish overlay with the two lines that point at the places
// it names.
struct FinishLabel {
    int x = 0;  // of the German name; a translation is centred on it
    TextId text{};
    PointerLine pointers[2];
};

// A dotted vertical mark of the finish overlay that reaches down to y 335.
struct DottedMark {
    int x = 0;
    int top = 0;
};

// The sines of a wave's phase angles start + step x d in degrees, for the
// column at distance d. Each angle is first brought into 0 .. 360 (exactly:
// the program's angles are whole degrees), because a frame erases its
// predecessor's points by computing them again from phaseDeg - phaseStep:
// after the phase wraps from 345 to 0 that gives -15 where the drawing had
// 345, and in single precision the two can round to neighbouring pixels,
// leaving stray points behind.
inline SineWalk WaveSin(const WaveSineTable& sines, float start, int step) {
    return SineWalk(sines, start, step, SineWalk::Angle::Reduced);
}

// Where a standing-wave scene starts: its phase, and the places of the labels
// that travel with the forward and the reflected wave (the reflected one
// runs from its start down to `reflMarkMin` and jumps back to
// `reflMarkReset`).
struct StandingStart {
    float phase = 0;
    float fwdMark = 0;
    float reflMark = 0;
    float reflMarkMin = 0;
    float reflMarkReset = 0;
};

// The animation state as a scene starts: no phase step yet, the start phase
// with its forward end angle, and the labels at their places.
void SetStandingStart(App& app, const StandingStart& start);

// The finish overlay's distances λ/2, λ/2 and λ/4 between the dotted marks.
void DrawLambdaDistances(App& app);
void DrawDottedMarks(App& app, std::span<const DottedMark> marks);
// The label in `colour`, then its pointer lines in cText.
void DrawFinishLabel(App& app, const FinishLabel& label, int colour);
// Where the label and its lines stand in the language of `texts`.
PointedLabel PlaceFinishLabel(const Catalogue& texts, const FinishLabel& label);
SceneLabels PlaceSceneLabels(const Catalogue& texts, char sceneKey, const FinishLabel& a, const FinishLabel& b);

// Scenes 2 to 5.
std::vector<SceneLabels> StandingFinishLabels(const Catalogue& texts);
// Scenes 6 and 7.
std::vector<SceneLabels> PairFinishLabels(const Catalogue& texts);

// --- scenes 2 to 5 ---------------------------------------------------------

// The three intro lines all four scenes share.
void DrawStandingIntro(App& app);
// The text items of the scene's page, without the glyphs set into its gaps.
void DrawStandingPageTexts(App& app, SceneId scene);
// The λ glyphs set into the two sentences and, for an open end, the ∞ sign.
void DrawStandingPageGlyphs(App& app, SceneId scene);
// The text page, then the start state and the end-angle readout.
void DrawStandingText(App& app, SceneId scene);
// One frame from the current animation state; neither waits nor reads keys.
void DrawStandingFrame(App& app, SceneId scene);
// What the prompt loop prints after a key other than RETURN.
void StandingLoopExtras(App& app, SceneId scene);
// The finish overlay (before the common close).
void DrawStandingFinish(App& app, SceneId scene);

// --- scenes 6 and 7 --------------------------------------------------------

void StandingPairText(App& app, SceneId scene);
void StandingPairFrame(App& app, SceneId scene);
// From the first picture through the finish overlay and the common close.
void StandingPairLoop(App& app, SceneId scene);
// The finish overlay (before the common close).
void StandingPairFinish(App& app, SceneId scene);

}  // namespace lumiroka
