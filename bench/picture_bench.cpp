// Exporting animations: a whole scene 2 (its prompt, a fast and a slow run,
// the closing texts: about 80 distinct pictures) as GIF and WebP, the sizes
// of one fast run, and what recording adds to each picture the desktop
// window presents; and one PNG of a picture.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop/capture.h"
#include "headless/render_run.h"
#include "picture/animation.h"
#include "picture/gif_writer.h"
#include "picture/image_output.h"
#include "picture/webp_writer.h"

namespace lumiroka {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWholeScene2 = "2 wait 30 s wait 60 l wait 240 RET wait 80";
constexpr const char* kFastRun = "2 wait 30 s wait 60";
constexpr double kFastRunFrom = 30;

std::string TempFile(const std::string& name) {
    return (fs::temp_directory_path() / ("lumiroka-bench-" + std::to_string(::getpid()) + "-" + name)).string();
}

std::unique_ptr<AnimationSink> Create(bool webp, const std::string& path) {
    std::string err;
    if (webp) return WebpWriter::create(path, 1, err);
    return GifWriter::create(path, 1, err);
}

struct Export {
    std::uintmax_t bytes = 0;
    int pictures = 0;
};

// Runs `keys` headless and records it from `fromTick` into a file.
Export RunAndExport(const char* keys, double fromTick, bool webp, benchmark::State& state) {
    // As lumiroka-render does for WebP.
    if (webp) keepLargeBlocksInHeap();
    const std::string path = TempFile(webp ? "export.webp" : "export.gif");
    auto sink = Create(webp, path);
    if (!sink) {
        state.SkipWithError("cannot create the animation file");
        return {};
    }
    // Counts the pictures that reach the writer.
    struct Counting : AnimationSink {
        AnimationSink& inner;
        int pictures = 0;
        explicit Counting(AnimationSink& s) : inner(s) {}
        std::string add(const Picture& p, int a, int b) override {
            ++pictures;
            return inner.add(p, a, b);
        }
        std::string finish() override { return inner.finish(); }
    } counting(*sink);
    AnimationRecorder recorder(counting, fromTick);
    std::string error;
    const auto endTick = checkScript(keys, error);
    RenderSinks sinks;
    sinks.present = [&recorder](const FrameView& f, double tick) { recorder.frame(f, tick); };
    const RenderResult run = renderScriptText(keys, *endTick, 0, sinks);
    if (!recorder.finish(run.endTick).empty()) state.SkipWithError("export failed");
    Export e{fs::file_size(path), counting.pictures};
    fs::remove(path);
    return e;
}

void BM_WholeScene2Export(benchmark::State& state) {
    const bool webp = state.range(0) == 1;
    Export e;
    for (auto _ : state) e = RunAndExport(kWholeScene2, 0, webp, state);
    state.SetLabel(webp ? "WebP" : "GIF");
    state.counters["bytes"] = static_cast<double>(e.bytes);
    state.counters["pictures"] = e.pictures;
}
BENCHMARK(BM_WholeScene2Export)->Arg(0)->Arg(1)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// The headless run alone, for comparison with the exports.
void BM_WholeScene2RunOnly(benchmark::State& state) {
    std::string error;
    const auto endTick = checkScript(kWholeScene2, error);
    for (auto _ : state) benchmark::DoNotOptimize(renderScriptText(kWholeScene2, *endTick, 0, {}).endTick);
}
BENCHMARK(BM_WholeScene2RunOnly)->Unit(benchmark::kMillisecond);

void BM_FastRunSizes(benchmark::State& state) {
    const bool webp = state.range(0) == 1;
    Export e;
    for (auto _ : state) e = RunAndExport(kFastRun, kFastRunFrom, webp, state);
    state.SetLabel(webp ? "WebP (limit 35000 bytes)" : "GIF (limit 70000 bytes)");
    state.counters["bytes"] = static_cast<double>(e.bytes);
    state.counters["pictures"] = e.pictures;
}
BENCHMARK(BM_FastRunSizes)->Arg(0)->Arg(1)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// The pictures of a fast run of scene 2 from its key on, one tick apart.
std::vector<Picture> FastRunPictures() {
    std::vector<Picture> run;
    std::string error;
    const auto endTick = checkScript(kFastRun, error);
    RenderSinks sinks;
    sinks.present = [&run](const FrameView& f, double tick) {
        if (tick >= kFastRunFrom) run.emplace_back().assign(f);
    };
    renderScriptText(kFastRun, *endTick, 0, sinks);
    return run;
}

// What a desktop recording adds to one presented picture on the program's
// thread: the recorder's copy and comparison and the hand-over to the
// encoder's thread. The pictures come 2 ms apart (the window's come at
// least a tick, 55 ms, apart), so the encoder keeps up as it does there.
void BM_DesktopRecordingPerPresentedFrame(benchmark::State& state) {
    const std::vector<Picture> run = FastRunPictures();
    const fs::path folder = TempFile("pictures");
    fs::create_directories(folder);
    setenv("XDG_PICTURES_DIR", folder.c_str(), 1);
    desktop::Capture capture;
    double tick = 0;
    capture.toggleRecording(run[0].view(), tick);
    std::size_t i = 0;
    for (auto _ : state) {
        tick += 1;
        const auto start = std::chrono::steady_clock::now();
        capture.presented(run[i].view(), tick);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        i = (i + 1) % run.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    capture.stop(tick + 1);
    fs::remove_all(folder);
    state.SetLabel("limit 0.5 ms");
}
BENCHMARK(BM_DesktopRecordingPerPresentedFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The encoder's own work for one picture of a run (on its thread during a
// desktop recording).
void BM_GifFrameOfARun(benchmark::State& state) {
    const std::vector<Picture> run = FastRunPictures();
    const std::string path = TempFile("frames.gif");
    std::string err;
    auto gif = GifWriter::create(path, 1, err);
    std::size_t i = 0;
    int cs = 0;
    for (auto _ : state) {
        gif->add(run[i], cs, cs + 5);
        cs += 5;
        i = (i + 1) % run.size();
    }
    gif->finish();
    fs::remove(path);
}
BENCHMARK(BM_GifFrameOfARun)->Unit(benchmark::kMicrosecond);

// One PNG of the canvas at the end of a run, written again and again over
// the same file as a batch does: the menu (long black runs and text) and
// scene 2 after a fast run (waves over the whole width). The PNG writer's
// share of a `lumiroka-render --png` run.
void BM_PngOfAPicture(benchmark::State& state) {
    const char* keys = state.range(0) == 0 ? "wait 10" : kFastRun;
    std::string error;
    const auto endTick = checkScript(keys, error);
    const RenderResult run = renderScriptText(keys, *endTick, 0, {});
    const std::string path = TempFile("picture.png");
    for (auto _ : state) {
        if (!writePng(path, run.frame()).empty()) state.SkipWithError("cannot write the PNG");
    }
    state.SetLabel(state.range(0) == 0 ? "the menu" : "scene 2 after a fast run");
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
    fs::remove(path);
}
BENCHMARK(BM_PngOfAPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumiroka
