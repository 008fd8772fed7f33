#include <array>
#include <cmath>
#include <span>

#include "state/text_items.h"
#include "scenes/framework/line_diagram.h"
#include "scenes/framework/scene_loop.h"
#include "scenes/framework/wave_sine.h"
#include "scenes/travelling/travelling.h"
#include "texts/text_placement.h"

namespace lumiroka {

namespace {

// clang-format off
constexpr std::array<TextItem, 10> kLosslessTexts = {{
    {.y = 2,   .x = 10, .role = &ColourRoles::cText, .font = FontId::F31, .spacing = 1,
     .id = TextId::TravellingTitleLossless},
    {.y = 32,  .x = 40, .role = &ColourRoles::cText, .font = FontId::F35, .spacing = 0,
     .id = TextId::TravellingUpperLossless},
    {.y = 192, .x = 60, .role = &ColourRoles::cText, .font = FontId::F35, .spacing = 0,
     .id = TextId::TravellingLowerLossless},
    {.y = 346, .x = 20, .role = &ColourRoles::cText, .font = FontId::F35, .spacing = 1, .id = TextId::SceneFindings},
    {.y = 360, .x = 20, .role = &ColourRoles::cText, .font = FontId::F32, .spacing = 1,
     .id = TextId::TravellingMatched},
    {.y = 372, .x = 20, .role = &ColourRoles::cText, .font = FontId::F32, .spacing = 1,
     .id = TextId::TravellingNoJolt},
    {.y = 384, .x = 20, .role = &ColourRoles::cText, .font = FontId::F32, .spacing = 1,
     .id = TextId::TravellingInPhase},
    {.y = 396, .x = 20, .role = &ColourRoles::cText, .font = FontId::F32, .spacing = 1,
     .id = TextId::TravellingRealPower},
    {.y = 408, .x = 20, .role = &ColourRoles::cText, .font = FontId::F32, .spacing = 1,
     .id = TextId::TravellingSameLevels},
    {.y = 420, .x = 20, .role = &ColourRoles::cText, .font = FontId::F32, .spacing = 1,
     .id = TextId::TravellingBranches},
}};

constexpr std::array<TextItem, 11> kDampedTexts = {{
    {.y = 2,   .x = 10,  .role = &ColourRoles::cText, .font = FontId::F31, .spacing = 1,
     .id = TextId::TravellingTitleDamped},
    {.y = 20,  .x = 30,  .role = &ColourRoles::cText, .font = FontId::F35, .spacing = 1,
     .id = TextId::TravellingUpperDamped1},
    {.y = 32,  .x = 520, .role = &ColourRoles::cText, .font = FontId::F35, .spacing = 1,
     .id = TextId::TravellingUpperDamped2},
    {.y = 180, .x = 30,  .role = &ColourRoles::cText, .font = FontId::F35, .spacing = 1,
     .id = TextId::TravellingLowerDamped},
    {.y = 346, .x = 20,  .role = &ColourRoles::cText, .font = FontId::F35, .spacing = 1, .id = TextId::SceneFindings},
    {.y = 360, .x = 20,  .role = &ColourRoles::cText, .font = FontId::F32, .spacing = 1,
     .id = TextId::TravellingMatched},
    {.y = 372, .x = 20,  .role = &ColourRoles::cText, .font = FontId::F32, .spacing = 1,
     .id = TextId::TravellingNoJolt},
    {.y = 384, .x = 20,  .role = &ColourRoles::cText, .font = FontId::F32, .spacing = 1,
     .id = TextId::TravellingInPhase},
    {.y = 396, .x = 20,  .role = &ColourRoles::cText, .font = FontId::F32, .spacing = 1,
     .id = TextId::TravellingRealPower},
    {.y = 408, .x = 20,  .role = &ColourRoles::cText, .font = FontId::F32, .spacing = 1,
     .id = TextId::TravellingDecreasing},
    {.y = 420, .x = 20,  .role = &ColourRoles::cText, .font = FontId::F32, .spacing = 1,
     .id = TextId::TravellingDampedBranches},
}};

constexpr std::array<TextItem, 4> kLosslessFinishTexts = {{
    {.y = 435, .x = 15,  .role = &ColourRoles::cHigh, .font = FontId::F32, .spacing = 1,
     .id = TextId::TravellingNoReflection},
    {.y = 320, .x = 95,  .role = &ColourRoles::cHigh, .font = FontId::F32, .spacing = 1,
     .id = TextId::TravellingLevelsLossless},
    {.y = 300, .x = 191, .role = &ColourRoles::cUsum, .font = FontId::F32, .spacing = 1, .glyph = "U"},
    {.y = 300, .x = 339, .role = &ColourRoles::cIsum, .font = FontId::F32, .spacing = 1, .glyph = "I"},
}};

constexpr std::array<TextItem, 4> kDampedFinishTexts = {{
    {.y = 435, .x = 15,  .role = &ColourRoles::cHigh, .font = FontId::F32, .spacing = 1,
     .id = TextId::TravellingNoReflection},
    {.y = 320, .x = 95,  .role = &ColourRoles::cHigh, .font = FontId::F32, .spacing = 1,
     .id = TextId::TravellingLevelsDamped},
    {.y = 302, .x = 258, .role = &ColourRoles::cUsum, .font = FontId::F32, .spacing = 1, .glyph = "U"},
    {.y = 302, .x = 397, .role = &ColourRoles::cIsum, .font = FontId::F32, .spacing = 1, .glyph = "I"},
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
    float dampingStep;
    // "U" rides at this y, "I" 10 pixels lower and 11 to the left.
    int labelY;
    std::span<const TextItem> finishTexts;
    std::array<PointerLine, 2> pointers;
    // Where the German caption reaches the words U and I stand over (the
    // x of "Spannungs" and "Strom"), which a translation marks.
    std::array<int, 2> anchorX;
};

constexpr TravellingScene kLossless{
    .texts = kLosslessTexts,
    .startMarkX = 63,
    .dampingStart = 1,
    .dampingStep = 0,
    .labelY = 62,
    .finishTexts = kLosslessFinishTexts,
    .pointers = {{{215, 318, 185, 285, &ColourRoles::cUsum}, {320, 318, 350, 275, &ColourRoles::cIsum}}},
    .anchorX = {184, 285},
};

constexpr TravellingScene kDamped{
    .texts = kDampedTexts,
    .startMarkX = 72,
    .dampingStart = 0.7f,
    .dampingStep = 1.0f / 750.0f,
    .labelY = 65,
    .finishTexts = kDampedFinishTexts,
    .pointers = {{{280, 318, 259, 291, &ColourRoles::cUsum}, {382, 318, 410, 275, &ColourRoles::cIsum}}},
    .anchorX = {252, 353},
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

void DrawRidingLabels(App& app, float x, int colourU, int colourI, int labelY) {
    app.platform.drawText(labelY, x, colourU, FontId::F32, 1, "U");
    app.platform.drawText(labelY + 10, x - 11, colourI, FontId::F32, 1, "I");
}

void TravellingFrame(App& app, const TravellingScene& s) {
    Platform& p = app.platform;
    // The roles as the frame starts; nothing a frame can run changes them.
    const ColourRoles c = app.colours;
    const AnimationState& a = app.anim;
    const float previousPhase = PreviousPhaseDeg(app);
    const WaveSineTable& sines = WaveSines(app.pi);
    // The wavelength is 180 pixels: the sine of 2 (phase + d) degrees. Its
    // radians, 2 (phase + d) x 2 x pi / 360, are bit for bit the
    // (phase + d) x 4 x pi / 360 these waves were drawn with, as both
    // products by 2 are exact.
    const SineWalk now(sines, 2 * a.phaseDeg, 2, SineWalk::Angle::AsGiven);
    const SineWalk before(sines, 2 * previousPhase, 2, SineWalk::Angle::AsGiven);
    float damping = s.dampingStart;
    for (int d = 1; d <= kLineLength; ++d) {
        const float sinNow = now(d);
        const float sinPrev = before(d);
        const float yPrevU = kUpperAxisY - kVoltageAmplitude * damping * sinPrev;
        const float yU = kUpperAxisY - kVoltageAmplitude * damping * sinNow;
        const float yPrevI = kUpperAxisY - kCurrentAmplitude * damping * sinPrev;
        const float yI = kUpperAxisY - kCurrentAmplitude * damping * sinNow;
        const int sx = 620 - d;
        // Where the curves touch, a later erase may take a point just set;
        // it comes back with the next frame. The lower band collects every
        // frame and is never erased.
        const ColumnPoint column[] = {
            {yPrevU, 0}, {yU, c.cUsum}, {yPrevI, 0}, {yI, c.cIsum},
            {yU + kLowerOffset, c.cUsum}, {yI + kLowerOffset, c.cIsum},
        };
        p.setColumn(sx, column);
        damping += s.dampingStep;
    }
    RepairUpperAxis(app);
    DrawRidingLabels(app, a.fwdMarkX, c.cUsum, c.cIsum, s.labelY);
    if (HasPreviousFrame(app)) DrawRidingLabels(app, a.fwdMarkPrevX, c.cBg, c.cBg, s.labelY);
}

void TravellingFinish(App& app, const TravellingScene& s) {
    Platform& p = app.platform;
    p.setForeground(app.colours.cAxis);
    // The caption, then U and I over the words they name (the caption's
    // marks), each with its pointer moving along as a whole: the label keeps
    // the side of its line it has in German however far the words move.
    const std::span<const TextItem> texts = s.finishTexts;
    DrawTextItems(app, texts.first(2));
    const TextItem& caption = texts[1];
    for (int k = 0; k < 2; ++k) {
        const TextItem& label = texts[static_cast<std::size_t>(2 + k)];
        const int x = AnchorX(*app.texts, caption.id, k, caption.x, label.x - s.anchorX[k], label.x);
        p.drawText(label.y, x, app.colours.*label.role, label.font, label.spacing, label.glyph);
    }
    for (int k = 0; k < 2; ++k) {
        const PointerLine& l = s.pointers[static_cast<std::size_t>(k)];
        const TextItem& label = texts[static_cast<std::size_t>(2 + k)];
        const int shift = AnchorX(*app.texts, caption.id, k, caption.x, label.x - s.anchorX[k], label.x) - label.x;
        p.drawLine(l.x1 + shift, l.y1, l.x2 + shift, l.y2, app.colours.*l.role);
    }
    // The erasing on the outermost columns can cut the upper terminals.
    p.drawCircle(20, 90, 2, app.colours.cAxis);
    p.drawCircle(620, 90, 2, app.colours.cAxis);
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
