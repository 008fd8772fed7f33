// Scene 8, first half: the page with its formula frame, the dialogue that
// takes Z and Ra, and the characteristic values of the mismatched line.
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <span>
#include <string_view>

#include "state/text_items.h"
#include "platform/text.h"
#include "scenes/framework/line_diagram.h"
#include "scenes/framework/scene_loop.h"
#include "scenes/mismatch/mismatch.h"

namespace lumiroka {
namespace {

// Every text of the page is drawn with one pixel between the glyphs.
constexpr int kSpacing = 1;

constexpr TextItem FrameText(int y, int x, FontId font, TextId id) {
    return {.y = y, .x = x, .role = &ColourRoles::cText, .font = font, .spacing = kSpacing, .id = id};
}

// The blanks inside the formula lines leave room for the values the dialogue
// writes into them.
// clang-format off
constexpr TextItem kMismatchPage[] = {
    FrameText(  2,  10, FontId::F31, TextId::MismatchTitle),
    FrameText( 18,  35, FontId::F35, TextId::MismatchAfterInput),
    FrameText(346,   4, FontId::F32, TextId::MismatchIntro1),
    FrameText(358,   4, FontId::F32, TextId::MismatchIntro2),
    FrameText(374,   4, FontId::F32, TextId::MismatchGiven),
    FrameText(386,   4, FontId::F32, TextId::MismatchWanted),
    FrameText(399,   4, FontId::F32, TextId::MismatchSolutionR1),
    FrameText(406,   4, FontId::F32, TextId::MismatchSolutionR2),
    FrameText(413,   4, FontId::F32, TextId::MismatchSolutionR3),
    FrameText(426,   4, FontId::F32, TextId::MismatchSwr1),
    FrameText(433,   4, FontId::F32, TextId::MismatchSwr2),
    FrameText(439,   4, FontId::F32, TextId::MismatchSwr3),
    FrameText(452,   4, FontId::F32, TextId::MismatchReflected),
    FrameText(399, 330, FontId::F32, TextId::MismatchUmax),
    FrameText(413, 330, FontId::F32, TextId::MismatchUmin),
};
// clang-format on

// A rule or fraction bar of the frame, drawn right after the page text
// `afterText` (an index into kMismatchPage).
struct FrameRule {
    int afterText;
    int x1, y1, x2, y2;
};

// clang-format off
constexpr FrameRule kFrameRules[] = {
    { 3,  48, 374,  48, 463},  // separates "geg.:", "ges.:", "Lösung:" from the formulas
    { 8,  74, 409, 105, 409},  // r: under "Ra-Z"
    { 8, 121, 409, 216, 409},  // r: under the numeric fraction
    {11,  90, 436, 125, 436},  // SWR: under "1+│r│"
    {11, 140, 436, 203, 436},  // SWR: under the numeric fraction
    {11, 265, 436, 293, 436},  // SWR: under "Umax" / "Umin"
    {12, 320, 398, 320, 463},  // in front of the Umax and Umin formulas
};
// clang-format on

// The unit prefix of Ra by its magnitude, first matching row. A negative Ra
// whose typed text is too long for the frame takes its magnitude's row with
// one more digit position for the sign.
struct LoadRaRange {
    float below;
    float divisor;
    std::string_view picture;
    std::string_view negativePicture;
};

// clang-format off
constexpr LoadRaRange kLoadRaRanges[] = {
    {.below = 1000,    .divisor = 1,       .picture = "###.#", .negativePicture = "####.#"},
    {.below = 10000,   .divisor = 1000,    .picture = "#.#k",  .negativePicture = "##.#k"},
    {.below = 1000000, .divisor = 1000,    .picture = "###k",  .negativePicture = "####k"},
    {.below = std::numeric_limits<float>::infinity(),
                       .divisor = 1000000, .picture = "###M",  .negativePicture = "####M"},
};
// clang-format on

// The picture of SWR by its value, first matching row; beyond the last row
// (and for an infinite SWR) the frame shows kSwrBeyond.
struct SwrRange {
    float below;
    std::string_view picture;
};

// clang-format off
constexpr SwrRange kSwrRanges[] = {
    {.below = 10,    .picture = "#.##"},
    {.below = 100,   .picture = "##.#"},
    {.below = 10000, .picture = "####"},
};
// clang-format on
constexpr std::string_view kSwrBeyond = "oo";

// A piece of a result text: one of the formatted values, or a literal.
struct ResultPart {
    std::string MismatchValues::*value = nullptr;
    std::string_view literal;
};
constexpr ResultPart Value(std::string MismatchValues::*value) { return {.value = value, .literal = {}}; }
constexpr ResultPart Literal(std::string_view literal) { return {.value = nullptr, .literal = literal}; }

// A result written into the frame: its pieces joined without further blanks.
struct ResultText {
    int y;
    int x;
    std::array<ResultPart, 6> parts;
};

// The formatted values as pieces of the result texts.
// clang-format off
constexpr ResultPart kLoadRa   = Value(&MismatchValues::loadRaText);
constexpr ResultPart kLineZ    = Value(&MismatchValues::lineZText);
constexpr ResultPart kReflR    = Value(&MismatchValues::reflRText);
constexpr ResultPart kReflAbs  = Value(&MismatchValues::reflAbsText);
constexpr ResultPart kSwr      = Value(&MismatchValues::swrText);
constexpr ResultPart kUhin     = Value(&MismatchValues::uHinText);
constexpr ResultPart kUrueck   = Value(&MismatchValues::uRueckText);
constexpr ResultPart kUmax     = Value(&MismatchValues::uMaxText);
constexpr ResultPart kUmin     = Value(&MismatchValues::uMinText);

constexpr ResultText kResultTexts[] = {
    {399, 123, {kLoadRa, Literal("Ω - "), kLineZ, Literal("Ω")}},   // numerator of r
    {413, 123, {kLoadRa, Literal("Ω + "), kLineZ, Literal("Ω")}},   // denominator of r
    {406, 235, {kReflR}},                                           // r
    {426, 143, {Literal("1 + "), kReflAbs}},                        // numerator of SWR
    {439, 143, {Literal("1 - "), kReflAbs}},                        // denominator of SWR
    {433, 222, {kSwr}},                                             // SWR
    {452, 170, {kUhin, Literal("V ∙ "), kReflAbs}},                 // product for Urück
    {452, 258, {kUrueck, Literal("V")}},                            // Urück
    {399, 465, {kUhin, Literal("V +"), kUrueck, Literal("V = "), kUmax, Literal("V")}},
    {413, 465, {kUhin, Literal("V -"), kUrueck, Literal("V = "), kUmin, Literal("V")}},
};
// clang-format on

// The cells where Z and Ra are typed (the blanks behind "Z =" and "Ra =" of
// the "geg.:" line), the boxes that remove their echo and the places where
// the formatted values go instead.
struct ValueField {
    int row, column;
    int eraseLeft, eraseRight;
    int x;
};
constexpr ValueField kFieldZ{.row = 24, .column = 41, .eraseLeft = 320, .eraseRight = 361, .x = 321};
constexpr ValueField kFieldRa{.row = 24, .column = 67, .eraseLeft = 528, .eraseRight = 630, .x = 532};
constexpr int kFieldTextY = 374;

// The vertical rule in front of the Umax and Umin formulas: the fraction of r
// has to end left of it.
constexpr int kFormulaRuleX = 320;

// The page texts in table order, each rule right after the text it follows.
void DrawPageTexts(App& app) {
    const std::span<const TextItem> page(kMismatchPage);
    std::size_t drawn = 0;
    for (const FrameRule& r : kFrameRules) {
        const auto upTo = static_cast<std::size_t>(r.afterText) + 1;
        if (upTo > drawn) {
            DrawTextItems(app, page.subspan(drawn, upTo - drawn));
            drawn = upTo;
        }
        app.platform.drawLine(r.x1, r.y1, r.x2, r.y2, app.colours.cText);
    }
    DrawTextItems(app, page.subspan(drawn));
}

void SetMismatchStart(AnimationState& a) {
    a.phaseDeg = 15;
    a.fwdMarkX = 185;
    a.reflMarkX = 515;
    a.fwdEndAngle = 180 - a.phaseDeg;
    a.reflMarkMin = 155;
    a.reflMarkReset = 515;
}

void ResetMismatchValues(App& app) {
    MismatchValues& v = app.mismatch;
    v.loadRa = 0;
    v.lineZ = 0;
    app.anim.phaseStep = 0;
    v.reflR = 0;
    v.uHin = 10;
    v.uRueck = 0;
    v.uMax = 0;
    v.uMin = 0;
}

void ClearPromptField(App& app) { app.platform.fillBox(1, 464, 550, 478, app.colours.cBg); }

void ShowInputPrompt(App& app, std::string_view prompt) {
    ClearPromptField(app);
    app.platform.drawText(468, 4, app.colours.cPrompt, FontId::F32, kSpacing, prompt);
}

// The typed echo gives way to the formatted value with its unit.
void ShowFieldValue(App& app, const ValueField& field, const std::string& text) {
    app.platform.fillBox(field.eraseLeft, 369, field.eraseRight, 384, app.colours.cBg);
    app.platform.drawText(kFieldTextY, field.x, app.colours.cHigh, FontId::F32, kSpacing, text + "Ω");
}

void BeepTwice(App& app) {
    app.platform.beep();
    app.platform.beep();
}

std::string JoinResult(const MismatchValues& v, const ResultText& r) {
    std::string text;
    for (const ResultPart& part : r.parts) text += part.value ? v.*part.value : std::string(part.literal);
    return text;
}

bool UsesLoadRaText(const ResultText& r) {
    for (const ResultPart& part : r.parts)
        if (part.value == kLoadRa.value) return true;
    return false;
}

// A negative Ra keeps its typed text where that fits: the fraction of r ends
// left of the rule and the field value stays on the screen. A longer text
// would run across the frame, so it gives way to the formatted value.
bool TypedLoadRaFits(const MismatchValues& v) {
    for (const ResultText& r : kResultTexts)
        if (UsesLoadRaText(r) && r.x + textWidth(FontId::F32, kSpacing, JoinResult(v, r)) > kFormulaRuleX)
            return false;
    return kFieldRa.x + textWidth(FontId::F32, kSpacing, v.loadRaText + "Ω") <= kScreenWidth;
}

void DrawMismatchResults(App& app) {
    for (const ResultText& r : kResultTexts)
        app.platform.drawText(r.y, r.x, app.colours.cHigh, FontId::F32, kSpacing, JoinResult(app.mismatch, r));
}

// The end angle in the readout cell that the frames update.
void DrawPhaseAngleLine(App& app) {
    Platform& pf = app.platform;
    pf.drawText(32, 250, app.colours.cHigh, FontId::F35, kSpacing, EntryText(app, TextId::StandingPhaseBoth));
    pf.locateCursor(3, 72);
    pf.printUsing("###", app.anim.fwdEndAngle, true);
    pf.locateCursor(3, 75);
    pf.printText("°─\x1a", true);
}

}  // namespace

void MismatchText(App& app) {
    DrawPageTexts(app);
    SetMismatchStart(app.anim);
}

std::string FormatLoadRa(float loadRa) {
    if (loadRa == 0) return formatUsing("#", 0);
    const float magnitude = std::fabs(loadRa);
    // The last row has no upper limit.
    const LoadRaRange* range = &kLoadRaRanges[std::size(kLoadRaRanges) - 1];
    for (const LoadRaRange& r : kLoadRaRanges) {
        if (magnitude < r.below) {
            range = &r;
            break;
        }
    }
    return formatUsing(loadRa < 0 ? range->negativePicture : range->picture, loadRa / range->divisor);
}

std::string FormatSwr(float swr) {
    for (const SwrRange& r : kSwrRanges)
        if (swr < r.below) return formatUsing(r.picture, swr);
    return std::string(kSwrBeyond);
}

void CalculateMismatch(MismatchValues& v) {
    float numerator = v.loadRa - v.lineZ;
    float denominator = v.lineZ + v.loadRa;
    // Values near the largest single-precision number overflow the sum or
    // the difference; halving both first keeps the ratio, and halving is
    // exact there.
    if (!std::isfinite(numerator) || !std::isfinite(denominator)) {
        numerator = v.loadRa / 2 - v.lineZ / 2;
        denominator = v.lineZ / 2 + v.loadRa / 2;
    }
    v.reflR = numerator / denominator;
    v.reflAbs = std::fabs(v.reflR);
    v.swr = v.reflAbs == 1 ? std::numeric_limits<float>::infinity() : (v.reflAbs + 1) / (1 - v.reflAbs);
    v.uRueck = v.reflAbs * v.uHin;
    v.uMax = v.uRueck + v.uHin;
    v.uMin = v.uHin - v.uRueck;
}

void FormatMismatchResults(MismatchValues& v) {
    v.reflRText = formatUsing("##.##", v.reflR);
    v.reflAbsText = formatUsing("##.##", v.reflAbs);
    v.swrText = FormatSwr(v.swr);
    v.uRueckText = formatUsing("###.#", v.uRueck);
    v.uHinText = formatUsing("##.#", v.uHin);
    v.uMaxText = formatUsing("##.#", v.uMax);
    v.uMinText = formatUsing("##.#", v.uMin);
}

MismatchOutcome MismatchInput(App& app) {
    Platform& pf = app.platform;
    MismatchValues& v = app.mismatch;
    ArmStopKey(app);
    pf.setForeground(app.colours.cHigh);
    ResetMismatchValues(app);

    ShowInputPrompt(app, EntryText(app, TextId::MismatchPromptZ));
    pf.locateCursor(kFieldZ.row, kFieldZ.column);
    {
        const PlaceScope place(pf, {.kind = WaitKind::LineInput, .scene = kMismatchScene, .field = 0});
        v.lineZ = pf.inputNumber("? ");
    }
    if (v.lineZ == 0) return MismatchOutcome::Leave;
    v.lineZText = formatUsing("###.#", v.lineZ);
    ShowFieldValue(app, kFieldZ, v.lineZText);

    ShowInputPrompt(app, EntryText(app, TextId::MismatchPromptRa));
    pf.locateCursor(kFieldRa.row, kFieldRa.column);
    {
        const PlaceScope place(pf, {.kind = WaitKind::LineInput, .scene = kMismatchScene, .field = 1});
        v.loadRaText = parseTextField(pf.inputLine("? "));
    }
    if (!v.loadRaText.empty()) v.loadRa = parseNumber(v.loadRaText);
    // An empty Ra is refused, and so is Ra = -Z: the denominator of r is 0
    // there and the line has no reflection factor to show.
    if (v.loadRaText.empty() || v.lineZ + v.loadRa == 0) {
        BeepTwice(app);
        pf.setForeground(app.colours.cAxis);
        return MismatchOutcome::Restart;
    }
    if (v.loadRa >= 0 || !TypedLoadRaFits(v)) v.loadRaText = FormatLoadRa(v.loadRa);
    ShowFieldValue(app, kFieldRa, v.loadRaText);

    CalculateMismatch(v);
    FormatMismatchResults(v);
    DrawMismatchResults(app);
    DrawPhaseAngleLine(app);
    ClearPromptField(app);
    DrawControlPrompt(app);
    pf.setForeground(app.colours.cAxis);
    return MismatchOutcome::Computed;
}

}  // namespace lumiroka
