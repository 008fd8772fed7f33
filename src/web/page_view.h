// The picture as the page shows it, in one canvas element: the program's
// 640 x 480 picture scaled by the shared view rule (view_layout.h) to the
// page's picture area, drawn sharp at device pixels (Füllen), or the 640 x 480
// picture itself, enlarged by the browser a whole number of times
// (Pixelgenau). It outlives the runs of the program: a run starts on the
// picture the last one left.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/changed_box.h"
#include "view/sharp_scaler.h"
#include "view/shown_picture.h"
#include "view/view_layout.h"

namespace lumiroka::web {

// Where the picture goes in the page's picture area, in device pixels, and
// how the canvas element holds it.
struct PageLayout {
    view::ViewRect rect;
    // True: the canvas holds the picture at the size of `rect`, drawn by the
    // sharp scaler. False: it holds the 640 x 480 picture, which the browser
    // shows `rect.width_px / 640` times enlarged.
    bool scaled = false;
};

// The layout for a picture area of `width_px` x `height_px` device pixels.
// Whole pixels in an area smaller than the picture fall back to filling it
// (scaled down, sharp), so that the picture is never cut off.
PageLayout pageLayout(int width_px, int height_px, view::ScaleMode mode);

class PageView {
public:
    static PageView& instance();

    // A new picture area or way of scaling: the canvas is drawn anew.
    const PageLayout& setLayout(int width_px, int height_px, view::ScaleMode mode);
    // Shows what changed in `frame` since the last present, at `tick` of
    // the program's time; false when nothing did.
    bool present(const FrameView& frame, double tick);
    // The 640 x 480 picture last shown as RGBA (for Bild speichern and the
    // page's tests), never the scaled view.
    const std::uint8_t* picture();
    // The picture last shown as colour indices (all background before the
    // first present).
    FrameView shown();

private:
    void showWhole(const CanvasBox& box, double tick);
    bool showScaled(const CanvasBox& box, double tick);

    PageLayout layout_;
    view::ShownPicture shown_;               // the picture as last presented
    std::vector<std::uint8_t> rgba_;         // the 640 x 480 picture (whole pixels)
    bool rgbaCurrent_ = false;               // whether rgba_ holds all of shown_
    view::SharpScaler scaler_;
    std::unique_ptr<std::uint32_t[]> scaled_;  // the scaled picture (Füllen)
};

}  // namespace lumiroka::web
