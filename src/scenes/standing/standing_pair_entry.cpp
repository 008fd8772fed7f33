// Scenes 6 and 7: the voltage and the current standing wave of one line
// together, with the labels Uh, Ih, Ur and Ir travelling with their waves.
// The two scenes differ only by their row of kPairScenes.
#include <cassert>

#include "state/text_items.h"
#include "scenes/framework/line_diagram.h"
#include "scenes/framework/scene_loop.h"
#include "scenes/scenes.h"
#include "scenes/standing/standing.h"
#include "texts/text_placement.h"

namespace lumiroka {
namespace {

// Current marks stand below the current envelope at its antinodes, the
// shorter voltage marks below the voltage envelope at its antinodes.
constexpr int kCurrentMark = 292;
constexpr int kVoltageMark = 322;

struct StandingPairScene {
    char sceneKey;
    float uReflSign;
    float iReflSign;
    const char* readoutPicture;  // of the first readout, in the text step
    StandingStart start;         // the phase, the forward labels, Ur
    // Ir, the reflected current's label.
    float refl2MarkStart;
    float refl2MarkMin;
    float refl2MarkReset;
    int titleX;
    TextId title;
    bool openEnd;  // the page shows Ra = ∞
    DottedMark marks[4];
    FinishLabel voltageLabel;
    FinishLabel currentLabel;
    TextId page[10];
};

// clang-format off
constexpr StandingPairScene kPairScenes[] = {
    {   // 6: open end
        .sceneKey = '6', .uReflSign = +1, .iReflSign = -1, .readoutPicture = "###",
        .start = {.phase = 15, .fwdMark = 185, .reflMark = 515, .reflMarkMin = 155, .reflMarkReset = 515},
        .refl2MarkStart = 332, .refl2MarkMin = 35, .refl2MarkReset = 395,
        .titleX = 10,
        .title = TextId::PairTitle6,
        .openEnd = true,
        .marks = {{530, kCurrentMark}, {350, kCurrentMark}, {260, kVoltageMark}, {80, kVoltageMark}},
        .voltageLabel = {94, TextId::PairVoltageWaves, {{80, 179, 91, 167}, {260, 179, 250, 168}}},
        .currentLabel = {380, TextId::PairCurrentWaves, {{350, 209, 377, 168}, {530, 209, 504, 168}}},
        .page = {
            TextId::PairPage6Line1,
            TextId::PairPage6Line2,
            TextId::PairPage6Line3,
            TextId::PairPlacePhase,
            TextId::PairTimePhase,
            TextId::PairPage6Line6,
            TextId::PairAntenna,
            TextId::PairPage6Line8,
            TextId::PairCircles,
            TextId::PairRadiation,
        },
    },
    {   // 7: short-circuited end
        .sceneKey = '7', .uReflSign = -1, .iReflSign = +1, .readoutPicture = "###°",
        .start = {.phase = -15, .fwdMark = 155, .reflMark = 365, .reflMarkMin = 20, .reflMarkReset = 380},
        .refl2MarkStart = 540, .refl2MarkMin = 50, .refl2MarkReset = 405,
        .titleX = 5,
        .title = TextId::PairTitle7,
        .openEnd = false,
        .marks = {{530, kVoltageMark}, {350, kVoltageMark}, {260, kCurrentMark}, {80, kCurrentMark}},
        .voltageLabel = {364, TextId::PairVoltageWaves, {{350, 179, 361, 168}, {530, 179, 519, 168}}},
        .currentLabel = {110, TextId::PairCurrentWaves, {{80, 209, 107, 168}, {260, 209, 234, 168}}},
        .page = {
            TextId::PairPage7Line1,
            TextId::PairPage7Line2,
            TextId::PairPage7Line3,
            TextId::PairPlacePhase,
            TextId::PairTimePhase,
            TextId::PairPage7Line6,
            TextId::PairAntenna,
            TextId::PairPage7Line8,
            TextId::PairCircles,
            TextId::PairRadiation,
        },
    },
};
// clang-format on

const StandingPairScene& PairSceneOf(SceneId scene) {
    const int row = static_cast<int>(scene) - static_cast<int>(SceneId::S6);
    assert(row == 0 || row == 1);
    return kPairScenes[row];
}

void PrintPairReadout(App& app, const char* picture) {
    app.platform.locateCursor(3, 72);
    app.platform.printUsing(picture, app.anim.fwdEndAngle, true);
}

// German sets the ∞ rings and the λ at these points; a translation marks the
// "Ω" and the "/" they go before (see the scenes 2 to 5 pages).
constexpr int kPageX = 4;
constexpr int kInfinityX = 270;
constexpr int kInfinityDelta = -14;
constexpr int kLambdaX = 335;
constexpr int kLambdaDelta = -10;

void DrawPairPage(App& app, const StandingPairScene& s) {
    Platform& pf = app.platform;
    pf.drawText(2, s.titleX, app.colours.cText, FontId::F31, 1, EntryText(app, s.title));
    pf.drawText(20, 75, app.colours.cText, FontId::F35, 1, EntryText(app, TextId::PairShown));
    pf.drawText(32, 330, app.colours.cHigh, FontId::F35, 1, EntryText(app, TextId::PairPhaseForward));
    pf.setForeground(app.colours.cHigh);
    pf.locateCursor(3, 75);
    pf.printText("°─\x1a", true);
    for (int i = 0; i < 10; ++i) {
        pf.drawText(346 + 12 * i, kPageX, app.colours.cText, FontId::F32, 1, EntryText(app, s.page[i]));
        // The ∞ sign fills the four blanks after "Ra =" of the first line.
        if (i == 0 && s.openEnd) {
            const int x = AnchorX(*app.texts, s.page[0], 0, kPageX, kInfinityDelta, kInfinityX);
            pf.drawCircle(x, 349, 2, app.colours.cText);
            pf.drawCircle(x + 4, 349, 2, app.colours.cText);
        }
    }
    // Into "90° =   /4".
    DrawLambda(app, AnchorX(*app.texts, TextId::PairPlacePhase, 0, kPageX, kLambdaDelta, kLambdaX), 382);
}

void SetPairStart(App& app, const StandingPairScene& s) {
    SetStandingStart(app, s.start);
    AnimationState& a = app.anim;
    a.refl2MarkX = s.refl2MarkStart;
    a.refl2MarkMin = s.refl2MarkMin;
    a.refl2MarkReset = s.refl2MarkReset;
}

// Ten points per column in a fixed order: the current's erasing comes after
// the new reflected voltage point, so it can take that point away again.
void DrawPairWaves(App& app, const StandingPairScene& s) {
    Platform& pf = app.platform;
    const AnimationState& a = app.anim;
    // The roles as the frame starts; nothing a frame can run changes them.
    const ColourRoles c = app.colours;
    const float uReflSign = s.uReflSign;
    const float iReflSign = s.iReflSign;
    const WaveSineTable& sines = WaveSines(app.pi);
    const SineWalk fwdPrev = WaveSin(sines, a.phaseDeg - a.phaseStep, +1);
    const SineWalk fwd = WaveSin(sines, a.phaseDeg, +1);
    const SineWalk reflPrev = WaveSin(sines, a.phaseDeg - a.phaseStep, -1);
    const SineWalk refl = WaveSin(sines, a.phaseDeg, -1);
    for (int d = 1; d <= 599; ++d) {
        // Voltage and current share their four phase angles; the sines are
        // the same for both.
        const float sinFwdPrev = fwdPrev(d);
        const float sinFwd = fwd(d);
        const float sinReflPrev = reflPrev(d);
        const float sinRefl = refl(d);
        const float uFwdPrevY = 90 - 35 * sinFwdPrev;
        const float uFwdY = 90 - 35 * sinFwd;
        const float uReflPrevY = 90 - uReflSign * 35 * sinReflPrev;
        const float uReflY = 90 - uReflSign * 35 * sinRefl;
        const float uSumY = uReflY + uFwdY;
        const float iFwdPrevY = 90 - 20 * sinFwdPrev;
        const float iFwdY = 90 - 20 * sinFwd;
        const float iReflPrevY = 90 - iReflSign * 20 * sinReflPrev;
        const float iReflY = 90 - iReflSign * 20 * sinRefl;
        const float iSumY = iReflY + iFwdY;
        const int sx = 620 - d;
        const ColumnPoint column[] = {
            {uFwdPrevY, c.cBg}, {uReflPrevY, c.cBg}, {uReflY, c.cUref},
            {iFwdPrevY, c.cBg}, {iReflPrevY, c.cBg}, {iReflY, c.cIref},
            {uFwdY, c.cUfwd}, {iFwdY, c.cIfwd},
            {70 + uSumY, c.cUsum}, {70 + iSumY, c.cIsum},
        };
        pf.setColumn(sx, column);
    }
}

void DrawForwardLabels(App& app, float x, int voltageColour, int currentColour) {
    app.platform.drawText(47, x - 3, voltageColour, FontId::F32, 1, EntryText(app, TextId::PairLabelUf));
    app.platform.drawText(62, x - 3, currentColour, FontId::F32, 1, EntryText(app, TextId::PairLabelIf));
}

void DrawReflectedLabels(App& app, float voltageX, float currentX, int voltageColour, int currentColour) {
    app.platform.drawText(127, voltageX - 3, voltageColour, FontId::F32, 1, EntryText(app, TextId::PairLabelUr));
    app.platform.drawText(112, currentX, currentColour, FontId::F32, 1, EntryText(app, TextId::PairLabelIr));
}

void DrawPairLabels(App& app) {
    const AnimationState& a = app.anim;
    const ColourRoles& c = app.colours;
    // Until the scene's first phase advance there are no previous positions.
    const bool moved = a.phaseStep != 0;
    DrawForwardLabels(app, a.fwdMarkX, c.cUsum, c.cIfwd);
    if (moved) DrawForwardLabels(app, a.fwdMarkPrevX, c.cBg, c.cBg);
    DrawReflectedLabels(app, a.reflMarkX, a.refl2MarkX, c.cUref, c.cIref);
    if (moved) DrawReflectedLabels(app, a.reflMarkPrevX, a.refl2MarkPrevX, c.cBg, c.cBg);
}

// The picture of the current state without the readout, which is current.
void DrawPairPicture(App& app, const StandingPairScene& s) {
    DrawPairWaves(app, s);
    DrawPairLabels(app);
}

constexpr SceneHooks kPairHooks{
    .frame = [](App& app) { StandingPairFrame(app, app.scene); },
    .loopExtras = [](App& app) { PrintPairReadout(app, "###°"); },
    .finish = [](App& app) { StandingPairFinish(app, app.scene); },
    .picture = [](App& app) { DrawPairPicture(app, PairSceneOf(app.scene)); },
};

}  // namespace

void StandingPairText(App& app, SceneId scene) {
    const StandingPairScene& s = PairSceneOf(scene);
    DrawPairPage(app, s);
    SetPairStart(app, s);
    PrintPairReadout(app, s.readoutPicture);
}

void StandingPairFrame(App& app, SceneId scene) {
    PrintPairReadout(app, "###");
    DrawPairPicture(app, PairSceneOf(scene));
}

void StandingPairLoop(App& app, SceneId scene) {
    app.scene = scene;
    RunSceneLoop(app, kPairHooks);
}

void StandingPairFinish(App& app, SceneId scene) {
    const StandingPairScene& s = PairSceneOf(scene);
    DrawDottedMarks(app, s.marks);
    DrawLambdaDistances(app);
    DrawFinishLabel(app, s.voltageLabel, app.colours.cUsum);
    DrawFinishLabel(app, s.currentLabel, app.colours.cIsum);
    // The outermost columns' erasing may have cut the terminals.
    app.platform.setForeground(app.colours.cAxis);
    app.platform.drawCircle(20, 90, 2, app.colours.cAxis);
    app.platform.drawCircle(620, 90, 2, app.colours.cAxis);
}

std::vector<SceneLabels> PairFinishLabels(const Catalogue& texts) {
    std::vector<SceneLabels> scenes;
    for (const StandingPairScene& s : kPairScenes)
        scenes.push_back(PlaceSceneLabels(texts, s.sceneKey, s.voltageLabel, s.currentLabel));
    return scenes;
}

void EnterStandingPairScene(App& app) {
    DrawLineDiagram(app, PairSceneOf(app.scene).sceneKey);
    DrawControlPrompt(app);
    StandingPairText(app, app.scene);
    StandingPairLoop(app, app.scene);
}

}  // namespace lumiroka
