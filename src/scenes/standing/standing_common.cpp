// Drawing steps both standing-wave families share.
#include "state/text_items.h"
#include "scenes/framework/line_diagram.h"
#include "scenes/standing/standing.h"
#include "texts/text_placement.h"

namespace lumiroka {

void DrawLambdaDistances(App& app) {
    // Each fraction leaves a blank cell in front of it for the lambda.
    struct Distance {
        int x;
        int lambdaX;
        const char* fraction;
    };
    // clang-format off
    static constexpr Distance kDistances[] = {
        {170, 162, "/2"},  // between the marks at 80 and 260
        {438, 430, "/2"},  // between the marks at 350 and 530
        {578, 570, "/4"},  // between the mark at 530 and the line end
    };
    // clang-format on
    for (const Distance& d : kDistances) {
        app.platform.drawText(325, d.x, app.colours.cText, FontId::F32, 1, d.fraction);
        DrawLambda(app, d.lambdaX, 325);
    }
}

void DrawDottedMarks(App& app, std::span<const DottedMark> marks) {
    for (const DottedMark& m : marks) app.platform.drawLine(m.x, m.top, m.x, 335, app.colours.cText, kDotted);
}

PointedLabel PlaceFinishLabel(const Catalogue& texts, const FinishLabel& label) {
    PointedLabel placed;
    placed.text = label.text;
    placed.x = CentredX(texts, label.text, placed.font, placed.spacing, label.x);
    for (int k = 0; k < 2; ++k) {
        const PointerLine& p = label.pointers[k];
        placed.lines[k] = {.x1 = double(p.x1), .y1 = double(p.y1), .x2 = double(p.x2), .y2 = double(p.y2)};
    }
    return placed;
}

SceneLabels PlaceSceneLabels(const Catalogue& texts, char sceneKey, const FinishLabel& a, const FinishLabel& b) {
    SceneLabels placed;
    placed.sceneKey = sceneKey;
    placed.labels[0] = PlaceFinishLabel(texts, a);
    placed.labels[1] = PlaceFinishLabel(texts, b);
    return placed;
}

void DrawFinishLabel(App& app, const FinishLabel& label, int colour) {
    DrawPointedLabel(app, PlaceFinishLabel(*app.texts, label), colour);
}

void SetStandingStart(App& app, const StandingStart& start) {
    AnimationState& a = app.anim;
    a.phaseStep = 0;
    a.phaseDeg = start.phase;
    a.fwdEndAngle = 180 - a.phaseDeg;
    a.fwdMarkX = start.fwdMark;
    a.reflMarkX = start.reflMark;
    a.reflMarkMin = start.reflMarkMin;
    a.reflMarkReset = start.reflMarkReset;
}

}  // namespace lumiroka
