// Scenes 6 and 7: voltage and current standing waves together, their moving
// labels, the pair loop's readout and the finish overlay, on headless runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/text.h"
#include "scenes/framework/line_diagram.h"
#include "scenes/scenes.h"
#include "scenes/standing/standing.h"
#include "test_standing_support.h"

namespace lumiroka {
namespace {

using namespace test;

// Scenes 6 and 7 show the same four waves and two sums and differ in the line's end, so the end is
// the only property a row needs.
struct PairCase {
    SceneId id;
    char key;
    bool open;
};
constexpr PairCase kOpen{SceneId::S6, '6', true};
constexpr PairCase kShort{SceneId::S7, '7', false};
constexpr PairCase kPairs[] = {kOpen, kShort};

// The roles are used unconverted through kC as well, since LastDrawnIn is given the role itself,
// while pixels are compared with IndexOf of it.
const ColourRoles& kC = kSchemeFive;
const int kErased = IndexOf(kC.cBg);
const int kAxis = IndexOf(kC.cAxis);
const int kText = IndexOf(kC.cText);

RenderResult RunScene(const PairCase& s, const std::string& script) {
    return RunWithApp(s.id, script, 0, [](App& app) { EnterScene(app); });
}

constexpr const char* kFirstPicture = "wait 5";
constexpr const char* kOneFastRun = "wait 5 s wait 60";

// The current waves have the amplitude 20 against 35 for the voltage, which keeps the curves
// apart: at x 619 the forward ones lie at 90 - 5.5 = 84 and 90 - 9.6 = 80. At x 440 both voltage
// waves fall on row 99 and the forward one shows, the reverse of scene 2.
TEST(StandingPairFirstPicture, TenPointsPerColumnInTheirOrder) {
    struct Point {
        int x, y;
        int ColourRoles::*role;
        const char* why;
    };
    // Scene 6 at phase 15; d = 620 - x.
    const Point cases[] = {
        {619, 80, &ColourRoles::cUfwd, "d 1: 90 - 35 sin 16"},
        {619, 82, &ColourRoles::cUref, "d 1: 90 - 35 sin 14"},
        {619, 84, &ColourRoles::cIfwd, "d 1: 90 - 20 sin 16"},
        {619, 95, &ColourRoles::cIref, "d 1: 90 + 20 sin 14"},
        {619, 232, &ColourRoles::cUsum, "voltage sum"},
        {619, 249, &ColourRoles::cIsum, "current sum"},
        // Where points meet, the later one of the column's order shows.
        {440, 99, &ColourRoles::cUfwd, "forward voltage over reflected voltage"},
        {455, 90, &ColourRoles::cIfwd, "forward current over forward voltage"},
        {275, 90, &ColourRoles::cIfwd, "forward current over forward voltage"},
        {605, 90, &ColourRoles::cIref, "reflected current over reflected voltage"},
    };
    const RenderResult r = RunScene(kOpen, kFirstPicture);
    // The table holds pointers to members, so each row names its colour role and the index is
    // looked up only here.
    for (const Point& p : cases) EXPECT_EQ(r.pixel(p.x, p.y), IndexOf(kC.*p.role)) << p.x << "," << p.y << " " << p.why;

    const RenderResult s7 = RunScene(kShort, kFirstPicture);
    // At x 440 the voltages cancel at the short end, while the currents add up to 2 * 20 * sin 165
    // = 10.35, which puts the current sum on row 250 - 10 = 240.
    EXPECT_EQ(s7.pixel(440, 250), IndexOf(kC.cUsum)) << "voltage node at the short end's λ/2";
    EXPECT_EQ(s7.pixel(440, 240), IndexOf(kC.cIsum)) << "current sum at phase -15";
}

// "Uh" and "Ih" share the column of the forward crest, 185 in scene 6, and "Ur" stands at the
// reflected trough, 515. These three start three pixels left of that column. "Ir" has a position
// of its own, which the table gives without an offset.
TEST(StandingPairFirstPicture, LabelsStartAtTheirPositions) {
    struct Case {
        PairCase scene;
        int uh, ur, ir;
    };
    const Case cases[] = {{kOpen, 185, 515, 332}, {kShort, 155, 365, 540}};
    for (const Case& c : cases) {
        const RenderResult r = RunScene(c.scene, kFirstPicture);
        struct Label {
            const char* text;
            int x, y, colour;
        };
        const Label labels[] = {
            {"Uh", c.uh - 3, 47, IndexOf(kC.cUsum)},
            {"Ih", c.uh - 3, 62, IndexOf(kC.cIfwd)},
            {"Ur", c.ur - 3, 127, IndexOf(kC.cUref)},
            {"Ir", c.ir, 112, IndexOf(kC.cIref)},
        };
        for (const Label& l : labels) {
            const auto drawn = Drawn(r, l.text);
            // A single record for each label means that the first picture draws it without an
            // erasing pass, which would have logged the same text again.
            ASSERT_EQ(drawn.size(), 1u) << "scene " << c.scene.key << " " << l.text << ": nothing erased yet";
            EXPECT_EQ(drawn[0].x, l.x) << l.text;
            EXPECT_EQ(drawn[0].y, l.y) << l.text;
            EXPECT_EQ(drawn[0].colour, l.colour) << l.text;
            EXPECT_EQ(drawn[0].font, 32) << l.text;
        }
    }
}

// The first picture prints no readout, so frame k is found at index k, right behind the text step.
// The sequence wraps below zero: from 165, frame 12 shows 345, and frame 24 shows 165 again.
TEST(StandingPairRun, ReadoutCountsDownAndLoopPrintsItWithDegreeSign) {
    struct Case {
        PairCase scene;
        int start;
        const char* textStep;
    };
    // In scene 7 the text step prints the degree sign as a fourth character. It falls on x 592,
    // the cell where the decoration's own degree sign stands in both scenes.
    const Case cases[] = {{kOpen, 165, "165"}, {kShort, 195, "195°"}};
    for (const Case& c : cases) {
        const RenderResult r = RunScene(c.scene, kOneFastRun);
        // Text step, 24 frames, the loop's print after "s"; the loop's own
        // picture prints no readout.
        const auto prints = CellPrints(r, 568, 32);
        ASSERT_EQ(prints.size(), 26u) << "scene " << c.scene.key;
        EXPECT_EQ(prints[0], c.textStep);
        for (int k = 1; k <= 24; ++k)
            EXPECT_EQ(prints[k], Readout((c.start - 15 * k + 360) % 360)) << "frame " << k;
        EXPECT_EQ(prints[25], std::to_string(c.start) + "°");
        EXPECT_EQ(CellPrints(r, 592, 32), std::vector<std::string>{"°─\x1a"});
    }
}

// Each label moves 15 pixels per frame, "Uh" and "Ih" to the right, "Ur" and "Ir" to the left.
// "Ir" of scene 6 starts at 332; its 20th step would give 32 and becomes 395, and four more steps
// end at 335. In scene 7 it goes from 540 to 180 without a wrap.
TEST(StandingPairRun, LabelsFollowTheirOwnWrapRules) {
    struct Case {
        PairCase scene;
        int uh, ur, ir;
    };
    // "Ir" of scene 6 restarts at 395 after reaching 35 or less, so one run
    // leaves it three pixels right of its start.
    const Case cases[] = {{kOpen, 185, 515, 335}, {kShort, 515, 365, 180}};
    for (const Case& c : cases) {
        const RenderResult r = RunScene(c.scene, kOneFastRun);
        const auto uh = LastDrawnIn(r, "Uh", kC.cUsum);
        const auto ih = LastDrawnIn(r, "Ih", kC.cIfwd);
        const auto ur = LastDrawnIn(r, "Ur", kC.cUref);
        const auto ir = LastDrawnIn(r, "Ir", kC.cIref);
        // The four results are dereferenced below, so a label that was never drawn has to end the
        // test here.
        ASSERT_TRUE(uh && ih && ur && ir) << "scene " << c.scene.key;
        EXPECT_EQ(uh->x, c.uh - 3) << "scene " << c.scene.key;
        EXPECT_EQ(ih->x, c.uh - 3) << "scene " << c.scene.key;
        EXPECT_EQ(ur->x, c.ur - 3) << "scene " << c.scene.key;
        EXPECT_EQ(ir->x, c.ir) << "scene " << c.scene.key;
        // Drawn in the first picture, then drawn and erased at the previous
        // position by each of the 24 frames and by the picture after the run.
        EXPECT_EQ(Drawn(r, "Ir").size(), 1u + 2 * 24 + 2) << "scene " << c.scene.key;
    }
}

// The sums stay on the screen and form envelopes. The voltage reaches 2 * 35 = 70 rows from the
// axis, 180 to 320, and the current 2 * 20 = 40 rows, 210 to 290. Where one has a node the other
// has its antinode, so each column checks both.
TEST(StandingPairRun, EachEnvelopeStaysOnTheAxisAtItsNodes) {
    struct Case {
        PairCase scene;
        std::array<int, 3> voltageNodes, currentNodes;
    };
    // Voltage and current are a quarter wavelength apart.
    const Case cases[] = {
        {kOpen, {530, 350, 170}, {440, 260, 80}},
        {kShort, {440, 260, 80}, {530, 350, 170}},
    };
    for (const Case& c : cases) {
        const RenderResult r = RunScene(c.scene, kOneFastRun);
        for (int x : c.voltageNodes) {
            // An empty list passes as well. The other sum also crosses row 250 in this column, and
            // its colour may cover the only point there is.
            const auto rows = RowsWith(r, x, 170, 330, IndexOf(kC.cUsum));
            EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](int y) { return y == 250; })) << "scene " << c.scene.key << " " << x;
            // The current has its antinode there.
            const auto current = RowsWith(r, x, 170, 330, IndexOf(kC.cIsum));
            ASSERT_FALSE(current.empty());
            EXPECT_EQ(current.front(), 210) << x;
            EXPECT_EQ(current.back(), 290) << x;
        }
        for (int x : c.currentNodes) {
            const auto rows = RowsWith(r, x, 170, 330, IndexOf(kC.cIsum));
            EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](int y) { return y == 250; })) << "scene " << c.scene.key << " " << x;
            const auto voltage = RowsWith(r, x, 170, 330, IndexOf(kC.cUsum));
            ASSERT_FALSE(voltage.empty());
            EXPECT_EQ(voltage.front(), 180) << x;
            EXPECT_EQ(voltage.back(), 320) << x;
        }
    }
}

TEST(StandingPairRun, ErasingLeavesNoPointOfAnEarlierFrame) {
    // Only the forward voltage is drawn in cUfwd, with one point per column
    // at most; several runs cross the phase wrap from 345 to 0.
    for (const PairCase& s : kPairs) {
        // Columns are counted by colour, so a label in a wave's colour must stay out of the rows
        // searched. "Ur" is drawn in cUref at y 127, which is why that search ends at 125.
        const RenderResult r = RunScene(s, kOneFastRun);
        for (int x = 21; x <= 619; ++x) {
            EXPECT_LE(RowsWith(r, x, 50, 130, IndexOf(kC.cUfwd)).size(), 1u) << "scene " << s.key << " column " << x;
            EXPECT_LE(RowsWith(r, x, 55, 125, IndexOf(kC.cUref)).size(), 1u) << "scene " << s.key << " column " << x;
        }
    }
}

// Unlike scenes 2 to 5, these scenes do not draw the axis again after a frame. Background pixels
// on row 90 are therefore expected, and an added repair would make this test fail.
TEST(StandingPairRun, UpperAxisStaysCutWhereWavesCrossedIt) {
    for (const PairCase& s : kPairs) {
        const RenderResult r = RunScene(s, kOneFastRun);
        int erased = 0;
        for (int x = 22; x <= 618; ++x) erased += r.pixel(x, 90) == kErased;
        EXPECT_GT(erased, 0) << "scene " << s.key;
    }
}

TEST(StandingPairPage, GlyphsFillTheBlanksOfTheirLines) {
    struct Box {
        int x1, y1, x2, y2;
    };
    const Box lambda{334, 382, 340, 388};
    const Box infinity{268, 347, 276, 351};
    for (const PairCase& s : kPairs) {
        // StandingPairText draws texts and glyphs in one step, so there is no moment at which the
        // blanks can be seen. The first line is therefore drawn again from its log record on a
        // canvas of its own and compared with the page.
        const RenderResult r = RunWithApp(s.id, "", 0, [](App& app) {
            app.platform.clearScreen();
            StandingPairText(app, app.scene);
        });
        auto inked = [&](const Box& b) {
            int n = 0;
            for (int y = b.y1; y <= b.y2; ++y)
                for (int x = b.x1; x <= b.x2; ++x) n += r.pixel(x, y) == kText;
            return n;
        };
        EXPECT_GT(inked(lambda), 5) << "scene " << s.key;
        // The first line alone: blank where the ∞ goes at the open end; at
        // the short end the box holds nothing but that line's own text.
        const auto first = std::find_if(r.texts.begin(), r.texts.end(), [](const TextRecord& t) { return t.y == 346; });
        ASSERT_NE(first, r.texts.end());
        Canvas line;
        drawText(line, first->y, first->x, first->colour, FontId::F32, first->spacing, first->text);
        int lineInk = 0, differing = 0;
        for (int y = infinity.y1; y <= infinity.y2; ++y)
            for (int x = infinity.x1; x <= infinity.x2; ++x) {
                lineInk += line.pixel(x, y) != 0;
                // Only whether a pixel has the text colour is compared. At the short end the page
                // and the single line must agree over the whole box, so no ∞ was added.
                differing += (line.pixel(x, y) == kText) != (r.pixel(x, y) == kText);
            }
        if (s.open) {
            EXPECT_EQ(lineInk, 0);
            EXPECT_GT(inked(infinity), 10);
        } else {
            EXPECT_GT(lineInk, 0);
            EXPECT_EQ(differing, 0);
        }
        int lines = 0;
        for (const TextRecord& t : r.texts) lines += !t.printText && t.x == 4 && t.font == 32;
        EXPECT_EQ(lines, 10) << "scene " << s.key;
    }
    // The blanks the glyphs go into, by the font metrics.
    auto gap = [](const char* before, const char* blanks) {
        const int from = 4 + textWidth(FontId::F32, 1, before);
        return std::pair{from, from + textWidth(FontId::F32, 1, blanks)};
    };
    const auto ra = gap("* Das Leitungsende ist hier offen, d.h. Ra =", "    ");
    EXPECT_LE(ra.first, infinity.x1);
    EXPECT_GE(ra.second, infinity.x2);
    const auto quarter = gap("* In den stehenden Wellen sind U und I örtlich um 90° =", "   ");
    EXPECT_LE(quarter.first, lambda.x1);
    EXPECT_GE(quarter.second, lambda.x2);
}

// The long marks stand at the voltage nodes, where the current's trough reaches row 290, and stop
// at 293. The short ones stand below the voltage's trough at row 320 and stop at 323. With a dot
// on every second row this gives 42 / 2 + 1 = 22 and 12 / 2 + 1 = 7 pixels.
TEST(StandingPairFinish, MarksDistancesLabelsThenTerminals) {
    struct Case {
        PairCase scene;
        int voltageX, currentX;
        std::array<int, 2> longMarks, shortMarks;
    };
    const Case cases[] = {
        {kOpen, 94, 380, {530, 350}, {260, 80}},
        {kShort, 364, 110, {260, 80}, {530, 350}},
    };
    for (const Case& c : cases) {
        const RenderResult r = RunWithApp(c.scene.id, "", 0, [](App& app) {
            app.platform.clearScreen();
            StandingPairFinish(app, app.scene);
        });
        // Dotted from y 335 upwards: long ones to y 293, short ones to 323.
        for (int x : c.longMarks) EXPECT_EQ(RowsWith(r, x, 280, 340, kText).size(), 22u) << x;
        for (int x : c.shortMarks) EXPECT_EQ(RowsWith(r, x, 280, 340, kText).size(), 7u) << x;
        const auto voltage = Drawn(r, "Stehende Spannungswellen");
        const auto current = Drawn(r, "Stehende Stromwellen");
        ASSERT_EQ(voltage.size(), 1u);
        ASSERT_EQ(current.size(), 1u);
        EXPECT_EQ(voltage[0].x, c.voltageX);
        EXPECT_EQ(voltage[0].colour, IndexOf(kC.cUsum));
        EXPECT_EQ(current[0].x, c.currentX);
        EXPECT_EQ(current[0].colour, IndexOf(kC.cIsum));
        // The distances come first, then the two names.
        ASSERT_FALSE(r.texts.empty());
        // The first and the last record of the log fix the order of the texts. The circles are no
        // text, so they are checked by their pixels, and here both scenes have one at either end.
        EXPECT_EQ(r.texts.front().text, "/2");
        EXPECT_EQ(r.texts.back().text, "Stehende Stromwellen");
        for (auto [dx, dy] : {std::pair{-2, 0}, std::pair{2, 0}, std::pair{0, -2}, std::pair{0, 2}}) {
            EXPECT_EQ(r.pixel(20 + dx, 90 + dy), kAxis);
            EXPECT_EQ(r.pixel(620 + dx, 90 + dy), kAxis);
        }
    }
}

// A full run would make 1 + 24 = 25 prints, so fewer mean that DOWN ended it between frames. The
// repeat prompt must be absent from the whole log: the overlay follows the stopped run directly,
// without passing through the loop.
TEST(StandingPairFinish, StopKeyDuringARunBringsTheOverlayAtOnce) {
    for (const PairCase& s : kPairs) {
        const RenderResult r = RunScene(s, "wait 5 s wait 14 DOWN wait 20");
        const auto prints = CellPrints(r, 568, 32);
        EXPECT_GT(prints.size(), 1u) << "scene " << s.key << ": the run had started";
        EXPECT_LT(prints.size(), 25u) << "scene " << s.key << ": the run was cut short";
        EXPECT_EQ(Drawn(r, "Stehende Spannungswellen").size(), 1u) << "scene " << s.key;
        EXPECT_EQ(Drawn(r, "<┘ = zum Menü").size(), 1u) << "scene " << s.key;
        EXPECT_TRUE(Drawn(r, "Lauf wiederholen :").empty()) << "scene " << s.key;
    }
}

}  // namespace
}  // namespace lumiroka
