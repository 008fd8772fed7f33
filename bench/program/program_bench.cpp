// The figures a user of the whole programs sees, measured from outside the
// process: the CPU and the wake-ups of `lumiroka` while it waits (every
// thread, from /proc), the time from exec to the first menu picture in the
// window (as the X server shows it), the resident memory at the menu, and
// the wall time of whole `lumiroka-render` runs. Each benchmark makes its own
// repeated measurements and reports their min / median / max as counters.
//
// Run them with bench/desktop_measure.sh (it brings the X server); the
// programs measured are the ones of this build unless LUMIROKA_DESKTOP or
// LUMIROKA_RENDER name others (so an older build can be measured the same
// way).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

using namespace lumiroka::e2e;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("lumiroka-bench-" + std::to_string(getpid()) + "-" + name))
        .string();
}

struct Spread {
    double min = 0, median = 0, max = 0;
};
Spread SpreadOf(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {v.front(), median, v.back()};
}
void Report(benchmark::State& state, const std::string& name, const std::vector<double>& values) {
    const Spread s = SpreadOf(values);
    state.counters[name + "_min"] = s.min;
    state.counters[name + "_med"] = s.median;
    state.counters[name + "_max"] = s.max;
}

bool HaveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY")) return true;
    state.SkipWithError("needs DISPLAY (run bench/desktop_measure.sh)");
    return false;
}

// The desktop program on the display of the benchmark, with `audio` as SDL's
// audio driver ("disk" writes into a scratch file).
pid_t StartDesktop(const std::string& audio, const std::string& diskFile) {
    EnvChanges env{"SDL_AUDIODRIVER=" + audio};
    if (audio == "disk") env.push_back("SDL_DISKAUDIOFILE=" + diskFile);
    return Spawn({Desktop()}, env, "/dev/null");
}

void Stop(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

// --- threads as /proc shows them ---------------------------------------------------

struct ThreadCounts {
    std::string name;
    double cpuNs = 0;
    double runs = 0;  // times the thread was put on a CPU: its wake-ups
};

std::map<int, ThreadCounts> ReadThreads(pid_t pid) {
    std::map<int, ThreadCounts> threads;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (!d) return threads;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string base = dir + "/" + e->d_name;
        std::ifstream sched(base + "/schedstat");
        ThreadCounts t;
        double waitNs = 0;
        if (!(sched >> t.cpuNs >> waitNs >> t.runs)) continue;
        std::ifstream comm(base + "/comm");
        std::getline(comm, t.name);
        threads[std::atoi(e->d_name)] = t;
    }
    closedir(d);
    return threads;
}

struct Window {
    double cpuPercent = 0;
    double wakeupsPerSecond = 0;
    std::map<std::string, ThreadCounts> byName;  // per thread name, over the window
};

// One window of `length`: the counts of every thread that lived in it. /proc
// is read every 50 ms, so a thread that ends loses at most its last 50 ms.
Window MeasureWindow(pid_t pid, std::chrono::milliseconds length) {
    std::map<int, ThreadCounts> first = ReadThreads(pid), last = first;
    const auto start = Clock::now();
    while (Clock::now() - start < length) {
        std::this_thread::sleep_for(50ms);
        for (const auto& [tid, t] : ReadThreads(pid)) {
            last[tid] = t;
            // A thread born in the window counts from its birth.
            if (!first.count(tid)) first[tid] = ThreadCounts{t.name, 0, 0};
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    Window w;
    for (const auto& [tid, t] : last) {
        ThreadCounts& n = w.byName[t.name];
        n.name = t.name;
        n.cpuNs += t.cpuNs - first[tid].cpuNs;
        n.runs += t.runs - first[tid].runs;
    }
    for (auto& [name, t] : w.byName) {
        w.cpuPercent += t.cpuNs / 1e9 / seconds * 100;
        w.wakeupsPerSecond += t.runs / seconds;
        t.cpuNs = t.cpuNs / 1e9 / seconds * 100;  // now in percent of a core
        t.runs /= seconds;                       // now per second
    }
    return w;
}

// --- the program's window -------------------------------------------------------

struct XConnection {
    Display* d = XOpenDisplay(nullptr);
    XConnection() {
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~XConnection() {
        if (d) XCloseDisplay(d);
    }
};

bool OwnedBy(Display* d, ::Window w, Atom pidAtom, pid_t pid) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) !=
            Success ||
        !data)
        return false;
    const bool owned = count == 1 && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid);
    XFree(data);
    return owned;
}

// The mapped top-level window of `pid` (no window manager runs), or 0.
::Window MappedWindowOf(Display* d, pid_t pid) {
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    ::Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return 0;
    ::Window found = 0;
    for (unsigned int i = 0; i < n && !found; ++i) {
        XWindowAttributes a;
        if (OwnedBy(d, children[i], pidAtom, pid) && XGetWindowAttributes(d, children[i], &a) &&
            a.map_state == IsViewable)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

::Window WaitForWindow(Display* d, pid_t pid, std::chrono::milliseconds timeout, std::chrono::microseconds step) {
    const auto giveUp = Clock::now() + timeout;
    while (Clock::now() < giveUp) {
        if (const ::Window w = MappedWindowOf(d, pid)) return w;
        std::this_thread::sleep_for(step);
    }
    return 0;
}

void PressKey(Display* d, ::Window w, KeySym key) {
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    const KeyCode code = XKeysymToKeycode(d, key);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
}

// True when canvas row `y` of the window (shown at `scale` from its top-left
// corner) holds the pixels of `picture`'s row y.
bool RowShows(Display* d, ::Window w, int scale, const Image& picture, int y) {
    XImage* x = XGetImage(d, w, 0, y * scale, 640 * scale, 1, AllPlanes, ZPixmap);
    if (!x) return false;
    bool same = true;
    for (int cx = 0; cx < 640 && same; ++cx) {
        const unsigned long p = XGetPixel(x, cx * scale, 0);
        const std::uint32_t rgb = static_cast<std::uint32_t>(((p & x->red_mask) >> 16) << 16 |
                                                             ((p & x->green_mask) >> 8) << 8 | (p & x->blue_mask));
        same = rgb == picture.at(cx, y);
    }
    XDestroyImage(x);
    return same;
}

// --- idle CPU and wake-ups ----------------------------------------------------------

// Argument 0: 0 at the menu, 1 at scene 2's control prompt; argument 1: 0
// the dummy audio driver, 1 the disk driver. 3 s of settling, then three
// windows of 15 s; the label gives each thread's share over all three.
void BM_ProgramWaiting(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    const bool scene2 = state.range(0) == 1;
    const std::string audio = state.range(1) == 1 ? "disk" : "dummy";
    const std::string diskFile = TempPath("audio.raw");
    XConnection x;
    for (auto _ : state) {
        const pid_t pid = StartDesktop(audio, diskFile);
        const ::Window w = x.d ? WaitForWindow(x.d, pid, 10s, 5ms) : 0;
        if (!w) {
            Stop(pid);
            state.SkipWithError("the program's window did not appear");
            break;
        }
        if (scene2) {
            std::this_thread::sleep_for(1s);
            PressKey(x.d, w, XK_2);
        }
        std::this_thread::sleep_for(3s);
        std::vector<double> cpu, wakeups;
        std::map<std::string, ThreadCounts> threads;
        for (int i = 0; i < 3; ++i) {
            const Window m = MeasureWindow(pid, 15s);
            cpu.push_back(m.cpuPercent);
            wakeups.push_back(m.wakeupsPerSecond);
            for (const auto& [name, t] : m.byName) {
                threads[name].cpuNs += t.cpuNs / 3;
                threads[name].runs += t.runs / 3;
            }
        }
        Stop(pid);
        Report(state, "cpu_percent", cpu);
        Report(state, "wakeups_per_s", wakeups);
        std::ostringstream label;
        label << (scene2 ? "scene 2 prompt" : "menu") << ", " << audio << ":";
        label.precision(3);
        for (const auto& [name, t] : threads)
            if (t.runs > 0) label << " [" << name << " " << t.cpuNs << "% " << t.runs << "/s]";
        state.SetLabel(label.str());
    }
    std::filesystem::remove(diskFile);
}
BENCHMARK(BM_ProgramWaiting)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// --- first frame ------------------------------------------------------------------

// From exec to the moment the X server shows the menu's title row and maker
// line in the window, seven starts; each in turn with a start of the floor
// window (bench/program/floor_window.cpp) of the same size, until the same
// two rows show its colour. The ratio is of the two medians.
bool RowIsColour(Display* d, ::Window w, int width, int y, std::uint32_t colour) {
    XImage* x = XGetImage(d, w, 0, y, width, 1, AllPlanes, ZPixmap);
    if (!x) return false;
    bool same = true;
    for (int cx = 0; cx < width && same; ++cx) {
        const unsigned long p = XGetPixel(x, cx, 0);
        same = static_cast<std::uint32_t>(p & 0xFFFFFF) == colour;
    }
    XDestroyImage(x);
    return same;
}

void BM_ProgramFirstFrame(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    const std::string menuPng = TempPath("menu.png");
    if (RunToEnd({Render(), "--keys", "wait 1", "--png", menuPng}) != 0) {
        state.SkipWithError("lumiroka-render failed");
        return;
    }
    const auto menu = ReadPng(menuPng);
    std::filesystem::remove(menuPng);
    XConnection x;
    if (!menu || !x.d) {
        state.SkipWithError("no menu picture or no display");
        return;
    }
    constexpr std::uint32_t kFloorColour = 0x2060A0;
    std::vector<double> ms, floorMs;
    for (auto _ : state) {
        for (int run = 0; run < 7; ++run) {
            auto start = Clock::now();
            const pid_t pid = StartDesktop("dummy", {});
            const ::Window w = WaitForWindow(x.d, pid, 10s, 200us);
            XWindowAttributes a{};
            if (w) XGetWindowAttributes(x.d, w, &a);
            const int scale = std::max(1, a.width / 640);
            bool shown = false;
            while (w && !shown && Clock::now() - start < 10s) {
                shown = RowShows(x.d, w, scale, *menu, 8) && RowShows(x.d, w, scale, *menu, 470);
                if (!shown) std::this_thread::sleep_for(200us);
            }
            if (shown) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            Stop(pid);

            start = Clock::now();
            char colour[8];
            std::snprintf(colour, sizeof colour, "%06X", kFloorColour);
            const pid_t floor = Spawn({LUMIROKA_FLOOR_WINDOW_PATH, std::to_string(640 * scale),
                                       std::to_string(480 * scale), colour},
                                      {}, "/dev/null");
            const ::Window f = WaitForWindow(x.d, floor, 10s, 200us);
            shown = false;
            while (f && !shown && Clock::now() - start < 10s) {
                shown = RowIsColour(x.d, f, 640 * scale, 8 * scale, kFloorColour) &&
                        RowIsColour(x.d, f, 640 * scale, 470 * scale, kFloorColour);
                if (!shown) std::this_thread::sleep_for(200us);
            }
            if (shown) floorMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            Stop(floor);
        }
    }
    if (ms.empty() || floorMs.empty()) {
        state.SkipWithError("the menu or the floor window never showed");
        return;
    }
    Report(state, "first_frame_ms", ms);
    Report(state, "floor_window_ms", floorMs);
    state.counters["ratio_of_medians"] = SpreadOf(ms).median / SpreadOf(floorMs).median;
}
BENCHMARK(BM_ProgramFirstFrame)->Iterations(1)->Unit(benchmark::kSecond);

// --- memory -------------------------------------------------------------------------

std::map<std::string, double> StatusFields(pid_t pid) {
    std::map<std::string, double> fields;
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream value(line.substr(colon + 1));
        double v = 0;
        if (value >> v) fields[line.substr(0, colon)] = v;
    }
    return fields;
}

// The resident set and the thread count after 5 s at the menu, three starts.
void BM_ProgramMemory(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    std::vector<double> rssMb, threads;
    for (auto _ : state) {
        for (int run = 0; run < 3; ++run) {
            const pid_t pid = StartDesktop("dummy", {});
            std::this_thread::sleep_for(5s);
            auto f = StatusFields(pid);
            rssMb.push_back(f["VmRSS"] / 1024);
            threads.push_back(f["Threads"]);
            Stop(pid);
        }
    }
    Report(state, "rss_mb", rssMb);
    Report(state, "threads", threads);
}
BENCHMARK(BM_ProgramMemory)->Iterations(1)->Unit(benchmark::kSecond);

// --- the render tool ------------------------------------------------------------------

// Every scene with one fast run, its closing texts and the way back to the
// menu; scene 8 with Z = 50 and Ra = 100.
std::string AllScenesScript(double& spanTicks) {
    const std::string visit = " wait 30 s wait 40 RET wait 40 x wait 30";
    std::string script = "wait 10";
    spanTicks = 10;
    for (const char* key : {"1 o", "1 m", "2", "3", "4", "5", "6", "7"}) {
        script += std::string(" ") + key + visit;
        spanTicks += 140;
    }
    script += " 8 wait 20 5 0 RET wait 5 1 0 0 RET" + visit;
    spanTicks += 25 + 140;
    return script;
}

// Wall time of whole lumiroka-render processes (start and output included)
// for the all-scenes script; argument 1: with --png, 0: no output at all.
// Eleven runs; also as multiples of the program time the script covers.
void BM_RenderToolAllScenes(benchmark::State& state) {
    const bool png = state.range(0) == 1;
    double spanTicks = 0;
    const std::string scriptPath = TempPath("all-scenes.keys");
    std::ofstream(scriptPath) << AllScenesScript(spanTicks) << "\n";
    const std::string pngPath = TempPath("all-scenes.png");
    std::vector<std::string> argv{Render(), "--script", scriptPath};
    if (png) argv.insert(argv.end(), {"--png", pngPath});
    std::vector<double> ms, realTime;
    for (auto _ : state) {
        for (int run = 0; run < 11; ++run) {
            const auto start = Clock::now();
            const pid_t pid = Spawn(argv, {}, "/dev/null");
            int status = 0;
            waitpid(pid, &status, 0);
            const double wall = std::chrono::duration<double>(Clock::now() - start).count();
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                state.SkipWithError("lumiroka-render failed");
                break;
            }
            ms.push_back(wall * 1000);
            realTime.push_back(spanTicks / kTicksPerSecond / wall);
        }
    }
    std::filesystem::remove(scriptPath);
    std::filesystem::remove(pngPath);
    Report(state, "wall_ms", ms);
    Report(state, "x_real_time", realTime);
    state.SetLabel(png ? "with --png" : "no output");
}
BENCHMARK(BM_RenderToolAllScenes)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
