// The texts of scenes 2 to 5: the intro lines they share and one page per
// scene. Blank runs inside the texts are the gaps for the glyphs drawn
// afterwards (the lambdas of the two closing sentences, the infinity sign of
// an open end).
#include "state/text_items.h"
#include "scenes/framework/line_diagram.h"
#include "scenes/standing/standing.h"
#include "texts/text_placement.h"

namespace lumiroka {
namespace {

// Draws the texts of the standing wave scenes in three separate calls: the shared intro, the lines
// of one page, and the glyphs that fill the blanks in those lines. The page and glyph calls both
// find their page through PageOf, so they need the same scene, and the glyphs belong after the
// texts. Glyph positions are fixed pixel constants tied to the wording and place of the lines, so
// the two must be changed together. The tables name a colour role through a pointer to member
// instead of a fixed colour, which lets them be constexpr. The code keeps no state of its own
// between calls.
constexpr ColourRole kText = &ColourRoles::cText;
constexpr ColourRole kHigh = &ColourRoles::cHigh;

// clang-format off
constexpr TextItem kIntro[] = {
    {404, 100, kHigh, FontId::F35, 1, TextId::StandingIntro},
    {419,   4, kText, FontId::F32, 1, TextId::StandingName1},
    {431,   4, kText, FontId::F32, 1, TextId::StandingName2},
};

// Scene 2: voltage wave at the open line end.
constexpr TextItem kPageOpenVoltage[] = {
    {2, 10, kText, FontId::F31, 1, TextId::StandingTitle2},
    {20, 75, kText, FontId::F35, 1, TextId::StandingShownVoltage},
    {32, 250, kHigh, FontId::F35, 1, TextId::StandingPhaseBoth},
    {346, 4, kText, FontId::F32, 1, TextId::StandingPage2Line1},
    {358, 4, kText, FontId::F32, 1, TextId::StandingPage2Line2},
    {370, 4, kText, FontId::F32, 1, TextId::StandingPage2Line3},
    {382, 4, kText, FontId::F32, 1, TextId::StandingPage2Line4},
    {394, 4, kText, FontId::F32, 1, TextId::StandingPage2Line5},
    {431, 130, kText, FontId::F32, 1, TextId::StandingPage2EndA},
    {442, 4, kText, FontId::F32, 1, TextId::StandingPage2EndB},
};

// Scene 3: current wave at the open line end.
constexpr TextItem kPageOpenCurrent[] = {
    {2, 10, kText, FontId::F31, 1, TextId::StandingTitle3},
    {20, 75, kText, FontId::F35, 1, TextId::StandingShownCurrent},
    {32, 391, kHigh, FontId::F35, 1, TextId::StandingPhaseForward},
    {130, 382, kHigh, FontId::F35, 1, TextId::StandingPhaseReflected},
    {346, 4, kText, FontId::F32, 1, TextId::StandingPage3Line1},
    {358, 4, kText, FontId::F32, 1, TextId::StandingPage3Line2},
    {370, 4, kText, FontId::F32, 1, TextId::StandingPage3Line3},
    {382, 4, kText, FontId::F32, 1, TextId::StandingPage3Line4},
    {394, 4, kText, FontId::F32, 1, TextId::StandingPage3Line5},
    {431, 130, kText, FontId::F32, 1, TextId::StandingPage3EndA},
    {442, 4, kText, FontId::F32, 1, TextId::StandingPage3EndB},
};

// Scene 4: voltage wave at the short-circuited line end.
constexpr TextItem kPageShortVoltage[] = {
    {2, 5, kText, FontId::F31, 1, TextId::StandingTitle4},
    {20, 75, kText, FontId::F35, 1, TextId::StandingShownVoltage},
    {32, 391, kHigh, FontId::F35, 1, TextId::StandingPhaseForward},
    {130, 382, kHigh, FontId::F35, 1, TextId::StandingPhaseReflected},
    {346, 4, kText, FontId::F32, 1, TextId::StandingPage4Line1},
    {358, 4, kText, FontId::F32, 1, TextId::StandingPage4Line2},
    {370, 4, kText, FontId::F32, 1, TextId::StandingPage4Line3},
    {382, 4, kText, FontId::F32, 1, TextId::StandingPage4Line4},
    {394, 4, kText, FontId::F32, 1, TextId::StandingPage4Line5},
    {431, 130, kText, FontId::F32, 1, TextId::StandingPage4EndA},
    {442, 4, kText, FontId::F32, 1, TextId::StandingPage4EndB},
};

// Scene 5: current wave at the short-circuited line end.
constexpr TextItem kPageShortCurrent[] = {
    {2, 10, kText, FontId::F31, 1, TextId::StandingTitle5},
    {20, 75, kText, FontId::F35, 1, TextId::StandingShownCurrent},
    {32, 250, kHigh, FontId::F35, 1, TextId::StandingPhaseBoth},
    {346, 4, kText, FontId::F32, 1, TextId::StandingPage5Line1},
    {358, 4, kText, FontId::F32, 1, TextId::StandingPage5Line2},
    {370, 4, kText, FontId::F32, 1, TextId::StandingPage5Line3},
    {382, 4, kText, FontId::F32, 1, TextId::StandingPage5Line4},
    {394, 4, kText, FontId::F32, 1, TextId::StandingPage5Line5},
    {431, 130, kText, FontId::F32, 1, TextId::StandingPage5EndA},
    {442, 4, kText, FontId::F32, 1, TextId::StandingPage5EndB},
};
// clang-format on

// A page's items, and the entries the glyphs are set into: the sentence with
// "Ra =    Ω" and the two closing sentences.
struct StandingPage {
    std::span<const TextItem> items;
    bool openEnd = false;  // the page shows Ra = ∞
    TextId raLine{};
    TextId endA{};
    TextId endB{};
};

constexpr StandingPage kPages[] = {
    {.items = kPageOpenVoltage, .openEnd = true, .raLine = TextId::StandingPage2Line1,
     .endA = TextId::StandingPage2EndA, .endB = TextId::StandingPage2EndB},
    {.items = kPageOpenCurrent, .openEnd = true, .raLine = TextId::StandingPage3Line1,
     .endA = TextId::StandingPage3EndA, .endB = TextId::StandingPage3EndB},
    {.items = kPageShortVoltage, .openEnd = false, .endA = TextId::StandingPage4EndA, .endB = TextId::StandingPage4EndB},
    {.items = kPageShortCurrent, .openEnd = false, .endA = TextId::StandingPage5EndA, .endB = TextId::StandingPage5EndB},
};

// Precondition: scene is one of scenes 2 to 5, and their enumerators follow each other without a
// gap. The index is not checked. The result refers to static data, so callers may keep the
// reference.
const StandingPage& PageOf(SceneId scene) {
    // Counting from S2 gives index 0 for the open end voltage page and index 3 for the
    // short-circuit current page.
    return kPages[static_cast<int>(scene) - static_cast<int>(SceneId::S2)];
}

// The lambdas fill the cells before "/2" in sentence A, before the "/4" that
// opens sentence B and before its "/2"; the two rings of the ∞ sign the
// blanks of "Ra =    Ω". German places them at these points; a translation
// marks the "/" (or the "Ω") they go before, and they stand as far from the
// mark as they do from the German "/" or "Ω".
struct GlyphPoint {
    // x comes first here, while the TextItem rows above start with y: the row {431, 130, ...} is
    // at x = 130, y = 431.
    int x;
    int y;
};
constexpr int kSentenceAX = 130;
constexpr int kSentenceBX = 4;
constexpr int kRaLineX = 4;
constexpr GlyphPoint kLambdas[] = {{321, 431}, {6, 442}, {238, 442}};
constexpr int kLambdaDelta[] = {-9, -8, -8};
constexpr GlyphPoint kInfinityRings[] = {{260, 349}, {264, 349}};
constexpr int kInfinityDelta = -12;

}  // namespace

// The last intro line shares row 431 with sentence A of the page: it starts at x = 4 and has to
// end before x = 130, or the two texts run into each other.
void DrawStandingIntro(App& app) { DrawTextItems(app, kIntro); }

// Leaves the gaps blank; the page is complete only once DrawStandingPageGlyphs has run for the
// same scene.
void DrawStandingPageTexts(App& app, SceneId scene) { DrawTextItems(app, PageOf(scene).items); }

void DrawStandingPageGlyphs(App& app, SceneId scene) {
    const StandingPage& page = PageOf(scene);
    const struct {
        TextId id;
        int mark;
        int itemX;
    } places[] = {{page.endA, 0, kSentenceAX}, {page.endB, 0, kSentenceBX}, {page.endB, 1, kSentenceBX}};
    for (int i = 0; i < 3; ++i) {
        const GlyphPoint& p = kLambdas[i];
        DrawLambda(app, AnchorX(*app.texts, places[i].id, places[i].mark, places[i].itemX, kLambdaDelta[i], p.x), p.y);
    }
    if (!page.openEnd) return;
    const int ringX = AnchorX(*app.texts, page.raLine, 0, kRaLineX, kInfinityDelta, kInfinityRings[0].x);
    for (const GlyphPoint& p : kInfinityRings)
        app.platform.drawCircle(ringX + p.x - kInfinityRings[0].x, p.y, 2, app.colours.cText);
}

}  // namespace lumiroka
