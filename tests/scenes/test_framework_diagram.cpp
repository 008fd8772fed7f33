// The scene background: both line diagrams, their symbols, the control
// prompt and the lambda letter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/framework/line_diagram.h"
#include "test_framework_support.h"

namespace lumiroka {
namespace {

using namespace test;

// Added to the rows of the upper diagram to reach the same element in the lower one: the axis on
// row 90 appears again on 90 + 160 = 250. A test that loops over both offsets therefore needs each
// coordinate only once.
constexpr int kUpper = 0, kLower = 160;  // y offsets of the two diagrams

// Draws one background through the real app and hands back the finished run. Tests that probe
// pixels pass it on to Take; those that also need the recorded texts keep the result itself.
RenderResult Diagram(char sceneKey, const ColourRoles& roles = kSchemeFive) {
    return RunWithApp(SceneId::S2, "wait 1", 0, [sceneKey](App& app) { DrawLineDiagram(app, sceneKey); }, roles);
}

// Scans whole rows and compares the complete list of lit columns, so a missing, an extra and a
// shifted tick all fail. From 50 to 590 in steps of 30 gives 540 / 30 + 1 = 19 ticks, probed two
// rows above and two rows below the axis.
TEST(LineDiagram, EachAxisCarriesNineteenTicksBetweenItsEnds) {
    const Picture pic = Take(Diagram('1'));
    std::vector<int> expected;
    for (int x = 50; x <= 590; x += 30) expected.push_back(x);
    ASSERT_EQ(expected.size(), 19u);
    for (const int offset : {kUpper, kLower}) {
        for (const int row : {88 + offset, 92 + offset}) {
            std::vector<int> ticks;
            // Columns next to the terminal circles excluded; the ends are
            // checked below.
            for (int x = 23; x <= 617; ++x)
                if (pic.pixel(x, row) == IndexOf(kSchemeFive.cAxis)) ticks.push_back(x);
            EXPECT_EQ(ticks, expected) << "row " << row;
        }
        // The axis line itself runs from 22 to 618, not onto the terminals.
        EXPECT_EQ(pic.pixel(22, 90 + offset), IndexOf(kSchemeFive.cAxis));
        EXPECT_EQ(pic.pixel(618, 90 + offset), IndexOf(kSchemeFive.cAxis));
        // The circles of radius 2 leave their centres empty: no tick or axis
        // pixel lies on the line start or end.
        EXPECT_EQ(pic.pixel(20, 90 + offset), 0);
        EXPECT_EQ(pic.pixel(620, 90 + offset), 0);
    }
}

TEST(LineDiagram, DashedEndMarkersLeaveTheGapBetweenTheDiagrams) {
    const Picture pic = Take(Diagram('1'));
    const int axis = IndexOf(kSchemeFive.cAxis);
    struct Marker {
        int y1, y2, axisY;
    };
    // Both line ends carry a marker for each diagram. Counting from y1, even distances are lit and
    // odd ones empty; since 155 - 25 and 335 - 165 are both even, each marker starts and ends on a
    // lit pixel.
    for (const int x : {20, 620}) {
        for (const Marker m : {Marker{25, 155, 90}, Marker{165, 335, 250}}) {
            for (int y = m.y1; y <= m.y2; ++y) {
                // The circle of radius 2 covers these five rows, 88 to 92 in the upper diagram,
                // and breaks the dash pattern there.
                if (y >= m.axisY - 2 && y <= m.axisY + 2) continue;  // terminal circle
                const int expected = (y - m.y1) % 2 == 0 ? axis : 0;
                ASSERT_EQ(pic.pixel(x, y), expected) << "x " << x << " y " << y;
            }
        }
        // Rows 24, 156, 164 and 336 are the first ones beyond the marker ends, and 160 is the
        // middle of the gap. Lit pixels here would mean that a marker is too long or that the two
        // have run together.
        for (const int y : {24, 156, 160, 164, 336}) EXPECT_EQ(pic.pixel(x, y), 0) << "x " << x << " y " << y;
    }
}

// Probe points of the termination symbols beside the line end (620, 90 + offset).
struct TerminationProbe {
    // Distances from the terminal, with dy growing downwards. The resistor probe {5, 25} reads
    // pixel (625, 115) in the upper diagram and (625, 275) in the lower one.
    int dx, dy;
    const char* what;
};
constexpr TerminationProbe kWire{5, 0, "wire from the terminal"};
constexpr TerminationProbe kDrop{10, 10, "wire down from the corner"};
constexpr TerminationProbe kResistorBody{5, 25, "left edge of the resistor"};
constexpr TerminationProbe kShortBar{10, 30, "ground bar at cy+30"};
constexpr TerminationProbe kResistorBar{10, 51, "ground bar at cy+50"};

// One row of expectations per scene key. A false is checked as strictly as a true: the pixel must
// then not have the axis colour, which keeps the parts of one symbol from turning up in another.
struct TerminationCase {
    char sceneKey;
    bool wire, drop, resistorBody, shortBar, resistorBar;
};
// clang-format off
constexpr TerminationCase kTerminationCases[] = {
    // key   wire   drop   body   bar30  bar50
    {'1',    true,  true,  true,  false, true},   // resistor
    {'8',    true,  true,  true,  false, true},
    {'2',    false, false, false, true,  false},  // open end: a stub only
    {'3',    false, false, false, true,  false},
    {'6',    false, false, false, true,  false},
    {'4',    true,  true,  false, true,  false},  // short circuit
    {'5',    true,  true,  false, true,  false},
    {'7',    true,  true,  false, true,  false},
};
// clang-format on

TEST(LineDiagram, TerminationSymbolFollowsTheSceneKeyInBothDiagrams) {
    // Keys 1 and 8 share the resistor, 2, 3 and 6 the open end, and 4, 5 and 7 the short circuit.
    // The pixel 20 below and 10 right of the terminal tells the resistor from the other two: it is
    // empty only there.
    for (const TerminationCase& tc : kTerminationCases) {
        const RenderResult r = Diagram(tc.sceneKey);
        const Picture pic = Take(r);
        const int axis = IndexOf(kSchemeFive.cAxis);
        for (const int offset : {kUpper, kLower}) {
            // Captures offset by reference, so the same probe is read in whichever diagram the
            // loop is on.
            auto at = [&](const TerminationProbe& p) { return pic.pixel(620 + p.dx, 90 + offset + p.dy) == axis; };
            SCOPED_TRACE(std::string("scene key ") + tc.sceneKey + " offset " + std::to_string(offset));
            EXPECT_EQ(at(kWire), tc.wire) << kWire.what;
            EXPECT_EQ(at(kDrop), tc.drop) << kDrop.what;
            EXPECT_EQ(at(kResistorBody), tc.resistorBody) << kResistorBody.what;
            EXPECT_EQ(at(kShortBar), tc.shortBar) << kShortBar.what;
            EXPECT_EQ(at(kResistorBar), tc.resistorBar) << kResistorBar.what;
            // The open end's stub starts 20 below the terminal, unconnected.
            EXPECT_EQ(pic.pixel(630, 90 + offset + 20) == axis, !tc.resistorBody) << "stub or wire at cy+20";
        }
        // "Ra" stands at the line end whatever terminates it.
        const auto ra = Drawn(r, "Ra");
        // Stops the test before ra[0] and ra[1] are read if a label is missing. The two rows
        // differ by the diagram offset: 77 + 160 = 237.
        ASSERT_EQ(ra.size(), 2u) << tc.sceneKey;
        EXPECT_EQ(ra[0].y, 77);
        EXPECT_EQ(ra[1].y, 237);
        for (const TextRecord& t : ra) EXPECT_EQ(t.x, 624);
    }
}

// The symbol is centred on column 10, with the box sides 8 to either side at 2 and 18. One scene
// key is enough here, as the termination is covered by its own test.
TEST(LineDiagram, GeneratorHangsLeftOfTheLineStartInBothDiagrams) {
    const RenderResult r = Diagram('4');
    const Picture pic = Take(r);
    const int axis = IndexOf(kSchemeFive.cAxis);
    for (const int offset : {kUpper, kLower}) {
        const int cy = 90 + offset;
        EXPECT_EQ(pic.pixel(14, cy), axis) << "wire";
        EXPECT_EQ(pic.pixel(10, cy + 10), axis) << "wire down";
        EXPECT_EQ(pic.pixel(2, cy + 25), axis) << "left side of the box";
        EXPECT_EQ(pic.pixel(18, cy + 25), axis) << "right side of the box";
        EXPECT_EQ(pic.pixel(10, cy + 40), axis) << "lead to ground";
        EXPECT_EQ(pic.pixel(5, cy + 51), axis) << "ground bar";
        // With the terminal at x 20, cx-5 is 15, so 16 is the first column past the bar.
        EXPECT_EQ(pic.pixel(16, cy + 51), 0) << "ground bar ends at cx-5";
    }
    const auto tilde = Drawn(r, "≈");
    ASSERT_EQ(tilde.size(), 2u);
    EXPECT_EQ(tilde[0].y, 112);
    EXPECT_EQ(tilde[1].y, 272);
}

// Each element of the background with the role it is drawn in.
struct ElementProbe {
    int x, y;
    // A pointer to member rather than a colour, so one table serves any scheme: the expected value
    // is looked up as roles.*role when the scheme is known.
    int ColourRoles::*role;
    const char* what;
};
// clang-format off
constexpr ElementProbe kElements[] = {
    {320, 8,   &ColourRoles::cBar,  "title bar"},
    {0,   240, &ColourRoles::cText, "frame left"},
    {639, 240, &ColourRoles::cText, "frame right"},
    {320, 479, &ColourRoles::cText, "frame bottom"},
    {320, 16,  &ColourRoles::cText, "line under the title bar"},
    {320, 343, &ColourRoles::cText, "separator above the texts"},
    {320, 463, &ColourRoles::cText, "separator above the prompt bar"},
    {320, 470, &ColourRoles::cBg,   "prompt bar cleared"},
    {20,  25,  &ColourRoles::cAxis, "end marker"},
    {300, 90,  &ColourRoles::cAxis, "upper axis"},
    {300, 250, &ColourRoles::cAxis, "lower axis"},
    {290, 88,  &ColourRoles::cAxis, "upper tick"},
    {290, 252, &ColourRoles::cAxis, "lower tick"},
    {18,  90,  &ColourRoles::cAxis, "terminal circle"},
};
// clang-format on

TEST(LineDiagram, EveryElementTakesItsRoleOfTheSchemeInForce) {
    // Two schemes are drawn because an element with a fixed colour could match one of them by
    // chance.
    for (const ColourRoles& roles : {kSchemeFive, kSchemeOne}) {
        const Picture pic = Take(Diagram('1', roles));
        for (const ElementProbe& e : kElements)
            EXPECT_EQ(pic.pixel(e.x, e.y), IndexOf(roles.*e.role)) << e.what << " with cText " << roles.cText;
    }
}

TEST(LineDiagram, StartsFromAClearedScreen) {
    // Paints a box over the area between the two axes before drawing. Both pixels checked below
    // lie in it, one at its corner, and no diagram element covers them, so they are 0 only if the
    // old picture was wiped first.
    const RenderResult r = RunWithApp(SceneId::S2, "wait 1", 0, [](App& app) {
        app.platform.fillBox(100, 150, 500, 230, 12);
        DrawLineDiagram(app, '2');
    });
    EXPECT_EQ(r.pixel(300, 200), 0);
    EXPECT_EQ(r.pixel(100, 150), 0);
}

TEST(ControlPrompt, KeySymbolSitsInsideItsFrameBetweenTheTexts) {
    const RenderResult r = RunWithApp(SceneId::S2, "wait 1", 0, [](App& app) { DrawControlPrompt(app); });
    struct Item {
        std::string text;
        // Row before column, the order in which drawText takes them.
        int y, x;
    };
    // Listed in drawing order, since the records are compared by index. The frame, \x12, starts 2
    // pixels left of and 2 above the symbol \x16.
    const Item items[] = {
        {"Wellen laufen lassen: schnell = s    langsam = l   Stopp = ", 466, 5},
        {"\x16", 468, 390},
        {"\x12", 466, 388},
        {"<┘ = Fertigstellen", 466, 430},
    };
    // An exact count rejects additional texts and also keeps the indexing below in range.
    ASSERT_EQ(r.texts.size(), std::size(items));
    for (std::size_t i = 0; i < std::size(items); ++i) {
        EXPECT_EQ(r.texts[i].text, items[i].text) << i;
        EXPECT_EQ(r.texts[i].y, items[i].y) << i;
        EXPECT_EQ(r.texts[i].x, items[i].x) << i;
        EXPECT_EQ(r.texts[i].colour, kSchemeFive.cPrompt) << i;
        EXPECT_EQ(r.texts[i].font, static_cast<int>(FontId::F31)) << i;
        EXPECT_EQ(r.texts[i].spacing, 1) << i;
    }
    // The gap where the repeat prompt blinks its question mark stays empty.
    for (int x = 400; x <= 420; ++x)
        for (int y = 464; y <= 478; ++y) ASSERT_EQ(r.pixel(x, y), 0) << x << "," << y;
}

TEST(Lambda, DrawnWithinTheRowsOfAFont32Capital) {
    const RenderResult r = RunWithApp(SceneId::S2, "wait 1", 0, [](App& app) { DrawLambda(app, 321, 431); });
    const int text = IndexOf(kSchemeFive.cText);
    // Start values outside the screen: the first lit pixel replaces all four, and if nothing is
    // drawn they stay and the bounds below fail.
    int minX = 640, maxX = -1, minY = 480, maxY = -1;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (r.pixel(x, y) != 0) {
                EXPECT_EQ(r.pixel(x, y), text) << x << "," << y;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    // The letter fills 7 by 7 pixels. For the position (321, 431) it begins one column to the
    // left, at 320, but exactly on the given row. As the whole screen was scanned, a stray pixel
    // anywhere would widen these bounds.
    EXPECT_EQ(minX, 320);
    EXPECT_EQ(maxX, 326);
    EXPECT_EQ(minY, 431);
    EXPECT_EQ(maxY, 437);
    // The hook, the joint of the leg and the foot.
    struct Point {
        int x, y;
    };
    for (const Point p : {Point{321, 431}, Point{322, 431}, Point{323, 434}, Point{320, 437}, Point{325, 437},
                          Point{326, 437}})
        EXPECT_EQ(r.pixel(p.x, p.y), text) << p.x << "," << p.y;
}

TEST(Lambda, LeavesTheTurtleUnrotatedForLaterSymbols) {
    // A symbol drawn after the lambda must go straight right, not at 340°.
    const RenderResult r = RunWithApp(SceneId::S2, "wait 1", 0, [](App& app) {
        // The order matters: the lambda comes first so that a leftover rotation could reach the
        // symbol. DrawShortSymbol is given no coordinates, so the circle drawn just before it sets
        // the starting point.
        DrawLambda(app, 100, 100);
        app.platform.drawCircle(300, 300, 2, app.colours.cAxis);
        DrawShortSymbol(app);
    });
    // Read relative to the circle's centre (300, 300): the wire 7 to the right, then its downward
    // part at 10 right and 20 down. Tilted by 20 degrees, the wire would be over 2 rows off at
    // that distance and miss the first pixel.
    EXPECT_EQ(r.pixel(307, 300), IndexOf(kSchemeFive.cAxis));
    EXPECT_EQ(r.pixel(310, 320), IndexOf(kSchemeFive.cAxis));
}

}  // namespace
}  // namespace lumiroka
