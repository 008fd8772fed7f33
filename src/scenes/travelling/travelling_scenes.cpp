/*
 * Draws both travelling wave scenes with one set of functions, fed by a TravellingScene that holds
 * what differs. The text step also resets the phase and the label position, so it has to run
 * before the first frame. Each frame erases the previous curves in the upper diagram, draws the
 * current ones, and adds the same points to a lower band that is left to fill up. The finish step
 * then labels the outline this band has built up. Frames read the phase and label positions from
 * app.anim and leave moving them on to the scene loop's side.
 */
#include <array>
#include <cmath>
#include <span>

#include "state/text_items.h"
#include "scenes/framework/line_diagram.h"
#include "scenes/framework/scene_loop.h"
#include "scenes/framework/wave_sine.h"
#include "scenes/travelling/travelling.h"

namespace lumiroka {

namespace {

using R = ColourRoles;

// clang-format off
constexpr std::array<TextItem, 10> kLosslessTexts = {{
    {.y = 2,   .x = 10, .role = &R::cText, .font = FontId::F31, .spacing = 1,
     .text = " >>>>>   fortlaufende Welle auf einer mit Z abgeschlossenen Leitung  ohne Dämpfung   <<<<< "},
    {.y = 32,  .x = 40, .role = &R::cText, .font = FontId::F35, .spacing = 0,
     .text = "Dargestellt ist hier jeweils ein Momentanzustand der Spannungswelle und der Stromwelle, die über die Leitung laufen."},
    {.y = 192, .x = 60, .role = &R::cText, .font = FontId::F35, .spacing = 0,
     .text = "Dargestellt sind hier über die Zeit betrachtet alle Spannungs- und Stromwellen, die über die Leitung laufen."},
    {.y = 346, .x = 20, .role = &R::cText, .font = FontId::F35, .spacing = 1, .text = "Erkenntnisse:"},
    {.y = 360, .x = 20, .role = &R::cText, .font = FontId::F32, .spacing = 1,
     .text = "* Das Leitungsende ist mit dem Wellenwiderstand der Leitung Z abgeschlossen, z.B. Z=50Ω / 75Ω / 600Ω."},
    {.y = 372, .x = 20, .role = &R::cText, .font = FontId::F32, .spacing = 1,
     .text = "* Spannungs- und Stromwelle gehen stoßfrei in den Abschlusswiderstand über."},
    {.y = 384, .x = 20, .role = &R::cText, .font = FontId::F32, .spacing = 1,
     .text = "* Die Spannungswelle und die Stromwelle sind örtlich und zeitlich in Phase."},
    {.y = 396, .x = 20, .role = &R::cText, .font = FontId::F32, .spacing = 1,
     .text = "  Daher kann im Abschlusswiderstand auch Wirkleistung umgesetzt werden."},
    {.y = 408, .x = 20, .role = &R::cText, .font = FontId::F32, .spacing = 1,
     .text = "* An jedem Punkt der Leitung können gleiche Spannungs- und Strompegel ausgekoppelt werden."},
    {.y = 420, .x = 20, .role = &R::cText, .font = FontId::F32, .spacing = 1,
     .text = "  Das ist wichtig bei HF-Stammleitungen, die an den verschiedenen Punkten Abzweige haben."},
}};

// One item more than the lossless table because the upper caption is split over rows 20 and 32.
// The array size has to follow when a row is added.
constexpr std::array<TextItem, 11> kDampedTexts = {{
    {.y = 2,   .x = 10,  .role = &R::cText, .font = FontId::F31, .spacing = 1,
     .text = " >>>>>   fortlaufende Welle auf einer mit Z abgeschlossenen Leitung  mit Dämpfung   <<<<< "},
    {.y = 20,  .x = 30,  .role = &R::cText, .font = FontId::F35, .spacing = 1,
     .text = "Dargestellt sind jeweils ein Momentanzustand der gedämpften Spannungs- und Stromwelle, die über die"},
    {.y = 32,  .x = 520, .role = &R::cText, .font = FontId::F35, .spacing = 1, .text = "Leitung laufen."},
    {.y = 180, .x = 30,  .role = &R::cText, .font = FontId::F35, .spacing = 1,
     .text = "Dargestellt sind über die Zeit betrachtet alle Spannungs- und Stromwellen, die über die Leitung laufen."},
    {.y = 346, .x = 20,  .role = &R::cText, .font = FontId::F35, .spacing = 1, .text = "Erkenntnisse:"},
    {.y = 360, .x = 20,  .role = &R::cText, .font = FontId::F32, .spacing = 1,
     .text = "* Das Leitungsende ist mit dem Wellenwiderstand der Leitung Z abgeschlossen, z.B. Z=50Ω / 75Ω / 600Ω."},
    {.y = 372, .x = 20,  .role = &R::cText, .font = FontId::F32, .spacing = 1,
     .text = "* Spannungs- und Stromwelle gehen stoßfrei in den Abschlusswiderstand über."},
    {.y = 384, .x = 20,  .role = &R::cText, .font = FontId::F32, .spacing = 1,
     .text = "* Die Spannungswelle und die Stromwelle sind örtlich und zeitlich in Phase."},
    {.y = 396, .x = 20,  .role = &R::cText, .font = FontId::F32, .spacing = 1,
     .text = "  Daher kann im Abschlusswiderstand auch Wirkleistung umgesetzt werden."},
    {.y = 408, .x = 20,  .role = &R::cText, .font = FontId::F32, .spacing = 1,
     .text = "* Die Pegel nehmen entsprechend der Leitungsdämpfung kontinuierlich ab. "},
    {.y = 420, .x = 20,  .role = &R::cText, .font = FontId::F32, .spacing = 1,
     .text = "  Abzweige entlang einer HF-Stammleitung erhalten je nach Dämpfung und Länge kleinere Pegel."},
}};

constexpr std::array<TextItem, 4> kLosslessFinishTexts = {{
    {.y = 435, .x = 15,  .role = &R::cHigh, .font = FontId::F32, .spacing = 1,
     .text = "Es entstehen am Leitungsende keine Reflexionen und damit auch keine Stehenden Wellen auf der Leitung."},
    {.y = 320, .x = 95,  .role = &R::cHigh, .font = FontId::F32, .spacing = 1,
     .text = "kontinuierliche Spannungs- und Strompegel entlang der Leitung "},
    {.y = 300, .x = 191, .role = &R::cUsum, .font = FontId::F32, .spacing = 1, .text = "U"},
    {.y = 300, .x = 339, .role = &R::cIsum, .font = FontId::F32, .spacing = 1, .text = "I"},
}};

// Placed to suit the pointers of kDamped, which differ from the lossless ones because the band
// narrows towards the line end.
constexpr std::array<TextItem, 4> kDampedFinishTexts = {{
    {.y = 435, .x = 15,  .role = &R::cHigh, .font = FontId::F32, .spacing = 1,
     .text = "Es entstehen am Leitungsende keine Reflexionen und damit auch keine Stehenden Wellen auf der Leitung."},
    {.y = 320, .x = 95,  .role = &R::cHigh, .font = FontId::F32, .spacing = 1,
     .text = "kontinuierlich abnehmende Spannungs- und Strompegel entlang der Leitung "},
    {.y = 302, .x = 258, .role = &R::cUsum, .font = FontId::F32, .spacing = 1, .text = "U"},
    {.y = 302, .x = 397, .role = &R::cIsum, .font = FontId::F32, .spacing = 1, .text = "I"},
}};
// clang-format on

// A line from the finish caption to the band of the lower diagram.
struct PointerLine {
    // Both ends are x before y, unlike TextItem. The first end is at the caption, the second at
    // the edge of the band.
    int x1, y1, x2, y2;
    int ColourRoles::*role;
};

// What tells the two travelling scenes apart.
struct TravellingScene {
    std::span<const TextItem> texts;
    // Where the riding labels start; their wrap is AdvancePhase's business.
    float startMarkX;
    // The amplitude factor on the column next to the line end and its growth
    // per column towards the line start.
    float dampingStart;
    // The factor grows by addition, so the envelope is a straight slope and not an exponential.
    float dampingStep;
    // "U" rides at this y, "I" 10 pixels lower and 11 to the left.
    int labelY;
    std::span<const TextItem> finishTexts;
    std::array<PointerLine, 2> pointers;
};

// A step of 0 keeps the factor at 1 in all columns, so the lower band has level edges. Around its
// axis at y = 250 they lie at 250 + 35 = 285 for the voltage and 250 + 25 = 275 for the current,
// which is where the two pointers end.
constexpr TravellingScene kLossless{
    .texts = kLosslessTexts,
    .startMarkX = 63,
    .dampingStart = 1,
    .dampingStep = 0,
    .labelY = 62,
    .finishTexts = kLosslessFinishTexts,
    .pointers = {{{215, 318, 185, 285, &R::cUsum}, {320, 318, 350, 275, &R::cIsum}}},
};

// The factor runs from 0.7 at the line end to 0.7 + 598 / 750, about 1.5, at the line start. The
// pointers follow from it: x = 259 is column d = 361, where the factor is 0.7 + 360 / 750 = 1.18,
// so the voltage edge is at 250 + 35 x 1.18, about 291. Changing the damping or an amplitude means
// working out these ends again.
constexpr TravellingScene kDamped{
    .texts = kDampedTexts,
    .startMarkX = 72,
    .dampingStart = 0.7f,
    .dampingStep = 1.0f / 750.0f,
    .labelY = 65,
    .finishTexts = kDampedFinishTexts,
    .pointers = {{{280, 318, 259, 291, &R::cUsum}, {382, 318, 410, 275, &R::cIsum}}},
};

constexpr float kVoltageAmplitude = 35;
constexpr float kCurrentAmplitude = 25;
constexpr float kUpperAxisY = 90;
// Puts the lower axis at y = 250. The largest damped swing is about 52 pixels, so the upper curves
// end near y = 142 and the lower ones begin near 198; erasing above therefore never reaches the
// band.
constexpr float kLowerOffset = 160;
constexpr int kLineLength = 599;

void TravellingText(App& app, const TravellingScene& s) {
    DrawTextItems(app, s.texts);
    // Scene 1m has no other reset on entry. Phase and label position must start together, or the
    // labels would ride beside the wave instead of with it.
    app.anim.phaseStep = 0;
    app.anim.phaseDeg = 0;
    app.anim.fwdMarkX = s.startMarkX;
}

// Used for drawing and for erasing: with the background colour for both letters it removes a pair
// drawn earlier, provided x and labelY are the same as then.
void DrawRidingLabels(App& app, float x, int colourU, int colourI, int labelY) {
    app.pf.drawText(labelY, x, colourU, FontId::F32, 1, "U");
    app.pf.drawText(labelY + 10, x - 11, colourI, FontId::F32, 1, "I");
}

void TravellingFrame(App& app, const TravellingScene& s) {
    Platform& p = app.pf;
    // The roles as the frame starts; nothing a frame can run changes them.
    const ColourRoles c = app.c;
    const AnimationState& a = app.anim;
    const float previousPhase = PreviousPhaseDeg(app);
    const WaveSineTable& sines = WaveSines(app.pi);
    // The wavelength is 180 pixels: the sine of 2 (phase + d) degrees. Its
    // radians, 2 (phase + d) x 2 x pi / 360, are bit for bit the
    // (phase + d) x 4 x pi / 360 these waves were drawn with, as both
    // products by 2 are exact.
    const SineWalk now(sines, 2 * a.phaseDeg, 2, SineWalk::Angle::AsGiven);
    // The old curves are not stored but calculated again from the previous phase. The erase only
    // hits the old pixels if step, amplitude and damping match those they were drawn with.
    const SineWalk before(sines, 2 * previousPhase, 2, SineWalk::Angle::AsGiven);
    // Restarting from the same value in each frame gives a column the same factor, rounding
    // included, in the frame that draws a point and the one that erases it.
    float damping = s.dampingStart;
    for (int d = 1; d <= kLineLength; ++d) {
        const float sinNow = now(d);
        const float sinPrev = before(d);
        const float yPrevU = kUpperAxisY - kVoltageAmplitude * damping * sinPrev;
        const float yU = kUpperAxisY - kVoltageAmplitude * damping * sinNow;
        const float yPrevI = kUpperAxisY - kCurrentAmplitude * damping * sinPrev;
        const float yI = kUpperAxisY - kCurrentAmplitude * damping * sinNow;
        // d counts from the line end towards the start: d = 1 is x = 619 and d = 599 is x = 21,
        // just inside the terminals at 620 and 20.
        const int sx = 620 - d;
        // Where the curves touch, a later erase may take a point just set;
        // it comes back with the next frame. The lower band collects every
        // frame and is never erased.
        const ColumnPoint column[] = {
            {yPrevU, 0}, {yU, c.cUsum}, {yPrevI, 0}, {yI, c.cIsum},
            {yU + kLowerOffset, c.cUsum}, {yI + kLowerOffset, c.cIsum},
        };
        // Within each wave the old point comes before the new one, so a value that has not changed
        // since the last frame stays visible.
        p.setColumn(sx, column);
        damping += s.dampingStep;
    }
    // The curves cross y = 90 at each zero of the sine, and erasing them there takes axis points
    // away, so this has to follow the column loop.
    RepairUpperAxis(app);
    DrawRidingLabels(app, a.fwdMarkX, c.cUsum, c.cIsum, s.labelY);
    // Without an earlier frame there is no label pair to remove, and fwdMarkPrevX is not used.
    if (HasPreviousFrame(app)) DrawRidingLabels(app, a.fwdMarkPrevX, c.cBg, c.cBg, s.labelY);
}

void TravellingFinish(App& app, const TravellingScene& s) {
    Platform& p = app.pf;
    p.setForeground(app.c.cAxis);
    DrawTextItems(app, s.finishTexts);
    // The role is looked up in app.c at this moment, so the pointers take the colours in force
    // when the scene closes.
    for (const PointerLine& l : s.pointers) p.drawLine(l.x1, l.y1, l.x2, l.y2, app.c.*l.role);
    // The erasing on the outermost columns can cut the upper terminals.
    p.drawCircle(20, 90, 2, app.c.cAxis);
    p.drawCircle(620, 90, 2, app.c.cAxis);
}

}  // namespace

// The scene hooks take only the App, so these wrappers bind each scene's constants to the shared
// functions.
void TravellingLosslessText(App& app) { TravellingText(app, kLossless); }
void TravellingLosslessFrame(App& app) { TravellingFrame(app, kLossless); }
void TravellingLosslessFinish(App& app) { TravellingFinish(app, kLossless); }

void TravellingDampedText(App& app) { TravellingText(app, kDamped); }
void TravellingDampedFrame(App& app) { TravellingFrame(app, kDamped); }
void TravellingDampedFinish(App& app) { TravellingFinish(app, kDamped); }

}  // namespace lumiroka
