// What the end-to-end runs of the desktop program need: child processes, a
// private X server, the program's window, pictures and recorded sound.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <atomic>
#include <optional>
#include <thread>
#include <string>
#include <vector>

namespace lumiroka::e2e {

using namespace std::chrono_literals;

constexpr double kTicksPerSecond = 18.2064819;
// SDL's disk audio driver records at this rate.
constexpr double kSampleRate = 48000;

// How long a test waits for the window to show what it expects (a picture,
// a title, a size, a file). The waits end as soon as it shows; this bound
// only has to outlast a busy machine running a sanitizer build.
constexpr std::chrono::milliseconds kShowTimeout = 15s;

// The value of an environment variable, or empty.
std::string Env(const char* name);

// The programs under test: the build's own unless LUMIROKA_DESKTOP or
// LUMIROKA_RENDER name others.
std::string Desktop();
std::string Render();

// The full path of a program found in PATH, or empty.
std::string FindProgram(const std::string& name);

// Environment changes for a child: "NAME=VALUE" sets, "NAME" alone removes.
using EnvChanges = std::vector<std::string>;

// Starts `argv` with the environment changed as given; its stderr goes to
// `stderrPath` (if not empty), stdout and stdin to /dev/null.
pid_t Spawn(const std::vector<std::string>& argv, const EnvChanges& env, const std::string& stderrPath = {},
            int keepFd = -1);

// The exit code of `pid` once it has ended, or nothing when it is still
// running after `timeout` (it is then killed). A death by signal gives 128 + signal.
std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds timeout);
bool StillRunning(pid_t pid);

// Runs a helper program to its end (killed after 20 s) and gives its exit code.
int RunToEnd(const std::vector<std::string>& argv, const EnvChanges& env = {});

std::string ReadFile(const std::string& path);

// A private X server with the given screens ("1400x1100x24", ...).
class XServer {
public:
    static std::unique_ptr<XServer> Start(const std::vector<std::string>& screens);
    ~XServer();
    // DISPLAY for screen `screen`.
    std::string display(int screen = 0) const;

private:
    pid_t pid_ = -1;
    int number_ = -1;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

std::optional<Image> ReadPng(const std::string& path);

// A connection to one screen of an X server, to find and look at windows.
class XScreen {
public:
    explicit XScreen(const std::string& display);
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;
    bool ok() const { return display_ != nullptr; }

    // The mapped window of process `pid` (by _NET_WM_PID), waiting for it up
    // to `timeout`; 0 if none appeared.
    unsigned long WaitForWindowOf(pid_t pid, std::chrono::milliseconds timeout);
    std::string TitleOf(unsigned long window);
    // The window's size, or nothing when it is gone.
    std::optional<std::pair<int, int>> SizeOf(unsigned long window);
    // Waits until the window has the given size.
    bool WaitForSize(unsigned long window, int width, int height, std::chrono::milliseconds timeout);
    std::optional<Image> Capture(unsigned long window);
    // Asks the window politely to close, as a window manager's close button does.
    void SendClose(unsigned long window);

private:
    void* display_ = nullptr;  // Display*
};

// How a captured window compares with a 640 x 480 picture shown at `scale`
// with its top-left corner at (left, top); everything around it must be black.
struct Comparison {
    long mismatches = 0;
    std::string firstMismatch;  // "window (x, y) is #rrggbb, expected #rrggbb (canvas x', y')"
};
Comparison CompareShown(const Image& window, const Image& canvas, int scale, int left, int top);

// How a captured window compares with a 640 x 480 picture fitted sharp into
// the rectangle at (left, top) of `width` x `height`: every window pixel
// there must be the area-weighted mix of the canvas pixels it covers (one,
// or two or four at a seam), each channel within `tolerance`; everything
// around it black. `box` holds the mismatches found.
struct SharpComparison {
    long mismatches = 0;
    std::string firstMismatch;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // where they are
};
SharpComparison CompareSharp(const Image& window, const Image& canvas, int left, int top, int width, int height,
                             int tolerance = 2);

// --- recorded sound ---------------------------------------------------------

struct ExpectedTone {
    int hz = 0;
    double ticks = 0;
};

// Reads signed 16-bit mono samples.
std::vector<std::int16_t> ReadSamples(const std::string& path);

// A named pipe at `path` and a thread that keeps everything written into it,
// however often a writer opens and closes it. SDL's disk audio driver
// truncates its file each time the program opens the audio device, which
// closes in silence; through the pipe every opening's samples stay, in order.
class PipeRecording {
public:
    explicit PipeRecording(std::string path);
    ~PipeRecording();
    PipeRecording(const PipeRecording&) = delete;
    PipeRecording& operator=(const PipeRecording&) = delete;
    bool ok() const { return fd_ >= 0; }
    // Stops recording and gives the samples written so far.
    std::vector<std::int16_t> Samples();
    // When sample `index` came through the pipe (after Samples()). The disk
    // driver writes as fast as the sound would play, so this is about when
    // it sounded, also across the gaps where the device was closed.
    std::chrono::steady_clock::time_point ArrivalOf(std::size_t index) const;

private:
    std::string path_;
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::string bytes_;
    // The size of bytes_ after each read, and when that read returned.
    std::vector<std::pair<std::size_t, std::chrono::steady_clock::time_point>> reads_;
    std::thread reader_;
};

// The stretches of sound in a recording: [first, last] sample indices, split
// where at least `silence` samples in a row are zero.
std::vector<std::pair<std::size_t, std::size_t>> SoundStretches(const std::vector<std::int16_t>& s,
                                                                std::size_t silence);

// The power of frequency `hz` in samples [from, to) (Goertzel filter).
double GoertzelPower(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to, double hz,
                     double sampleRate);

// The lengths (in samples) of the consecutive tones of one stretch of sound,
// found from the lengths of the square wave's half periods: each half
// period is counted for the expected tone whose half period is nearest.
std::vector<double> ToneLengths(const std::vector<std::int16_t>& s, std::size_t first, std::size_t last,
                                const std::vector<ExpectedTone>& tune, double sampleRate);

}  // namespace lumiroka::e2e
