// Drawing steps both standing-wave families share.
#include "state/text_items.h"
#include "scenes/framework/line_diagram.h"
#include "scenes/standing/standing.h"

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

void DrawFinishLabel(App& app, const FinishLabel& label, int colour) {
    const int x = CentredX(app, label.text, FontId::F35, 1, label.x);
    app.platform.drawText(162, x, colour, FontId::F35, 1, Tx(app, label.text));
    for (const PointerLine& p : label.pointers) app.platform.drawLine(p.x1, p.y1, p.x2, p.y2, app.colours.cText);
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
