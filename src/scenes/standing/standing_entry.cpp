// Scenes 2 to 5: a forward and a reflected wave on the upper diagram, their
// sum collected on the lower one. The four scenes differ only by their row of
// kStandingScenes and by their text page.
#include <cassert>

#include "scenes/framework/line_diagram.h"
#include "scenes/framework/scene_loop.h"
#include "scenes/scenes.h"
#include "scenes/standing/standing.h"

namespace lumiroka {
namespace {

struct WaveColours {
    ColourRole fwd;
    ColourRole refl;
    ColourRole sum;
};
constexpr WaveColours kVoltage{&ColourRoles::cUfwd, &ColourRoles::cUref, &ColourRoles::cUsum};
constexpr WaveColours kCurrent{&ColourRoles::cIfwd, &ColourRoles::cIref, &ColourRoles::cIsum};

// Marks that stand below the axis at the nodes, and shorter ones below the
// envelope at the antinodes.
constexpr int kNodeMark = 255;
constexpr int kAntinodeMark = 320;

struct StandingScene {
    char sceneKey;
    WaveColours colours;
    // Which new point of a column is plotted second, and so shows where the
    // two waves meet.
    bool reflectedFirst;
    float reflSign;
    StandingStart start;
    // Forward and reflected end angle each with its own readout, or one value
    // for both.
    bool separateReadout;
    FinishLabel labelA;
    FinishLabel labelB;
    DottedMark marks[4];
    // Scene 4's overlay leaves the line-start terminal as the run left it.
    bool redrawStartCircle;
};

// clang-format off
constexpr StandingScene kStandingScenes[] = {
    {   // 2: voltage, open end
        .sceneKey = '2', .colours = kVoltage, .reflectedFirst = false, .reflSign = +1,
        .start = {.phase = 15, .fwdMark = 185, .reflMark = 515, .reflMarkMin = 155, .reflMarkReset = 515},
        .separateReadout = false,
        .labelA = {482, TextId::StandingVoltageAntinodes, {{476, 168, 444, 178}, {587, 168, 619, 178}}},
        .labelB = {211, TextId::StandingVoltageNodes, {{312, 169, 349, 245}, {208, 169, 171, 245}}},
        .marks = {{530, kNodeMark}, {350, kNodeMark}, {260, kAntinodeMark}, {80, kAntinodeMark}},
        .redrawStartCircle = true,
    },
    {   // 3: current, open end
        .sceneKey = '3', .colours = kCurrent, .reflectedFirst = true, .reflSign = -1,
        .start = {.phase = -15, .fwdMark = 155, .reflMark = 365, .reflMarkMin = 20, .reflMarkReset = 380},
        .separateReadout = true,
        .labelA = {497, TextId::StandingCurrentNodes, {{490, 169, 441, 245}, {573, 169, 619, 245}}},
        .labelB = {226, TextId::StandingCurrentAntinodes, {{302, 169, 349, 178}, {218, 169, 171, 178}}},
        .marks = {{530, kAntinodeMark}, {350, kAntinodeMark}, {260, kNodeMark}, {80, kNodeMark}},
        .redrawStartCircle = true,
    },
    {   // 4: voltage, short-circuited end
        .sceneKey = '4', .colours = kVoltage, .reflectedFirst = false, .reflSign = -1,
        .start = {.phase = -15, .fwdMark = 155, .reflMark = 365, .reflMarkMin = 20, .reflMarkReset = 380},
        .separateReadout = true,
        .labelA = {482, TextId::StandingVoltageNodes, {{480, 169, 441, 245}, {583, 169, 619, 245}}},
        .labelB = {208, TextId::StandingVoltageAntinodes, {{205, 169, 171, 178}, {312, 169, 349, 178}}},
        .marks = {{530, kAntinodeMark}, {350, kAntinodeMark}, {260, kNodeMark}, {80, kNodeMark}},
        .redrawStartCircle = false,
    },
    {   // 5: current, short-circuited end
        .sceneKey = '5', .colours = kCurrent, .reflectedFirst = true, .reflSign = +1,
        .start = {.phase = 15, .fwdMark = 185, .reflMark = 515, .reflMarkMin = 155, .reflMarkReset = 515},
        .separateReadout = false,
        .labelA = {497, TextId::StandingCurrentAntinodes, {{489, 169, 444, 178}, {574, 169, 619, 178}}},
        .labelB = {227, TextId::StandingCurrentNodes, {{300, 169, 349, 245}, {220, 169, 171, 245}}},
        .marks = {{530, kNodeMark}, {350, kNodeMark}, {260, kAntinodeMark}, {80, kAntinodeMark}},
        .redrawStartCircle = true,
    },
};
// clang-format on

const StandingScene& StandingSceneOf(SceneId scene) {
    const int row = static_cast<int>(scene) - static_cast<int>(SceneId::S2);
    assert(row >= 0 && row < 4);
    return kStandingScenes[row];
}

// The text-cell readout of the end angles, in the current foreground colour.
// The degree signs and arrows beside the numbers come from the text step.
void PrintEndAngles(App& app, const StandingScene& s, const char* picture) {
    app.platform.locateCursor(3, 72);
    app.platform.printUsing(picture, app.anim.fwdEndAngle, false);
    if (s.separateReadout) {
        app.platform.locateCursor(9, 72);
        app.platform.printUsing(picture, app.anim.reflEndAngle, false);
    }
}

void PrintStartReadout(App& app, const StandingScene& s) {
    Platform& pf = app.platform;
    pf.setForeground(app.colours.cHigh);
    if (!s.separateReadout) {
        pf.locateCursor(3, 75);
        pf.printText("°─\x1a", false);
        pf.locateCursor(3, 72);
        pf.printUsing("###", app.anim.fwdEndAngle, false);
        return;
    }
    pf.locateCursor(3, 76);
    pf.printText("─\x1a", false);
    pf.locateCursor(3, 72);
    pf.printUsing("###°", app.anim.fwdEndAngle, false);
    app.anim.reflEndAngle = app.anim.phaseDeg + 180;
    pf.locateCursor(9, 76);
    pf.printText("─\x1a", false);
    pf.locateCursor(9, 72);
    pf.printUsing("###°", app.anim.reflEndAngle, false);
}

// Erases both component points of the previous frame, draws the new ones and
// adds the sum point, which is never erased, column by column.
void DrawStandingWaves(App& app, const StandingScene& s) {
    Platform& pf = app.platform;
    const AnimationState& a = app.anim;
    const int bg = app.colours.cBg;
    const int fwdColour = app.colours.*s.colours.fwd;
    const int reflColour = app.colours.*s.colours.refl;
    const int sumColour = app.colours.*s.colours.sum;
    const WaveSineTable& sines = WaveSines(app.pi);
    // The phase angles of the forward wave grow with d, the reflected
    // wave's fall.
    const SineWalk fwdPrev = WaveSin(sines, a.phaseDeg - a.phaseStep, +1);
    const SineWalk fwd = WaveSin(sines, a.phaseDeg, +1);
    const SineWalk reflPrev = WaveSin(sines, a.phaseDeg - a.phaseStep, -1);
    const SineWalk refl = WaveSin(sines, a.phaseDeg, -1);
    for (int d = 1; d <= 599; ++d) {
        const float fwdPrevY = 90 - 35 * fwdPrev(d);
        const float fwdY = 90 - 35 * fwd(d);
        const float reflPrevY = 90 - s.reflSign * 35 * reflPrev(d);
        const float reflY = 90 - s.reflSign * 35 * refl(d);
        const float sumY = fwdY + reflY;
        const int sx = 620 - d;
        const ColumnPoint fwd{fwdY, fwdColour};
        const ColumnPoint refl{reflY, reflColour};
        const ColumnPoint column[] = {
            {fwdPrevY, bg}, {reflPrevY, bg},
            s.reflectedFirst ? refl : fwd, s.reflectedFirst ? fwd : refl,
            {70 + sumY, sumColour},
        };
        pf.setColumn(sx, column);
    }
}


// Below the trough of the reflected wave: a dotted stem and a left arrow.
void DrawReflectedMarker(App& app, float x, int colour) {
    app.platform.drawLine(x, 126, x, 134, colour, kDotted);
    app.platform.drawText(128, x - 7, colour, FontId::F31, 1, "\x18");
}

void DrawStandingMarkers(App& app, const StandingScene& s) {
    const AnimationState& a = app.anim;
    // Until the scene's first phase advance there is no previous position.
    const bool moved = a.phaseStep != 0;
    DrawForwardMarker(app, a.fwdMarkX, app.colours.*s.colours.fwd);
    if (moved) DrawForwardMarker(app, a.fwdMarkPrevX, app.colours.cBg);
    DrawReflectedMarker(app, a.reflMarkX, app.colours.*s.colours.refl);
    if (moved) DrawReflectedMarker(app, a.reflMarkPrevX, app.colours.cBg);
}

constexpr SceneHooks kStandingHooks{
    .frame = [](App& app) { DrawStandingFrame(app, app.scene); },
    .loopExtras = [](App& app) { StandingLoopExtras(app, app.scene); },
    .finish = [](App& app) { DrawStandingFinish(app, app.scene); },
};

}  // namespace

void DrawStandingText(App& app, SceneId scene) {
    DrawStandingPageTexts(app, scene);
    DrawStandingPageGlyphs(app, scene);
    const StandingScene& s = StandingSceneOf(scene);
    SetStandingStart(app, s.start);
    PrintStartReadout(app, s);
}

void DrawStandingFrame(App& app, SceneId scene) {
    const StandingScene& s = StandingSceneOf(scene);
    PrintEndAngles(app, s, "###");
    DrawStandingWaves(app, s);
    RepairUpperAxis(app);
    DrawStandingMarkers(app, s);
}

void StandingLoopExtras(App& app, SceneId scene) { PrintEndAngles(app, StandingSceneOf(scene), "###°"); }

void DrawStandingFinish(App& app, SceneId scene) {
    const StandingScene& s = StandingSceneOf(scene);
    const int sumColour = app.colours.*s.colours.sum;
    DrawFinishLabel(app, s.labelA, sumColour);
    DrawFinishLabel(app, s.labelB, sumColour);
    DrawDottedMarks(app, s.marks);
    DrawLambdaDistances(app);
    // The outermost columns' erasing may have cut the terminals.
    if (s.redrawStartCircle) app.platform.drawCircle(20, 90, 2, app.colours.cAxis);
    app.platform.drawCircle(620, 90, 2, app.colours.cAxis);
}

std::vector<SceneLabels> StandingFinishLabels(const Catalogue& texts) {
    std::vector<SceneLabels> scenes;
    for (const StandingScene& s : kStandingScenes) scenes.push_back(PlaceSceneLabels(texts, s.sceneKey, s.labelA, s.labelB));
    return scenes;
}

void EnterStandingScene(App& app) {
    DrawLineDiagram(app, StandingSceneOf(app.scene).sceneKey);
    DrawControlPrompt(app);
    DrawStandingIntro(app);
    DrawStandingText(app, app.scene);
    RunSceneLoop(app, kStandingHooks);
}

}  // namespace lumiroka
