/*
 * Keeps the page's canvas in step with the program's picture. present() takes a frame into the
 * stored copy and sends the changed box down one of two paths, scaled or 640 x 480, as the current
 * layout says. A layout change redraws from that copy, so it needs no new frame.
 */
#include "web/page_view.h"

#include <algorithm>

#include "platform/palette.h"
#include "web/page_crossings.h"

namespace lumiroka::web {

namespace {

constexpr std::size_t kPixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

// The palette as 32-bit values whose bytes in memory are R, G, B, A.
std::array<std::uint32_t, 16> rgbaColours(int background) {
    std::array<std::uint32_t, 16> colours{};
    const auto palette = paletteFor(background);
    // WebAssembly is little-endian, so the lowest byte comes first: r 0x11, g 0x22, b 0x33 give
    // 0xFF332211, stored as 11 22 33 FF.
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = palette[i].r | static_cast<std::uint32_t>(palette[i].g) << 8 |
                     static_cast<std::uint32_t>(palette[i].b) << 16 | 0xFF000000u;
    return colours;
}

}  // namespace

PageLayout pageLayout(int width_px, int height_px, view::ScaleMode mode) {
    // An area of 1300 x 1000 gets scale 2: 1280 x 960 at left 10, top 20.
    if (mode == view::ScaleMode::WholePixels && width_px >= kScreenWidth && height_px >= kScreenHeight)
        return {view::wholeRect(width_px, height_px), false};
    return {view::fitRect(width_px, height_px), true};
}

PageView& PageView::instance() {
    static PageView view;
    return view;
}

const PageLayout& PageView::setLayout(int width_px, int height_px, view::ScaleMode mode) {
    const PageLayout next = pageLayout(width_px, height_px, mode);
    // An unchanged layout keeps the scaled buffer and the canvas as they are.
    if (next.rect == layout_.rect && next.scaled == layout_.scaled) return layout_;
    layout_ = next;
    if (layout_.scaled) {
        scaler_.resize(layout_.rect.width_px, layout_.rect.height_px);
        // Left unset: the first draw at this size fills it all.
        scaled_.reset(new std::uint32_t[static_cast<std::size_t>(scaler_.width()) * scaler_.height()]);
    } else {
        // The scaled picture's memory goes back while it is not shown.
        scaler_.resize(0, 0);
        scaled_.reset();
    }
    // The canvas needs the whole picture here, not a changed box; -1 stands in place of a program
    // tick.
    if (shown_.have()) {
        if (layout_.scaled) showScaled(kWholeCanvas, -1);
        else showWhole(kWholeCanvas, -1);
    }
    return layout_;
}

bool PageView::present(const FrameView& frame, double tick) {
    // The copy is updated even when the scaled draw then yields nothing; a change of layout draws
    // it whole.
    const CanvasBox box = shown_.take(frame).box;
    if (box.empty()) return false;
    if (layout_.scaled) return showScaled(box, tick);
    showWhole(box, tick);
    return true;
}

void PageView::showWhole(const CanvasBox& box, double tick) {
    if (rgba_.empty()) rgba_.resize(kPixels * 4);
    // rgba_ falls behind while the scaled picture is shown.
    const CanvasBox convert = rgbaCurrent_ ? box : kWholeCanvas;
    shown_.toRgba(convert, rgba_.data());
    rgbaCurrent_ = true;
    jsShow(rgba_.data(), kScreenWidth, kScreenHeight, convert.x0, convert.y0, convert.x1 - convert.x0 + 1,
           convert.y1 - convert.y0 + 1, tick);
}

bool PageView::showScaled(const CanvasBox& box, double tick) {
    rgbaCurrent_ = false;
    const view::ViewRect r =
        scaler_.draw(shown_.indices(), rgbaColours(shown_.background()), box, scaled_.get(), scaler_.width());
    if (r.empty()) return false;
    jsShow(reinterpret_cast<const unsigned char*>(scaled_.get()), scaler_.width(), scaler_.height(), r.left_px,
           r.top_px, r.width_px, r.height_px, tick);
    return true;
}

FrameView PageView::shown() { return shown_.frame(); }

const std::uint8_t* PageView::picture() {
    if (rgba_.empty()) rgba_.resize(kPixels * 4);
    if (!rgbaCurrent_ && shown_.have()) {
        shown_.toRgba(kWholeCanvas, rgba_.data());
        // In the scaled layout the flag stays false, so each call converts the whole picture
        // again. Before the first present the buffer is all zeros.
        rgbaCurrent_ = !layout_.scaled;
    }
    // The buffer is sized once, so this address stays the same between calls while its contents
    // change.
    return rgba_.data();
}

}  // namespace lumiroka::web
