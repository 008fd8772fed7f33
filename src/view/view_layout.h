// Where the 640 x 480 picture sits in the area a backend shows it in (a
// window, a full screen, the page's picture area), in one of two ways:
// filling the area as far as 4:3 allows (any factor, below 1 too), or at a
// whole number of window pixels per canvas pixel. The desktop and the web
// page share this rule; saved pictures and recordings never use it.
#pragma once

namespace lumiroka::view {

enum class ScaleMode {
    Fit,          // the largest 4:3 rectangle that fits, shown sharp (see SharpScaler)
    WholePixels,  // every canvas pixel a square block of whole window pixels
};

// A rectangle of window pixels; empty when its width or height is 0.
struct ViewRect {
    int left_px = 0;
    int top_px = 0;
    int width_px = 0;
    int height_px = 0;
    bool empty() const { return width_px <= 0 || height_px <= 0; }
    friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

// The largest 4:3 rectangle in an area of `width_px` x `height_px`, centred
// (an odd margin puts the extra pixel right or below). The side that does not
// fill the area is rounded to the nearest pixel. Empty for an empty area.
ViewRect fitRect(int width_px, int height_px);

// The picture at `scale` window pixels per canvas pixel, centred; `scale` 0
// takes the largest whole number that fits, at least 1. A picture larger than
// the area starts at its top-left corner (the rest is cut off).
ViewRect wholeRect(int width_px, int height_px, int scale = 0);

// Where a backend shows the picture: fitRect or wholeRect, as `mode` says;
// always within the area, so whole pixels that do not fit (an area smaller
// than the canvas, or a `wholeScale` too large for it) give fitRect.
ViewRect layoutPicture(int width_px, int height_px, ScaleMode mode, int wholeScale = 0);

// The whole number of window pixels per canvas pixel of `rect`, or 0 where it
// is not a whole-number picture.
int wholeScaleOf(const ViewRect& rect);

}  // namespace lumiroka::view
