/*
 * Brings the stored copy up to date with each frame and reports the box that differed, so that a
 * caller converts just that box to RGBA. toRgba() reads only the copy, so take() comes first.
 */
#include "view/shown_picture.h"

#include <cstring>

#include "platform/changed_box.h"
#include "platform/palette.h"

namespace lumiroka::view {

ShownPicture::Update ShownPicture::take(const FrameView& frame) {
    // A new background recolours pixels whose indices stay the same, so comparing indices alone
    // would miss it.
    const bool whole = !have_ || frame.background != background_;
    const CanvasBox box = whole ? kWholeCanvas : changedBox(indices_.data(), frame.indices, frame.changedRows);
    // Outside the box nothing differs.
    if (!box.empty()) {
        // Both box edges are inclusive: x0 = 8 and x1 = 15 copy 8 bytes a row.
        const auto width = static_cast<std::size_t>(box.x1 - box.x0 + 1);
        for (int y = box.y0; y <= box.y1; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth + box.x0;
            std::memcpy(indices_.data() + at, frame.indices + at, width);
        }
    }
    background_ = frame.background;
    have_ = true;
    return {box, whole};
}

void ShownPicture::toRgba(const CanvasBox& box, std::uint8_t* rgba) const {
    const auto palette = paletteFor(background_);
    for (int y = box.y0; y <= box.y1; ++y) {
        const std::uint8_t* src = indices_.data() + y * kScreenWidth;
        // The box lands at its place in the full picture: y = 2, x0 = 8 starts at byte (1280 + 8)
        // * 4 = 5152.
        std::uint8_t* out = rgba + (static_cast<std::size_t>(y) * kScreenWidth + box.x0) * 4;
        for (int x = box.x0; x <= box.x1; ++x) {
            const Rgb c = palette[src[x] & 15];
            *out++ = c.r;
            *out++ = c.g;
            *out++ = c.b;
            *out++ = 255;
        }
    }
}

}  // namespace lumiroka::view
