/*
 * Starts child processes with a changed environment, runs a private Xvfb, finds and captures a
 * program's window over Xlib, and checks pictures and recorded sound. Programs go through Spawn
 * and WaitExit, which between them own the fork and the reaping of the child. A window is looked
 * up by process id, and the handle that comes back is then passed to the title, size, capture and
 * close calls. Captures and PNG files both become an Image of 0xRRGGBB values, which the two
 * compare functions walk pixel by pixel. Sound arrives as 16-bit samples from a file or a pipe, is
 * cut into stretches at silence and then measured for tones.
 */
#include "e2e/e2e_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace lumiroka::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// The header keeps the connection as void*, so it needs no Xlib header; this gives the type back.
Display* D(void* p) { return static_cast<Display*>(p); }

// Starts from this process's own variables and applies the changes in order, so a later one wins:
// "A=1" then "A=2" leaves only A=2, and a final "A" removes it.
std::vector<std::string> ChangedEnvironment(const EnvChanges& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
#ifdef LUMIROKA_LSAN_SUPPRESSIONS
    // A sanitizer build's programs check their leaks at exit, less what
    // system libraries keep (unless the caller chose LeakSanitizer's options).
    if (!std::getenv("LSAN_OPTIONS"))
        env.emplace_back("LSAN_OPTIONS=suppressions=" LUMIROKA_LSAN_SUPPRESSIONS ":print_suppressions=0");
#endif
    for (const std::string& change : changes) {
        const auto eq = change.find('=');
        // Without a '=' the find gives npos, and substr then takes the whole string as the name.
        const std::string name = change.substr(0, eq);
        // The '=' is part of the comparison, so that changing HOME leaves a variable such as
        // HOMEPAGE alone. Removing the old entry first keeps the name from standing twice in the
        // list.
        std::erase_if(env, [&](const std::string& v) { return v.compare(0, name.size() + 1, name + "=") == 0; });
        if (eq != std::string::npos) env.push_back(change);
    }
    return env;
}

}  // namespace

// Unset and set-but-empty look the same to the caller, so Desktop() and Render() use the build's
// path in both cases.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string Desktop() {
    const std::string v = Env("LUMIROKA_DESKTOP");
    return v.empty() ? LUMIROKA_DESKTOP_PATH : v;
}

std::string Render() {
    const std::string v = Env("LUMIROKA_RENDER");
    return v.empty() ? LUMIROKA_RENDER_PATH : v;
}

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// argv[0] has to be a path, since execve does not search PATH; FindProgram gives one. The call
// returns as soon as the child is forked, so a program that cannot be executed shows up only
// later, as exit code 127 from WaitExit.
pid_t Spawn(const std::vector<std::string>& argv, const EnvChanges& changes, const std::string& stderrPath,
            int keepFd) {
    // All strings and pointer arrays are built before the fork: allocating in the child could hang
    // on a lock that another thread held at that moment. The pointers refer into `argv` and `env`,
    // so neither may change once they are taken.
    std::vector<std::string> env = ChangedEnvironment(changes);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The child: only async-signal-safe calls from here on. It must not
    // outlive a test program that crashed or was stopped.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    if (!stderrPath.empty()) {
        const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, STDERR_FILENO);
    }
    // Drops what the child inherited, such as an X connection or a pipe end, which it would
    // otherwise hold open for its whole life. `keepFd` keeps its number, because that number may
    // already stand in the child's arguments; with -1 nothing is spared.
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd) close(fd);
    execve(args[0], args.data(), envp.data());
    // Reached only when execve failed. _exit skips the parent's exit handlers and does not flush
    // its copied stdio buffers a second time.
    _exit(127);
}

// Polls every 2 ms rather than blocking, so that the timeout can be kept. A child ended by SIGTERM
// (15) gives 143.
std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds timeout) {
    const auto giveUp = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // The pid is no child of this process, for example because it was reaped before.
        if (r < 0) return -1;
        if (Clock::now() > giveUp) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this wait is short; it collects the child so that no
            // zombie stays behind.
            waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(2ms);
    }
}

// Asking also reaps a child that has ended. After an answer of false its exit status is used up,
// and WaitExit on the same pid gives -1.
bool StillRunning(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

int RunToEnd(const std::vector<std::string>& argv, const EnvChanges& env) {
    const auto code = WaitExit(Spawn(argv, env), 20s);
    // -1 covers both a timeout and a failed wait.
    return code ? *code : -1;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// --- the X server ---------------------------------------------------------------

std::unique_ptr<XServer> XServer::Start(const std::vector<std::string>& screens) {
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) return nullptr;
    int fds[2];
    if (pipe(fds) != 0) return nullptr;
    // Xvfb picks a free display number and writes it to the pipe when it is ready.
    std::vector<std::string> argv{xvfb, "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-noreset"};
    for (std::size_t i = 0; i < screens.size(); ++i) {
        argv.insert(argv.end(), {"-screen", std::to_string(i), screens[i]});
    }
    // Made before the process starts, so that a return further down ends the server through the
    // destructor.
    auto server = std::unique_ptr<XServer>(new XServer());
    // The write end stays open in the child under the number given after -displayfd; the read end
    // is closed there.
    server->pid_ = Spawn(argv, {}, "/dev/null", fds[1]);
    // This process must give up its own write end. Otherwise the read below would never see the
    // end of the pipe if Xvfb died early, and would block for good.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // The pipe closed without a number: Xvfb did not come up.
    if (number.empty()) return nullptr;
    server->number_ = std::stoi(number);
    return server;
}

XServer::~XServer() {
    // The check matters: kill with pid -1 would signal every process this user may signal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        if (!WaitExit(pid_, 5s)) kill(pid_, SIGKILL);
    }
}

// Server 99 and screen 1 give ":99.1".
std::string XServer::display(int screen) const {
    return ":" + std::to_string(number_) + "." + std::to_string(screen);
}

// --- pictures ---------------------------------------------------------------

std::optional<Image> ReadPng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
    // Set between the two read calls: libpng then converts whatever the file holds to 8-bit RGB,
    // and the buffer size below is worked out from this format.
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) return std::nullopt;
    Image image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height);
    // Bytes 12, 34, 56 (hex) become 0x123456, the same layout Capture() produces.
    for (std::size_t i = 0; i < image.rgb.size(); ++i)
        image.rgb[i] = std::uint32_t{bytes[3 * i]} << 16 | std::uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
    return image;
}

// Walks the window rather than the canvas, so that stray pixels in the border count too. Canvas
// parts beyond the window's edge are not compared. `scale` must be at least 1.
Comparison CompareShown(const Image& window, const Image& canvas, int scale, int left, int top) {
    Comparison c;
    char text[160];
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            const int cx = (x - left) / scale, cy = (y - top) / scale;
            // The test on x and y themselves is needed because integer division rounds towards
            // zero: with left 10 and scale 2, x = 9 also gives cx = 0.
            const bool inside = x >= left && y >= top && cx < canvas.width && cy < canvas.height;
            const std::uint32_t expected = inside ? canvas.at(cx, cy) : 0;
            if (window.at(x, y) == expected) continue;
            if (c.mismatches++ == 0) {
                std::snprintf(text, sizeof text, "window (%d, %d) is #%06x, expected #%06x (%s %d, %d)", x, y,
                              window.at(x, y), expected, inside ? "canvas" : "outside the canvas", cx, cy);
                c.firstMismatch = text;
            }
        }
    }
    return c;
}

SharpComparison CompareSharp(const Image& window, const Image& canvas, int left, int top, int width, int height,
                             int tolerance) {
    SharpComparison c;
    // Window pixel d of an axis covers canvas [d * n / size, (d + 1) * n / size).
    struct Cover {
        // The first canvas pixel covered, and the share of each one from there on; the shares add
        // up to 1.
        int first = 0;
        std::vector<double> weights;
    };
    // For 640 canvas pixels on 960, window pixel 0 covers [0, 0.67) and is canvas pixel 0 alone;
    // pixel 1 covers [0.67, 1.33), half of canvas pixel 0 and half of 1; pixel 2 is canvas pixel 1
    // alone.
    auto covers = [](int canvasSize, int size) {
        std::vector<Cover> out(static_cast<std::size_t>(size));
        for (int d = 0; d < size; ++d) {
            // Multiplying before dividing makes the last `to` come out as exactly canvasSize, so
            // no index runs past the canvas.
            const double from = static_cast<double>(d) * canvasSize / size, to = (d + 1.0) * canvasSize / size;
            Cover& k = out[static_cast<std::size_t>(d)];
            k.first = static_cast<int>(std::floor(from));
            for (int i = k.first; i < to; ++i)
                k.weights.push_back((std::min<double>(to, i + 1) - std::max<double>(from, i)) / (to - from));
        }
        return out;
    };
    const auto xs = covers(canvas.width, width), ys = covers(canvas.height, height);
    char text[200];
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            const bool inside = x >= left && y >= top && x < left + width && y < top + height;
            std::uint32_t expected = 0;
            if (inside) {
                const Cover& cx = xs[static_cast<std::size_t>(x - left)];
                const Cover& cy = ys[static_cast<std::size_t>(y - top)];
                double sum[3] = {0, 0, 0};
                for (std::size_t j = 0; j < cy.weights.size(); ++j)
                    for (std::size_t i = 0; i < cx.weights.size(); ++i) {
                        const std::uint32_t p = canvas.at(cx.first + static_cast<int>(i), cy.first + static_cast<int>(j));
                        const double w = cx.weights[i] * cy.weights[j];
                        for (int b = 0; b < 3; ++b) sum[b] += w * ((p >> (16 - 8 * b)) & 0xFF);
                    }
                // As the weights add up to 1, a channel rounds to 255 at most and cannot spill
                // into its neighbour.
                for (int b = 0; b < 3; ++b) expected |= static_cast<std::uint32_t>(std::lround(sum[b])) << (16 - 8 * b);
            }
            const std::uint32_t got = window.at(x, y);
            bool close = true;
            for (int b = 0; b < 3; ++b)
                close = close && std::abs(static_cast<int>((got >> (8 * b)) & 0xFF) -
                                          static_cast<int>((expected >> (8 * b)) & 0xFF)) <= tolerance;
            if (close) continue;
            if (c.mismatches++ == 0) {
                std::snprintf(text, sizeof text, "window (%d, %d) is #%06x, expected #%06x", x, y, got, expected);
                c.firstMismatch = text;
            }
            // The box starts inverted (x0 huge, x1 = -1) and stays so when nothing differs.
            c.x0 = std::min(c.x0, x);
            c.y0 = std::min(c.y0, y);
            c.x1 = std::max(c.x1, x);
            c.y1 = std::max(c.y1, y);
        }
    return c;
}

// --- the program's window ------------------------------------------------------

XScreen::XScreen(const std::string& display) {
    // Windows may vanish while the tree is walked or the program ends; Xlib's
    // default would end the test program on such an error.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // Null when the server cannot be reached, which ok() reports. The error handler set above
    // holds for the whole process, not just this connection.
    display_ = XOpenDisplay(display.c_str());
}

XScreen::~XScreen() {
    if (display_) XCloseDisplay(D(display_));
}

namespace {

std::optional<unsigned long> CardinalProperty(Display* d, Window w, Atom property) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // Asks for a single 32-bit item. A missing property still counts as Success but leaves `data`
    // null, hence the second test.
    if (XGetWindowProperty(d, w, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) !=
            Success ||
        !data) {
        return std::nullopt;
    }
    std::optional<unsigned long> value;
    // Xlib hands out format 32 items as C longs, even where a long has 64 bits, so the value must
    // not be read as a 32-bit integer.
    if (count == 1 && format == 32) value = *reinterpret_cast<unsigned long*>(data);
    XFree(data);
    return value;
}

// Searches depth first below `parent` and stops at the first match; 0 means none.
Window FindMappedWindowOf(Display* d, Window parent, Atom pidAtom, pid_t pid) {
    Window root, parentOut, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, parent, &root, &parentOut, &children, &n)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; ++i) {
        const auto owner = CardinalProperty(d, children[i], pidAtom);
        XWindowAttributes a;
        // IsViewable also requires all the parents to be mapped, so a window inside a frame that
        // is not yet shown does not count.
        if (owner && *owner == static_cast<unsigned long>(pid) && XGetWindowAttributes(d, children[i], &a) &&
            a.map_state == IsViewable) {
            found = children[i];
        } else {
            // A window manager puts the program's window into a frame of its own.
            found = FindMappedWindowOf(d, children[i], pidAtom, pid);
        }
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

unsigned long XScreen::WaitForWindowOf(pid_t pid, std::chrono::milliseconds timeout) {
    Display* d = D(display_);
    // False creates the atom if it does not exist yet, so the lookup works before any program has
    // set the property.
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    const auto giveUp = Clock::now() + timeout;
    while (Clock::now() < giveUp) {
        if (const Window w = FindMappedWindowOf(d, DefaultRootWindow(d), pidAtom, pid)) return w;
        std::this_thread::sleep_for(20ms);
    }
    return 0;
}

std::string XScreen::TitleOf(unsigned long window) {
    Display* d = D(display_);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    std::string title;
    // The length counts 32-bit units, so up to 4096 bytes are fetched, while `count` comes back in
    // bytes for this 8-bit type. A window that is gone or has no such title gives an empty string.
    if (XGetWindowProperty(d, window, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

std::optional<std::pair<int, int>> XScreen::SizeOf(unsigned long window) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(D(display_), window, &a)) return std::nullopt;
    return std::pair{a.width, a.height};
}

bool XScreen::WaitForSize(unsigned long window, int width, int height, std::chrono::milliseconds timeout) {
    const auto giveUp = Clock::now() + timeout;
    while (Clock::now() < giveUp) {
        // An empty size never equals a pair, so a window that has vanished is waited for until the
        // timeout.
        if (SizeOf(window) == std::pair{width, height}) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

std::optional<Image> XScreen::Capture(unsigned long window) {
    Display* d = D(display_);
    const auto size = SizeOf(window);
    if (!size) return std::nullopt;
    // Fails when the window is not viewable or reaches beyond the screen, or has shrunk since its
    // size was read; the caller then gets nothing.
    XImage* x = XGetImage(d, window, 0, 0, size->first, size->second, AllPlanes, ZPixmap);
    if (!x) return std::nullopt;
    Image image{size->first, size->second, {}};
    image.rgb.reserve(static_cast<std::size_t>(image.width) * image.height);
    // Shifts the channel down to bit 0 according to the server's mask: mask 0xFF00 and pixel
    // 0x123456 give shift 8 and 0x34. The test for a zero mask keeps the loop from running
    // forever.
    auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<std::uint32_t>((pixel >> shift) & mask);
    };
    for (int y = 0; y < image.height; ++y)
        for (int xx = 0; xx < image.width; ++xx) {
            const unsigned long p = XGetPixel(x, xx, y);
            image.rgb.push_back(channel(p, x->red_mask) << 16 | channel(p, x->green_mask) << 8 |
                                channel(p, x->blue_mask));
        }
    XDestroyImage(x);
    return image;
}

void XScreen::SendClose(unsigned long window) {
    Display* d = D(display_);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window, which is the
    // program itself.
    XSendEvent(d, window, False, NoEventMask, &e);
    // Xlib buffers requests, and no reply is awaited here; without the flush the message could
    // stay unsent.
    XFlush(d);
}

// --- recorded sound -------------------------------------------------------------

std::vector<std::int16_t> ReadSamples(const std::string& path) {
    const std::string bytes = ReadFile(path);
    // Half a sample at the end is dropped: 5 bytes give 2 samples.
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

PipeRecording::PipeRecording(std::string path) : path_(std::move(path)) {
    // Also fails when the path already exists; fd_ then stays -1, no thread starts and ok() is
    // false.
    if (mkfifo(path_.c_str(), 0600) != 0) return;
    // Opened without waiting for a writer; a read then finds nothing until one comes.
    fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    // The thread fills bytes_ and reads_ without a lock, so other code may touch them only after
    // joining it, as Samples() does.
    reader_ = std::thread([this] {
        char buf[65536];
        for (;;) {
            const ssize_t n = read(fd_, buf, sizeof buf);
            if (n > 0) {
                bytes_.append(buf, static_cast<std::size_t>(n));
                // Stores the running total, not the size of this read, so ArrivalOf() can search
                // the list as sorted.
                reads_.emplace_back(bytes_.size(), Clock::now());
                continue;
            }
            // Nothing written now, or no writer at the moment: what is
            // still in the pipe is read before stopping.
            if (stop_) return;
            std::this_thread::sleep_for(2ms);
        }
    });
}

PipeRecording::~PipeRecording() {
    // Ends the thread before its descriptor is closed; destroying a thread that is still joinable
    // would also end the test program.
    Samples();
    if (fd_ >= 0) close(fd_);
    unlink(path_.c_str());
}

std::vector<std::int16_t> PipeRecording::Samples() {
    // Must be set before the join, or the reader would never return. A second call finds nothing
    // to join and gives the same samples.
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    std::vector<std::int16_t> s(bytes_.size() / 2);
    std::memcpy(s.data(), bytes_.data(), s.size() * 2);
    return s;
}

// Looks for the first read whose total goes beyond the sample's first byte. With totals of 100 and
// 300 bytes, sample 50 starts at byte 100 and so came with the second read. A sample that never
// arrived gives the latest possible time.
Clock::time_point PipeRecording::ArrivalOf(std::size_t index) const {
    const auto read = std::upper_bound(reads_.begin(), reads_.end(), 2 * index,
                                       [](std::size_t byte, const auto& r) { return byte < r.first; });
    return read == reads_.end() ? Clock::time_point::max() : read->second;
}

// With `silence` 3, the samples 0 5 0 0 7 0 0 0 4 give [1, 4] and [8, 8]: two zeros are bridged,
// three split. `silence` must be at least 1, or the inner loop would not advance.
std::vector<std::pair<std::size_t, std::size_t>> SoundStretches(const std::vector<std::int16_t>& s,
                                                                std::size_t silence) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == 0) ++i;
        if (i == s.size()) break;
        const std::size_t first = i;
        std::size_t last = i, zeros = 0;
        for (; i < s.size() && zeros < silence; ++i) {
            if (s[i] == 0) {
                ++zeros;
            } else {
                zeros = 0;
                last = i;
            }
        }
        out.emplace_back(first, last);
    }
    return out;
}

// Keeps just the last two filter states, so one pass is enough for one frequency. The result is
// not divided by the length and grows with it, so compare powers over ranges of equal size; `to`
// may be at most s.size().
double GoertzelPower(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to, double hz,
                     double sampleRate) {
    const double coeff = 2 * std::cos(2 * M_PI * hz / sampleRate);
    double q1 = 0, q2 = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double q0 = coeff * q1 - q2 + s[i];
        q2 = q1;
        q1 = q0;
    }
    return q1 * q1 + q2 * q2 - coeff * q1 * q2;
}

std::vector<double> ToneLengths(const std::vector<std::int16_t>& s, std::size_t first, std::size_t last,
                                const std::vector<ExpectedTone>& tune, double sampleRate) {
    std::vector<std::size_t> edges;
    for (std::size_t i = first + 1; i <= last; ++i)
        if ((s[i] > 0) != (s[i - 1] > 0) && s[i] != 0) edges.push_back(i);
    // At 48000 samples per second a 500 Hz tone has half periods of 48 samples, a 1000 Hz tone of
    // 24.
    auto halfPeriod = [&](std::size_t k) { return sampleRate / (2.0 * tune[k].hz); };
    std::vector<std::size_t> starts{first};
    std::size_t tone = 0;
    for (std::size_t e = 1; e + 1 < edges.size() && tone + 1 < tune.size(); ++e) {
        // Two half periods in a row nearer to the next tone's start it (the
        // half period at the join is a mixture of both).
        auto nearerNext = [&](std::size_t at) {
            // `tone` is captured by reference, so the comparison moves along the tune with each
            // join found. Two neighbours of equal pitch are never separated, as neither is
            // strictly nearer.
            const double len = static_cast<double>(edges[at] - edges[at - 1]);
            return std::abs(len - halfPeriod(tone + 1)) < std::abs(len - halfPeriod(tone));
        };
        if (nearerNext(e) && nearerNext(e + 1)) {
            // The new tone starts at the edge that opens the first of the two half periods. Going
            // from 500 to 1000 Hz with edges at 0, 48, 96, 120 and 144, it starts at 96.
            starts.push_back(edges[e - 1]);
            ++tone;
        }
    }
    // `last` is inclusive, so the end lies one beyond it and the lengths add up to the whole
    // stretch. A join that was not found leaves fewer lengths than the tune has tones.
    starts.push_back(last + 1);
    std::vector<double> lengths;
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) lengths.push_back(static_cast<double>(starts[k + 1] - starts[k]));
    return lengths;
}

}  // namespace lumiroka::e2e
