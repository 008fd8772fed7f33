// The sharp scaler on its own (no window, so it runs anywhere and under
// callgrind) and the floor it is held against: a memcpy of the shown
// picture, in the same run. Sizes are the window's; the picture is the
// largest 4:3 rectangle in it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "bench_canvases.h"
#include "platform/backend.h"
#include "platform/changed_box.h"
#include "platform/palette.h"
#include "view/sharp_scaler.h"
#include "view/view_layout.h"

namespace lumiroka::bench {
namespace {

std::array<std::uint32_t, 16> ColoursOf(int background) {
    std::array<std::uint32_t, 16> colours{};
    const auto palette = paletteFor(background);
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = 0xFF000000u | palette[i].r << 16 | palette[i].g << 8 | palette[i].b;
    return colours;
}

void SharpScale(benchmark::State& state, WindowSize window, Change change) {
    const view::ViewRect p = view::fitRect(window.width_px, window.height_px);
    const CanvasPair& c = canvasesOf(change);
    const auto colours = ColoursOf(c.background);
    view::SharpScaler scaler;
    scaler.resize(p.width_px, p.height_px);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(p.width_px) * p.height_px);
    constexpr CanvasBox kWhole{0, 0, kScreenWidth - 1, kScreenHeight - 1};
    const CanvasBox box = change == Change::Run ? changedBox(c.a.data(), c.b.data()) : kWhole;
    scaler.draw(c.a.data(), colours, kWhole, out.data(), p.width_px);
    bool flip = false;
    for (auto _ : state) {
        scaler.draw((flip ? c.a : c.b).data(), colours, box, out.data(), p.width_px);
        benchmark::ClobberMemory();
        flip = !flip;
    }
    state.SetLabel(std::to_string(p.width_px) + " x " + std::to_string(p.height_px));
}

// Copying the shown picture once: the least a present of a whole canvas
// can cost.
void MemcpyPicture(benchmark::State& state, WindowSize window) {
    const view::ViewRect p = view::fitRect(window.width_px, window.height_px);
    const std::size_t bytes = static_cast<std::size_t>(p.width_px) * p.height_px * sizeof(std::uint32_t);
    std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetLabel(std::to_string(p.width_px) + " x " + std::to_string(p.height_px));
}

const bool registered = [] {
    for (const WindowSize& w : kWindowSizes) {
        benchmark::RegisterBenchmark(("BM_MemcpyPicture/" + w.name()).c_str(), MemcpyPicture, w)
            ->Unit(benchmark::kMicrosecond);
        for (Change change : {Change::Pictures, Change::Run, Change::Stripes})
            benchmark::RegisterBenchmark(("BM_SharpScale/" + w.name() + "/" + nameOf(change)).c_str(), SharpScale, w,
                                         change)
                ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
}  // namespace lumiroka::bench
