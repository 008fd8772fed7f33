// Showing the canvas at any size, sharp: every shown pixel takes the colour
// of the canvas pixel under it; only a shown pixel that straddles the edge
// between two (or, at a corner, four) canvas pixels gets their mix, weighted
// by the area of each it covers. So there is no blur wider than that one-pixel
// seam, and no canvas pixel is shown wider than another (as plain
// nearest-pixel scaling does at a factor such as 1.6). Below 1x a shown pixel
// is the area-weighted mix of all the canvas pixels it covers.
//
// Colours are 32-bit values mixed byte by byte, so any channel order works
// (the desktop's window format, the page's RGBA). A whole-number size gives
// exactly the nearest-pixel picture.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/changed_box.h"
#include "view/view_layout.h"

namespace lumiroka::view {

class SharpScaler {
public:
    // The size of the shown picture; the weights are worked out once per size.
    void resize(int width_px, int height_px);
    int width() const { return width_; }
    int height() const { return height_; }

    // The shown columns (rows) in canvas column x's (row y's) own colour,
    // never mixed: the first of them and how many. Below 1x none.
    struct Run {
        int first_px = 0;
        int length_px = 0;
    };
    Run plainColumns(int x) const;
    Run plainRows(int y) const;

    // Draws what canvas box `box` of the 640 x 480 `indices` changes in the
    // shown picture: shown pixel (x, y) goes to out[y * pitch_px + x], index
    // i has colour colours[i & 15]. A first call, a new size or new colours
    // draw the whole picture whatever the box. Returns the rectangle of the
    // shown picture that was written (left_px and top_px within the picture),
    // empty when nothing was.
    ViewRect draw(const std::uint8_t* indices, const std::array<std::uint32_t, 16>& colours, const CanvasBox& box,
                  std::uint32_t* out, int pitch_px);

private:
    // How the shown pixels of one axis take the canvas pixels: shown pixel d
    // mixes canvas pixels first[d] .. first[d] + count[d] - 1 with the
    // weights from weights[weightAt[d]] on (out of 256).
    struct Axis {
        std::vector<int> first, count, weightAt;
        std::vector<std::uint16_t> weights;
        // The shown pixels that canvas pixel i reaches.
        std::vector<int> shownFirst, shownLast;
        // For a shown pixel that mixes two canvas pixels, which of the
        // distinct first weights `pairWeights` it takes; -1 for the others.
        std::vector<int> pairKind;
        std::vector<std::uint16_t> pairWeights;
        // At 1x and above canvas pixel i is shown as a plain run, shown
        // pixels plainFirst[i] .. plainEnd[i] - 1 in its own colour (none
        // where it is narrower than two pixels' worth of edges), and the
        // edge after it by shown pixel seam[i] (-1 where the edge falls
        // between two shown pixels). Shown pixel seamAt[i] takes the mix at
        // seamMix[i] in the table of mixes (its pair kind * 256): the seam,
        // or where there is none the run's last pixel, as the pair of canvas
        // pixel i with itself at weight 256. Empty below 1x.
        std::vector<int> plainFirst, plainEnd, seam, seamAt, seamMix;
        bool seamless() const;
        void build(int canvasSize, int shownSize);
    };

    // Canvas row `row`, columns x0 .. x1, scaled across into `out`: the
    // shown pixels x_.shownFirst[x0] .. x_.shownLast[x1]. `out` may be
    // written up to kSpill pixels beyond the row's end.
    void scaleRow(const std::uint8_t* row, std::uint32_t* out, int x0, int x1) const;
    // Canvas row y scaled across (columns x0 .. x1, which read canvas
    // columns cx0 .. cx1) into a free line and put into its slot; a row like
    // the one above takes that row's line. Rows before `top` are not kept.
    void scaleIntoSlot(const std::uint8_t* indices, int y, int top, int x0, int x1, int cx0, int cx1);
    // Shown row d (columns dx0 .. dx1) from the lines in the slots.
    void mixDown(const std::uint8_t* indices, int d, int dx0, int dx1, std::uint32_t* out);

    int width_ = 0, height_ = 0;
    Axis x_, y_;
    // Canvas rows scaled across, kept only while the shown rows being drawn
    // read them, so they stay in the cache: slot y % slots_ says which line
    // holds canvas row y. There is one line more than slots, so one is
    // always free for the next row.
    int slots_ = 0;
    std::vector<std::uint32_t> lines_;
    std::ptrdiff_t linePitch_ = 0;  // width_ and room for scaleRow's spill
    std::vector<int> slot_;
    std::vector<int> mixed_;  // where the lines one shown row mixes start in lines_
    const std::uint32_t* lineOf(int y) const { return lines_.data() + slot_[y % slots_] * linePitch_; }
    std::array<std::uint32_t, 16> colours_{};
    // Every mix of two colours at each of x_'s pair weights: 256 entries
    // (first index * 16 + second) a weight.
    std::vector<std::uint32_t> pairColours_;
    bool valid_ = false;
};

}  // namespace lumiroka::view
