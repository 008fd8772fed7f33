/*
 * Compares two canvas pictures row by row and grows one box around the differences, scanning a
 * differing row from each side only up to the box's present edges.
 */
#include "platform/changed_box.h"

#include <algorithm>
#include <cstring>

#include "platform/backend.h"

namespace lumiroka {

CanvasBox changedBox(const std::uint8_t* before, const std::uint8_t* after, const std::uint8_t* rows) {
    CanvasBox box{kScreenWidth, kScreenHeight, -1, -1};
    for (int y = 0; y < kScreenHeight; ++y) {
        if (rows && !rows[y]) continue;
        const std::uint8_t* a = before + y * kScreenWidth;
        const std::uint8_t* b = after + y * kScreenWidth;
        if (std::memcmp(a, b, kScreenWidth) == 0) continue;
        // Only columns outside the box so far can widen it.
        int first = 0, last = kScreenWidth - 1;
        while (first < box.x0 && a[first] == b[first]) ++first;
        while (last > box.x1 && a[last] == b[last]) --last;
        box.x0 = std::min(box.x0, first);
        box.x1 = std::max(box.x1, last);
        box.y0 = std::min(box.y0, y);
        box.y1 = y;
    }
    // Without a difference the box still holds its inverted start values, so the default empty box
    // is returned, which compares equal to CanvasBox{}.
    return box.empty() ? CanvasBox{} : box;
}

}  // namespace lumiroka
