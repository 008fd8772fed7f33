// Scene 8 run headless: the dialogue, its three ways out, the formula frame's
// texts and the waviness display.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/colour_page.h"
#include "app/start_up.h"
#include "headless/render_run.h"
#include "platform/text.h"
#include "scenes/mismatch/mismatch.h"
#include "scenes/scenes.h"

namespace lumiroka {
namespace {

// Scheme 5, the one in force after start-up.
const ColourRoles& kRoles = kColourSchemes[4];
int Index(int role) { return role & 15; }

constexpr std::string_view kPromptZ =
    "Wählen Sie den Wellenwiderstand Z der Leitung,  -> z.B. 50Ω/75Ω/100Ω/600Ω oder andere";
constexpr std::string_view kPromptRa = "Wählen Sie den Abschlusswiderstand Ra ->von 0.1Ω bis ∞Ω(1E8Ω) möglich.";
constexpr std::string_view kPageLine = "Nach Eingabe der Werte werden die hinlaufende und die rücklaufende Spannungswelle dargestellt.";
constexpr std::string_view kDescriptionLine =
    "Dargestellt sind die hinlaufende und die reflektierte, rücklaufende Spannungswelle.";
constexpr std::string_view kBackToMenuPrompt = "<┘ = zum Menü";

// Where the formula frame shows its values.
struct Place {
    int y, x;
};
constexpr Place kZField{374, 321};
constexpr Place kRaField{374, 532};
constexpr Place kRText{406, 235};
constexpr Place kSwrText{433, 222};
constexpr Place kURueckText{452, 258};
constexpr Place kUMaxLine{399, 465};
constexpr Place kUMinLine{413, 465};

// The key tokens that type `text`, then RETURN; a key a tick, as a person
// types, so that the key buffer never fills.
std::string Typed(std::string_view text) {
    std::string keys;
    for (const char ch : text) keys += (ch == ' ' ? std::string("SPACE") : std::string(1, ch)) + " wait 1 ";
    return keys + "RET ";
}

// The dialogue's Z and Ra, then `rest`.
std::string Dialogue(std::string_view z, std::string_view ra, std::string_view rest = "wait 40") {
    return "wait 5 " + Typed(z) + "wait 5 " + Typed(ra) + std::string(rest);
}

struct SceneRun {
    RenderResult result;
    bool leftToMenu = false;
    std::string keyAfterLeaving;
};

// Scene 8 entered as the menu enters it: after start-up, with the diagram's
// foreground. Leaving for the menu is recorded, and then the next key.
SceneRun RunScene(const std::string& keys) {
    SceneRun run;
    run.result = renderKeys(keys, 0, [&run](Platform& p) {
        App app(p);
        StartUp(app);
        p.setColours(app.colours.cText, app.colours.cBg);
        p.setForeground(app.colours.cAxis);
        app.scene = SceneId::S8;
        try {
            EnterMismatchScene(app);
        } catch (const BackToMenu&) {
            run.leftToMenu = true;
            p.delay(0.2);
            run.keyAfterLeaving = p.pollKey();
        }
    });
    return run;
}

std::vector<const TextRecord*> DrawnTexts(const RenderResult& r, std::string_view text) {
    std::vector<const TextRecord*> found;
    for (const TextRecord& t : r.texts)
        if (!t.printText && t.text == text) found.push_back(&t);
    return found;
}

// The last text drawn with its top-left corner at `place`, or "".
std::string TextAt(const RenderResult& r, Place place) {
    std::string text;
    for (const TextRecord& t : r.texts)
        if (!t.printText && t.y == place.y && t.x == place.x) text = t.text;
    return text;
}

int CountTones(const RenderResult& r, int hz) {
    int n = 0;
    for (const ToneRecord& t : r.tones) n += t.hz == hz;
    return n;
}

// --- the dialogue's results --------------------------------------------

struct DialogueCase {
    const char* what;
    const char* z;
    const char* ra;
    const char* zField;
    const char* raField;
    const char* r;
    const char* swr;
    const char* uRueck;
    const char* uMaxLine;
    const char* uMinLine;
};

// clang-format off
const DialogueCase kDialogueCases[] = {
    {"50 ohm on 100 ohm", "50", "100",  " 50.0Ω", "100.0Ω", " 0.33", "2.00", "  3.3V", "10.0V +  3.3V = 13.3V", "10.0V -  3.3V =  6.7V"},
    {"matched",           "50", "50",   " 50.0Ω", " 50.0Ω", " 0.00", "1.00", "  0.0V", "10.0V +  0.0V = 10.0V", "10.0V -  0.0V = 10.0V"},
    {"short circuit",     "50", "0",    " 50.0Ω", "0Ω",     "-1.00", "oo",   " 10.0V", "10.0V + 10.0V = 20.0V", "10.0V - 10.0V =  0.0V"},
    {"open end as 1E8",   "50", "1E8",  " 50.0Ω", "100MΩ",  " 1.00", "oo",   " 10.0V", "10.0V + 10.0V = 20.0V", "10.0V - 10.0V =  0.0V"},
    {"4700",              "50", "4700", " 50.0Ω", "4.7kΩ",  " 0.98", "94.0", "  9.8V", "10.0V +  9.8V = 19.8V", "10.0V -  9.8V =  0.2V"},
    {"47000",             "50", "47000"," 50.0Ω", " 47kΩ",  " 1.00", " 940", " 10.0V", "10.0V + 10.0V = 20.0V", "10.0V - 10.0V =  0.0V"},
    {"0.1",               "50", "0.1",  " 50.0Ω", "  0.1Ω", "-1.00", " 500", " 10.0V", "10.0V + 10.0V = 20.0V", "10.0V - 10.0V =  0.0V"},
    {"SWR 9.5",           "1",  "9.5",  "  1.0Ω", "  9.5Ω", " 0.81", "9.50", "  8.1V", "10.0V +  8.1V = 18.1V", "10.0V -  8.1V =  1.9V"},
    {"SWR just over 10",  "50", "500.001"," 50.0Ω","500.0Ω"," 0.82", "10.0", "  8.2V", "10.0V +  8.2V = 18.2V", "10.0V -  8.2V =  1.8V"},
    // 450/550 comes out a hair below 10 in single precision and rounds out
    // of "#.##".
    {"SWR a hair below 10","50", "500", " 50.0Ω", "500.0Ω", " 0.82", "%10.00","  8.2V", "10.0V +  8.2V = 18.2V", "10.0V -  8.2V =  1.8V"},
    {"SWR 100",           "1",  "100",  "  1.0Ω", "100.0Ω", " 0.98", " 100", "  9.8V", "10.0V +  9.8V = 19.8V", "10.0V -  9.8V =  0.2V"},
    {"SWR 10000",         "1",  "10000","  1.0Ω", " 10kΩ",  " 1.00", "oo",   " 10.0V", "10.0V + 10.0V = 20.0V", "10.0V - 10.0V =  0.0V"},
    {"decimal comma",     "1,5","1,5",  "  1.0Ω", "  1.0Ω", " 0.00", "1.00", "  0.0V", "10.0V +  0.0V = 10.0V", "10.0V -  0.0V = 10.0V"},
    {"Ra not a number",   "50", "abc",  " 50.0Ω", "0Ω",     "-1.00", "oo",   " 10.0V", "10.0V + 10.0V = 20.0V", "10.0V - 10.0V =  0.0V"},
    {"Ra in quotes",      "50", "\"100,5\"", " 50.0Ω", "100.0Ω", " 0.33", "2.00", "  3.3V", "10.0V +  3.3V = 13.3V", "10.0V -  3.3V =  6.7V"},
    {"exponent with leading zeros", "50", "1E0000002", " 50.0Ω", "100.0Ω", " 0.33", "2.00", "  3.3V", "10.0V +  3.3V = 13.3V", "10.0V -  3.3V =  6.7V"},
    {"leading blanks",    "  50", "  100", " 50.0Ω", "100.0Ω", " 0.33", "2.00", "  3.3V", "10.0V +  3.3V = 13.3V", "10.0V -  3.3V =  6.7V"},
    {"negative Ra, text after it", "50", "-20abc", " 50.0Ω", "-20abcΩ", "-2.33", "%-2.50", " 23.3V", "10.0V + 23.3V = 33.3V", "10.0V - 23.3V = %-13.3V"},
};
// clang-format on

TEST(MismatchDialogue, FormulaFrameShowsTheValuesOfEachCase) {
    for (const DialogueCase& c : kDialogueCases) {
        SCOPED_TRACE(c.what);
        const SceneRun run = RunScene(Dialogue(c.z, c.ra));
        const RenderResult& r = run.result;
        EXPECT_FALSE(run.leftToMenu);
        EXPECT_EQ(TextAt(r, kZField), c.zField);
        EXPECT_EQ(TextAt(r, kRaField), c.raField);
        EXPECT_EQ(TextAt(r, kRText), c.r);
        EXPECT_EQ(TextAt(r, kSwrText), c.swr);
        EXPECT_EQ(TextAt(r, kURueckText), c.uRueck);
        EXPECT_EQ(TextAt(r, kUMaxLine), c.uMaxLine);
        EXPECT_EQ(TextAt(r, kUMinLine), c.uMinLine);
    }
}

// Every text of the frame for 50 / 100 with its place, colour and font: the
// blanks a picture puts before a short number stay in the joined texts.
TEST(MismatchDialogue, AllResultTextsFor50On100) {
    struct Expected {
        Place place;
        const char* text;
    };
    // clang-format off
    const Expected kTexts[] = {
        {{399, 123}, "100.0Ω -  50.0Ω"},
        {{413, 123}, "100.0Ω +  50.0Ω"},
        {{406, 235}, " 0.33"},
        {{426, 143}, "1 +  0.33"},
        {{439, 143}, "1 -  0.33"},
        {{433, 222}, "2.00"},
        {{452, 170}, "10.0V ∙  0.33"},
        {{452, 258}, "  3.3V"},
        {{399, 465}, "10.0V +  3.3V = 13.3V"},
        {{413, 465}, "10.0V -  3.3V =  6.7V"},
    };
    // clang-format on
    const RenderResult r = RunScene(Dialogue("50", "100")).result;
    for (const Expected& e : kTexts) {
        const auto found = DrawnTexts(r, e.text);
        ASSERT_EQ(found.size(), 1u) << e.text;
        EXPECT_EQ(found[0]->y, e.place.y) << e.text;
        EXPECT_EQ(found[0]->x, e.place.x) << e.text;
        EXPECT_EQ(found[0]->colour, kRoles.cHigh) << e.text;
        EXPECT_EQ(found[0]->font, 32) << e.text;
        EXPECT_EQ(found[0]->spacing, 1) << e.text;
    }
    const auto phaseLine = DrawnTexts(r, "Phasenwinkel Hinlauf und Rücklauf am Leitungsende =");
    ASSERT_EQ(phaseLine.size(), 1u);
    EXPECT_EQ(phaseLine[0]->y, 32);
    EXPECT_EQ(phaseLine[0]->x, 250);
    EXPECT_EQ(phaseLine[0]->font, 35);
    EXPECT_EQ(phaseLine[0]->colour, kRoles.cHigh);
    // The start readout behind it, in the text cells.
    bool readout = false, arrow = false;
    for (const TextRecord& t : r.texts) {
        if (!t.printText || t.y != 32) continue;
        readout |= t.x == 568 && t.text == "165" && t.colour == Index(kRoles.cHigh);
        arrow |= t.x == 592 && t.text == "°─\x1a";
    }
    EXPECT_TRUE(readout);
    EXPECT_TRUE(arrow);
}

// What no picture can show stays out of the frame: every value text is made
// of digits, blanks, the sign, the point, "%", "oo" and the units.
TEST(MismatchDialogue, AbsurdInputGivesOnlyNumbersOrTheOverflowForm) {
    struct AbsurdCase {
        const char* what;
        std::string z;
        std::string ra;
    };
    const AbsurdCase kCases[] = {
        {"exponents beyond single precision", "1E99", "1E99"},
        {"255 characters and more", "50", std::string(300, '7')},
        {"tiny values", "1E-40", "1E-44"},
        {"negative Z", "-50", "100"},
        {"huge negative Ra, too long to keep as typed", "50", "-1" + std::string(60, '0')},
        {"near the largest value", "3E38", "-2.9999998E38"},
    };
    constexpr std::string_view kAllowed = "0123456789 .-%+=oVkM";
    for (const AbsurdCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const RenderResult r = RunScene(Dialogue(c.z, c.ra)).result;
        // The dialogue went through to the waves.
        ASSERT_EQ(DrawnTexts(r, kDescriptionLine).size(), 1u);
        for (const Place p : {kZField, kRaField, kRText, kSwrText, kURueckText, kUMaxLine, kUMinLine}) {
            std::string text = TextAt(r, p);
            EXPECT_FALSE(text.empty());
            for (const std::string_view unit : {"Ω", "∙"})
                for (std::size_t at; (at = text.find(unit)) != std::string::npos;) text.erase(at, unit.size());
            EXPECT_EQ(text.find_first_not_of(kAllowed), std::string::npos) << TextAt(r, p);
            EXPECT_EQ(text.find("nan"), std::string::npos);
            EXPECT_EQ(text.find("inf"), std::string::npos);
        }
    }
}

// A negative Ra keeps the text as typed while the fraction of r ends left of
// the rule at x 320 and the field value stays on the screen; a longer text
// gives way to the formatted value, so nothing of it runs across the frame.
TEST(MismatchDialogue, NegativeRaKeepsItsTypedTextWhereItFits) {
    const RenderResult issueCase = RunScene(Dialogue("50", "-25")).result;
    EXPECT_EQ(TextAt(issueCase, kRaField), "-25Ω");
    EXPECT_EQ(DrawnTexts(issueCase, "-25Ω -  50.0Ω").size(), 1u);
    EXPECT_EQ(DrawnTexts(issueCase, "-25Ω +  50.0Ω").size(), 1u);

    bool keptShort = false, formattedLong = false, switched = false;
    for (int digits = 1; digits <= 24; ++digits) {
        const std::string typed = "-" + std::string(static_cast<std::size_t>(digits), '1');
        SCOPED_TRACE(typed);
        const RenderResult r = RunScene(Dialogue("50", typed)).result;
        const std::string field = TextAt(r, kRaField);
        const bool kept = field == typed + "Ω";
        if (!kept) {
            EXPECT_EQ(field, FormatLoadRa(parseNumber(typed)) + "Ω");
        }
        // Once too long, every longer text is too.
        EXPECT_FALSE(kept && switched);
        switched |= !kept;
        keptShort |= kept && digits == 1;
        formattedLong |= !kept && digits == 24;
        // Between the rule and the "Umax" / "Umin" labels nothing is drawn
        // in the colour of the values.
        for (int y = 399; y < 421; ++y)
            for (int x = 321; x < 330; ++x) ASSERT_NE(r.pixel(x, y), Index(kRoles.cHigh)) << x << ", " << y;
    }
    EXPECT_TRUE(keptShort);
    EXPECT_TRUE(formattedLong);
}

// --- the three ways out --------------------------------------------------

TEST(MismatchDialogue, ZOfZeroLeavesForTheMenuWithTheStopKeyOff) {
    for (const char* z : {"0", "", "abc", "0,5", "   "}) {
        SCOPED_TRACE(std::string("Z = \"") + z + "\"");
        const SceneRun run = RunScene("wait 5 " + Typed(z) + "wait 1 DOWN wait 10");
        EXPECT_TRUE(run.leftToMenu);
        // The cursor-down key reaches the key buffer: nothing traps it now.
        EXPECT_EQ(run.keyAfterLeaving, std::string("\0P", 2));
        EXPECT_TRUE(DrawnTexts(run.result, kPromptRa).empty());
        EXPECT_TRUE(DrawnTexts(run.result, kBackToMenuPrompt).empty());
    }
}

TEST(MismatchDialogue, RefusedRaBeepsTwiceAndStartsTheSceneOver) {
    // Ra = -Z has no reflection factor: refused as an empty Ra is.
    for (const char* ra : {"", "    ", ",5", "\"\"", "-50"}) {
        SCOPED_TRACE(std::string("Ra = \"") + ra + "\"");
        const SceneRun run = RunScene("wait 5 " + Typed("50") + "wait 5 " + Typed(ra) + "wait 40 " + Typed("50") +
                                      "wait 5 " + Typed("100") + "wait 40");
        const RenderResult& r = run.result;
        EXPECT_FALSE(run.leftToMenu);
        EXPECT_EQ(CountTones(r, 800), 2);
        // The page and the Z prompt twice, the results once: from the
        // second attempt.
        EXPECT_EQ(DrawnTexts(r, kPageLine).size(), 2u);
        EXPECT_EQ(DrawnTexts(r, kPromptZ).size(), 2u);
        EXPECT_EQ(DrawnTexts(r, "1 +  0.33").size(), 1u);
        EXPECT_EQ(TextAt(r, kRText), " 0.33");
    }
}

TEST(MismatchDialogue, ComputedValuesLeadToTheWavesAndTheFinish) {
    const SceneRun run = RunScene(Dialogue("50", "100", "wait 20 RET wait 40"));
    const RenderResult& r = run.result;
    EXPECT_FALSE(run.leftToMenu);
    EXPECT_EQ(DrawnTexts(r, kDescriptionLine).size(), 1u);
    // The control prompt comes back in place of the Ra prompt.
    EXPECT_EQ(DrawnTexts(r, "<┘ = Fertigstellen").size(), 2u);
    EXPECT_EQ(DrawnTexts(r, "Spannungsmaxima").size(), 1u);
    EXPECT_EQ(DrawnTexts(r, kBackToMenuPrompt).size(), 1u);
}

// The stop key typed into a value takes effect when the line is entered: no
// further dialogue, the overlay with the values reset (r = 0).
TEST(MismatchDialogue, StopKeyWhileTypingGoesToTheFinishOnReturn) {
    struct StopCase {
        const char* what;
        const char* keys;
        bool raPromptShown;
    };
    const StopCase kCases[] = {
        {"while Z is typed", "wait 5 5 DOWN 0 RET wait 40", false},
        {"while Ra is typed", "wait 5 5 0 RET wait 5 1 DOWN 0 0 RET wait 40", true},
    };
    for (const StopCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const RenderResult r = RunScene(c.keys).result;
        EXPECT_EQ(DrawnTexts(r, kPromptRa).size(), c.raPromptShown ? 1u : 0u);
        EXPECT_TRUE(TextAt(r, kRText).empty());
        EXPECT_TRUE(DrawnTexts(r, kDescriptionLine).empty());
        const auto maxima = DrawnTexts(r, "Spannungsmaxima");
        ASSERT_EQ(maxima.size(), 1u);
        EXPECT_EQ(maxima[0]->x, 482);
        EXPECT_TRUE(DrawnTexts(r, "fortlaufender").empty());
        EXPECT_EQ(DrawnTexts(r, kBackToMenuPrompt).size(), 1u);
    }
}

// --- the waves -------------------------------------------------------------

TEST(MismatchWaves, FirstPictureFor50On100) {
    const RenderResult r = RunScene(Dialogue("50", "100")).result;
    // Column 619 (d 1): forward 90 - 36 sin 16°, reflected 90 - 12 sin 14°,
    // their sum about the lower axis.
    EXPECT_EQ(r.pixel(619, 80), Index(kRoles.cUfwd));
    EXPECT_EQ(r.pixel(619, 87), Index(kRoles.cUref));
    EXPECT_EQ(r.pixel(619, 237), Index(kRoles.cUsum));
    EXPECT_EQ(DrawnTexts(r, kDescriptionLine).size(), 1u);
    // The first picture erases nothing: no background-coloured point is
    // left in the upper diagram.
    int erased = 0;
    for (int y = 40; y <= 140; ++y)
        for (int x = 21; x <= 619; ++x) erased += r.pixel(x, y) == Index(kRoles.cBg);
    EXPECT_EQ(erased, 0);
    // The readout keeps the colour it was printed in, not the diagram's.
    int high = 0, other = 0;
    for (int y = 32; y <= 47; ++y)
        for (int x = 568; x <= 591; ++x) {
            const int v = r.pixel(x, y);
            high += v == Index(kRoles.cHigh);
            other += v != 0 && v != Index(kRoles.cHigh);
        }
    EXPECT_GT(high, 0);
    EXPECT_EQ(other, 0);
}

// The reflected marker stands just below the reflected wave's lowest point
// for r > 0 and just below its highest point for r < 0; its dotted stem is
// drawn from the bottom up.
TEST(MismatchWaves, ReflectedMarkerFollowsTheSignOfR) {
    struct MarkerCase {
        const char* ra;
        int stemBottom;  // 90 + 36 r + 8
    };
    const MarkerCase kCases[] = {{"100", 110}, {"25", 86}, {"50", 98}};
    for (const MarkerCase& c : kCases) {
        SCOPED_TRACE(std::string("Ra = ") + c.ra);
        const RenderResult r = RunScene(Dialogue("50", c.ra)).result;
        EXPECT_EQ(r.pixel(515, c.stemBottom), Index(kRoles.cUref));
        EXPECT_EQ(r.pixel(515, c.stemBottom - 6), Index(kRoles.cUref));
        EXPECT_NE(r.pixel(515, c.stemBottom - 1), Index(kRoles.cUref));
        EXPECT_NE(r.pixel(515, c.stemBottom + 2), Index(kRoles.cUref));
    }
}

// One run collects the band: at a maximum (x 440) the sums reach 36 (1 + r)
// from the axis, at a minimum (x 530) only 36 (1 - r), and never beyond.
TEST(MismatchWaves, RunFillsTheWavinessBand) {
    const RenderResult r = RunScene(Dialogue("50", "100", "wait 10 s wait 80")).result;
    const int sum = Index(kRoles.cUsum);
    EXPECT_EQ(r.pixel(440, 202), sum);
    EXPECT_EQ(r.pixel(440, 298), sum);
    EXPECT_EQ(r.pixel(530, 226), sum);
    EXPECT_EQ(r.pixel(530, 274), sum);
    EXPECT_EQ(r.pixel(530, 215), 0);
    EXPECT_EQ(r.pixel(530, 285), 0);
    // Back at the start phase, printed by the loop with its degree sign.
    std::string readout;
    for (const TextRecord& t : r.texts)
        if (t.printText && t.y == 32 && t.x == 568) readout = t.text;
    EXPECT_EQ(readout, "165°");
}

// --- the finish overlay ------------------------------------------------------

struct FinishCase {
    const char* ra;
    int maximaX, minimaX;
    Place maxPointerEnd;  // {y, x}
    Place minPointerEnd;
    bool shares;
    int bracketX;
};

// Z = 50: r = 1/3, -1/3 and 0. For r < 0 maxima and minima change places and
// the labels move 90 pixels left.
// clang-format off
const FinishCase kFinishCases[] = {
    {.ra = "100", .maximaX = 482, .minimaX = 211, .maxPointerEnd = {201, 442}, .minPointerEnd = {225, 349}, .shares = true,  .bracketX = 110},
    {.ra = "25",  .maximaX = 392, .minimaX = 121, .maxPointerEnd = {201, 352}, .minPointerEnd = {225, 259}, .shares = true,  .bracketX = 80},
    {.ra = "50",  .maximaX = 482, .minimaX = 211, .maxPointerEnd = {213, 442}, .minPointerEnd = {213, 349}, .shares = false, .bracketX = 0},
};
// clang-format on

TEST(MismatchFinish, LabelsPointersAndSharesFollowR) {
    for (const FinishCase& c : kFinishCases) {
        SCOPED_TRACE(std::string("Ra = ") + c.ra);
        const RenderResult r = RunScene(Dialogue("50", c.ra, "wait 20 RET wait 40")).result;
        const auto maxima = DrawnTexts(r, "Spannungsmaxima");
        const auto minima = DrawnTexts(r, "Spannungsminima");
        ASSERT_EQ(maxima.size(), 1u);
        ASSERT_EQ(minima.size(), 1u);
        EXPECT_EQ(maxima[0]->x, c.maximaX);
        EXPECT_EQ(minima[0]->x, c.minimaX);
        EXPECT_EQ(maxima[0]->colour, kRoles.cUsum);
        EXPECT_EQ(r.pixel(c.maxPointerEnd.x, c.maxPointerEnd.y), Index(kRoles.cText));
        EXPECT_EQ(r.pixel(c.minPointerEnd.x, c.minPointerEnd.y), Index(kRoles.cText));
        EXPECT_EQ(DrawnTexts(r, "fortlaufender").size(), c.shares ? 1u : 0u);
        EXPECT_EQ(DrawnTexts(r, "Wellenanteile").size(), c.shares ? 1u : 0u);
        // The travelling share's bracket spans Umin about the lower axis.
        if (c.shares) {
            EXPECT_EQ(r.pixel(c.bracketX, 240), Index(kRoles.cText));
        }
        EXPECT_EQ(DrawnTexts(r, "/2").size(), 1u);
        EXPECT_EQ(DrawnTexts(r, "/4").size(), 1u);
        EXPECT_EQ(DrawnTexts(r, kBackToMenuPrompt).size(), 1u);
    }
}

}  // namespace
}  // namespace lumiroka

namespace lumiroka {
namespace {

// --- from the menu -------------------------------------------------------

constexpr std::string_view kMenuTitle =
    " >>>>>        Darstellung von fortlaufenden und stehenden Wellen          <<<<< ";

// Z = 0 goes straight back to the menu page: no overlay, no closing tune.
TEST(MismatchFromMenu, ZOfZeroRedrawsTheMenu) {
    const RenderResult r = renderKeys("wait 5 8 wait 20 0 RET wait 40");
    EXPECT_EQ(DrawnTexts(r, kMenuTitle).size(), 2u);
    EXPECT_EQ(DrawnTexts(r, kPageLine).size(), 1u);
    EXPECT_TRUE(DrawnTexts(r, kBackToMenuPrompt).empty());
    EXPECT_EQ(CountTones(r, 784), 0);
}

// A second visit starts from the values its dialogue resets: stopped while
// Z is typed, it shows the overlay of r = 0, not that of the first visit's
// r < 0.
TEST(MismatchFromMenu, SecondVisitStartsFromResetValues) {
    const RenderResult r = renderKeys(
        "wait 5 8 wait 20 5 0 RET wait 5 2 5 RET wait 20 RET wait 40 x "
        "wait 20 8 wait 20 5 DOWN 0 RET wait 40");
    EXPECT_EQ(DrawnTexts(r, kMenuTitle).size(), 2u);
    const auto maxima = DrawnTexts(r, "Spannungsmaxima");
    ASSERT_EQ(maxima.size(), 2u);
    EXPECT_EQ(maxima[0]->x, 392);
    EXPECT_EQ(maxima[1]->x, 482);
    EXPECT_EQ(DrawnTexts(r, "fortlaufender").size(), 1u);
    EXPECT_EQ(DrawnTexts(r, kBackToMenuPrompt).size(), 2u);
}

}  // namespace
}  // namespace lumiroka
