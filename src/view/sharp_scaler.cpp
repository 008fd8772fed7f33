#include "view/sharp_scaler.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include "platform/backend.h"

namespace lumiroka::view {

namespace {

// How far scaleRow may write beyond a row: fillRun's spill.
constexpr int kSpill = 16;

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
// sums as mix2 (a * wa + b * (256 - wa) + 128 never leaves 16 bits), eight
// bytes at a time in 16-bit lanes.
__attribute__((noinline)) void mixRows(const std::uint32_t* a32, const std::uint32_t* b32, std::uint32_t* out32, std::size_t n,
             std::uint32_t wa) {
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const __m128i wa8 = _mm_set1_epi16(static_cast<short>(wa)), wb8 = _mm_set1_epi16(static_cast<short>(256 - wa));
    auto mixHalf = [&](__m128i a, __m128i b) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wa8), _mm_mullo_epi16(b, wb8)), half), 8);
    };
    for (; k + 4 <= n; k += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a32 + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b32 + k));
        const __m128i lo = mixHalf(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i hi = mixHalf(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out32 + k), _mm_packus_epi16(lo, hi));
    }
#endif
    const auto* a = reinterpret_cast<const std::uint8_t*>(a32 + k);
    const auto* b = reinterpret_cast<const std::uint8_t*>(b32 + k);
    auto* out = reinterpret_cast<std::uint8_t*>(out32 + k);
    const auto w1 = static_cast<std::uint16_t>(wa), w2 = static_cast<std::uint16_t>(256 - wa);
    for (std::size_t j = 0; j < 4 * (n - k); ++j)
        out[j] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a[j] * w1 + b[j] * w2 + 128) >> 8);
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
        pairKind[d] = static_cast<int>(at - pairWeights.begin());
        if (at == pairWeights.end()) pairWeights.push_back(w);
    }
    shownFirst.assign(canvasSize, shownSize);
    shownLast.assign(canvasSize, -1);
    for (int d = 0; d < shownSize; ++d)
        for (int i = first[d]; i < first[d] + count[d]; ++i) {
            shownFirst[i] = std::min(shownFirst[i], d);
            shownLast[i] = std::max(shownLast[i], d);
        }
    plainFirst.clear();
    plainEnd.clear();
    seam.clear();
    seamAt.clear();
    seamMix.clear();
    if (shownSize < canvasSize) return;
    const auto whole = static_cast<int>(pairWeights.size());
    pairWeights.push_back(256);
    seam.assign(canvasSize, -1);
    seamMix.assign(canvasSize, whole * 256);
    for (int d = 0; d < shownSize; ++d)
        if (count[d] == 2) {
            seam[first[d]] = d;
            seamMix[first[d]] = pairKind[d] * 256;
        }
    for (int i = 0; i < canvasSize; ++i) {
        plainFirst.push_back(i > 0 && seam[i - 1] >= 0 ? seam[i - 1] + 1 : shownFirst[i]);
        plainEnd.push_back(seam[i] >= 0 ? seam[i] : shownLast[i] + 1);
        // Without a seam the edge falls after a whole shown pixel, which is
        // then plain: the run is not empty.
        seamAt.push_back(seam[i] >= 0 ? seam[i] : plainEnd[i] - 1);
    }
}

bool SharpScaler::Axis::seamless() const {
    return !seam.empty() && std::all_of(seam.begin(), seam.end(), [](int d) { return d < 0; });
}

void SharpScaler::resize(int width_px, int height_px) {
    width_px = std::max(0, width_px);
    height_px = std::max(0, height_px);
    if (width_px == width_ && height_px == height_) return;
    width_ = width_px;
    height_ = height_px;
    x_.build(kScreenWidth, width_);
    y_.build(kScreenHeight, height_);
    // A shown row mixes at most this many canvas rows.
    const int most = y_.count.empty() ? 1 : *std::max_element(y_.count.begin(), y_.count.end());
    slots_ = most + 1;
    linePitch_ = width_ + kSpill;
    lines_.assign(static_cast<std::size_t>(linePitch_) * (slots_ + 1), 0);
    slot_.assign(slots_, 0);
    mixed_.assign(most, 0);
    valid_ = false;
}

namespace {

SharpScaler::Run runOf(const std::vector<int>& plainFirst, const std::vector<int>& plainEnd, int i) {
    if (plainFirst.empty() || i < 0 || i >= static_cast<int>(plainFirst.size())) return {};
    return {plainFirst[i], plainEnd[i] - plainFirst[i]};
}

// Bit k set where a[k] differs from b[k], k = 0 .. 15; with `lastBlock`
// b[15] is not read (taken as equal).
constexpr int kBlock = 16;
inline std::uint32_t differences(const std::uint8_t* a, const std::uint8_t* b, bool lastBlock = false) {
#if defined(__SSE2__)
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i y = lastBlock ? _mm_srli_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b - 1)), 1)
                                : _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const auto bits = ~static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFFu;
#elif defined(__wasm_simd128__)
    const v128_t x = wasm_v128_load(a);
    const v128_t y = lastBlock ? wasm_i8x16_shuffle(wasm_v128_load(b - 1), x, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                                    13, 14, 15, 31)
                               : wasm_v128_load(b);
    const auto bits = static_cast<std::uint32_t>(wasm_i8x16_bitmask(wasm_i8x16_ne(x, y)));
#else
    std::uint32_t bits = 0;
    for (int k = 0; k < kBlock - lastBlock; ++k) bits |= static_cast<std::uint32_t>(a[k] != b[k]) << k;
#endif
    return lastBlock ? bits & 0x7FFFu : bits;
}

// A canvas row's runs of equal indices, as a mask of their last columns:
// bit x % 16 of ends[x / 16] is set where row[x] differs from row[x + 1].
// Found sixteen columns at a time, so that the runs can then be taken one
// after the other without waiting for each one's end to be found.
constexpr int kBlocks = kScreenWidth / kBlock;
void runEnds(const std::uint8_t* row, std::uint16_t (&ends)[kBlocks]) {
    for (int k = 0; k < kBlocks; ++k)
        ends[k] = static_cast<std::uint16_t>(differences(row + k * kBlock, row + k * kBlock + 1, k == kBlocks - 1));
}

// Which blocks of sixteen columns rows a and b differ in: bit k for
// columns 16 k .. 16 k + 15.
std::uint64_t differingBlocks(const std::uint8_t* a, const std::uint8_t* b) {
    std::uint64_t blocks = 0;
    for (int k = 0; k < kBlocks; ++k)
        blocks |= static_cast<std::uint64_t>(differences(a + k * kBlock, b + k * kBlock) != 0) << k;
    return blocks;
}

using Four = std::uint32_t __attribute__((vector_size(16)));

// out[0 .. n - 1] = c, four pixels at a store; writes sixteen at least (out
// has room for them, and what lies beyond the run is written again after):
// most runs of a busy picture are short, and need no branch then.
inline void fillRun(std::uint32_t* out, std::ptrdiff_t n, std::uint32_t c) {
    const Four four = {c, c, c, c};
    for (int k = 0; k < 16; k += 4) std::memcpy(out + k, &four, sizeof four);
    for (std::ptrdiff_t k = 16; k < n; k += 4) std::memcpy(out + k, &four, sizeof four);
}

}  // namespace

SharpScaler::Run SharpScaler::plainColumns(int x) const { return runOf(x_.plainFirst, x_.plainEnd, x); }
SharpScaler::Run SharpScaler::plainRows(int y) const { return runOf(y_.plainFirst, y_.plainEnd, y); }

void SharpScaler::scaleRow(const std::uint8_t* row, std::uint32_t* out, int x0, int x1) const {
    if (!x_.seamAt.empty()) {
        // A run of equal canvas pixels is one fill, the seams inside it
        // included (a colour mixed with itself is that colour); only the
        // seam where the colour changes is looked up in the table of mixes.
        const int* seamAt = x_.seamAt.data();
        const int* seamMix = x_.seamMix.data();
        const std::uint32_t* mixes = pairColours_.data();
        if (x0 > 0 && x_.seam[x0 - 1] >= 0)
            out[x_.seam[x0 - 1]] = mixes[seamMix[x0 - 1] + (row[x0 - 1] & 15) * 16 + (row[x0] & 15)];
        const int* plainFirst = x_.plainFirst.data();
        const int* plainEnd = x_.plainEnd.data();
        std::uint16_t ends[kBlocks];
        runEnds(row, ends);
        // Only the runs within x0 .. x1; the last is cut at x1.
        ends[x0 / kBlock] = static_cast<std::uint16_t>(ends[x0 / kBlock] & 0xFFFFu << (x0 % kBlock));
        ends[x1 / kBlock] = static_cast<std::uint16_t>((ends[x1 / kBlock] & 0xFFFFu >> (kBlock - 1 - x1 % kBlock)) |
                                                       1u << (x1 % kBlock));
        int i = x0;
        for (int k = x0 / kBlock; k <= x1 / kBlock; ++k)
            for (unsigned bits = ends[k]; bits != 0; bits &= bits - 1) {
                const int j = k * kBlock + __builtin_ctz(bits);
                const std::uint8_t v = row[j];
                fillRun(out + plainFirst[i], plainEnd[j] - plainFirst[i], colours_[v & 15]);
                const int next = j + (j < kScreenWidth - 1);
                out[seamAt[j]] = mixes[seamMix[j] + (v & 15) * 16 + (row[next] & 15)];
                i = j + 1;
            }
        return;
    }
    for (int d = x_.shownFirst[x0]; d <= x_.shownLast[x1]; ++d) {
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

void SharpScaler::scaleIntoSlot(const std::uint8_t* indices, int y, int top, int x0, int x1, int cx0, int cx1) {
    const std::uint8_t* row = indices + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
    int& slot = slot_[y % slots_];
    // A canvas row like the one above it is shown like it.
    if (y > top && std::memcmp(row + cx0, row - kScreenWidth + cx0, static_cast<std::size_t>(cx1 - cx0 + 1)) == 0) {
        slot = slot_[(y - 1) % slots_];
        return;
    }
    // The line no other kept row (y - slots_ + 1 .. y - 1) points at.
    for (int k = 0; k <= slots_; ++k) {
        bool taken = false;
        for (int j = std::max(top, y - slots_ + 1); j < y; ++j) taken = taken || slot_[j % slots_] == k;
        if (taken) continue;
        scaleRow(row, lines_.data() + k * linePitch_, x0, x1);
        slot = k;
        return;
    }
}

void SharpScaler::mixDown(const std::uint8_t* indices, int d, int dx0, int dx1, std::uint32_t* out) {
    const int i = y_.first[d], count = y_.count[d];
    const std::uint32_t* r0 = lineOf(i);
    auto copy = [&](int from, int to) {
        if (from <= to) std::memcpy(out + from, r0 + from, static_cast<std::size_t>(to - from + 1) * sizeof(std::uint32_t));
    };
    if (count == 1) return copy(dx0, dx1);
    const std::uint16_t w0 = y_.weights[y_.weightAt[d]];
    if (y_.seam.empty() || count > 2) {
        if (count == 2) return mixRows(r0 + dx0, lineOf(i + 1) + dx0, out + dx0, dx1 - dx0 + 1, w0);
        for (int j = 0; j < count; ++j) mixed_[j] = static_cast<int>(lineOf(i + j) - lines_.data());
        const std::uint16_t* w = &y_.weights[y_.weightAt[d]];
        for (int k = dx0; k <= dx1; ++k) out[k] = mixN(count, w, [&](int j) { return lines_[mixed_[j] + k]; });
        return;
    }
    // A seam row between canvas rows i and i + 1 is their mix only where the
    // two differ; elsewhere it is row i as it is.
    const std::uint32_t* r1 = lineOf(i + 1);
    if (r1 == r0) return copy(dx0, dx1);
    const std::uint8_t* a = indices + static_cast<std::ptrdiff_t>(i) * kScreenWidth;
    const std::uint8_t* b = a + kScreenWidth;
    const int cx0 = x_.first[dx0], cx1 = x_.first[dx1] + x_.count[dx1] - 1;
    int next = dx0;  // the first shown column not yet written
    // Stretches of differing blocks are mixed whole: the equal columns in
    // them give the same colours, at fewer calls.
    for (std::uint64_t blocks = differingBlocks(a, b); blocks != 0;) {
        const int first = __builtin_ctzll(blocks);
        const int end = first + __builtin_ctzll(~(blocks >> first));  // the next equal block
        blocks &= end >= 64 ? 0 : ~0ull << end;
        const int from = std::max(cx0, first * kBlock), to = std::min(cx1, end * kBlock - 1);
        if (from > to) continue;
        const int m0 = std::max(next, x_.shownFirst[from]), m1 = std::min(dx1, x_.shownLast[to]);
        if (m0 > m1) continue;
        copy(next, m0 - 1);
        mixRows(r0 + m0, r1 + m0, out + m0, m1 - m0 + 1, w0);
        next = m1 + 1;
    }
    copy(next, dx1);
}

ViewRect SharpScaler::draw(const std::uint8_t* indices, const std::array<std::uint32_t, 16>& colours,
                           const CanvasBox& box, std::uint32_t* out, int pitch_px) {
    if (width_ == 0 || height_ == 0) return {};
    CanvasBox b = box;
    if (!valid_ || colours != colours_) {
        colours_ = colours;
        valid_ = true;
        pairColours_.resize(x_.pairWeights.size() * 256);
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

    const int dx0 = x_.shownFirst[b.x0], dx1 = x_.shownLast[b.x1];
    const int dy0 = y_.shownFirst[b.y0], dy1 = y_.shownLast[b.y1];
    // The canvas columns and rows those shown pixels take.
    const int cx0 = x_.first[dx0], cx1 = x_.first[dx1] + x_.count[dx1] - 1;
    const int top = y_.first[dy0];
    // Row by row down the picture, each canvas row scaled across just before
    // the first shown row that needs it and kept while shown rows read it.
    int next = top;
    for (int d = dy0; d <= dy1; ++d) {
        for (const int last = y_.first[d] + y_.count[d] - 1; next <= last; ++next)
            scaleIntoSlot(indices, next, top, b.x0, b.x1, cx0, cx1);
        mixDown(indices, d, dx0, dx1, out + static_cast<std::ptrdiff_t>(d) * pitch_px);
    }
    return ViewRect{dx0, dy0, dx1 - dx0 + 1, dy1 - dy0 + 1};
}

}  // namespace lumiroka::view
