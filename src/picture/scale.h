// Enlarging pictures by whole pixels for slides and print: every pixel
// becomes a `scale` x `scale` block of the same value (nearest pixel, no
// smoothing), so the 16 colours and every hard edge stay as the program drew
// them.
#pragma once

#include <algorithm>
#include <cstddef>

namespace lumiroka {

constexpr int kMinPictureScale = 1;
constexpr int kMaxPictureScale = 8;

// Writes the `width` values of `row`, each repeated `scale` times, to `out`
// (which holds width * scale values).
template <class Pixel>
void scaleRow(const Pixel* row, int width, int scale, Pixel* out) {
    if (scale == 1) {
        std::copy(row, row + width, out);
        return;
    }
    for (int x = 0; x < width; ++x) out = std::fill_n(out, scale, row[x]);
}

// Writes `height` rows of `width` values (`stride` values apart) enlarged by
// `scale` into `out`, which holds (width * scale) x (height * scale) values
// row by row.
template <class Pixel>
void scaleRect(const Pixel* rows, int width, int height, std::ptrdiff_t stride, int scale, Pixel* out) {
    const std::ptrdiff_t outWidth = static_cast<std::ptrdiff_t>(width) * scale;
    for (int y = 0; y < height; ++y) {
        Pixel* first = out + static_cast<std::ptrdiff_t>(y) * scale * outWidth;
        scaleRow(rows + y * stride, width, scale, first);
        for (int r = 1; r < scale; ++r) std::copy(first, first + outWidth, first + r * outWidth);
    }
}

}  // namespace lumiroka
