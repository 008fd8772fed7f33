#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lumiroka {

namespace {

constexpr float kTurtlePi = 3.1415927f;

}  // namespace

Canvas::Canvas() { initGraphics(); }

void Canvas::markRows(int top, int bottom) {
    for (int y = std::max(top, 0); y <= std::min(bottom, kScreenHeight - 1); ++y) changedRows_[y] = 1;
}

void Canvas::initGraphics() {
    pixels_.fill(0);
    changedRows_.fill(1);
    background_ = 0;
    foreground_ = 15;
    pen_ = {320, 240};
    turtleColour_ = 15;
    turtleAngle_ = 0;
    changed_ = true;
}

void Canvas::clear() {
    pixels_.fill(0);
    changedRows_.fill(1);
    pen_ = {320, 240};
    changed_ = true;
}

int Canvas::pixel(int x, int y) const {
    return inside(x, y) ? pixels_[y * kScreenWidth + x] : -1;
}

void Canvas::drawLine(int x1, int y1, int x2, int y2, int colour, std::uint16_t style) {
    // A solid line along a row or a column lights its whole box, in any
    // order: the repaired axis and its ticks of every frame are such lines.
    if (style == kSolid && (x1 == x2 || y1 == y2)) {
        fillBox(x1, y1, x2, y2, colour);
        return;
    }
    pen_ = {x2, y2};
    changed_ = true;
    const auto index = static_cast<std::uint8_t>(colour & 15);
    // The line runs from the end with the smaller x; a vertical line from the
    // second point. The style mask follows that drawing order.
    int ax = x1, ay = y1, bx = x2, by = y2;
    if (x1 > x2 || x1 == x2) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const long long dx = static_cast<long long>(bx) - ax;
    const long long dy = static_cast<long long>(by) - ay;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long major = xMajor ? std::llabs(dx) : std::llabs(dy);
    const long long minorDelta = xMajor ? dy : dx;
    const int majorStep = xMajor ? 1 : (dy >= 0 ? 1 : -1);
    const long long minorAbs = std::llabs(minorDelta);
    const int minorSign = minorDelta >= 0 ? 1 : -1;

    // Only the steps whose major coordinate lies on the canvas can light a
    // pixel; compute that range instead of walking a line that may reach far
    // outside.
    const long long majorStart = xMajor ? ax : ay;
    const long long limit = xMajor ? kScreenWidth - 1 : kScreenHeight - 1;
    long long first = 0, last = major;
    if (majorStep > 0) {
        first = std::max(first, -majorStart);
        last = std::min(last, limit - majorStart);
    } else {
        first = std::max(first, majorStart - limit);
        last = std::min(last, majorStart);
    }
    if (first > last) return;
    // Step i's minor coordinate is the nearest to the ideal line, halves away
    // from the start: (2 i minorAbs + major) / (2 major) rounded down. Its
    // quotient and remainder are carried from step to step (minorAbs is at
    // most major, so a step adds at most one) instead of dividing each time.
    const long long twiceMajor = 2 * std::max(major, 1LL);
    const long long numerator = 2 * first * minorAbs + major;
    long long offset = numerator / twiceMajor;
    long long rest = numerator % twiceMajor;
    for (long long i = first; i <= last; ++i) {
        if ((style >> (15 - (i & 15))) & 1) {
            const long long mj = majorStart + majorStep * i;
            const long long mn = (xMajor ? ay : ax) + minorSign * offset;
            const long long x = xMajor ? mj : mn;
            const long long y = xMajor ? mn : mj;
            if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight)
                put(static_cast<int>(x), static_cast<int>(y), index);
        }
        rest += 2 * minorAbs;
        if (rest >= twiceMajor) {
            rest -= twiceMajor;
            ++offset;
        }
    }
}

void Canvas::drawBox(int x1, int y1, int x2, int y2, int colour) {
    drawLine(x1, y1, x2, y1, colour);
    drawLine(x2, y1, x2, y2, colour);
    drawLine(x2, y2, x1, y2, colour);
    drawLine(x1, y2, x1, y1, colour);
    pen_ = {x2, y2};
}

void Canvas::fillBox(int x1, int y1, int x2, int y2, int colour) {
    pen_ = {x2, y2};
    changed_ = true;
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), kScreenWidth - 1);
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
    if (left > right || top > bottom) return;
    const auto index = static_cast<std::uint8_t>(colour & 15);
    markRows(top, bottom);
    for (int y = top; y <= bottom; ++y)
        std::fill_n(pixels_.begin() + y * kScreenWidth + left, right - left + 1, index);
}

void Canvas::drawCircle(int cx, int cy, int radius, int colour) {
    changed_ = true;
    const auto index = static_cast<std::uint8_t>(colour & 15);
    auto plot = [&](int x, int y) {
        if (inside(x, y)) put(x, y, index);
    };
    radius = std::clamp(radius, 0, 2048);
    // Midpoint circle: every pixel of the ring lies within half a pixel of
    // the true radius.
    int x = radius, y = 0, err = 1 - radius;
    while (x >= y) {
        plot(cx + x, cy + y); plot(cx - x, cy + y); plot(cx + x, cy - y); plot(cx - x, cy - y);
        plot(cx + y, cy + x); plot(cx - y, cy + x); plot(cx + y, cy - x); plot(cx - y, cy - x);
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
    pen_ = {cx, cy};
}

void Canvas::scrollUp(int rows) {
    rows = std::clamp(rows, 0, kScreenHeight);
    std::copy(pixels_.begin() + rows * kScreenWidth, pixels_.end(), pixels_.begin());
    std::fill(pixels_.end() - rows * kScreenWidth, pixels_.end(), 0);
    changedRows_.fill(1);
    changed_ = true;
}

void Canvas::invertBox(int x1, int y1, int x2, int y2) {
    markRows(y1, y2);
    for (int y = std::max(y1, 0); y <= std::min(y2, kScreenHeight - 1); ++y)
        for (int x = std::max(x1, 0); x <= std::min(x2, kScreenWidth - 1); ++x)
            pixels_[y * kScreenWidth + x] ^= 15;
    changed_ = true;
}

void Canvas::turtleMove(int dx, int dy, bool draw, bool stay) {
    if (turtleAngle_ != 0) {
        // The angle in radians, computed exactly and then held in single
        // precision; each turned move is rounded to the nearest whole pixel.
        // (Computing it in single precision throughout would land on the far
        // side of 300 degrees, where 3 units come out as 2 pixels.)
        const float t = static_cast<float>(turtleAngle_ * static_cast<double>(kTurtlePi) / 180.0);
        const float c = std::cos(t), s = std::sin(t);
        const float fx = static_cast<float>(dx) * c + static_cast<float>(dy) * s;
        const float fy = static_cast<float>(dy) * c - static_cast<float>(dx) * s;
        dx = roundPixel(fx);
        dy = roundPixel(fy);
    }
    const Point from = pen_;
    const Point to{static_cast<int>(std::clamp<long long>(static_cast<long long>(from.x) + dx, -100000000, 100000000)),
                   static_cast<int>(std::clamp<long long>(static_cast<long long>(from.y) + dy, -100000000, 100000000))};
    if (draw) drawLine(from.x, from.y, to.x, to.y, turtleColour_);
    pen_ = stay ? from : to;
}

void Canvas::drawMacro(std::string_view s) {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < s.size() && (s[i] == ' ' || s[i] == ';')) ++i;
    };
    // A decimal number with an optional sign; `fallback` when there is none.
    auto number = [&](long long fallback) {
        skipBlanks();
        std::size_t j = i;
        bool negative = false;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) {
            negative = s[j] == '-';
            ++j;
        }
        if (j >= s.size() || s[j] < '0' || s[j] > '9') return fallback;
        long long v = 0;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            v = std::min<long long>(v * 10 + (s[j] - '0'), 100000000);
            ++j;
        }
        i = j;
        return negative ? -v : v;
    };
    bool noDraw = false, stay = false;
    while (i < s.size()) {
        const char c = s[i++];
        switch (c) {
        case 'B': noDraw = true; continue;
        case 'N': stay = true; continue;
        case 'U': case 'D': case 'L': case 'R': {
            const int n = static_cast<int>(number(1));
            const int dx = c == 'L' ? -n : c == 'R' ? n : 0;
            const int dy = c == 'U' ? -n : c == 'D' ? n : 0;
            turtleMove(dx, dy, !noDraw, stay);
            break;
        }
        case 'M': {
            const int x = static_cast<int>(number(pen_.x));
            skipBlanks();
            if (i < s.size() && s[i] == ',') ++i;
            const int y = static_cast<int>(number(pen_.y));
            const Point from = pen_;
            if (!noDraw) drawLine(from.x, from.y, x, y, turtleColour_);
            pen_ = stay ? from : Point{x, y};
            break;
        }
        case 'T':
            if (i < s.size() && s[i] == 'A') {
                ++i;
                const long long a = number(0);
                turtleAngle_ = (a >= -360 && a <= 360 && a != 360 && a != -360) ? static_cast<int>(a) : 0;
            }
            break;
        case 'C':
            turtleColour_ = static_cast<int>(number(turtleColour_) & 15);
            break;
        default:
            break;
        }
        noDraw = false;
        stay = false;
    }
}

}  // namespace lumiroka
