// The desktop backend's four figures: presenting a changed canvas, the length
// of a fast run's 24 one-tick waits, the CPU a waiting program uses, and the
// time from a key press to pollKey returning it. They need a display (run
// bench/desktop_measure.sh, which brings its own Xvfb) and skip without one.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "state/app_state.h"
#include "app/colour_page.h"
#include "bench_canvases.h"
#include "desktop/sdl_backend.h"
#include "platform/platform.h"
#include "scenes/framework/scene_loop.h"
#include "scenes/mismatch/mismatch.h"
#include "scenes/standing/standing.h"
#include "scenes/travelling/travelling.h"
#include "view/view_layout.h"

#ifdef LUMIROKA_BENCH_XTEST
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#endif

namespace {

using namespace lumiroka;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::unique_ptr<desktop::SdlBackend> OpenOrSkip(benchmark::State& state) {
    std::string error, warning;
    auto backend = desktop::SdlBackend::open("Lumiroka measurement", error, warning);
    if (!backend) state.SkipWithError(error.c_str());
    return backend;
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Lets window events (a resize) arrive.
void Settle(desktop::SdlBackend& b) {
    b.waitUntil(b.nowTicks() + 6);
}

// One present in a window of the given size, the picture fitted (drawn
// sharp where the factor is not whole) or at whole pixels, of what `change`
// says changed (bench_canvases.h). The floor beside it is BM_MemcpyPicture
// of the same size.
void DesktopPresent(benchmark::State& state, bench::WindowSize size, view::ScaleMode mode, bench::Change change) {
    std::string error, warning;
    desktop::WindowOptions options;
    options.scaleMode = mode;
    auto backend = desktop::SdlBackend::open("Lumiroka measurement", error, warning, options);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    SDL_SetWindowSize(backend->window(), size.width_px, size.height_px);
    Settle(*backend);
    int w = 0, h = 0;
    SDL_GetWindowSize(backend->window(), &w, &h);
    const bench::CanvasPair& c = bench::canvasesOf(change);
    const std::vector<std::uint8_t> rows(kScreenHeight, 1);
    backend->present(FrameView{c.a.data(), c.background});
    bool flip = false;
    for (auto _ : state) {
        backend->present(FrameView{(flip ? c.a : c.b).data(), c.background, rows.data()});
        flip = !flip;
    }
    state.SetLabel(std::string(backend->presenterName()) + ", " + std::to_string(w) + " x " + std::to_string(h));
}

const bool presentsRegistered = [] {
    for (const bench::WindowSize& size : bench::kWindowSizes)
        for (const view::ScaleMode mode : {view::ScaleMode::Fit, view::ScaleMode::WholePixels})
            for (const bench::Change change : {bench::Change::Pictures, bench::Change::Run, bench::Change::Stripes}) {
                const std::string name = "BM_DesktopPresent/" + size.name() +
                                         (mode == view::ScaleMode::Fit ? "/fit/" : "/whole/") + bench::nameOf(change);
                benchmark::RegisterBenchmark(name.c_str(), DesktopPresent, size, mode, change)
                    ->Unit(benchmark::kMillisecond);
            }
    return true;
}();

// The floor of a present of a whole canvas in a window of the given size:
// the shown picture, ready made, copied into the window's pixels and handed
// to the display server, as the presenter does after it has drawn.
void DesktopCopyPresent(benchmark::State& state, bench::WindowSize size) {
    auto backend = OpenOrSkip(state);
    if (!backend) return;
    SDL_SetWindowSize(backend->window(), size.width_px, size.height_px);
    Settle(*backend);
    SDL_Surface* s = SDL_GetWindowSurface(backend->window());
    if (!s || s->format->BytesPerPixel != 4) {
        state.SkipWithError("no 32-bit window surface");
        return;
    }
    const view::ViewRect p = view::fitRect(s->w, s->h);
    std::vector<std::uint32_t> a(static_cast<std::size_t>(p.width_px) * p.height_px, 0xFF102030u);
    std::vector<std::uint32_t> b(a.size(), 0xFF302010u);
    const SDL_Rect rect{p.left_px, p.top_px, p.width_px, p.height_px};
    bool flip = false;
    for (auto _ : state) {
        const std::uint32_t* from = (flip ? a : b).data();
        for (int y = 0; y < p.height_px; ++y)
            std::memcpy(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(p.top_px + y) * s->pitch +
                            p.left_px * 4,
                        from + static_cast<std::ptrdiff_t>(y) * p.width_px, static_cast<std::size_t>(p.width_px) * 4);
        SDL_UpdateWindowSurfaceRects(backend->window(), &rect, 1);
        flip = !flip;
    }
    state.SetLabel(std::to_string(p.width_px) + " x " + std::to_string(p.height_px) + " in " + std::to_string(s->w) +
                   " x " + std::to_string(s->h));
}

const bool copyPresentsRegistered = [] {
    for (const bench::WindowSize& size : bench::kWindowSizes)
        benchmark::RegisterBenchmark(("BM_DesktopCopyPresent/" + size.name()).c_str(), DesktopCopyPresent, size)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

// A fast run: a frame, then delay 0.05 s, 24 times. Reports how far the 24
// waits are from 24 ticks.
void BM_DesktopTickWaits(benchmark::State& state) {
    auto backend = OpenOrSkip(state);
    if (!backend) return;
    Platform p(*backend);
    const double ticks24Ms = 24 * 1000 / kTicksPerSecond;
    double worst = 0, sum = 0;
    int runs = 0;
    for (auto _ : state) {
        p.delay(0.05);  // onto a tick boundary
        const auto start = Clock::now();
        for (int i = 0; i < 24; ++i) {
            p.setPixel(i, 0, i % 16);
            p.delay(0.05);
        }
        const double error = Milliseconds(Clock::now() - start) - ticks24Ms;
        worst = std::max(worst, std::abs(error));
        sum += error;
        ++runs;
    }
    state.counters["mean_error_ms"] = sum / runs;
    state.counters["worst_error_ms"] = worst;
}
BENCHMARK(BM_DesktopTickWaits)->Iterations(10)->Unit(benchmark::kMillisecond);

// One animation frame drawn through the desktop backend (its event pump
// included, no present), as a run draws it: phase advance, then the scene's
// frame routine. The argument picks the scene; scene 8 has r = 0.5.
struct DesktopFrameScene {
    const char* name;
    SceneId scene;
    void (*frame)(App&);
};
const DesktopFrameScene kDesktopFrameScenes[] = {
    {"1o", SceneId::S1o, TravellingLosslessFrame},
    {"1m", SceneId::S1m, TravellingDampedFrame},
    {"2", SceneId::S2, [](App& app) { DrawStandingFrame(app, SceneId::S2); }},
    {"3", SceneId::S3, [](App& app) { DrawStandingFrame(app, SceneId::S3); }},
    {"6", SceneId::S6, [](App& app) { StandingPairFrame(app, SceneId::S6); }},
    {"8", SceneId::S8, MismatchFrame},
};

void BM_DesktopFrame(benchmark::State& state) {
    auto backend = OpenOrSkip(state);
    if (!backend) return;
    const DesktopFrameScene& s = kDesktopFrameScenes[state.range(0)];
    auto platform = std::make_unique<Platform>(*backend);
    App app{*platform};
    app.pi = 3.1415927f;
    app.scene = s.scene;
    ApplyColourScheme(app, 5);
    platform->initGraphics();
    platform->setColours(app.colours.cText, app.colours.cBg);
    AnimationState& a = app.anim;
    a.phaseDeg = 15;
    a.fwdMarkX = 185;
    a.reflMarkX = 515;
    a.reflMarkMin = 155;
    a.reflMarkReset = 515;
    a.refl2MarkX = 300;
    a.refl2MarkMin = 35;
    a.refl2MarkReset = 395;
    app.mismatch.reflR = 0.5f;
    for (auto _ : state) {
        AdvancePhase(app);
        s.frame(app);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string("scene ") + s.name);
}
double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Most(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }
BENCHMARK(BM_DesktopFrame)
    ->DenseRange(0, 5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Least)
    ->ComputeStatistics("max", Most)
    ->Unit(benchmark::kMicrosecond);

// The CPU the program uses while it waits for a key: in a bare key-poll loop
// (argument 0, as the help pages wait) or at a blinking prompt (argument 1:
// a poll, then "?" and "¿" each for 0.2 s, as the menu waits).
void BM_DesktopWaitingCpu(benchmark::State& state) {
    auto backend = OpenOrSkip(state);
    if (!backend) return;
    Platform p(*backend);
    p.initGraphics();
    const bool blinking = state.range(0) == 1;
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double cpu0 = CpuSeconds();
        const auto start = Clock::now();
        // A poll loop that notices nothing but a key sleeps until one comes:
        // a key typed after 5 s ends it.
        std::thread typist([] {
            std::this_thread::sleep_for(5s);
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            e.text.text[0] = 'x';
            SDL_PushEvent(&e);
        });
        for (bool typed = false; !typed || Clock::now() - start < 5s;) {
            typed = !p.pollKey().empty() || typed;
            if (blinking) {
                p.delay(0.2);
                p.locateCursor(10, 76);
                p.printText("?", true);
                p.delay(0.2);
                p.locateCursor(10, 76);
                p.printText("¿", true);
            }
        }
        typist.join();
        cpu += CpuSeconds() - cpu0;
        wall += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["cpu_percent_of_a_core"] = 100 * cpu / wall;
    state.SetLabel(blinking ? "blinking prompt" : "key-poll loop");
}
BENCHMARK(BM_DesktopWaitingCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

#ifdef LUMIROKA_BENCH_XTEST
// Keys pressed through the X server's test extension at random moments while
// the program sits in a key-poll loop; the latency is from the press being
// sent to pollKey returning the key.
void BM_DesktopKeyLatency(benchmark::State& state) {
    auto backend = OpenOrSkip(state);
    if (!backend) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(backend->window(), &info) || info.subsystem != SDL_SYSWM_X11) {
        state.SkipWithError("needs an X11 window");
        return;
    }
    Display* keyboard = XOpenDisplay(nullptr);
    int ev, err, major, minor;
    if (!keyboard || !XTestQueryExtension(keyboard, &ev, &err, &major, &minor)) {
        state.SkipWithError("needs the XTEST extension");
        return;
    }
    Platform p(*backend);
    Settle(*backend);
    XSetInputFocus(keyboard, info.info.x11.window, RevertToParent, CurrentTime);
    XSync(keyboard, False);
    const KeyCode a = XKeysymToKeycode(keyboard, XK_a);
    constexpr int kPresses = 200;
    std::atomic<std::int64_t> sentAt{0};  // steady-clock nanoseconds; 0: nothing in flight
    std::atomic<bool> stop{false};
    std::thread typist([&] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> pauseMs(5, 40);
        for (int i = 0; i < kPresses && !stop; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));
            while (sentAt.load() != 0 && !stop) std::this_thread::sleep_for(1ms);
            sentAt = Clock::now().time_since_epoch().count();
            XTestFakeKeyEvent(keyboard, a, True, CurrentTime);
            XTestFakeKeyEvent(keyboard, a, False, CurrentTime);
            XFlush(keyboard);
        }
    });
    std::vector<double> latencies;
    for (auto _ : state) {
        const auto giveUp = Clock::now() + 30s;
        while (static_cast<int>(latencies.size()) < kPresses && Clock::now() < giveUp) {
            if (p.pollKey().empty()) continue;
            const auto now = Clock::now().time_since_epoch().count();
            latencies.push_back((now - sentAt.load()) / 1e6);
            sentAt = 0;
        }
    }
    stop = true;
    typist.join();
    XCloseDisplay(keyboard);
    if (latencies.empty()) {
        state.SkipWithError("no key arrived");
        return;
    }
    // The first key after the window got the focus can pay for the focus
    // change; it is reported on its own.
    state.counters["first_ms"] = latencies.front();
    std::sort(latencies.begin() + 1, latencies.end());
    state.counters["keys"] = static_cast<double>(latencies.size());
    const std::size_t rest = latencies.size() - 1;
    state.counters["median_ms"] = latencies[1 + rest / 2];
    state.counters["p90_ms"] = latencies[1 + rest * 9 / 10];
    state.counters["max_ms"] = rest > 0 ? latencies.back() : latencies.front();
}
BENCHMARK(BM_DesktopKeyLatency)->Iterations(1)->Unit(benchmark::kSecond);
#endif

}  // namespace
