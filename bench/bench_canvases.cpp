/*
 * Builds pairs of row-major canvases, one palette index per pixel, so a benchmark can present two
 * contents in turn. One pair comes from headless runs of the program, the others are computed.
 * Callers share the cached pairs by reference.
 */
#include "bench_canvases.h"

#include <cmath>

#include "headless/render_run.h"
#include "platform/backend.h"

namespace lumiroka::bench {

namespace {

CanvasPair make(Change change) {
    CanvasPair p;
    const std::size_t n = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;
    switch (change) {
        case Change::Pictures: {
            const RenderResult menu = renderKeys("wait 10");
            const RenderResult scene = renderKeys("6 wait 30 s wait 60");
            p.a = menu.indices;
            p.b = scene.indices;
            // A pair holds one background, so the menu canvas is shown with the scene's.
            p.background = scene.background;
            break;
        }
        case Change::Run:
            // Two waves 24 frames apart: what a frame of a run changes.
            p.a.assign(n, 0);
            p.b.assign(n, 0);
            for (int x = 0; x < kScreenWidth; ++x) {
                // Rows stay within 40 to 200; at x = 0 the waves sit at rows 120 and 140.
                const int ya = 120 + static_cast<int>(80 * std::sin(x / 60.0));
                const int yb = 120 + static_cast<int>(80 * std::sin(x / 60.0 + 0.26));
                p.a[ya * kScreenWidth + x] = 9;
                p.b[yb * kScreenWidth + x] = 9;
            }
            p.background = 63;
            break;
        case Change::Stripes:
            p.a.resize(n);
            p.b.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                p.a[i] = static_cast<std::uint8_t>(i % 16);
                // At i = 7, a holds 7 and b holds 1.
                p.b[i] = static_cast<std::uint8_t>((i / 7) % 16);
            }
            break;
    }
    return p;
}

}  // namespace

const CanvasPair& canvasesOf(Change change) {
    // The first call builds all three, headless runs included, whichever is asked for. The order
    // must match the enum, whose value is the index.
    static const CanvasPair pairs[] = {make(Change::Pictures), make(Change::Run), make(Change::Stripes)};
    return pairs[static_cast<int>(change)];
}

const char* nameOf(Change change) {
    switch (change) {
        case Change::Pictures: return "pictures";
        case Change::Run: return "run";
        case Change::Stripes: return "stripes";
    }
    return "";
}

}  // namespace lumiroka::bench
