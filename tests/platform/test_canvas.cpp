// Drawing on the canvas: line order and styles, boxes, clipping, circles and
// the turtle command strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "platform/canvas.h"
#include "platform/fonts.h"
#include "platform/text.h"

namespace lumiroka {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Collects the coordinates of the pixels that hold `colour`. The whole canvas is scanned, so
// comparing the result with an expected set finds stray pixels as well as missing ones. A set has
// no drawing order: tests of order have to pick shapes whose pixels differ with the order.
Pixels lit(const Canvas& c, int colour) {
    Pixels out;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (c.pixel(x, y) == colour) out.insert({x, y});
    return out;
}

struct StyledLine {
    const char* name;
    int x1, y1, x2, y2;
    // One bit per step along the line, taken from bit 15 downwards and starting over after bit 0.
    // With 0x8001 steps 0, 15 and 16 are lit, which is what the wrapping case below expects.
    std::uint16_t style;
    std::vector<std::pair<int, int>> expected;
};

TEST(CanvasLine, StyleMaskFollowsDrawingOrder) {
    // A dotted vertical line starts at its second point; a horizontal one at
    // its smaller x.
    std::vector<std::pair<int, int>> vertical;
    // The line from y 25 to y 155 has 130 steps, an even number, so a mask that lights every
    // second pixel lights both ends. Starting from 25 or from 155 gives the same pixels, and one
    // list serves both directions.
    for (int y = 155; y >= 25; y -= 2) vertical.push_back({20, y});
    // The line from (5,0) to (5,3) has an odd number of steps and so shows where the mask begins:
    // from the second point it lights y 3 and 1, from the first it would light 0 and 2.
    const StyledLine cases[] = {
        {"vertical downwards", 20, 25, 20, 155, kDotted, vertical},
        {"vertical upwards", 20, 155, 20, 25, kDotted, vertical},
        {"horizontal right to left", 10, 5, 3, 5, kDotted, {{3, 5}, {5, 5}, {7, 5}, {9, 5}}},
        {"vertical of even length from the second point", 5, 0, 5, 3, kDotted, {{5, 3}, {5, 1}}},
        {"mask bits wrap after bit 0", 0, 0, 17, 0, 0x8001, {{0, 0}, {15, 0}, {16, 0}}},
        {"solid includes both ends", 2, 2, 4, 2, kSolid, {{2, 2}, {3, 2}, {4, 2}}},
        {"single point", 7, 7, 7, 7, kSolid, {{7, 7}}},
    };
    for (const auto& c : cases) {
        Canvas canvas;
        canvas.drawLine(c.x1, c.y1, c.x2, c.y2, 9, c.style);
        EXPECT_EQ(lit(canvas, 9), Pixels(c.expected.begin(), c.expected.end())) << c.name;
        // The pen ends at the second point as passed in, even when the pixels were laid down from
        // the other end. Drawing that continues from the pen relies on this.
        EXPECT_EQ(canvas.pen().x, c.x2) << c.name;
        EXPECT_EQ(canvas.pen().y, c.y2) << c.name;
    }
}

TEST(CanvasLine, SteepAndShallowLinesAreConnected) {
    const int ends[][4] = {{0, 0, 30, 7}, {30, 7, 0, 0}, {5, 40, 9, 2}, {100, 100, 60, 130}};
    for (const auto& e : ends) {
        Canvas canvas;
        canvas.drawLine(e[0], e[1], e[2], e[3], 4);
        const Pixels px = lit(canvas, 4);
        // One pixel per step along the longer axis, plus the starting pixel. For (5,40) to (9,2)
        // the spans are 4 and 38, so 39 pixels are expected; a gap or a doubled step would change
        // the count.
        const int steps = std::max(std::abs(e[2] - e[0]), std::abs(e[3] - e[1]));
        EXPECT_EQ(static_cast<int>(px.size()), steps + 1);
        EXPECT_TRUE(px.count({e[0], e[1]}) && px.count({e[2], e[3]}));
        for (auto [x, y] : px) {
            bool neighbour = false;
            // Diagonal contact counts as connected. The pixel itself is left out of the search,
            // since it would otherwise pass as its own neighbour.
            for (auto [u, v] : px)
                if ((u != x || v != y) && std::abs(u - x) <= 1 && std::abs(v - y) <= 1) neighbour = true;
            EXPECT_TRUE(neighbour) << x << "," << y;
        }
    }
}

// Each step of a slanted line lights the pixel nearest to the ideal line,
// halves away from the start, also where the line enters the canvas from far
// outside (its first visible step then lies deep into the line).
TEST(CanvasLine, SlantedStepsTakeTheNearestPixel) {
    // (0,0) to (10,5) lands on exact halves at odd steps. The last two lines start far outside:
    // (-1000,-300) to (700,251) first shows at step 1000, where the offset is (2*1000*551 + 1700)
    // / 3400 = 324, hence pixel (0,24).
    const int ends[][4] = {{0, 0, 30, 7},  {30, 7, 0, 0},        {5, 40, 9, 2},      {639, 0, 0, 479},
                           {0, 0, 10, 5},  {-1000, -300, 700, 251}, {200, -5000, 260, 3000}};
    for (const auto& e : ends) {
        Canvas canvas;
        canvas.drawLine(e[0], e[1], e[2], e[3], 4);
        // The drawing order: from the smaller x, a vertical line from its second point.
        const bool swap = e[0] >= e[2];
        const long long ax = swap ? e[2] : e[0], ay = swap ? e[3] : e[1];
        const long long bx = swap ? e[0] : e[2], by = swap ? e[1] : e[3];
        // Equal spans count as x-major. The sign is kept in `minor` alone, because `major` serves
        // as a step count and as the divisor below.
        const bool xMajor = std::llabs(bx - ax) >= std::llabs(by - ay);
        const long long major = xMajor ? std::llabs(bx - ax) : std::llabs(by - ay);
        const long long minor = xMajor ? by - ay : bx - ax;
        Pixels expected;
        for (long long i = 0; i <= major; ++i) {
            // After the swap an x-major line runs to the right, so only a y-major one may have to
            // count downwards.
            const long long along = (xMajor ? ax : ay) + (xMajor || by >= ay ? i : -i);
            // Integer form of i * |minor| / major rounded to nearest, with the sign put on after
            // the division so that halves move away from the start in both directions. For (0,0)
            // to (10,5), step 1 gives (10 + 10) / 20 = 1 and step 2 gives (20 + 10) / 20 = 1.
            // Rounding a signed value instead would treat rising and falling lines differently.
            const long long off = (2 * i * std::llabs(minor) + major) / (2 * major) * (minor >= 0 ? 1 : -1);
            const long long x = xMajor ? along : ax + off, y = xMajor ? ay + off : along;
            if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight)
                expected.insert({static_cast<int>(x), static_cast<int>(y)});
        }
        // Two empty sets would compare equal, so a line that misses the canvas would prove
        // nothing.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(lit(canvas, 4), expected) << e[0] << "," << e[1] << " - " << e[2] << "," << e[3];
    }
}

// The desktop compares only the rows a frame flags with what its window
// shows: every operation must flag every row it wrote, or the window keeps
// stale pixels.
TEST(CanvasChangedRows, EveryOperationFlagsTheRowsItWrote) {
    struct Operation {
        const char* name;
        std::function<void(Canvas&)> run;
    };
    // Each entry runs on its own striped canvas, so a flag can't be left over from the entry
    // before. A new drawing operation needs a row here to be covered, with arguments that change
    // at least one pixel of the stripes.
    const Operation operations[] = {
        {"setPixel", [](Canvas& c) { c.setPixel(10, 300, 4); }},
        {"setColumn", [](Canvas& c) { c.setColumn(10, {ColumnPoint{300.4f, 4}, ColumnPoint{12, 6}}); }},
        {"drawLine", [](Canvas& c) { c.drawLine(5, 40, 9, 2, 4, kDotted); }},
        {"drawBox", [](Canvas& c) { c.drawBox(100, 200, 300, 260, 2); }},
        {"fillBox", [](Canvas& c) { c.fillBox(639, 479, 600, 470, 9); }},
        {"drawCircle", [](Canvas& c) { c.drawCircle(620, 90, 2, 7); }},
        {"drawMacro", [](Canvas& c) { c.drawMacro("BM100,200TA300R3TA0D5"); }},
        {"drawText", [](Canvas& c) { drawText(c, 466, 5, 14, FontId::F31, 1, "Lauf wiederholen :"); }},
        {"printText", [](Canvas& c) {
             TextConsole console(c);
             console.locate(10, 76);
             console.print("?", true);
             console.invertCursorCell();
         }},
        {"invertBox", [](Canvas& c) { c.invertBox(0, 400, 639, 402); }},
        {"scrollUp", [](Canvas& c) { c.scrollUp(16); }},
        {"clear", [](Canvas& c) { c.clear(); }},
    };
    for (const Operation& op : operations) {
        Canvas canvas;
        // Stripes every seventh row give `clear` and `scrollUp` something to change; on an empty
        // canvas they would leave the pixels as they were. A scroll by 16 is no multiple of 7, so
        // the stripes don't fall back onto one another.
        for (int y = 0; y < kScreenHeight; y += 7) canvas.fillBox(0, y, 639, y, y % 16);
        // Must follow the stripes, whose own flags would otherwise hide a row that the operation
        // forgot to flag.
        canvas.clearChanged();
        // A copy, because the canvas writes into the buffer that `indices()` points to.
        const std::vector<std::uint8_t> before(canvas.indices(), canvas.indices() + kScreenWidth * kScreenHeight);
        op.run(canvas);
        EXPECT_TRUE(canvas.changed()) << op.name;
        const FrameView f = canvas.frame();
        int written = 0;
        for (int y = 0; y < kScreenHeight; ++y) {
            // The check goes one way: a row that differs must be flagged, while a flagged row
            // without a difference is accepted. That costs a needless comparison but leaves no
            // stale pixels.
            const bool differs = !std::equal(before.begin() + y * kScreenWidth, before.begin() + (y + 1) * kScreenWidth,
                                             f.indices + y * kScreenWidth);
            written += differs;
            if (differs) {
                EXPECT_TRUE(f.changedRows[y]) << op.name << ": row " << y;
            }
        }
        // Without a changed row the loop above would have checked nothing.
        EXPECT_GT(written, 0) << op.name;
    }
}

TEST(CanvasClipping, OutsidePartsAreDroppedAndFarLinesStayCheap) {
    Canvas canvas;
    canvas.setPixel(-1, 5, 3);
    canvas.setPixel(640, 5, 3);
    canvas.setPixel(5, 480, 3);
    EXPECT_TRUE(lit(canvas, 3).empty());
    EXPECT_EQ(canvas.pen().x, 5);  // the pen moves even where nothing shows

    // A line from far outside crosses the canvas on exactly the same pixels
    // as its visible part would.
    canvas.drawLine(-50000000, 10, 50000000, 10, 6);
    // The line spans 100 million steps, of which columns 0 to 639 are visible.
    const Pixels row = lit(canvas, 6);
    EXPECT_EQ(row.size(), 640u);
    EXPECT_TRUE(row.count({0, 10}) && row.count({639, 10}));

    Canvas box;
    // Of the rows -100 to 2 only 0, 1 and 2 lie on the canvas, each filled over its full 640
    // pixels.
    box.fillBox(-100, -100, 20000000, 2, 5);
    EXPECT_EQ(lit(box, 5).size(), 640u * 3);
}

// A wave column drawn in one call must leave exactly what the same points
// drawn one by one leave: pixels (later points over earlier ones), the pen,
// the change mark and the flagged rows, for y on halves, at the canvas edges
// and far outside it.
TEST(CanvasColumn, SetsItsPointsAsSetPixelWould) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        int x;
        ColumnPoint points[6];
    };
    // Traced through `roundPixel`: 10.5 goes to 10, 11.5 to 12, -0.5 to row 0 and 479.5 to 480,
    // just off the canvas, while 479.49 stays on 479. In the second case three points meet on row
    // 90, where colour 12 remains, and three on row 250, where 19 is taken modulo 16 and leaves 3.
    const Case cases[] = {
        {"halves to the even row", 100, {{10.5f, 1}, {11.5f, 2}, {-0.5f, 3}, {479.5f, 4}, {479.49f, 5}, {-0.51f, 6}}},
        {"later points win", 0, {{90.2f, 9}, {89.6f, 0}, {90, 12}, {250, 1}, {249.5f, 2}, {250.4f, 19}}},
        {"far outside and NaN", 639, {{kNan, 1}, {1e9f, 2}, {-3e9f, 3}, {2147483648.0f, 4}, {40, 5}, {3e38f, 6}}},
        {"column off the canvas", 640, {{10, 1}, {20, 2}, {30, 3}, {40, 4}, {50, 5}, {60, 6}}},
        {"column left of it", -1, {{10, 1}, {20, 2}, {30, 3}, {40, 4}, {50, 5}, {60.5f, 6}}},
    };
    for (const Case& c : cases) {
        Canvas one, column;
        // Both canvases get the same background and cleared flags, so that differences can come
        // only from the points.
        for (Canvas* k : {&one, &column}) {
            k->fillBox(0, 0, 639, 479, 7);
            k->clearChanged();
        }
        // The reference: the rounding is done here and `setPixel` does the clipping, the pen and
        // the flags. `setColumn` has to match all of it without a caller rounding first.
        for (const ColumnPoint& p : c.points) one.setPixel(c.x, roundPixel(static_cast<double>(p.y)), p.colour);
        column.setColumn(c.x, c.points);
        EXPECT_TRUE(std::equal(one.indices(), one.indices() + kScreenWidth * kScreenHeight, column.indices())) << c.name;
        EXPECT_EQ(column.pen().x, one.pen().x) << c.name;
        EXPECT_EQ(column.pen().y, one.pen().y) << c.name;
        EXPECT_EQ(column.changed(), one.changed()) << c.name;
        // Compared row by row for equality, so here a row flagged without need fails too.
        EXPECT_TRUE(std::equal(one.frame().changedRows, one.frame().changedRows + kScreenHeight,
                               column.frame().changedRows))
            << c.name;
    }
}

TEST(CanvasBox, CornersInAnyOrder) {
    const int corners[][4] = {{10, 20, 30, 40}, {30, 40, 10, 20}, {10, 40, 30, 20}, {30, 20, 10, 40}};
    for (const auto& k : corners) {
        Canvas outline;
        outline.drawBox(k[0], k[1], k[2], k[3], 2);
        const Pixels px = lit(outline, 2);
        // Columns 10 to 30 and rows 20 to 40 are 21 pixels each. The two vertical sides add 19
        // each, as their corners already belong to the horizontal sides.
        EXPECT_EQ(px.size(), 2u * 21 + 2u * 19);
        EXPECT_TRUE(px.count({10, 20}) && px.count({30, 40}) && px.count({10, 40}) && px.count({30, 20}));
        EXPECT_FALSE(px.count({20, 30}));

        Canvas filled;
        filled.fillBox(k[0], k[1], k[2], k[3], 2);
        EXPECT_EQ(lit(filled, 2).size(), 21u * 21);
    }
    Canvas whole;
    whole.fillBox(639, 479, 0, 0, 7);
    EXPECT_EQ(lit(whole, 7).size(), 640u * 480);
}

TEST(CanvasColour, ArgumentsAreTakenModulo16AndBackgroundIsSixBits) {
    Canvas canvas;
    canvas.setPixel(1, 1, 63);
    canvas.setPixel(2, 1, 7);
    // -1 must give 15, as masking the low four bits does; the C++ remainder -1 % 16 would be -1.
    canvas.setPixel(3, 1, -1);
    EXPECT_EQ(canvas.pixel(1, 1), 15);
    EXPECT_EQ(canvas.pixel(2, 1), 7);
    EXPECT_EQ(canvas.pixel(3, 1), 15);
    // 71 keeps its low six bits, which leaves 7.
    canvas.setBackground(64 + 7);
    EXPECT_EQ(canvas.background(), 7);
}

TEST(CanvasCircle, RadiusTwoIsARingAroundTheCentre) {
    Canvas canvas;
    canvas.drawCircle(20, 90, 2, 8);
    const Pixels px = lit(canvas, 8);
    EXPECT_FALSE(px.count({20, 90}));
    for (auto p : {std::pair{22, 90}, {18, 90}, {20, 92}, {20, 88}}) EXPECT_TRUE(px.count(p));
    for (auto [x, y] : px) {
        // The ring may stray half a pixel from radius 2: (21,92) at distance 2.24 would pass,
        // (21,91) at 1.41 would not.
        const double d = std::hypot(x - 20, y - 90);
        EXPECT_GE(d, 1.5);
        EXPECT_LE(d, 2.5);
    }
    // The pen is left at the centre, not on the ring.
    EXPECT_EQ(canvas.pen().x, 20);
    EXPECT_EQ(canvas.pen().y, 90);
}

TEST(DrawMacro, LambdaStringTurnsMovesInSinglePrecision) {
    Canvas canvas;
    canvas.setPen(100, 200);
    canvas.drawMacro("C9TA340R1TA300R3TA230NR4TA300R4TA340R1TA0");
    Canvas expected;
    // The macro's moves as plain lines. Angles turn counter-clockwise, so TA300 points down to the
    // right. R3 there is 1.5 across and 2.6 down, and the expected step is 1 across, which makes
    // the precision of the product matter. (102,203) starts two segments because NR4 returns to
    // its starting point.
    const int segments[][4] = {{100, 200, 101, 200}, {101, 200, 102, 203}, {102, 203, 99, 206},
                               {102, 203, 104, 206}, {104, 206, 105, 206}};
    for (const auto& s : segments) expected.drawLine(s[0], s[1], s[2], s[3], 9);
    EXPECT_EQ(lit(canvas, 9), lit(expected, 9));
    EXPECT_EQ(canvas.pen().x, 105);
    EXPECT_EQ(canvas.pen().y, 206);
    EXPECT_EQ(canvas.turtleAngle(), 0);
    EXPECT_EQ(canvas.turtleColour(), 9);
}

TEST(DrawMacro, MovesPrefixesAndAbsolutePoints) {
    struct Case {
        const char* commands;
        Point pen;
        std::vector<std::pair<int, int>> lit;
    };
    // BM jumps without drawing, B before a move suppresses its line, N brings the pen back
    // afterwards, and a letter without a number moves by 1. In "NU2L1" the pen goes up to (10,8),
    // returns to (10,10) and then draws left to (9,10).
    const Case cases[] = {
        {"BM10,10R2", {12, 10}, {{10, 10}, {11, 10}, {12, 10}}},
        {"BM10,10BR2D1", {12, 11}, {{12, 10}, {12, 11}}},
        {"BM10,10NU2L1", {9, 10}, {{10, 10}, {10, 9}, {10, 8}, {9, 10}}},
        {"BM10,10U", {10, 9}, {{10, 10}, {10, 9}}},
        {"BM5,5TA360R1", {6, 5}, {{5, 5}, {6, 5}}},        // 360 counts as 0
        {"BM5,5TA90R2", {5, 3}, {{5, 5}, {5, 4}, {5, 3}}},  // counter-clockwise on screen
        {"BM5,5Q!R1", {6, 5}, {{5, 5}, {6, 5}}},           // unknown letters are skipped
    };
    for (const auto& c : cases) {
        Canvas canvas;
        // The colour outlasts the string, so it can be set once ahead of the case's own commands.
        canvas.drawMacro("C4");
        canvas.drawMacro(c.commands);
        canvas.drawMacro("TA0");
        EXPECT_EQ(canvas.pen().x, c.pen.x) << c.commands;
        EXPECT_EQ(canvas.pen().y, c.pen.y) << c.commands;
        EXPECT_EQ(lit(canvas, 4), Pixels(c.lit.begin(), c.lit.end())) << c.commands;
    }
}

TEST(DrawMacro, TurtleStateLastsAcrossStringsUntilInitGraphics) {
    Canvas canvas;
    canvas.drawMacro("C12TA230");
    canvas.setPen(50, 50);
    canvas.drawMacro("R4");
    // Four units at 230 degrees are -2.57 across and 3.06 down, rounded to -3 and 3 from (50,50).
    EXPECT_EQ(canvas.pen().x, 47);
    EXPECT_EQ(canvas.pen().y, 53);
    EXPECT_EQ(canvas.pixel(47, 53), 12);
    canvas.initGraphics();
    EXPECT_EQ(canvas.turtleAngle(), 0);
    EXPECT_EQ(canvas.turtleColour(), 15);
    EXPECT_EQ(canvas.pen().x, 320);
}

TEST(RoundPixel, HalvesGoToTheEvenNeighbour) {
    const std::pair<double, int> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2},
                                            {54.4999, 54}, {237.6, 238}};
    for (auto [v, expected] : cases) EXPECT_EQ(roundPixel(v), expected) << v;
    // NaN and huge values must land far off the canvas on a definite side, so that clipping drops
    // them instead of a stray pixel appearing.
    EXPECT_LT(roundPixel(std::nan("")), -1000);
    EXPECT_GT(roundPixel(1e300), 100000);
}

}  // namespace
}  // namespace lumiroka
