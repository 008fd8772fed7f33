/*
 * Grows one box, row by row, around the outermost differing columns of two canvas pictures.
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
        // The memcmp found a difference, so both scans stop inside the row without a bounds check.
        int first = 0, last = kScreenWidth - 1;
        while (a[first] == b[first]) ++first;
        while (a[last] == b[last]) --last;
        box.x0 = std::min(box.x0, first);
        box.x1 = std::max(box.x1, last);
        box.y0 = std::min(box.y0, y);
        // Rows ascend, so the latest differing one is the bottom.
        box.y1 = y;
    }
    // Without a difference the inverted start box (640, 480, -1, -1) becomes the default empty
    // one.
    return box.empty() ? CanvasBox{} : box;
}

}  // namespace lumiroka
