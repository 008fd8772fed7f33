// Where and how the canvas lands in the window's pixels.
#include <gtest/gtest.h>

#include <vector>

#include "desktop/presenter.h"

namespace lumiroka::desktop {
namespace {

// An expected layout is the scale, then the left and top margins. For 1920x1080 the width would
// allow 3 but the height only 2, leaving (1920 - 1280) / 2 = 320 and (1080 - 960) / 2 = 60. Odd
// margins round down, and the scale never falls below 1.
TEST(Presenter, LayoutIsTheLargestWholeScaleCentred) {
    struct Case {
        int width, height;
        Layout expected;
    };
    const Case cases[] = {
        {640, 480, {1, 0, 0}},
        {1279, 959, {1, 319, 239}},
        {1280, 960, {2, 0, 0}},
        {1400, 1100, {2, 60, 70}},
        {1920, 1080, {2, 320, 60}},  // the height decides
        {2560, 1440, {3, 320, 0}},
        {1000, 800, {1, 180, 160}},
        {600, 400, {1, 0, 0}},        // smaller than the canvas: its top-left part
    };
    for (const auto& c : cases) EXPECT_EQ(layoutFor(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

struct Canvases {
    std::vector<std::uint8_t> before = std::vector<std::uint8_t>(kScreenWidth * kScreenHeight, 0);
    // Copies the member above, so the order of the two declarations matters.
    std::vector<std::uint8_t> after = before;
    void change(int x, int y) { after[y * kScreenWidth + x] = 9; }
};

// The box's edges are inclusive, so a single changed pixel has equal corners: 76 * 8 = 608 and 9 *
// 16 = 144.
TEST(Presenter, ChangedBoxHoldsEveryChangedPixel) {
    Canvases a;
    EXPECT_TRUE(changedBox(a.before.data(), a.after.data()).empty());
    a.change(76 * 8, 9 * 16);  // one pixel of the menu's prompt cell
    EXPECT_EQ(changedBox(a.before.data(), a.after.data()), (CanvasBox{608, 144, 608, 144}));
    a.change(20, 250);
    a.change(639, 90);
    EXPECT_EQ(changedBox(a.before.data(), a.after.data()), (CanvasBox{20, 90, 639, 250}));
    Canvases corners;
    corners.change(0, 0);
    corners.change(639, 479);
    EXPECT_EQ(changedBox(corners.before.data(), corners.after.data()), (CanvasBox{0, 0, 639, 479}));
}

}  // namespace
}  // namespace lumiroka::desktop
