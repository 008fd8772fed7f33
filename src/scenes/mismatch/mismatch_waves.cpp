// Scene 8, second half: the forward wave and the reflected wave scaled by r on
// the upper diagram, their sums collecting into the waviness band on the
// lower one, and the overlay that names the voltage maxima and minima.
#include <cmath>
#include <string>
#include <string_view>

#include "state/text_items.h"
#include "scenes/framework/line_diagram.h"
#include "scenes/framework/scene_loop.h"
#include "scenes/framework/wave_sine.h"
#include "scenes/mismatch/mismatch.h"
#include "texts/text_placement.h"

namespace lumiroka {
namespace {

constexpr int kSpacing = 1;
// The forward wave's amplitude in pixels: Uhin = 10 V.
constexpr float kAmplitude = 36;

void PrintEndAngle(App& app, const char* picture) {
    app.platform.locateCursor(3, 72);
    app.platform.printUsing(picture, app.anim.fwdEndAngle, true);
}

// The line the first picture writes over the dialogue's "Nach Eingabe ...".
void DrawDescriptionLine(App& app) {
    app.platform.fillBox(30, 18, 610, 29, app.colours.cBg);
    app.platform.drawText(18, 75, app.colours.cText, FontId::F35, kSpacing, EntryText(app, TextId::MismatchShown));
}

// Column by column: erase the previous frame's component points, draw the
// current ones (the reflected point last, so it shows where both meet) and
// add the sum point, which is never erased.
void DrawMismatchWaves(App& app) {
    Platform& pf = app.platform;
    const AnimationState& a = app.anim;
    const float r = app.mismatch.reflR;
    const int bg = app.colours.cBg;
    const int fwdColour = app.colours.cUfwd;
    const int reflColour = app.colours.cUref;
    const int sumColour = app.colours.cUsum;
    // The previous frame's phase as that frame held it, so that the erase
    // repeats its arithmetic exactly, also across the wrap from 345 to 0.
    const float prevPhase = PreviousPhaseDeg(app);
    const WaveSineTable& sines = WaveSines(app.pi);
    // The forward wave's angles grow with d, the reflected wave's fall.
    constexpr auto kAsGiven = SineWalk::Angle::AsGiven;
    const SineWalk fwdPrev(sines, prevPhase, +1, kAsGiven);
    const SineWalk fwd(sines, a.phaseDeg, +1, kAsGiven);
    const SineWalk reflPrev(sines, prevPhase, -1, kAsGiven);
    const SineWalk refl(sines, a.phaseDeg, -1, kAsGiven);
    for (int d = 1; d <= 599; ++d) {
        const float fwdPrevY = 90 - kAmplitude * fwdPrev(d);
        const float fwdY = 90 - kAmplitude * fwd(d);
        const float reflPrevY = 90 - r * kAmplitude * reflPrev(d);
        const float reflY = 90 - r * kAmplitude * refl(d);
        const float sumY = reflY + fwdY;
        const int sx = 620 - d;
        const ColumnPoint column[] = {
            {fwdPrevY, bg}, {reflPrevY, bg}, {fwdY, fwdColour}, {reflY, reflColour}, {70 + sumY, sumColour},
        };
        pf.setColumn(sx, column);
    }
}


// Just below the reflected wave's lowest point for r > 0, below its highest
// point for r < 0: the stem starts one pixel under y 90 + 36 r.
void DrawReflectedMarker(App& app, float x, int colour) {
    const float y0 = 90 + kAmplitude * app.mismatch.reflR;
    app.platform.drawLine(x, y0 + 1, x, y0 + 8, colour, kDotted);
    app.platform.drawText(y0 + 2, x - 7, colour, FontId::F31, kSpacing, "\x18");
}

void DrawMismatchMarkers(App& app) {
    const AnimationState& a = app.anim;
    // Until the scene's first phase advance there is no previous position.
    const bool moved = HasPreviousFrame(app);
    DrawForwardMarker(app, a.fwdMarkX, app.colours.cUfwd);
    if (moved) DrawForwardMarker(app, a.fwdMarkPrevX, app.colours.cBg);
    DrawReflectedMarker(app, a.reflMarkX, app.colours.cUref);
    if (moved) DrawReflectedMarker(app, a.reflMarkPrevX, app.colours.cBg);
}

// The frame without its readout: the loop draws this for the standing
// picture, when the foreground may still be the diagram's.
void MismatchPicture(App& app) {
    DrawDescriptionLine(app);
    DrawMismatchWaves(app);
    RepairUpperAxis(app);
    DrawMismatchMarkers(app);
}

void MismatchLoopExtras(App& app) { PrintEndAngle(app, "###°"); }

constexpr SceneHooks kMismatchHooks{
    .frame = MismatchFrame,
    .loopExtras = MismatchLoopExtras,
    .finish = MismatchFinish,
    .picture = MismatchPicture,
};

// A label of the overlay and its two pointer lines, placed for r >= 0. The
// pointers end one pixel above the envelope: at a maximum (side -1) or at a
// minimum (side +1), y = 213 + side * 36 |r|.
struct ExtremeLabel {
    int x;
    TextId text;  // centred on the German name's centre
    int side;
    struct {
        int x1, y1, x2;
    } pointers[2];
};

// clang-format off
constexpr ExtremeLabel kExtremeLabels[] = {
    {.x = 482, .text = TextId::MismatchMaxima, .side = -1, .pointers = {{476, 168, 442}, {587, 168, 619}}},
    {.x = 211, .text = TextId::MismatchMinima, .side = +1, .pointers = {{312, 169, 349}, {208, 169, 171}}},
};
// clang-format on

// For r < 0 the maxima and minima change places: the labels move 90 pixels
// (a quarter wavelength) to the left.
constexpr float kNegativeLabelShift = 90;

// The columns of the share brackets and their pointers, which move with the
// maxima and minima when r changes sign.
struct ShareBracket {
    float bracketEnd;
    float bracketX;
    float pointerX;
};

constexpr ShareBracket kNegativeShare{.bracketEnd = 110, .bracketX = 80, .pointerX = 250};
constexpr ShareBracket kPositiveShare{.bracketEnd = 190, .bracketX = 110, .pointerX = 180};

SceneLabels PlaceExtremeLabels(const Catalogue& texts, float r) {
    const float labelShift = r >= 0 ? 0 : kNegativeLabelShift;
    // The magnitude comes from r itself, as the pointers are placed on the
    // envelope the waves drew.
    const float reach = kAmplitude * std::fabs(r);
    SceneLabels placed;
    placed.sceneKey = '8';
    for (int k = 0; k < 2; ++k) {
        const ExtremeLabel& label = kExtremeLabels[k];
        PointedLabel& p = placed.labels[k];
        p.text = label.text;
        p.spacing = kSpacing;
        p.x = CentredX(texts, label.text, FontId::F35, kSpacing, label.x) - labelShift;
        const float pointerY = 213 + static_cast<float>(label.side) * reach;
        for (int i = 0; i < 2; ++i) {
            const auto& line = label.pointers[i];
            p.lines[i] = {.x1 = line.x1 - labelShift, .y1 = double(line.y1), .x2 = line.x2 - labelShift, .y2 = pointerY};
        }
    }
    return placed;
}

void DrawExtremeLabels(App& app) {
    const SceneLabels placed = PlaceExtremeLabels(*app.texts, app.mismatch.reflR);
    for (const PointedLabel& label : placed.labels) DrawPointedLabel(app, label, app.colours.cUsum);
}

// Below the axis at the minima x 530 and 350, with the distances between
// them and to the line end.
void DrawLambdaMarks(App& app) {
    Platform& pf = app.platform;
    for (const MarkLine& m : kLambdaMarkLines) pf.drawLine(m.x, m.top, m.x, m.bottom, app.colours.cText, kDotted);
    pf.drawText(325, 438, app.colours.cText, FontId::F32, kSpacing, "/2");
    DrawLambda(app, 430, 325);
    pf.drawText(325, 578, app.colours.cText, FontId::F32, kSpacing, "/4");
    DrawLambda(app, 570, 325);
}

}  // namespace

void MismatchFrame(App& app) {
    PrintEndAngle(app, "###");
    MismatchPicture(app);
}

void MismatchLoop(App& app) { RunSceneLoop(app, kMismatchHooks); }

void MismatchFinish(App& app) {
    const float r = app.mismatch.reflR;
    DrawExtremeLabels(app);
    if (r < 0) DrawComponentLabels(app, ReflectionSign::Negative);
    if (r > 0) DrawComponentLabels(app, ReflectionSign::Positive);
    DrawLambdaMarks(app);
    // The outermost columns' erasing may have cut the terminals.
    app.platform.drawCircle(20, 90, 2, app.colours.cAxis);
    app.platform.drawCircle(620, 90, 2, app.colours.cAxis);
}

std::vector<SceneLabels> MismatchExtremeLabels(const Catalogue& texts) {
    // The pointers end on the envelope: furthest from the names for |r| = 1,
    // nearest for r = 0; r < 0 moves names and pointers alike.
    SceneLabels matched = PlaceExtremeLabels(texts, 0);
    matched.when = "with r = 0";
    SceneLabels reflecting = PlaceExtremeLabels(texts, 1);
    reflecting.when = "with r = 1";
    return {matched, reflecting};
}

void DrawComponentLabels(App& app, ReflectionSign sign) {
    Platform& pf = app.platform;
    const MismatchValues& v = app.mismatch;
    const ShareBracket& b = sign == ReflectionSign::Negative ? kNegativeShare : kPositiveShare;
    // 3.5 pixels per volt about the lower axis.
    const float bracketPointerY = 250 + (35 - 35 * v.reflAbs) / 2;
    const float travellingHalf = 3.5f * v.uMin;
    const float standingHalf = 3.5f * v.uMax + 1;

    DrawTextItems(app, std::span(kShareLabels).first(2));
    pf.drawLine(20, 250 - travellingHalf, b.bracketEnd, 250 - travellingHalf, app.colours.cText, kDotted);
    pf.drawLine(20, 250 + travellingHalf, b.bracketEnd, 250 + travellingHalf, app.colours.cText, kDotted);
    pf.drawLine(b.bracketX, 250 - travellingHalf, b.bracketX, 250 + travellingHalf, app.colours.cText);
    pf.drawLine(60, 312, b.bracketX, bracketPointerY, app.colours.cHigh, kDotted);

    DrawTextItems(app, std::span(kShareLabels).last(2));
    pf.drawLine(170, 250 - standingHalf, 270, 250 - standingHalf, app.colours.cText, kDotted);
    pf.drawLine(170, 250 + standingHalf, 270, 250 + standingHalf, app.colours.cText, kDotted);
    pf.drawLine(270, 312, b.pointerX, 285, app.colours.cHigh, kDotted);
    pf.drawLine(270, 312, b.pointerX, 215, app.colours.cHigh, kDotted);
}

}  // namespace lumiroka
