// Where and how the canvas lands in the window's pixels.
#include <gtest/gtest.h>

#include <vector>

#include "desktop/presenter.h"

namespace lumiroka::desktop {
namespace {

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
    std::vector<std::uint8_t> after = before;
    void change(int x, int y) { after[y * kScreenWidth + x] = 9; }
};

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

TEST(Presenter, DrawScaledWritesEachCanvasPixelAsAScaledBlockInsideTheBox) {
    constexpr std::uint32_t kUntouched = 0xDEADBEEF;
    std::array<std::uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i) colours[i] = 0x100 + i;
    std::vector<std::uint8_t> canvas(kScreenWidth * kScreenHeight, 0);
    canvas[10 * kScreenWidth + 5] = 12;
    canvas[10 * kScreenWidth + 6] = 0x1C;  // only the low four bits name the colour

    // A 1400 x 1100 window (scale 2 at 60, 70), with a wider row pitch.
    const int width = 1400, height = 1100, pitch = 1408;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitch) * height, kUntouched);
    const Layout layout = layoutFor(width, height);
    const SDL_Rect r =
        drawScaled({pixels.data(), width, height, pitch}, layout, canvas.data(), CanvasBox{5, 10, 6, 11}, colours);
    EXPECT_EQ(r.x, 70);
    EXPECT_EQ(r.y, 90);
    EXPECT_EQ(r.w, 4);
    EXPECT_EQ(r.h, 4);
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * pitch + x]; };
    // Canvas (5, 10) is window (70..71, 90..91), canvas (6, 10) the block right of it.
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            EXPECT_EQ(at(70 + dx, 90 + dy), 0x100u + 12);
            EXPECT_EQ(at(72 + dx, 90 + dy), 0x100u + 12);
            EXPECT_EQ(at(70 + dx, 92 + dy), 0x100u);  // canvas row 11 holds index 0
        }
    // Nothing outside the box.
    const std::pair<int, int> outside[] = {{69, 90}, {74, 90}, {70, 89}, {70, 94}, {0, 0}, {60, 70}};
    for (auto [x, y] : outside) EXPECT_EQ(at(x, y), kUntouched) << x << ", " << y;

    // A window smaller than the canvas shows what fits and writes nothing beyond.
    std::vector<std::uint32_t> small(static_cast<std::size_t>(600) * 400 + 1, kUntouched);
    const SDL_Rect clipped = drawScaled({small.data(), 600, 400, 600}, layoutFor(600, 400), canvas.data(),
                                        CanvasBox{0, 0, 639, 479}, colours);
    EXPECT_EQ(clipped.w, 600);
    EXPECT_EQ(clipped.h, 400);
    EXPECT_EQ(small[10 * 600 + 5], 0x100u + 12);
    EXPECT_EQ(small.back(), kUntouched);
}

}  // namespace
}  // namespace lumiroka::desktop
