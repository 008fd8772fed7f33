// The picture as a presenter last showed it (the desktop's window, the
// page's canvas): a copy of the canvas's colour indices and its background,
// kept up to date by copying only what changed, so that a blinking prompt
// copies a few hundred bytes, not the whole canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/changed_box.h"

namespace lumiroka::view {

class ShownPicture {
public:
    struct Update {
        CanvasBox box;       // what differs from the picture shown before; empty: nothing
        bool whole = false;  // the first picture, one after forget(), or a new background
    };
    // `frame` is shown now: what differs goes into the copy.
    Update take(const FrameView& frame);
    // What was shown is not known any more (nothing could be drawn): the
    // next picture is taken whole.
    void forget() { have_ = false; }
    bool have() const { return have_; }

    const std::uint8_t* indices() const { return indices_.data(); }
    int background() const { return background_; }
    FrameView frame() const { return {indices_.data(), background_}; }
    // The pixels of `box` in RGBA, into `rgba` (a 640 x 480 picture, 4 bytes
    // a pixel).
    void toRgba(const CanvasBox& box, std::uint8_t* rgba) const;

private:
    std::vector<std::uint8_t> indices_ = std::vector<std::uint8_t>(kScreenWidth * kScreenHeight);
    int background_ = 0;
    bool have_ = false;
};

}  // namespace lumiroka::view
