// The 640 x 480 drawing surface: one colour index per pixel, the background
// colour that index 0 shows, the foreground, the shared pen and the turtle
// state of the command strings. Pure drawing: no time, no keys.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/backend.h"

namespace lumiroka {

// Line style masks: solid and every second pixel.
constexpr std::uint16_t kSolid = 0xFFFF;
constexpr std::uint16_t kDotted = 0xAAAA;

// A real coordinate rounded to the nearest pixel, halves to the even
// neighbour. Values far outside the canvas (or NaN) become a coordinate far
// outside it, so that nothing is drawn there and nothing overflows.
inline int roundPixel(double v) {
    constexpr double kFar = 1e8;
    // Adding and removing 1.5 x 2^52 rounds to a whole number in the default
    // rounding mode (to nearest, halves to even), far cheaper than a call.
    constexpr double kShift = 6755399441055744.0;
    if (std::fabs(v) < kFar) {
        // Without -ffast-math the compiler keeps both additions.
        return static_cast<int>((v + kShift) - kShift);
    }
    return v >= kFar ? static_cast<int>(kFar) : static_cast<int>(-kFar);  // NaN: far left
}

// The same for a single-precision coordinate, where only a result on the
// canvas counts: it equals roundPixel's there, while a value far outside
// may come out as any coordinate outside. On x86-64 one instruction (the
// processor's rounding to nearest, halves to even, as above).
inline int roundPixelOnCanvas(float v) {
#if defined(__SSE__)
    return _mm_cvtss_si32(_mm_set_ss(v));
#else
    return roundPixel(static_cast<double>(v));
#endif
}

// The same for a whole coordinate: values far outside the canvas become the
// same far coordinate.
inline int roundPixel(int v) {
    constexpr int kFar = 100000000;
    return v < -kFar ? -kFar : v > kFar ? kFar : v;
}

struct Point {
    int x = 0;
    int y = 0;
};

// One pixel of a column set by setColumn: its y as the caller computed it
// (rounded like every real coordinate) and its colour.
struct ColumnPoint {
    float y = 0;
    int colour = 0;
};

class Canvas {
public:
    Canvas();

    // All pixels index 0, background black, foreground 15, pen (320, 240),
    // turtle colour 15 and angle 0.
    void initGraphics();
    // All pixels index 0 and the pen to (320, 240); colours stay.
    void clear();

    void setBackground(int value) { background_ = value & 63; changed_ = true; }
    int background() const { return background_; }
    void setForeground(int colour) { foreground_ = colour & 15; }
    int foreground() const { return foreground_; }

    void setPixel(int x, int y, int colour) {
        pen_ = {x, y};
        if (!inside(x, y)) return;
        put(x, y, static_cast<std::uint8_t>(colour & 15));
        changed_ = true;
    }
    // The points of column x one after the other, each as setPixel sets it:
    // the pen ends on the last. Inline and unrolled for the handful of
    // points a wave column has: a loop through them costs twice as much, as
    // every store waits for its row to be known (measured).
    template <std::size_t N>
    void setColumn(int x, const ColumnPoint (&points)[N]) {
        static_assert(N > 0);
        // The pen as setPixel leaves it, with roundPixel's far coordinate
        // off the canvas.
        const float lastY = points[N - 1].y;
        const int lastRow = roundPixelOnCanvas(lastY);
        const bool lastOnCanvas = static_cast<unsigned>(lastRow) < static_cast<unsigned>(kScreenHeight);
        pen_ = {x, lastOnCanvas ? lastRow : roundPixel(static_cast<double>(lastY))};
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(kScreenWidth)) return;
        std::uint8_t* const column = pixels_.data() + x;
        bool drew = false;
#pragma GCC unroll 16
        for (std::size_t i = 0; i < N; ++i) {
            // Unsigned: one comparison for both edges, no widening per point.
            const auto y = static_cast<unsigned>(roundPixelOnCanvas(points[i].y));
            if (y >= static_cast<unsigned>(kScreenHeight)) continue;
            column[y * unsigned{kScreenWidth}] = static_cast<std::uint8_t>(points[i].colour & 15);
            changedRows_[y] = 1;
            drew = true;
        }
        if (drew) changed_ = true;
    }
    int pixel(int x, int y) const;  // -1 outside the canvas
    void drawLine(int x1, int y1, int x2, int y2, int colour, std::uint16_t style = kSolid);
    void drawBox(int x1, int y1, int x2, int y2, int colour);
    void fillBox(int x1, int y1, int x2, int y2, int colour);
    void drawCircle(int cx, int cy, int radius, int colour);

    // Runs a turtle command string (U D L R with B and N prefixes, BM x,y,
    // M x,y, TA n, C n). Unknown characters are skipped.
    void drawMacro(std::string_view commands);

    Point pen() const { return pen_; }
    void setPen(int x, int y) { pen_ = {x, y}; }
    int turtleColour() const { return turtleColour_; }
    int turtleAngle() const { return turtleAngle_; }

    // Moves every row up by `rows` pixel rows; the freed rows at the bottom
    // become index 0.
    void scrollUp(int rows);

    // Inverts the indices (XOR 15) of a rectangle, clipped to the canvas.
    void invertBox(int x1, int y1, int x2, int y2);

    const std::uint8_t* indices() const { return pixels_.data(); }
    FrameView frame() const { return {pixels_.data(), background_, changedRows_.data()}; }

    // True when something was drawn since the last clearChanged(); the
    // rows written meanwhile are flagged in frame().changedRows.
    bool changed() const { return changed_; }
    void clearChanged() {
        changed_ = false;
        changedRows_.fill(0);
    }
    void markChanged() { changed_ = true; }

    static bool inside(int x, int y) {
        return static_cast<unsigned>(x) < static_cast<unsigned>(kScreenWidth) &&
               static_cast<unsigned>(y) < static_cast<unsigned>(kScreenHeight);
    }
    // Row y (on the canvas) for writing, flagged as written; the change mark
    // is the caller's.
    std::uint8_t* writeRow(int y) {
        changedRows_[y] = 1;
        return pixels_.data() + y * kScreenWidth;
    }
    // Writes an index without the colour reduction or the change mark; the
    // caller has checked the bounds.
    void put(int x, int y, std::uint8_t index) {
        pixels_[y * kScreenWidth + x] = index;
        changedRows_[y] = 1;
    }

private:
    void turtleMove(int dx, int dy, bool draw, bool stay);
    // Flags rows top..bottom (within the canvas) as written.
    void markRows(int top, int bottom);

    std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels_{};
    std::array<std::uint8_t, kScreenHeight> changedRows_ = allRows();
    static constexpr std::array<std::uint8_t, kScreenHeight> allRows() {
        std::array<std::uint8_t, kScreenHeight> rows{};
        rows.fill(1);
        return rows;
    }
    int background_ = 0;
    int foreground_ = 15;
    Point pen_{320, 240};
    int turtleColour_ = 15;
    int turtleAngle_ = 0;
    bool changed_ = true;
};

}  // namespace lumiroka
