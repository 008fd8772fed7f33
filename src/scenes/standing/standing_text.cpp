// The texts of scenes 2 to 5: the intro lines they share and one page per
// scene. Blank runs inside the texts are the gaps for the glyphs drawn
// afterwards (the lambdas of the two closing sentences, the infinity sign of
// an open end).
#include "state/text_items.h"
#include "scenes/framework/line_diagram.h"
#include "scenes/standing/standing.h"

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
    {404, 100, kHigh, FontId::F35, 1, "Stehende Wellen = Summe aus hinlaufender und rücklaufender Welle"},
    {419,   4, kText, FontId::F32, 1, "Der Name Stehende Wellen kommt daher, weil die Wellenknoten und Wellenbäuche am gleichen Ort der Leitung"},
    {431,   4, kText, FontId::F32, 1, "fest stehen bleiben."},
};

// Scene 2: voltage wave at the open line end.
constexpr TextItem kPageOpenVoltage[] = {
    {2, 10, kText, FontId::F31, 1, " >>>>>  Stehende Spannungswellen auf einer am Ende offenen Leitung ohne Dämpfung  <<<<< "},
    {20, 75, kText, FontId::F35, 1, "Dargestellt sind die hinlaufende und die reflektierte, rücklaufende Spannungswelle."},
    {32, 250, kHigh, FontId::F35, 1, "Phasenwinkel Hinlauf und Rücklauf am Leitungsende ="},
    {346, 4, kText, FontId::F32, 1, "Das Leitungsende ist hier offen, d.h. Ra =    Ω. Am offenen Leitungsende kann sich die Spannung maximal"},
    {358, 4, kText, FontId::F32, 1, "ausbilden, weil sie nicht belastet wird. Nachdem die Spannungswelle nicht in einen Lastwiderstand überge-"},
    {370, 4, kText, FontId::F32, 1, "hen kann, wird sie zu 100% reflektiert. Die Reflexion geschieht so, dass sich am Leitungsende ein Maximum "},
    {382, 4, kText, FontId::F32, 1, "ergibt. Die Welle läuft mit gleicher Phasenlage zurück. Entlang der Leitung überlagern sich nun hinlaufende"},
    {394, 4, kText, FontId::F32, 1, "und rücklaufende Wellen. Es entstehen als Summenwellen zu jedem Zeitpunkt sog. Stehende Wellen."},
    {431, 130, kText, FontId::F32, 1, "Am Leitungsende und jeweils um   /2 davor entstehen Spannungsbäuche."},
    {442, 4, kText, FontId::F32, 1, "  /4 vor dem Leitungsende und jeweils   /2 davor entstehen Spannungsknoten."},
};

// Scene 3: current wave at the open line end.
constexpr TextItem kPageOpenCurrent[] = {
    {2, 10, kText, FontId::F31, 1, " >>>>>    Stehende Stromwellen auf einer am Ende offenen Leitung ohne Dämpfung    <<<<< "},
    {20, 75, kText, FontId::F35, 1, "Dargestellt sind die hinlaufende und die reflektierte, rücklaufende Stromwelle."},
    {32, 391, kHigh, FontId::F35, 1, "phi Hinlauf am Leitungsende ="},
    {130, 382, kHigh, FontId::F35, 1, "phi Rücklauf am Leitungsende ="},
    {346, 4, kText, FontId::F32, 1, "Das Leitungsende ist hier offen, d.h. Ra =    Ω. Über das offene Leitungsende kann kein Strom fließen.  I=0"},
    {358, 4, kText, FontId::F32, 1, "Somit muß der jeweils am Leitungsende ankommende Momentanwert des Stromes so reflektiert werden, dass "},
    {370, 4, kText, FontId::F32, 1, "die Amplitude zu 100% umgekehrt wird. Die Summe wird dann Null. Mit dieser neuen Phasenlage beginnend "},
    {382, 4, kText, FontId::F32, 1, "läuft die reflektierte Stromwelle nun zurück und überlagert sich mit der hinlaufenden Stromwelle.    "},
    {394, 4, kText, FontId::F32, 1, "Als Summenwellen entstehen zu jedem Zeitpunkt sog. Stehende Wellen."},
    {431, 130, kText, FontId::F32, 1, "Am Leitungsende und jeweils um   /2 davor entstehen Stromknoten."},
    {442, 4, kText, FontId::F32, 1, "  /4 vor dem Leitungsende und jeweils   /2 davor entstehen Strombäuche."},
};

// Scene 4: voltage wave at the short-circuited line end.
constexpr TextItem kPageShortVoltage[] = {
    {2, 5, kText, FontId::F31, 1, ">> Stehende Spannungswellen auf einer am Ende kurzgeschlossenen Leitung ohne Dämpfung <<"},
    {20, 75, kText, FontId::F35, 1, "Dargestellt sind die hinlaufende und die reflektierte, rücklaufende Spannungswelle."},
    {32, 391, kHigh, FontId::F35, 1, "phi Hinlauf am Leitungsende ="},
    {130, 382, kHigh, FontId::F35, 1, "phi Rücklauf am Leitungsende ="},
    {346, 4, kText, FontId::F32, 1, "Das Leitungsende ist hier kurzgeschlossen RL=0Ω. Am kurzgeschlossenen Leitungsende ist die Spannung"},
    {358, 4, kText, FontId::F32, 1, "immer Null. Somit muß der jeweils am Leitungsende ankommende Momentanwert der Spannung so reflektiert"},
    {370, 4, kText, FontId::F32, 1, "werden, dass die Amplitude zu 100% umgekehrt wird. Die Summe wird dann Null. Mit dieser neuen Phasenlage"},
    {382, 4, kText, FontId::F32, 1, "beginnend läuft die reflektierte Spannungswelle nun zurück und überlagert sich mit der hinlaufenden Welle."},
    {394, 4, kText, FontId::F32, 1, "Als Summenwellen entstehen zu jedem Zeitpunkt sog. Stehende Wellen."},
    {431, 130, kText, FontId::F32, 1, "Am Leitungsende und jeweils um   /2 davor entstehen Spannungsknoten."},
    {442, 4, kText, FontId::F32, 1, "  /4 vor dem Leitungsende und jeweils   /2 davor entstehen Spannungsbäuche."},
};

// Scene 5: current wave at the short-circuited line end.
constexpr TextItem kPageShortCurrent[] = {
    {2, 10, kText, FontId::F31, 1, " >>> Stehende Stromwellen auf einer am Ende kurzgeschlossenen Leitung ohne Dämpfung <<<"},
    {20, 75, kText, FontId::F35, 1, "Dargestellt sind die hinlaufende und die reflektierte, rücklaufende Stromwelle."},
    {32, 250, kHigh, FontId::F35, 1, "Phasenwinkel Hinlauf und Rücklauf am Leitungsende ="},
    {346, 4, kText, FontId::F32, 1, "Das Leitungsende ist hier kurzgeschlossen Ra=0Ω. In das kurzgeschlossene Leitungsende fließt ein maxima-"},
    {358, 4, kText, FontId::F32, 1, "ler Strom hinein. Der jeweils am Leitungsende ankommende Momentanwert des Stromes muss so reflektiert"},
    {370, 4, kText, FontId::F32, 1, "werden, dass sich die Amplituden zu 100% unterstützen. Die Summe wird maximal. Die Stromwelle dreht die"},
    {382, 4, kText, FontId::F32, 1, "Phasenlage nicht und läuft mit gleicher Phasenlage zurück. Entlang der Leitung addieren sich hinlaufende"},
    {394, 4, kText, FontId::F32, 1, "und rücklaufende Wellen. Es entstehen als Summenwellen zu jedem Zeitpunkt sog. Stehende Wellen."},
    {431, 130, kText, FontId::F32, 1, "Am Leitungsende und jeweils um   /2 davor entstehen Strombäuche."},
    {442, 4, kText, FontId::F32, 1, "  /4 vor dem Leitungsende und jeweils   /2 davor entstehen Stromknoten."},
};
// clang-format on

struct StandingPage {
    // A view, not a copy: it may only refer to arrays that outlive it, as the constexpr tables
    // above do. A span also lets pages differ in length: two have 10 items and two have 11,
    // because pages whose forward and returning waves differ in phase at the line end need two
    // captions instead of one.
    std::span<const TextItem> items;
    bool openEnd = false;  // the page shows Ra = ∞
};

// The order is the lookup key: PageOf turns the scene into an index, so the entries must follow
// the scenes from 2 to 5. Swapping two of them would show the wrong text, and with a differing
// openEnd also the wrong end symbol.
constexpr StandingPage kPages[] = {
    {.items = kPageOpenVoltage, .openEnd = true},
    {.items = kPageOpenCurrent, .openEnd = true},
    {.items = kPageShortVoltage, .openEnd = false},
    {.items = kPageShortCurrent, .openEnd = false},
};

// Precondition: scene is one of scenes 2 to 5, and their enumerators follow each other without a
// gap. The index is not checked. The result refers to static data, so callers may keep the
// reference.
const StandingPage& PageOf(SceneId scene) {
    // Counting from S2 gives index 0 for the open end voltage page and index 3 for the
    // short-circuit current page.
    return kPages[static_cast<int>(scene) - static_cast<int>(SceneId::S2)];
}

// The cells the lambdas fill: before "/2" in sentence A, before the "/4" that
// opens sentence B and before its "/2".
struct GlyphPoint {
    // x comes first here, while the TextItem rows above start with y: the row {431, 130, ...} is
    // at x = 130, y = 431.
    int x;
    int y;
};
// One set of positions serves all four pages because the wording up to each gap is the same on
// each of them, as are the starting points (130, 431) and (4, 442). The first lambda, for example,
// sits 321 - 130 = 191 pixels into sentence A. Rewording or moving one of these sentences on a
// single page would put its lambdas in the wrong place.
constexpr GlyphPoint kLambdas[] = {{321, 431}, {6, 442}, {238, 442}};
// The two rings of the ∞ sign in the blanks of "Ra =    Ω".
constexpr GlyphPoint kInfinityRings[] = {{260, 349}, {264, 349}};

}  // namespace

// The last intro line shares row 431 with sentence A of the page: it starts at x = 4 and has to
// end before x = 130, or the two texts run into each other.
void DrawStandingIntro(App& app) { DrawTextItems(app, kIntro); }

// Leaves the gaps blank; the page is complete only once DrawStandingPageGlyphs has run for the
// same scene.
void DrawStandingPageTexts(App& app, SceneId scene) { DrawTextItems(app, PageOf(scene).items); }

// Works from fixed positions and does not look at the text, so it has to be called for a page
// whose lines are already in place.
void DrawStandingPageGlyphs(App& app, SceneId scene) {
    for (const GlyphPoint& p : kLambdas) DrawLambda(app, p.x, p.y);
    // Only the open end pages leave a blank before the Ω; the short-circuit pages have 0Ω in the
    // text itself, and rings there would land on letters. The centres are 4 pixels apart with a
    // radius of 2, so the rings meet at x = 262 and read as one sign.
    if (PageOf(scene).openEnd)
        for (const GlyphPoint& p : kInfinityRings) app.pf.drawCircle(p.x, p.y, 2, app.c.cText);
}

}  // namespace lumiroka
