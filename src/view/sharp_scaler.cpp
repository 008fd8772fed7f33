/*
 * Scales a picture of 16 palette colours to any size in two passes, first across and then down, so
 * that each pass mixes along one axis only. resize works out per axis which canvas pixels each
 * shown pixel covers and with what weights; draw must come after it, since those tables drive both
 * passes. draw scales the canvas rows of the changed box into across_, then builds the shown rows
 * from across_, which keeps the untouched rows from earlier calls. Mixes of two colours across are
 * looked up in a table that draw refills when the size or the colours change.
 */
#include "view/sharp_scaler.h"

#include <algorithm>
#include <cstring>

#include "platform/backend.h"

namespace lumiroka::view {

namespace {

// a * wa + b * (256 - wa), each byte on its own, rounded.
inline std::uint32_t mix2(std::uint32_t a, std::uint32_t b, std::uint32_t wa) {
    const std::uint32_t wb = 256 - wa;
    // Two bytes are worked on at once, each with 16 bits of room: the largest sum, 255 * 256 + 128
    // = 65408, stays below 65536, so nothing carries into the neighbouring byte.
    const std::uint32_t evens = (((a & 0x00FF00FFu) * wa + (b & 0x00FF00FFu) * wb + 0x00800080u) >> 8) & 0x00FF00FFu;
    const std::uint32_t odds =
        ((((a >> 8) & 0x00FF00FFu) * wa + ((b >> 8) & 0x00FF00FFu) * wb + 0x00800080u) >> 8) & 0x00FF00FFu;
    return evens | odds << 8;
}

// The weighted sum of `n` colours, each byte on its own; weights add up to 256.
template <class ColourAt>
inline std::uint32_t mixN(int n, const std::uint16_t* w, ColourAt colourAt) {
    std::uint32_t lane[4] = {128, 128, 128, 128};
    for (int k = 0; k < n; ++k) {
        const std::uint32_t c = colourAt(k);
        for (int b = 0; b < 4; ++b) lane[b] += ((c >> (8 * b)) & 0xFFu) * w[k];
    }
    return (lane[0] >> 8) | (lane[1] >> 8) << 8 | (lane[2] >> 8) << 16 | (lane[3] >> 8) << 24;
}

// Two rows of colours mixed byte by byte, `wa` / 256 of the first: the same
// sums as mix2, in 16-bit lanes the compiler turns into vector code.
void mixRows(const std::uint32_t* a32, const std::uint32_t* b32, std::uint32_t* out32, std::size_t n,
             std::uint32_t wa) {
    const auto* a = reinterpret_cast<const std::uint8_t*>(a32);
    const auto* b = reinterpret_cast<const std::uint8_t*>(b32);
    auto* out = reinterpret_cast<std::uint8_t*>(out32);
    const auto w1 = static_cast<std::uint16_t>(wa), w2 = static_cast<std::uint16_t>(256 - wa);
    for (std::size_t k = 0; k < 4 * n; ++k)
        out[k] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a[k] * w1 + b[k] * w2 + 128) >> 8);
}

}  // namespace

void SharpScaler::Axis::build(int canvasSize, int shownSize) {
    first.assign(shownSize, 0);
    count.assign(shownSize, 0);
    weightAt.assign(shownSize, 0);
    weights.clear();
    // In units of 1 / shownSize canvas pixels, shown pixel d covers
    // [d * canvasSize, (d + 1) * canvasSize) and canvas pixel i covers
    // [i * shownSize, (i + 1) * shownSize).
    const long long total = canvasSize;
    for (int d = 0; d < shownSize; ++d) {
        // From 640 to 1440, d = 2 covers [1280, 1920): canvas pixels 0 and 1, since 1280 / 1440 =
        // 0 and 1919 / 1440 = 1. The end is exclusive, hence to - 1 below; without it a shown
        // pixel ending exactly on an edge would count a neighbour it does not cover.
        const long long from = static_cast<long long>(d) * canvasSize, to = from + canvasSize;
        const int i0 = static_cast<int>(from / shownSize);
        const int i1 = static_cast<int>((to - 1) / shownSize);
        first[d] = i0;
        count[d] = i1 - i0 + 1;
        weightAt[d] = static_cast<int>(weights.size());
        // Rounded running sums keep the weights adding up to exactly 256.
        long long covered = 0;
        int given = 0;
        for (int i = i0; i <= i1; ++i) {
            const long long lo = std::max(from, static_cast<long long>(i) * shownSize);
            const long long hi = std::min(to, static_cast<long long>(i + 1) * shownSize);
            covered += hi - lo;
            // For that pixel covered is 160, then 640, so upTo is 64, then 256, and the weights
            // are 64 and 192. The last covered equals total, which closes the sum at 256.
            const int upTo = static_cast<int>((covered * 256 + total / 2) / total);
            weights.push_back(static_cast<std::uint16_t>(upTo - given));
            given = upTo;
        }
    }
    pairKind.assign(shownSize, -1);
    pairWeights.clear();
    for (int d = 0; d < shownSize; ++d) {
        if (count[d] != 2) continue;
        const std::uint16_t w = weights[weightAt[d]];
        auto at = std::find(pairWeights.begin(), pairWeights.end(), w);
        // When the weight is new, this index is the size of the list, just where push_back then
        // puts it.
        pairKind[d] = static_cast<int>(at - pairWeights.begin());
        if (at == pairWeights.end()) pairWeights.push_back(w);
    }
    pairAt.clear();
    second.clear();
    if (std::all_of(count.begin(), count.end(), [](int n) { return n <= 2; })) {
        const auto whole = static_cast<int>(pairWeights.size());
        // Weight 256 gives the first colour back unchanged, (c * 256 + 128) >> 8 = c for each
        // byte, so plain pixels can share the pair look-up.
        pairWeights.push_back(256);
        for (int d = 0; d < shownSize; ++d) {
            pairAt.push_back((count[d] == 2 ? pairKind[d] : whole) * 256);
            second.push_back(first[d] + count[d] - 1);
        }
    }
    // The ranges start inside out, so that min and max take the first shown pixel found.
    shownFirst.assign(canvasSize, shownSize);
    shownLast.assign(canvasSize, -1);
    for (int d = 0; d < shownSize; ++d)
        for (int i = first[d]; i < first[d] + count[d]; ++i) {
            shownFirst[i] = std::min(shownFirst[i], d);
            shownLast[i] = std::max(shownLast[i], d);
        }
}

void SharpScaler::resize(int width_px, int height_px) {
    width_px = std::max(0, width_px);
    height_px = std::max(0, height_px);
    if (width_px == width_ && height_px == height_) return;
    width_ = width_px;
    height_ = height_px;
    x_.build(kScreenWidth, width_);
    y_.build(kScreenHeight, height_);
    across_.assign(static_cast<std::size_t>(width_) * kScreenHeight, 0);
    // across_ was just cleared and the colour table belongs to the old weights, so the next draw
    // must redo both.
    valid_ = false;
}

// Fills out[d0] to out[d1] inclusive; pairColours_ must already match the current colours and
// weights, which draw sees to before it calls this.
void SharpScaler::scaleRow(const std::uint8_t* row, std::uint32_t* out, int d0, int d1) const {
    // At 1x and above: one look-up a shown pixel, without a branch.
    if (!x_.pairAt.empty()) {
        // Kind 1 with colours 3 and 5 reads entry 256 + 3 * 16 + 5 = 309.
        const int* at = x_.pairAt.data();
        const int* first = x_.first.data();
        const int* second = x_.second.data();
        const std::uint32_t* mixes = pairColours_.data();
        for (int d = d0; d <= d1; ++d)
            out[d] = mixes[at[d] + (row[first[d]] & 15) * 16 + (row[second[d]] & 15)];
        return;
    }
    for (int d = d0; d <= d1; ++d) {
        const int i = x_.first[d];
        const std::uint16_t* w = &x_.weights[x_.weightAt[d]];
        switch (x_.count[d]) {
            case 1: out[d] = colours_[row[i] & 15]; break;
            // A seam looks its mix up: the pair weights are few (a factor of
            // 2.25 has four).
            case 2:
                out[d] = pairColours_[static_cast<std::size_t>(x_.pairKind[d]) * 256 + (row[i] & 15) * 16 +
                                      (row[i + 1] & 15)];
                break;
            default: out[d] = mixN(x_.count[d], w, [&](int k) { return colours_[row[i + k] & 15]; });
        }
    }
}

ViewRect SharpScaler::draw(const std::uint8_t* indices, const std::array<std::uint32_t, 16>& colours,
                           const CanvasBox& box, std::uint32_t* out, int pitch_px) {
    if (width_ == 0 || height_ == 0) return {};
    CanvasBox b = box;
    if (!valid_ || colours != colours_) {
        colours_ = colours;
        valid_ = true;
        pairColours_.resize(x_.pairWeights.size() * 256);
        // Only x_ gets a table: going down, the inputs are colours already mixed across, no longer
        // just the 16 of the palette, so mixRows computes those mixes.
        for (std::size_t k = 0; k < x_.pairWeights.size(); ++k)
            for (int a = 0; a < 16; ++a)
                for (int c = 0; c < 16; ++c)
                    pairColours_[k * 256 + a * 16 + c] = mix2(colours_[a], colours_[c], x_.pairWeights[k]);
        b = CanvasBox{0, 0, kScreenWidth - 1, kScreenHeight - 1};
    }
    b.x0 = std::max(b.x0, 0);
    b.y0 = std::max(b.y0, 0);
    b.x1 = std::min(b.x1, kScreenWidth - 1);
    b.y1 = std::min(b.y1, kScreenHeight - 1);
    if (b.empty() || b.y1 < b.y0) return {};

    // The shown range reaches past the box's own pixels where a seam mixes in a neighbour: from
    // 640 to 1440, canvas column 1 alone redraws shown columns 2 to 4.
    const int dx0 = x_.shownFirst[b.x0], dx1 = x_.shownLast[b.x1];
    const int dy0 = y_.shownFirst[b.y0], dy1 = y_.shownLast[b.y1];
    for (int y = b.y0; y <= b.y1; ++y)
        scaleRow(indices + static_cast<std::ptrdiff_t>(y) * kScreenWidth,
                 across_.data() + static_cast<std::ptrdiff_t>(y) * width_, dx0, dx1);

    const std::size_t n = static_cast<std::size_t>(dx1 - dx0 + 1);
    // A shown row at the rim of the box may also read an across_ row outside it, which still holds
    // what an earlier draw put there.
    for (int d = dy0; d <= dy1; ++d) {
        std::uint32_t* dst = out + static_cast<std::ptrdiff_t>(d) * pitch_px + dx0;
        const int i = y_.first[d];
        const std::uint16_t* w = &y_.weights[y_.weightAt[d]];
        const std::uint32_t* r0 = across_.data() + static_cast<std::ptrdiff_t>(i) * width_ + dx0;
        switch (y_.count[d]) {
            case 1: std::memcpy(dst, r0, n * sizeof(std::uint32_t)); break;
            case 2: mixRows(r0, r0 + width_, dst, n, w[0]); break;
            default:
                for (std::size_t k = 0; k < n; ++k)
                    dst[k] = mixN(y_.count[d], w, [&](int j) { return r0[k + static_cast<std::size_t>(j) * width_]; });
        }
    }
    return ViewRect{dx0, dy0, dx1 - dx0 + 1, dy1 - dy0 + 1};
}

}  // namespace lumiroka::view
