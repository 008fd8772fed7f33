#include "desktop/sdl_backend.h"

#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#if LUMIROKA_DESKTOP_X11
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "desktop/compose_cache.h"
#include "desktop/key_map.h"
#include "platform/platform.h"

namespace lumiroka::desktop {

namespace {

using namespace std::chrono_literals;

// Room left for the window's title bar and frame when the scale is chosen.
constexpr int kDecorationAllowancePx = 48;
constexpr std::size_t kMaxArrivedKeys = 256;
constexpr int kAudioBufferSamples = 1024;
// The longest sleep of a key-poll loop between two looks at the keyboard. A
// key or a window event ends the sleep at once, so only the CPU a waiting
// program costs depends on it: 10 ms measured about twice the 20 ms figure.
constexpr int kIdleSleepMaxMs = 20;
// How long the audio device stays open after the last tone has played out.
constexpr auto kSilenceBeforeClose = 1s;

// Libraries probed while SDL looks for a display, a GPU and a sound device
// print their own complaints (ALSA, libwayland, Mesa); the program says what
// matters in one line instead, so their stderr is muted meanwhile.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// True when the renderer draws through OpenGL on a software rasteriser (as
// under Xvfb): drawing into the window's own pixels is several times faster
// there.
bool drawsWithSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (std::strstr(name, soft)) return true;
    return false;
}

int largestScaleThatFits() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    const int byWidth = usable.w / kScreenWidth;
    const int byHeight = (usable.h - kDecorationAllowancePx) / kScreenHeight;
    return std::max(1, std::min(byWidth, byHeight));
}

#if LUMIROKA_DESKTOP_X11
Display* x11DisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}
#endif

// False where no GPU can draw for the window: an X server without direct
// rendering (Xvfb, a remote display) could only give a software OpenGL, and
// finding that out loads the whole GL stack (tens of milliseconds, tens of
// megabytes and a thread per core) for nothing.
bool gpuMayDraw(SDL_Window* window) {
#if LUMIROKA_DESKTOP_X11
    if (Display* d = x11DisplayOf(window)) {
        int opcode = 0, event = 0, error = 0;
        for (const char* direct : {"DRI3", "DRI2", "NV-GLX"})
            if (XQueryExtension(d, direct, &opcode, &event, &error)) return true;
        return false;
    }
#else
    (void)window;
#endif
    return true;
}

// The scale asked for, or the largest that fits when none was asked for or
// the one asked for is larger; `warning` then says so.
int chooseScale(int requested, const std::string& asGiven, std::string& warning) {
    const int fits = largestScaleThatFits();
    if (requested == 0) return fits;
    if (requested <= fits) return requested;
    warning = "lumiroka: scale " + (asGiven.empty() ? std::to_string(requested) : asGiven) +
              " does not fit the screen; using scale " + std::to_string(fits);
    return fits;
}

std::string sdlError() {
    const char* e = SDL_GetError();
    return e && *e ? e : "unknown reason";
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::open(const std::string& title, std::string& error, std::string& warning,
                                             const WindowOptions& options) {
#ifdef __linux__
    // Tick waits end on time to a few microseconds instead of the default 50.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    SDL_SetMainReady();
    // Without a display SDL would fall back to an invisible off-screen
    // driver; these two are the ones a person can see. An SDL_VIDEODRIVER set
    // by the user still wins over this hint.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    // The window's own pixels go straight to the display server, not
    // through a renderer of SDL's.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Lumiroka");
#if LUMIROKA_DESKTOP_X11
    offerComposeCache();
#endif
    bool videoUp = false;
    {
        QuietStderr quiet;
        videoUp = SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    if (!videoUp) {
        error = "lumiroka: no display found (" + sdlError() +
                "); start it on an X11 or Wayland desktop, or make pictures without a display with lumiroka-render";
        SDL_Quit();
        return nullptr;
    }
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    if (!backend->openWindow(title, options, error, warning)) return nullptr;
    // Opening a sound device can take longer than everything before: the
    // first picture comes first. No tone can be lost meanwhile, since the
    // tone queue keeps the program's time and the device starts with the
    // first tone queued.
    backend->soundPending_ = !options.mute;
    backend->clock_.start(Clock::now());
    return backend;
}

bool SdlBackend::openWindow(const std::string& title, const WindowOptions& options, std::string& error,
                            std::string& warning) {
    programTitle_ = shownTitle_ = title;
    scale_ = chooseScale(options.scale, options.scaleAsGiven, warning);
    auto makeWindow = [&] {
        return SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale_,
                                kScreenHeight * scale_, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    };
    {
        QuietStderr quiet;
        window_ = makeWindow();
        if (window_ && std::getenv("SDL_RENDER_DRIVER")) {
            // The user's choice of renderer.
            if (SDL_Renderer* r = SDL_CreateRenderer(window_, -1, 0)) presenter_ = makeRendererPresenter(window_, r);
        } else if (window_) {
            // A GPU where there is one; no vsync, which would make every
            // wait point cost a display frame.
            SDL_Renderer* r = gpuMayDraw(window_) ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
            if (r) {
                if (!drawsWithSoftwareGl(r)) {
                    presenter_ = makeRendererPresenter(window_, r);
                } else {
                    // The window gave itself to OpenGL: a fresh one for the CPU path.
                    SDL_DestroyRenderer(r);
                    SDL_DestroyWindow(window_);
                    window_ = makeWindow();
                }
            }
            if (!presenter_ && window_) presenter_ = makeSurfacePresenter(window_);
            if (!presenter_ && window_)
                if (SDL_Renderer* r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE))
                    presenter_ = makeRendererPresenter(window_, r);
        }
    }
    if (!window_ || !presenter_) {
        error = "lumiroka: cannot open the window (" + sdlError() + ")";
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEWHEEL, SDL_FINGERMOTION, SDL_FINGERDOWN, SDL_FINGERUP})
        SDL_EventState(type, SDL_IGNORE);
#if LUMIROKA_DESKTOP_X11
    if (Display* d = x11DisplayOf(window_)) {
        eventDisplay_ = d;
        eventFd_ = ConnectionNumber(d);
    }
#endif
    SDL_ShowWindow(window_);
    SDL_StartTextInput();
    if (options.fullScreen) toggleFullScreen();
    return true;
}

void SdlBackend::startSound() {
    if (!soundPending_) return;
    soundPending_ = false;
    {
        QuietStderr quiet;
        soundAvailable_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && openAudioDevice();
    }
    if (!soundAvailable_)
        std::fprintf(stderr, "lumiroka: no sound device (%s); the program runs without sound\n", sdlError().c_str());
}

bool SdlBackend::openAudioDevice() {
    // A closing still under way ends first.
    if (audioCloser_.joinable()) audioCloser_.join();
    SDL_AudioSpec want{};
    want.freq = SquareWaveSynth::kSampleRateHz;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kAudioBufferSamples;
    want.callback = &SdlBackend::audioCallback;
    want.userdata = this;
    // SDL converts to whatever the device wants; the callback always gets
    // this format.
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (audio_ == 0) return false;
    silentSince_ = {};
    SDL_PauseAudioDevice(audio_, 0);
    return true;
}

void SdlBackend::closeAudioWhenSilent(Clock::time_point now) {
    if (audio_ == 0) return;
    {
        std::lock_guard lock(synthMutex_);
        if (!synth_.idle()) {
            silentSince_ = {};
            return;
        }
    }
    if (silentSince_ == Clock::time_point{}) {
        silentSince_ = now;
    } else if (now - silentSince_ >= kSilenceBeforeClose) {
        if (audioCloser_.joinable()) audioCloser_.join();
        audioCloser_ = std::thread([device = audio_] { SDL_CloseAudioDevice(device); });
        audio_ = 0;
    }
}

SdlBackend::~SdlBackend() {
    if (audioCloser_.joinable()) audioCloser_.join();
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
    presenter_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlBackend::audioCallback(void* self, Uint8* stream, int bytes) {
    auto* b = static_cast<SdlBackend*>(self);
    std::lock_guard lock(b->synthMutex_);
    b->synth_.render(reinterpret_cast<std::int16_t*>(stream), bytes / 2);
}

// --- time -----------------------------------------------------------------

double SdlBackend::nowTicks() { return clock_.ticksAt(Clock::now()); }

SdlBackend::Clock::time_point SdlBackend::timeOfTick(double tick) const { return clock_.timeOfTick(tick); }

void SdlBackend::waitUntil(double untilTick) {
    idleStreak_ = 0;
    for (;;) {
        drainEvents(true);
        throwIfClosed();
        serveCaptureRequests();
        if (keyForProgram()) return;
        const auto now = Clock::now();
        // A pause with nothing left to play closes the device too.
        closeAudioWhenSilent(now);
        if (clock_.paused()) {
            // Only a single step moves a stopped clock.
            if (clock_.ticksAt(now) >= untilTick) return;
            waitWhilePaused();
            continue;
        }
        // Computed anew in every pass: a pause moves it.
        const auto deadline = timeOfTick(untilTick);
        if (now >= deadline) return;
        waitForEvents(deadline);
    }
}

void SdlBackend::waitForEvents(Clock::time_point until) {
    const auto now = Clock::now();
    if (until <= now) return;
    if (eventFd_ >= 0) {
#if LUMIROKA_DESKTOP_X11
        // The pump before has handled everything the server had sent, but
        // its last requests may have read an event that came meanwhile into
        // the connection's queues, where the socket no longer shows it.
        // Nothing else reads the connection, so after this look (which
        // also sends what is still buffered) the socket tells.
        if (XPending(static_cast<Display*>(eventDisplay_)) > 0) return;
#endif
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now).count();
        const timespec timeout{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
        pollfd connection{eventFd_, POLLIN, 0};
        ppoll(&connection, 1, &timeout, nullptr);
        return;
    }
    if (until - now > 2ms) {
        // SDL waits in whole milliseconds and may wake up to one early: the
        // last millisecond is slept on the steady clock.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(until - now - 1ms).count();
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(ms)) == 1) handle(event);
    } else {
        std::this_thread::sleep_until(until);
    }
}

void SdlBackend::idlePoll() {
    if (clock_.paused()) {
        drainEvents(true);
        throwIfClosed();
        serveCaptureRequests();
        closeAudioWhenSilent(Clock::now());
        // After a step the program's poll loop looks at its clock once more.
        if (stepsSeen_ != steps_) {
            stepsSeen_ = steps_;
            return;
        }
        if (clock_.paused()) waitWhilePaused();
        throwIfClosed();
        return;
    }
    const auto now = Clock::now();
    // Polls that follow each other within 2 ms are a poll loop: it sleeps
    // 1 ms, then 2, ... up to kIdleSleepMaxMs per poll while nothing happens.
    idleStreak_ = now - lastIdleEnd_ < 2ms ? std::min(idleStreak_ + 1, kIdleSleepMaxMs) : 0;
    drainEvents(true);
    if (idleStreak_ > 0 && keys_.empty()) {
        waitForEvents(now + std::chrono::milliseconds(idleStreak_));
        drainEvents(true);
    }
    closeAudioWhenSilent(now);
    throwIfClosed();
    serveCaptureRequests();
    if (!keys_.empty()) idleStreak_ = 0;
    lastIdleEnd_ = Clock::now();
}

// --- events -----------------------------------------------------------------

int SdlBackend::pumpEvents() {
    // Asking the display server every few drawing operations would cost more
    // than the drawing, and so would reading the clock each time. Keys reach
    // this backend only within its own calls, and the program takes them
    // right after, so it is asked again only after kOperationsPerClockLook
    // operations (a microsecond or two of drawing) and pumps at most once a
    // millisecond.
    if (Clock::now() >= nextPump_) drainEvents(true);
    return kOperationsPerClockLook;
}

void SdlBackend::drainEvents(bool pump) {
    if (pump) {
        SDL_PumpEvents();
        nextPump_ = Clock::now() + 1ms;
    }
    SDL_Event events[16];
    for (;;) {
        const int n = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (n <= 0) return;
        for (int i = 0; i < n; ++i) handle(events[i]);
    }
}

void SdlBackend::handle(const SDL_Event& event) {
    auto arrive = [this](KeyEvent key) {
        if (keys_.size() < kMaxArrivedKeys) keys_.push_back(key);
    };
    switch (event.type) {
    case SDL_QUIT:
        closed_ = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            presenter_->reshow();
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN: {
        const KeyDownAction action = mapKeyDown(event.key.keysym.sym, event.key.keysym.mod);
        const bool repeat = event.key.repeat != 0;
        switch (action.kind) {
        case KeyDownAction::Kind::Key: arrive(action.key); break;
        case KeyDownAction::Kind::ToggleFullScreen: if (!repeat) toggleFullScreen(); break;
        case KeyDownAction::Kind::SavePicture: if (!repeat) savePictureAsked_ = true; break;
        case KeyDownAction::Kind::ToggleRecording: if (!repeat) toggleRecordingAsked_ = true; break;
        case KeyDownAction::Kind::TogglePause: if (!repeat) togglePause(); break;
        // Holding the keys steps on tick by tick.
        case KeyDownAction::Kind::Step: step(); break;
        case KeyDownAction::Kind::Ignore: break;
        }
        break;
    }
    case SDL_TEXTINPUT:
        for (const KeyEvent& key : mapTextInput(event.text.text)) arrive(key);
        break;
    default:
        break;
    }
}

std::optional<KeyEvent> SdlBackend::nextKey() {
    if (!keyForProgram()) return std::nullopt;
    const KeyEvent key = keys_.front();
    keys_.pop_front();
    return key;
}

void SdlBackend::toggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    presenter_->reshow();
}

// --- presentation -------------------------------------------------------------

void SdlBackend::present(const FrameView& frame) {
    presenter_->show(frame);
    shown_ = frame;
    startSound();
    if (capture_.recording()) {
        const double now = nowTicks();
        if (std::string message = capture_.stopIfFull(now); !message.empty()) showMessage(std::move(message));
        capture_.presented(frame, now);
    }
}

// --- sound ------------------------------------------------------------------

void SdlBackend::queueTone(int hz, double /*startTick*/, double ticks) {
    // The program starts each tone when the one before ends (or at once when
    // none plays), so the synthesizer simply plays them back to back.
    startSound();
    if (!soundAvailable_) return;
    const auto thirtySeconds = static_cast<std::int64_t>(std::llround(ticks * 32.0));
    {
        std::lock_guard lock(synthMutex_);
        synth_.append(hz, thirtySeconds);
    }
    // The device closed in the silence before: it starts with this tone.
    // The program's timing never waits for it.
    if (audio_ != 0) return;
    bool opened = false;
    {
        QuietStderr quiet;
        opened = openAudioDevice();
    }
    if (!opened) {
        soundAvailable_ = false;
        std::fprintf(stderr, "lumiroka: the sound device cannot be opened again (%s); the program goes on without sound\n",
                     sdlError().c_str());
    }
}

void SdlBackend::finish() {
    if (capture_.recording()) {
        // The window is about to go: the message goes to stderr.
        const std::string message = capture_.stop(nowTicks());
        if (message.rfind("gespeichert: ", 0) != 0) std::fprintf(stderr, "lumiroka: %s\n", message.c_str());
    }
    if (audio_ == 0 || closed_) return;
    // The program has waited for its tones on the steady clock; the device
    // may lag behind that a little. A closed window stops the wait.
    const auto giveUp = Clock::now() + 2s;
    for (;;) {
        {
            std::lock_guard lock(synthMutex_);
            if (synth_.idle()) break;
        }
        drainEvents(true);
        if (closed_ || Clock::now() > giveUp) return;
        std::this_thread::sleep_for(2ms);
    }
    // What the synthesizer rendered last is still in the device's buffers.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kAudioBufferSamples * 1000 / SquareWaveSynth::kSampleRateHz + 20));
}

}  // namespace lumiroka::desktop
