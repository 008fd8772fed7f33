#include "view/view_layout.h"

#include <algorithm>

#include "platform/backend.h"

namespace lumiroka::view {

ViewRect fitRect(int width_px, int height_px) {
    if (width_px <= 0 || height_px <= 0) return {};
    ViewRect r;
    // Wider than 4:3 (or exactly): the height fills, the width follows.
    if (static_cast<long long>(width_px) * kScreenHeight >= static_cast<long long>(height_px) * kScreenWidth) {
        r.height_px = height_px;
        // Adding half the divisor rounds: height 601 gives (4808 + 3) / 6 = 801, where the exact
        // width is 801.33.
        r.width_px = static_cast<int>((static_cast<long long>(height_px) * 8 + 3) / 6);  // 4/3, to nearest
        r.width_px = std::clamp(r.width_px, 1, width_px);
    } else {
        r.width_px = width_px;
        r.height_px = static_cast<int>((static_cast<long long>(width_px) * 6 + 4) / 8);  // 3/4, to nearest
        r.height_px = std::clamp(r.height_px, 1, height_px);
    }
    r.left_px = (width_px - r.width_px) / 2;
    r.top_px = (height_px - r.height_px) / 2;
    return r;
}

ViewRect wholeRect(int width_px, int height_px, int scale) {
    // 1500 x 1000 gives min(2, 2) = 2; 500 x 400 gives 0, which is raised to 1.
    if (scale <= 0) scale = std::max(1, std::min(width_px / kScreenWidth, height_px / kScreenHeight));
    ViewRect r{0, 0, kScreenWidth * scale, kScreenHeight * scale};
    r.left_px = std::max(0, (width_px - r.width_px) / 2);
    r.top_px = std::max(0, (height_px - r.height_px) / 2);
    return r;
}

ViewRect layoutPicture(int width_px, int height_px, ScaleMode mode, int wholeScale) {
    if (mode == ScaleMode::WholePixels) {
        // Shown, the picture never reaches past the area: one that whole
        // pixels cannot hold is scaled down as in fit.
        const ViewRect r = wholeRect(width_px, height_px, wholeScale);
        if (r.width_px <= width_px && r.height_px <= height_px) return r;
    }
    return fitRect(width_px, height_px);
}

int wholeScaleOf(const ViewRect& rect) {
    // 1280 x 960 gives 2; 1280 x 900 passes this width test but fails the height test and gives 0.
    if (rect.empty() || rect.width_px % kScreenWidth != 0) return 0;
    const int scale = rect.width_px / kScreenWidth;
    return rect.height_px == kScreenHeight * scale ? scale : 0;
}

}  // namespace lumiroka::view
