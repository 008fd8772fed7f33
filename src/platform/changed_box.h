// The part of the canvas that changed between two pictures: what a backend
// has to show anew when it presents.
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace lumiroka {

// A box of canvas pixels, corners included; empty when x1 < x0.
struct CanvasBox {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0; }
    friend bool operator==(const CanvasBox&, const CanvasBox&) = default;
};

constexpr CanvasBox kWholeCanvas{0, 0, kScreenWidth - 1, kScreenHeight - 1};

// The smallest box holding every pixel whose index differs. With `rows`,
// only the rows flagged there are compared (the others are known to be the
// same).
CanvasBox changedBox(const std::uint8_t* before, const std::uint8_t* after, const std::uint8_t* rows = nullptr);

}  // namespace lumiroka
