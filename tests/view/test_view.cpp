#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/palette.h"
#include "view/sharp_scaler.h"
#include "view/shown_picture.h"
#include "view/view_layout.h"

namespace lumiroka::view {
namespace {

TEST(ViewLayout, FitTakesTheLargestCentredFourByThreeRectangle) {
    struct Case {
        int w, h;
        ViewRect expected;
    };
    // The tighter side decides: at 1366 x 768 the height gives 768 * 4 / 3 = 1024, centred at
    // (1366 - 1024) / 2 = 171. Sizes round to the nearest and offsets down: at 320 x 200, 266.67
    // becomes 267 and 26.5 becomes 26. A side of zero or less gives an empty rectangle.
    const Case cases[] = {
        {1366, 768, {171, 0, 1024, 768}},    // the common projector: 1.6x
        {1024, 768, {0, 0, 1024, 768}},      // exactly 4:3
        {1920, 1080, {240, 0, 1440, 1080}},  // 2.25x
        {1280, 1024, {0, 32, 1280, 960}},    // taller than 4:3: the width fills
        {640, 480, {0, 0, 640, 480}},        // 1x
        {1280, 960, {0, 0, 1280, 960}},      // a whole factor
        {390, 844, {0, 275, 390, 293}},      // a phone in portrait: 292.5 rounds up
        {844, 390, {162, 0, 520, 390}},      // and in landscape
        {320, 200, {26, 0, 267, 200}},       // below 1x
        {1, 1, {0, 0, 1, 1}},
        {0, 480, {}},
        {640, -5, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(fitRect(c.w, c.h), c.expected) << c.w << " x " << c.h;
}

TEST(ViewLayout, WholePixelsTakeTheLargestWholeScaleOrTheOneAskedFor) {
    // The smaller ratio counts, rounded down: 1366 / 640 is 2.1 but 768 / 480 is 1.6, so the scale
    // is 1 and the left offset (1366 - 640) / 2 = 363.
    EXPECT_EQ(wholeRect(1366, 768), (ViewRect{363, 144, 640, 480}));
    EXPECT_EQ(wholeRect(1920, 1080), (ViewRect{320, 60, 1280, 960}));
    EXPECT_EQ(wholeRect(300, 200), (ViewRect{0, 0, 640, 480}));  // never below 1x
    // A scale asked for is kept even where it does not fit: 1440 rows exceed 1080, and the offset
    // stays 0 instead of going negative.
    EXPECT_EQ(wholeRect(1920, 1080, 3), (ViewRect{0, 0, 1920, 1440}));
    EXPECT_EQ(layoutPicture(1366, 768, ScaleMode::Fit), fitRect(1366, 768));
    EXPECT_EQ(layoutPicture(1366, 768, ScaleMode::WholePixels, 1), wholeRect(1366, 768, 1));
    EXPECT_EQ(wholeScaleOf(wholeRect(1920, 1080)), 2);
    EXPECT_EQ(wholeScaleOf(fitRect(1366, 768)), 0);
}

TEST(ViewLayout, ShownWholePixelsThatTheAreaCannotHoldAreScaledDownAsInFit) {
    const struct {
        int w, h, scale;
        ViewRect expected;
    } cases[] = {
        {640, 480, 0, {0, 0, 640, 480}},
        {500, 350, 0, {16, 0, 467, 350}},  // a small window
        {600, 400, 0, {33, 0, 533, 400}},  // a small screen
        {639, 480, 0, {0, 0, 639, 479}},   // one column short
        {320, 200, 0, {26, 0, 267, 200}},
        {1920, 1080, 3, {240, 0, 1440, 1080}},  // a scale too large for the area
        {1920, 1080, 1, {640, 300, 640, 480}},
        {0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        const ViewRect r = layoutPicture(c.w, c.h, ScaleMode::WholePixels, c.scale);
        EXPECT_EQ(r, c.expected) << c.w << " x " << c.h << " at " << c.scale;
        EXPECT_TRUE(r.left_px >= 0 && r.top_px >= 0 && r.left_px + r.width_px <= c.w && r.top_px + r.height_px <= c.h);
    }
}

// A canvas with every kind of edge: a checkerboard of single pixels at the
// top left, stripes, and a few solid blocks.
std::vector<std::uint8_t> testCanvas() {
    std::vector<std::uint8_t> c(kScreenWidth * kScreenHeight);
    // The corner is tested first, so the checkerboard wins over the stripes. Every value stays
    // below 16, the size of the colour table.
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            c[y * kScreenWidth + x] = static_cast<std::uint8_t>(
                x < 64 && y < 64 ? (x + y) % 2 * 15 : y < 200 ? x % 7 : (x / 40 + y / 30) % 16);
    return c;
}

// Colours whose bytes differ, so that a mix shows in every byte.
std::array<std::uint32_t, 16> testColours() {
    std::array<std::uint32_t, 16> colours{};
    // One byte rises with i, one falls and one jumps about: i = 3 gives 0xFF33CC9F.
    for (std::uint32_t i = 0; i < 16; ++i) colours[i] = 0xFF000000u | (i * 17) << 16 | (255 - i * 17) << 8 | (i * 53 % 256);
    return colours;
}

std::vector<std::uint32_t> drawWhole(SharpScaler& s, const std::vector<std::uint8_t>& canvas,
                                     const std::array<std::uint32_t, 16>& colours) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(s.width()) * s.height());
    // The box's corners are inclusive, hence the - 1. The buffer's rows follow each other without
    // a gap, so the row length is the width.
    s.draw(canvas.data(), colours, CanvasBox{0, 0, kScreenWidth - 1, kScreenHeight - 1}, out.data(), s.width());
    return out;
}

TEST(SharpScaler, AWholeFactorIsExactlyNearestPixel) {
    const auto canvas = testCanvas();
    const auto colours = testColours();
    for (int k : {1, 2, 3}) {
        SharpScaler s;
        s.resize(kScreenWidth * k, kScreenHeight * k);
        const auto out = drawWhole(s, canvas, colours);
        int wrong = 0;
        // At k = 2 the shown columns 2 and 3 both divide down to canvas column 1.
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                wrong += out[y * s.width() + x] != colours[canvas[(y / k) * kScreenWidth + x / k]];
        EXPECT_EQ(wrong, 0) << k << "x";
    }
}

// At a factor above 1 a shown pixel inside a canvas pixel has its colour;
// one on a seam is the area-weighted mix of the two (or four) it straddles.
TEST(SharpScaler, AboveOneOnlyTheSeamPixelsAreMixedByTheirAreas) {
    const auto canvas = testCanvas();
    const auto colours = testColours();
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{1440, 1080}, std::pair{800, 600}}) {
        SharpScaler s;
        s.resize(w, h);
        const auto out = drawWhole(s, canvas, colours);
        int wrong = 0, mixed = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Canvas coordinates of the shown pixel's edges.
                const double cx0 = x * 640.0 / w, cx1 = (x + 1) * 640.0 / w;
                const double cy0 = y * 480.0 / h, cy1 = (y + 1) * 480.0 / h;
                const int ix = static_cast<int>(cx0), iy = static_cast<int>(cy0);
                // The share of the shown pixel's width that lies in canvas column ix. At 1024
                // wide, pixel 1 spans 0.625 to 1.25, so fx is 0.375 / 0.625 = 0.6 and the next
                // column gets 0.4. Above 1x a shown pixel is narrower than a canvas pixel, so two
                // columns are enough.
                const double fx = std::min(1.0, (ix + 1 - cx0) / (cx1 - cx0));
                const double fy = std::min(1.0, (iy + 1 - cy0) / (cy1 - cy0));
                const std::uint32_t got = out[y * w + x];
                mixed += fx < 1 || fy < 1;
                for (int b = 0; b < 32; b += 8) {
                    auto at = [&](int dx, int dy) {
                        // Past the right and bottom edges there is no next pixel; the clamp keeps
                        // the read inside the canvas.
                        const int cx = std::min(ix + dx, 639), cy = std::min(iy + dy, 479);
                        return static_cast<double>(colours[canvas[cy * 640 + cx]] >> b & 0xFF);
                    };
                    const double expected = at(0, 0) * fx * fy + at(1, 0) * (1 - fx) * fy +
                                            at(0, 1) * fx * (1 - fy) + at(1, 1) * (1 - fx) * (1 - fy);
                    wrong += std::abs(static_cast<double>(got >> b & 0xFF) - expected) > 2.0;
                }
            }
        EXPECT_EQ(wrong, 0) << w << " x " << h;
        EXPECT_GT(mixed, 0);
    }
}

TEST(SharpScaler, AtHalfSizeEachShownPixelAveragesFourCanvasPixels) {
    std::vector<std::uint8_t> canvas(kScreenWidth * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) canvas[y * kScreenWidth + x] = (x + y) % 2 ? 15 : 0;
    std::array<std::uint32_t, 16> colours{};
    colours[15] = 0xFFFFFFFFu;
    colours[0] = 0xFF000000u;
    SharpScaler s;
    s.resize(320, 240);
    const auto out = drawWhole(s, canvas, colours);
    // Each 2 x 2 block holds two black and two white pixels: 510 / 4 = 127.5, rounded up to 0x80.
    // The bytes are averaged as they stand, without gamma.
    for (std::uint32_t p : out) ASSERT_EQ(p, 0xFF808080u);
}

// A canvas pixel is shown as the shown pixels wholly inside it: at 1.6x
// five canvas pixels take 8 shown pixels, 4 plain and 4 seams; at 2.25x four
// take 9, 6 plain and 3 seams (the fourth edge falls between two shown
// pixels); at 4.5x two take 9, 8 plain and 1 seam. The same down the rows.
TEST(SharpScaler, EachCanvasPixelHasItsPlainRunOfShownPixels) {
    struct Case {
        int w, h;
        std::vector<int> lengths;  // repeating from canvas pixel 0
    };
    const Case cases[] = {
        {1024, 768, {1, 1, 0, 1, 1}},
        {1440, 1080, {2, 1, 1, 2}},
        {2880, 2160, {4, 4}},
        {1280, 960, {2}},
    };
    for (const Case& c : cases) {
        SharpScaler s;
        s.resize(c.w, c.h);
        const int n = static_cast<int>(c.lengths.size());
        // The shown pixels wholly inside canvas pixel i: from ceil(i * f) to
        // floor((i + 1) * f), f = shown / canvas.
        auto expectRun = [&](SharpScaler::Run got, int i, int shown, int canvas) {
            const int first = (i * shown + canvas - 1) / canvas, end = (i + 1) * shown / canvas;
            EXPECT_EQ(got.length_px, c.lengths[i % n]) << c.w << " x " << c.h << ", pixel " << i;
            EXPECT_EQ(got.first_px, first) << c.w << " x " << c.h << ", pixel " << i;
            EXPECT_EQ(got.length_px, end - first) << c.w << " x " << c.h << ", pixel " << i;
        };
        for (int x = 0; x < kScreenWidth; ++x) expectRun(s.plainColumns(x), x, c.w, kScreenWidth);
        for (int y = 0; y < kScreenHeight; ++y) expectRun(s.plainRows(y), y, c.h, kScreenHeight);
    }
    SharpScaler half;
    half.resize(320, 240);
    EXPECT_EQ(half.plainColumns(0).length_px, 0);  // below 1x every shown pixel is a mix
}

TEST(SharpScaler, ABoxUpdateGivesThePictureOfAWholeDrawAndSaysWhereItWrote) {
    auto canvas = testCanvas();
    const auto colours = testColours();
    SharpScaler partial;
    partial.resize(1024, 768);
    auto shown = drawWhole(partial, canvas, colours);
    const CanvasBox box{101, 33, 130, 40};
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) canvas[y * kScreenWidth + x] = 12;
    // At 1.6x the canvas columns 101 to 130 cover 161.6 to 209.6, which touches the 49 pixels 161
    // to 209; rows 33 to 40 cover 52.8 to 65.6, which touches 14.
    const ViewRect written = partial.draw(canvas.data(), colours, box, shown.data(), 1024);
    // The shown pixels that touch the box, seams included, and no more.
    EXPECT_EQ(written, (ViewRect{161, 52, 49, 14}));
    SharpScaler whole;
    whole.resize(1024, 768);
    EXPECT_EQ(shown, drawWhole(whole, canvas, colours));
    // New colours draw everything again, whatever the box.
    auto other = colours;
    other[12] = 0xFF123456u;
    // The canvas is unchanged and the box is a default one, so the full rectangle can only come
    // from the scaler noticing that the colours differ from its last draw.
    EXPECT_EQ(partial.draw(canvas.data(), other, CanvasBox{}, shown.data(), 1024), (ViewRect{0, 0, 1024, 768}));
}

// Box by box at every kind of factor (whole, with seams, below 1x, only one
// axis whole), with boxes across the whole width and within it, and rows
// changed to copies of the row above (which the scaler takes from there).
TEST(SharpScaler, BoxUpdatesAtAnyFactorGiveThePictureOfAWholeDraw) {
    const auto colours = testColours();
    const CanvasBox boxes[] = {{0, 100, kScreenWidth - 1, 140}, {5, 0, 63, 9}, {600, 470, 639, 479}, {0, 0, 0, 479}};
    for (auto [w, h] : {std::pair{1280, 960}, std::pair{1440, 1080}, std::pair{2880, 2160}, std::pair{700, 480},
                        std::pair{1280, 700}, std::pair{320, 240}}) {
        auto canvas = testCanvas();
        SharpScaler partial;
        partial.resize(w, h);
        auto shown = drawWhole(partial, canvas, colours);
        for (const CanvasBox& box : boxes) {
            for (int y = box.y0; y <= box.y1; ++y)
                for (int x = box.x0; x <= box.x1; ++x)
                    canvas[y * kScreenWidth + x] =
                        y % 3 == 0 && y > 0 ? canvas[(y - 1) * kScreenWidth + x] : static_cast<std::uint8_t>((x * y) % 13);
            partial.draw(canvas.data(), colours, box, shown.data(), w);
            SharpScaler whole;
            whole.resize(w, h);
            EXPECT_EQ(shown, drawWhole(whole, canvas, colours)) << w << " x " << h << ", box at " << box.x0 << ", " << box.y0;
        }
    }
}

}  // namespace
}  // namespace lumiroka::view

namespace lumiroka::view {
namespace {

TEST(ShownPicture, KeepsTheShownCopyAndSaysWhatDiffersFromItWholeWhenItCannotKnow) {
    std::vector<std::uint8_t> canvas(kScreenWidth * kScreenHeight, 3);
    ShownPicture shown;
    EXPECT_FALSE(shown.have());
    EXPECT_EQ(shown.take({canvas.data(), 7}).box, kWholeCanvas) << "the first picture";
    EXPECT_TRUE(shown.take({canvas.data(), 7}).box.empty()) << "nothing differs";
    canvas[20 * kScreenWidth + 30] = 9;
    canvas[25 * kScreenWidth + 35] = 9;
    const auto changed = shown.take({canvas.data(), 7});
    EXPECT_EQ(changed.box, (CanvasBox{30, 20, 35, 25}));
    EXPECT_FALSE(changed.whole);
    EXPECT_EQ(shown.indices()[25 * kScreenWidth + 35], 9) << "the copy follows";
    // Rows the frame does not flag are known to be equal.
    canvas[100 * kScreenWidth] = 1;
    std::vector<std::uint8_t> rows(kScreenHeight, 0);
    EXPECT_TRUE(shown.take({canvas.data(), 7, rows.data()}).box.empty());
    rows[100] = 1;
    EXPECT_EQ(shown.take({canvas.data(), 7, rows.data()}).box, (CanvasBox{0, 100, 0, 100}));
    const auto background = shown.take({canvas.data(), 2});
    EXPECT_TRUE(background.whole);
    EXPECT_EQ(shown.background(), 2);
    shown.forget();
    EXPECT_TRUE(shown.take({canvas.data(), 2}).whole) << "after nothing could be drawn";
    std::vector<std::uint8_t> rgba(kScreenWidth * kScreenHeight * 4, 0);
    shown.toRgba({30, 20, 30, 20}, rgba.data());
    const std::size_t at = (20 * kScreenWidth + 30) * 4;
    const Rgb nine = paletteFor(2)[9];
    EXPECT_EQ(rgba[at], nine.r);
    EXPECT_EQ(rgba[at + 1], nine.g);
    EXPECT_EQ(rgba[at + 2], nine.b);
    EXPECT_EQ(rgba[at + 3], 255);
    EXPECT_EQ(rgba[at + 4], 0) << "only the box";
}

}  // namespace
}  // namespace lumiroka::view
