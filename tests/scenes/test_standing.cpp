// Scenes 2 to 5: the forward and reflected wave, the collected sum, markers,
// readouts, the text pages and the finish overlay, on headless runs.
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

// One row per scene that shows a single quantity. The tests loop over these rows and let the flags
// decide: current picks the colour roles, open decides whether the page needs the ∞, and separate
// whether a second readout is expected at y 128.
struct SceneCase {
    SceneId id;
    char key;
    bool current;   // current wave (scenes 3, 5) rather than voltage
    bool open;      // open line end (scenes 2, 3)
    bool separate;  // two readouts (scenes 3, 4)
};

// In each row separate is true exactly where current equals open. There the reflection comes back
// inverted and the nodes lie at x 440, 260 and 80; in the other two rows it comes back in phase
// and they lie at 530, 350 and 170.
constexpr SceneCase kScenes[] = {
    {SceneId::S2, '2', false, true, false},
    {SceneId::S3, '3', true, true, true},
    {SceneId::S4, '4', false, false, true},
    {SceneId::S5, '5', true, false, false},
};

// Precondition: id is one of the four in kScenes. The search result is dereferenced as it is, so
// an id such as S6 has no row to return.
const SceneCase& CaseOf(SceneId id) {
    return *std::find_if(std::begin(kScenes), std::end(kScenes), [&](const SceneCase& k) { return k.id == id; });
}

// These three turn a colour role into the index that canvas pixels and text records carry. The
// scene's quantity picks the role, so one expectation serves voltage and current scenes alike.
int FwdIndex(const SceneCase& s) { return IndexOf(s.current ? kSchemeFive.cIfwd : kSchemeFive.cUfwd); }
int ReflIndex(const SceneCase& s) { return IndexOf(s.current ? kSchemeFive.cIref : kSchemeFive.cUref); }
int SumIndex(const SceneCase& s) { return IndexOf(s.current ? kSchemeFive.cIsum : kSchemeFive.cUsum); }
const int kAxis = IndexOf(kSchemeFive.cAxis);
const int kText = IndexOf(kSchemeFive.cText);
// Erasing means drawing again in the background role, so an erased pixel is recognised by this
// index.
const int kErased = IndexOf(kSchemeFive.cBg);

// The scene entered as the menu enters it, on the keys of `script`.
RenderResult RunScene(const SceneCase& s, const std::string& script, double tail = 0) {
    return RunWithApp(s.id, script, tail, [](App& app) { EnterScene(app); });
}

// Where `t` stands in the text log.
std::size_t Position(const RenderResult& r, const TextRecord& t) {
    // The records handed in come from filtered lists, so their place in the drawing order has to
    // be searched for again. Tick, text and position identify a record, and of equal ones the
    // first counts. A record that is not found yields the size of the log, which sorts behind
    // every real entry.
    for (std::size_t i = 0; i < r.texts.size(); ++i)
        if (r.texts[i].tick == t.tick && r.texts[i].text == t.text && r.texts[i].x == t.x && r.texts[i].y == t.y) return i;
    return r.texts.size();
}

// The first picture of a scene is the one a run of 24 frames comes back to.
constexpr const char* kFirstPicture = "wait 5";
// The key s starts a run of 24 frames. Each moves the phase by 15 degrees, 24 * 15 = 360, so the
// run ends at the phase it started from.
constexpr const char* kOneFastRun = "wait 5 s wait 60";

// One pixel is one degree, so at x 619 the forward wave of scene 2 has the angle 15 + 1 = 16. The
// sum's 70 is its axis at 250 less twice the upper axis at 90. The sum is rounded only once: in
// scene 3, 98.47 + 80.35 + 70 = 248.82 gives row 249, while the plotted rows 98 and 80 would give
// 248.
TEST(StandingFirstPicture, PointsLandWhereTheWavesPutThem) {
    enum What { Fwd, Refl, Sum };
    struct Point {
        SceneId id;
        int x, y;
        What what;
        const char* why;
    };
    // Phase 15 (scenes 2, 5) or -15 (scenes 3, 4); d = 620 - x.
    const Point cases[] = {
        {SceneId::S2, 619, 80, Fwd, "d 1: 90 - 35 sin 16"},
        {SceneId::S2, 619, 82, Refl, "d 1: 90 - 35 sin 14"},
        {SceneId::S2, 619, 232, Sum, "d 1: 70 + both"},
        {SceneId::S2, 530, 250, Sum, "node of the in-phase reflection"},
        {SceneId::S5, 619, 80, Fwd, "same waves as scene 2"},
        {SceneId::S5, 530, 250, Sum, "node of the in-phase reflection"},
        {SceneId::S3, 619, 98, Fwd, "d 1: 90 - 35 sin -14"},
        {SceneId::S3, 619, 80, Refl, "d 1: 90 + 35 sin -16"},
        {SceneId::S3, 619, 249, Sum, "d 1: 70 + both"},
        {SceneId::S3, 440, 250, Sum, "node of the inverted reflection"},
        {SceneId::S4, 440, 250, Sum, "node of the inverted reflection"},
        // Where both waves fall on one pixel the point plotted second shows:
        // the reflected one for voltage, the forward one for current.
        {SceneId::S2, 440, 99, Refl, "meeting point, voltage"},
        {SceneId::S5, 440, 99, Fwd, "meeting point, current"},
        {SceneId::S4, 530, 56, Refl, "meeting point, voltage"},
        {SceneId::S3, 530, 56, Fwd, "meeting point, current"},
    };
    for (const SceneCase& s : kScenes) {
        const RenderResult r = RunScene(s, kFirstPicture);
        for (const Point& p : cases) {
            if (p.id != s.id) continue;
            // The table names the wave, not the colour, because the same wave has a different
            // colour role in a voltage scene and in a current scene.
            const int expected = p.what == Fwd ? FwdIndex(s) : p.what == Refl ? ReflIndex(s) : SumIndex(s);
            EXPECT_EQ(r.pixel(p.x, p.y), expected) << "scene " << s.key << " (" << p.x << "," << p.y << ") " << p.why;
        }
    }
}

// Builds the scene up to its first frame by hand, so that the canvas can be compared just before
// and just after that frame. With no earlier frame to remove, a pixel that turns to the background
// colour would be a hole in the diagram or the text.
TEST(StandingFirstPicture, RemovesNothingThatWasOnTheScreen) {
    for (const SceneCase& s : kScenes) {
        std::vector<std::uint8_t> before, after;
        RunWithApp(s.id, "", 0, [&](App& app) {
            DrawLineDiagram(app, s.key);
            DrawControlPrompt(app);
            DrawStandingIntro(app);
            DrawStandingText(app, s.id);
            const std::uint8_t* px = app.platform.canvas().indices();
            // The pointer refers to the live canvas, so the pixels are copied before the frame is
            // drawn. The same pointer is read again afterwards.
            before.assign(px, px + kScreenWidth * kScreenHeight);
            DrawStandingFrame(app, s.id);
            after.assign(px, px + kScreenWidth * kScreenHeight);
        });
        ASSERT_EQ(before.size(), after.size());
        int changed = 0, erased = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            // Pixels that were background already and stay so are skipped here; only a change to
            // background counts as erased.
            if (before[i] == after[i]) continue;
            ++changed;
            if (after[i] == kErased) ++erased;
        }
        // Three curves over the 599 columns from 21 to 619 give 1797 points. The 100 taken off
        // leave room for points that share a pixel or do not change its colour.
        EXPECT_GT(changed, 3 * 599 - 100) << "scene " << s.key << ": two waves and a sum were drawn";
        EXPECT_EQ(erased, 0) << "scene " << s.key;
    }
}

// A cell is 8 pixels wide, so three digits from x 568 end at 592. With one readout the decoration
// starts there and brings the degree sign. With two it starts at 600 and leaves the cell at 592 to
// the sign that the text step prints with the number.
TEST(StandingReadout, StartValuesAndDecorationFollowTheReadoutKind) {
    // Text cells: row 3 is y 32, row 9 is y 128; column 72 is x 568.
    struct Case {
        SceneId id;
        std::vector<std::string> fwd, refl;  // text step, then first frame
        int decorX;
        const char* decor;
    };
    const Case cases[] = {
        {SceneId::S2, {"165", "165"}, {}, 592, "°─\x1a"},
        {SceneId::S5, {"165", "165"}, {}, 592, "°─\x1a"},
        {SceneId::S3, {"195°", "195"}, {"165°", "165"}, 600, "─\x1a"},
        {SceneId::S4, {"195°", "195"}, {"165°", "165"}, 600, "─\x1a"},
    };
    for (const Case& c : cases) {
        const SceneCase& s = CaseOf(c.id);
        const RenderResult r = RunScene(s, kFirstPicture);
        EXPECT_EQ(CellPrints(r, 568, 32), c.fwd) << "scene " << s.key;
        EXPECT_EQ(CellPrints(r, 568, 128), c.refl) << "scene " << s.key;
        EXPECT_EQ(CellPrints(r, c.decorX, 32), std::vector<std::string>{c.decor}) << "scene " << s.key;
        // The second decoration belongs to the second readout, so the scenes with one readout must
        // leave row 9 empty there.
        EXPECT_EQ(CellPrints(r, c.decorX, 128).size(), s.separate ? 1u : 0u) << "scene " << s.key;
        // This looks at each printed text of the run, not just the readout cells; drawn texts are
        // passed over because they have colours of their own.
        for (const TextRecord& t : r.texts) {
            if (!t.printText) continue;
            EXPECT_EQ(t.colour, IndexOf(kSchemeFive.cHigh)) << "scene " << s.key << " " << t.text;
        }
    }
}

TEST(StandingRun, ReadoutsStepBy15AndComeBack) {
    // Printed in turn: the text step, the first frame, the 24 frames of the
    // run, the loop extras after the prompt took "s", the picture again.
    for (const SceneCase& s : kScenes) {
        // The 28 prints are indexed as follows: 0 is the text step, 1 the first frame, 2 to 25 the
        // run, 26 the loop extras with the degree sign and 27 the picture after them.
        const RenderResult r = RunScene(s, kOneFastRun);
        const int start = s.separate ? 195 : 165;
        const std::vector<std::string> fwd = CellPrints(r, 568, 32);
        // The size has to be certain before the fixed indices below are used, so this check ends
        // the test when it fails.
        ASSERT_EQ(fwd.size(), 28u) << "scene " << s.key;
        // Adding 360 keeps the left side of the remainder from going negative. From 165, frame 12
        // gives -15 + 360 = 345, and frame 24 is back at 165.
        for (int k = 1; k <= 24; ++k)
            EXPECT_EQ(fwd[1 + k], Readout((start - 15 * k + 360) % 360)) << "scene " << s.key << " frame " << k;
        EXPECT_EQ(fwd[26], std::to_string(start) + "°") << "scene " << s.key;
        EXPECT_EQ(fwd[27], std::to_string(start)) << "scene " << s.key;
        const std::vector<std::string> refl = CellPrints(r, 568, 128);
        if (!s.separate) {
            EXPECT_TRUE(refl.empty()) << "scene " << s.key;
            continue;
        }
        ASSERT_EQ(refl.size(), 28u) << "scene " << s.key;
        // The reflected readout counts upwards: frame 13 gives 165 + 195 = 360, shown as 0, and
        // frame 24 returns to 165.
        for (int k = 1; k <= 24; ++k)
            EXPECT_EQ(refl[1 + k], Readout((165 + 15 * k) % 360)) << "scene " << s.key << " frame " << k;
        EXPECT_EQ(refl[27], "165") << "scene " << s.key;
    }
}

// The sum points of all frames stay on the screen, so after one run a column holds each height the
// sum took there. At a node that is only the axis row 250. At an antinode the two amplitudes of 35
// add up to 70, which gives rows 180 to 320.
TEST(StandingRun, EnvelopeTouchesTheAxisOnlyAtTheNodes) {
    for (const SceneCase& s : kScenes) {
        const bool inPhase = s.id == SceneId::S2 || s.id == SceneId::S5;
        const std::array<int, 3> nodes = inPhase ? std::array{530, 350, 170} : std::array{440, 260, 80};
        const std::array<int, 3> antinodes = inPhase ? std::array{440, 260, 80} : std::array{530, 350, 170};
        const RenderResult r = RunScene(s, kOneFastRun);
        // The rows searched, 170 to 330, reach ten beyond the largest swing on either side, so a
        // point that overshoots would be found too.
        for (int x : nodes)
            EXPECT_EQ(RowsWith(r, x, 170, 330, SumIndex(s)), std::vector<int>{250}) << "scene " << s.key << " node " << x;
        for (int x : antinodes) {
            // Phases p and 180 - p have the same sine, so the 24 phases fold into the steps from
            // -90 to 90 degrees, which are 13.
            const std::vector<int> rows = RowsWith(r, x, 170, 330, SumIndex(s));
            ASSERT_FALSE(rows.empty()) << "scene " << s.key << " antinode " << x;
            EXPECT_EQ(rows.front(), 180) << "scene " << s.key << " antinode " << x;
            EXPECT_EQ(rows.back(), 320) << "scene " << s.key << " antinode " << x;
            // 24 phases give 13 different heights at an antinode.
            EXPECT_EQ(rows.size(), 13u) << "scene " << s.key << " antinode " << x;
        }
    }
}

// The forward marker moves 15 pixels right per frame and the reflected one 15 left. In scene 2 the
// forward one starts at 185, stands at 185 + 23 * 15 = 530 in frame 23 and wraps to 185 in frame
// 24. In scene 3 the reflected one goes from 365 down to 35 in 22 frames, then to 380, then back
// to 365.
TEST(StandingRun, MarkersStandAboveCrestAndBelowTroughAfterARun) {
    struct Case {
        SceneId id;
        // The two erased columns are where the markers stood one step before their final place:
        // for scene 3 that is 515 - 15 = 500 and 365 + 15 = 380.
        int fwdStart, fwdAfter, reflStart, lastFwdErased, lastReflErased;
    };
    const Case cases[] = {
        // The forward marker wraps from 530 to 185; the reflected from 170 to 515.
        {SceneId::S2, 185, 185, 515, 530, 170},
        {SceneId::S5, 185, 185, 515, 530, 170},
        // One wavelength right of the start; the reflected wraps from 35 to 380.
        {SceneId::S3, 155, 515, 365, 500, 380},
        {SceneId::S4, 155, 515, 365, 500, 380},
    };
    for (const Case& c : cases) {
        const SceneCase& s = CaseOf(c.id);
        // Two separate runs are needed, because the start columns can only be read before the
        // markers have moved.
        const RenderResult first = RunScene(s, kFirstPicture);
        const RenderResult run = RunScene(s, kOneFastRun);
        // The dotted stems: y 46..54 above, 126..134 below, every second pixel.
        for (int y : {46, 50, 54}) {
            EXPECT_EQ(first.pixel(c.fwdStart, y), FwdIndex(s)) << "scene " << s.key;
            EXPECT_EQ(run.pixel(c.fwdAfter, y), FwdIndex(s)) << "scene " << s.key;
            EXPECT_EQ(run.pixel(c.lastFwdErased, y), kErased)
                << "scene " << s.key;
        }
        for (int y : {126, 130, 134}) {
            EXPECT_EQ(first.pixel(c.reflStart, y), ReflIndex(s)) << "scene " << s.key;
            EXPECT_EQ(run.pixel(c.reflStart, y), ReflIndex(s)) << "scene " << s.key;
            EXPECT_EQ(run.pixel(c.lastReflErased, y), kErased) << "scene " << s.key;
        }
        const auto arrow = LastDrawnIn(run, "\x17", FwdIndex(s));
        ASSERT_TRUE(arrow) << "scene " << s.key;
        // The arrow's text position is one pixel right of the marker's column, for the drawn arrow
        // and the erased one alike.
        EXPECT_EQ(arrow->x, c.fwdAfter + 1) << "scene " << s.key;
        const auto erasedArrow = LastDrawnIn(run, "\x17", kSchemeFive.cBg);
        ASSERT_TRUE(erasedArrow) << "scene " << s.key;
        EXPECT_EQ(erasedArrow->x, c.lastFwdErased + 1) << "scene " << s.key;
    }
}

// Three runs with s and one with l follow each other on one screen, so a point missed by any of
// them would stay and be counted.
TEST(StandingRun, ErasingLeavesNoPointOfAnEarlierFrame) {
    // Each component wave has one point per column; a second one would be a
    // point that its frame's successor failed to erase. Several runs cross
    // the phase wrap from 345 to 0 more than once.
    for (const SceneCase& s : kScenes) {
        const RenderResult r = RunScene(s, "wait 5 s wait 40 s wait 40 l wait 250");
        // The rows 55 to 125 are the waves' full swing, 90 plus or minus 35. They leave out the
        // marker stems, which end at 54 and begin again at 126 in the same colours. A column may
        // also hold no point, since another curve can cover it.
        for (int x = 21; x <= 619; ++x) {
            EXPECT_LE(RowsWith(r, x, 55, 125, FwdIndex(s)).size(), 1u) << "scene " << s.key << " column " << x;
            EXPECT_LE(RowsWith(r, x, 55, 125, ReflIndex(s)).size(), 1u) << "scene " << s.key << " column " << x;
        }
    }
}

// The waves cross row 90 in each frame and erasing them cuts the axis there, so it has to be drawn
// again afterwards. Column 50 is checked over five rows because the axis colour also reaches above
// and below the line there.
TEST(StandingRun, UpperAxisIsRepairedAfterEveryFrame) {
    for (const SceneCase& s : kScenes) {
        const RenderResult r = RunScene(s, kOneFastRun);
        EXPECT_EQ(RowsWith(r, 50, 88, 92, kAxis).size(), 5u) << "scene " << s.key;
        int axis = 0;
        // Columns 22 to 618 are 597 pixels, and all of them must show the axis colour, with no
        // wave point left on top.
        for (int x = 22; x <= 618; ++x) axis += r.pixel(x, 90) == kAxis;
        EXPECT_EQ(axis, 597) << "scene " << s.key;
    }
}

// The capital S is among the keys because only the small s starts a run. The comparison picture
// waits just as long but gets no key.
TEST(StandingPrompt, OtherKeysRedrawTheSamePicture) {
    const SceneCase& s = kScenes[1];
    const RenderResult still = RunScene(s, "wait 5 wait 40");
    for (const char* key : {"x", "S", "SPACE", "LEFT"}) {
        const RenderResult r = RunScene(s, std::string("wait 5 ") + key + " wait 40");
        int differing = 0;
        // Only rows 0 to 462 are compared; what differs from row 463 down does not count.
        for (int y = 0; y < 463; ++y)
            for (int x = 0; x < kScreenWidth; ++x) differing += r.pixel(x, y) != still.pixel(x, y);
        EXPECT_EQ(differing, 0) << key;
        // The loop extras print both readouts with their degree signs.
        EXPECT_EQ(CellPrints(r, 568, 32).back(), "195") << key;
        const auto fwd = CellPrints(r, 568, 32);
        // The search starts behind the first print, because the text step already printed the
        // value with a degree sign and would satisfy the check by itself.
        EXPECT_NE(std::find(fwd.begin() + 1, fwd.end(), "195°"), fwd.end()) << key;
        const auto refl = CellPrints(r, 568, 128);
        EXPECT_NE(std::find(refl.begin() + 1, refl.end(), "165°"), refl.end()) << key;
        EXPECT_FALSE(Drawn(r, "Lauf wiederholen :").empty()) << key;
    }
}

// Texts and glyphs are drawn in two steps so that the boxes can be examined in between: blank
// after the texts, inked after the glyphs. The second half checks the same gaps by text widths, so
// a reworded sentence that shifts its blanks fails here.
TEST(StandingPage, GlyphsFillTheBlanksOfTheirLines) {
    // Bounding boxes: a lambda covers x-1..x+5, y..y+6; the ∞ rings 258..266, 347..351.
    struct Box {
        int x1, y1, x2, y2;
    };
    const Box lambdas[] = {{320, 431, 326, 437}, {5, 442, 11, 448}, {237, 442, 243, 448}};
    const Box infinity{258, 347, 266, 351};
    // The pixels come back row by row, so two results for the same box can be compared pixel by
    // pixel.
    auto ink = [](const Canvas& c, const Box& b) {
        std::vector<int> px;
        for (int y = b.y1; y <= b.y2; ++y)
            for (int x = b.x1; x <= b.x2; ++x) px.push_back(c.pixel(x, y));
        return px;
    };
    auto inked = [&](const Canvas& c, const Box& b) {
        const auto px = ink(c, b);
        return static_cast<int>(std::count_if(px.begin(), px.end(), [](int v) { return v != 0; }));
    };
    for (const SceneCase& s : kScenes) {
        RunWithApp(s.id, "", 0, [&](App& app) {
            app.platform.clearScreen();
            DrawStandingIntro(app);
            DrawStandingPageTexts(app, s.id);
            for (const Box& b : lambdas) EXPECT_EQ(inked(app.platform.canvas(), b), 0) << "scene " << s.key;
            const auto textOnly = ink(app.platform.canvas(), infinity);
            DrawStandingPageGlyphs(app, s.id);
            for (const Box& b : lambdas) EXPECT_GT(inked(app.platform.canvas(), b), 5) << "scene " << s.key;
            // Only an open end needs the ∞, so only there must the box be blank first. The other
            // scenes compare the box before and after the glyph step.
            if (s.open) {
                EXPECT_EQ(std::count(textOnly.begin(), textOnly.end(), 0), static_cast<long>(textOnly.size()))
                    << "scene " << s.key;
                EXPECT_GT(inked(app.platform.canvas(), infinity), 10) << "scene " << s.key;
            } else {
                // The short end's line has text there, and nothing is added.
                EXPECT_EQ(ink(app.platform.canvas(), infinity), textOnly) << "scene " << s.key;
            }
        });
    }
    // The gaps by the font metrics: sentence A at x 130, sentence B at x 4,
    // the first page line at x 4.
    auto gap = [](int x0, const char* before, const char* blanks) {
        // The gap runs from the end of the text before the blanks to the end of the blanks. A box
        // fits if it starts no earlier and ends no later.
        const int from = x0 + textWidth(FontId::F32, 1, before);
        return std::pair{from, from + textWidth(FontId::F32, 1, blanks)};
    };
    const auto a = gap(130, "Am Leitungsende und jeweils um", "   ");
    EXPECT_LE(a.first, lambdas[0].x1);
    EXPECT_GE(a.second, lambdas[0].x2);
    // This line begins with its blanks, so nothing stands before the gap and it starts at x 4, one
    // pixel left of the box.
    const auto b1 = gap(4, "", "  ");
    EXPECT_LE(b1.first, lambdas[1].x1);
    EXPECT_GE(b1.second, lambdas[1].x2);
    const auto b2 = gap(4, "  /4 vor dem Leitungsende und jeweils", "   ");
    EXPECT_LE(b2.first, lambdas[2].x1);
    EXPECT_GE(b2.second, lambdas[2].x2);
    const auto ra = gap(4, "Das Leitungsende ist hier offen, d.h. Ra =", "    ");
    EXPECT_LE(ra.first, infinity.x1);
    EXPECT_GE(ra.second, infinity.x2);
    // Sentence A shares its line with the end of the intro.
    EXPECT_LT(4 + textWidth(FontId::F32, 1, "fest stehen bleiben."), 130);
}

// The long marks stand at nodes and the short ones at antinodes. At a node the sum stays on row
// 250, so a mark can rise to 255; at an antinode the trough reaches row 320, so the mark stops at
// 321. With a dot on every second row that makes 80 / 2 + 1 = 41 and 14 / 2 + 1 = 8 pixels.
TEST(StandingFinish, OverlayNamesNodesAndAntinodesAndRedrawsTheTerminals) {
    struct Case {
        SceneId id;
        const char* labelA;
        int ax;
        const char* labelB;
        int bx;
        std::array<int, 2> longMarks, shortMarks;
        bool startCircle;
    };
    const Case cases[] = {
        {SceneId::S2, "Spannungsbäuche", 482, "Spannungsknoten", 211, {530, 350}, {260, 80}, true},
        {SceneId::S3, "Stromknoten", 497, "Strombäuche", 226, {260, 80}, {530, 350}, true},
        {SceneId::S4, "Spannungsknoten", 482, "Spannungsbäuche", 208, {260, 80}, {530, 350}, false},
        {SceneId::S5, "Strombäuche", 497, "Stromknoten", 227, {530, 350}, {260, 80}, true},
    };
    for (const Case& c : cases) {
        const SceneCase& s = CaseOf(c.id);
        // The overlay is drawn alone on a cleared screen, so the counts below see its own pixels
        // and nothing of the waves or the page.
        const RenderResult r = RunWithApp(s.id, "", 0, [&](App& app) {
            app.platform.clearScreen();
            DrawStandingFinish(app, s.id);
        });
        for (auto [text, x] : {std::pair{c.labelA, c.ax}, std::pair{c.labelB, c.bx}}) {
            const auto drawn = Drawn(r, text);
            ASSERT_EQ(drawn.size(), 1u) << "scene " << s.key << " " << text;
            EXPECT_EQ(drawn[0].x, x) << text;
            EXPECT_EQ(drawn[0].y, 162) << text;
            EXPECT_EQ(drawn[0].font, 35) << text;
            EXPECT_EQ(drawn[0].colour, SumIndex(s)) << text;
        }
        // Dotted from y 335 upwards: long ones reach y 255, short ones 321.
        for (int x : c.longMarks) EXPECT_EQ(RowsWith(r, x, 240, 340, kText).size(), 41u) << "scene " << s.key << " " << x;
        for (int x : c.shortMarks) {
            const auto rows = RowsWith(r, x, 240, 340, kText);
            EXPECT_EQ(rows.size(), 8u) << "scene " << s.key << " " << x;
            if (!rows.empty()) {
                EXPECT_EQ(rows.front(), 321) << "scene " << s.key << " " << x;
            }
        }
        // The λ is a drawn shape and only the fraction behind it is text. The fraction is
        // therefore looked up in the log and the λ by a pixel eight columns to its left.
        for (auto [x, fraction] : {std::pair{170, "/2"}, std::pair{438, "/2"}, std::pair{578, "/4"}}) {
            const auto drawn = Drawn(r, fraction);
            EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const TextRecord& t) { return t.x == x && t.y == 325; }))
                << fraction << " at " << x;
            EXPECT_EQ(r.pixel(x - 8, 325), kText) << "lambda before " << x;
        }
        // The four points lie two pixels from the centre of each terminal circle. Scene 4 has no
        // circle at the line's start, so its pixels stay 0.
        const int ring[][2] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}};
        for (auto [dx, dy] : ring) {
            EXPECT_EQ(r.pixel(620 + dx, 90 + dy), kAxis) << "scene " << s.key;
            EXPECT_EQ(r.pixel(20 + dx, 90 + dy), c.startCircle ? kAxis : 0) << "scene " << s.key;
        }
    }
}

// Return and the stop key are tried before a run, and each once more: Return after a full run,
// DOWN in the middle of one. Only the last leaves the readout at a value other than the start.
TEST(StandingFinish, ReturnAndStopKeyBothLeadToTheOverlay) {
    struct Case {
        const char* keys;
        bool interrupted;
    };
    const Case cases[] = {
        {"wait 5 RET wait 20", false},
        {"wait 5 s wait 60 RET wait 20", false},
        {"wait 5 s wait 14 DOWN wait 20", true},
        {"wait 5 DOWN wait 20", false},
    };
    for (const SceneCase& s : kScenes) {
        for (const Case& c : cases) {
            const RenderResult r = RunScene(s, c.keys);
            const auto closing = Drawn(r, "<┘ = zum Menü");
            ASSERT_EQ(closing.size(), 1u) << "scene " << s.key << " " << c.keys;
            const auto label = Drawn(r, s.id == SceneId::S2   ? "Spannungsbäuche"
                                        : s.id == SceneId::S3 ? "Stromknoten"
                                        : s.id == SceneId::S4 ? "Spannungsknoten"
                                                              : "Strombäuche");
            ASSERT_FALSE(label.empty()) << "scene " << s.key << " " << c.keys;
            EXPECT_LT(Position(r, label.front()), Position(r, closing[0])) << "scene " << s.key;
            const auto fwd = CellPrints(r, 568, 32);
            // Text step, first picture, then whole frames of the run.
            if (c.interrupted) {
                // A full run would bring the count to 2 + 24 = 26. With 25 or fewer prints at most
                // 23 frames were drawn, and none of those has turned the full 360 degrees, so the
                // last readout must differ from the first.
                EXPECT_GT(fwd.size(), 2u) << "scene " << s.key << ": the run had started";
                EXPECT_LT(fwd.size(), 26u) << "scene " << s.key << ": the run was cut short";
                EXPECT_NE(fwd.back(), fwd[1]) << "scene " << s.key << ": readout of the last frame drawn";
            } else {
                EXPECT_EQ(fwd.back(), fwd[1]) << "scene " << s.key << " " << c.keys;
            }
            // Nothing of the scene is drawn after the overlay.
            for (std::size_t i = Position(r, closing[0]); i < r.texts.size(); ++i)
                EXPECT_NE(r.texts[i].text, "\x17") << "scene " << s.key;
        }
    }
}

// Goes through the menu instead of entering the scene directly, and covers scenes 6 and 7 as well.
// The label, the closing line and the second menu must follow in this order.
TEST(StandingVisit, FromTheMenuThroughARunAndBack) {
    struct Case {
        char key;
        const char* finishLabel;
    };
    const Case cases[] = {
        {'2', "Spannungsbäuche"}, {'3', "Stromknoten"}, {'4', "Spannungsknoten"},
        {'5', "Strombäuche"}, {'6', "Stehende Spannungswellen"}, {'7', "Stehende Stromwellen"},
    };
    const std::string menuTitle = " >>>>>        Darstellung von fortlaufenden und stehenden Wellen          <<<<< ";
    for (const Case& c : cases) {
        // RET ends the scene at its prompt; the x after it answers the closing line and brings the
        // menu back.
        const RenderResult r = renderKeys(std::string("wait 5 ") + c.key + " wait 20 s wait 60 RET wait 20 x wait 20");
        const auto label = Drawn(r, c.finishLabel);
        const auto closing = Drawn(r, "<┘ = zum Menü");
        const auto menu = Drawn(r, menuTitle);
        ASSERT_EQ(label.size(), 1u) << c.key;
        ASSERT_EQ(closing.size(), 1u) << c.key;
        ASSERT_EQ(menu.size(), 2u) << c.key << ": the menu is drawn again after the scene";
        EXPECT_LT(Position(r, label[0]), Position(r, closing[0])) << c.key;
        EXPECT_LT(Position(r, closing[0]), Position(r, menu[1])) << c.key;
        // The run's 24 frames each printed the readout.
        EXPECT_GE(CellPrints(r, 568, 32).size(), 25u) << c.key;
    }
}

}  // namespace
}  // namespace lumiroka
