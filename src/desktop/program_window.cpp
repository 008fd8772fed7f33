#include "desktop/program_window.h"

#include <SDL_syswm.h>
#if LUMIROKA_DESKTOP_X11
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "desktop/compose_cache.h"
#include "desktop/quiet_stderr.h"
#include "desktop/text_locale.h"

namespace lumiroka::desktop {

namespace {

// Room left for the window's title bar and frame when the scale is chosen.
constexpr int kDecorationAllowancePx = 48;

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

// False where no GPU can draw for the window: an X server without direct
// rendering (Xvfb, a remote display) could only give a software OpenGL, and
// finding that out loads the whole GL stack (tens of milliseconds, tens of
// megabytes and a thread per core) for nothing.
bool gpuMayDraw(SDL_Window* window) {
#if LUMIROKA_DESKTOP_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        Display* d = info.info.x11.display;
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

// Whether a window manager looks after the window's X server (one that
// follows the freedesktop.org rules announces itself on the root window).
// Off X11 one is taken to run.
bool windowManagerRuns(SDL_Window* window) {
#if LUMIROKA_DESKTOP_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* d = info.info.x11.display;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type, &format,
                                          &count, &after, &data) == Success &&
                       data && count == 1;
    if (data) XFree(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

// The scale asked for, or the largest that fits when none was asked for or
// the one asked for is larger; `warning` then says so.
int chooseScale(int requested, const std::string& asGiven, std::string& warning) {
    const int fits = largestScaleThatFits();
    if (requested == 0) return fits;
    if (requested <= fits) return requested;
    warning = "lumiroka: scale " + (asGiven.empty() ? std::to_string(requested) : asGiven) +
              " does not fit the screen; using scale " +
              std::to_string(fits);
    return fits;
}

}  // namespace

std::unique_ptr<ProgramWindow> ProgramWindow::open(const std::string& title, const WindowOptions& options,
                                                   std::string& error, std::string& warning) {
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
    std::unique_ptr<ProgramWindow> w(new ProgramWindow());
    if (!w->openWindow(title, options, error, warning)) return nullptr;
    return w;
}

bool ProgramWindow::openWindow(const std::string& title, const WindowOptions& options, std::string& error,
                               std::string& warning) {
    shownTitle_ = title;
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
            if (SDL_Renderer* r = SDL_CreateRenderer(window_, -1, 0)) presenter_ = makeRendererPresenter(window_, r, options.scaleMode);
        } else if (window_) {
            // A GPU where there is one; no vsync, which would make every
            // wait point cost a display frame.
            SDL_Renderer* r = gpuMayDraw(window_) ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
            if (r) {
                if (!drawsWithSoftwareGl(r)) {
                    presenter_ = makeRendererPresenter(window_, r, options.scaleMode);
                } else {
                    // The window gave itself to OpenGL: a fresh one for the CPU path.
                    SDL_DestroyRenderer(r);
                    SDL_DestroyWindow(window_);
                    window_ = makeWindow();
                }
            }
            if (!presenter_ && window_) presenter_ = makeSurfacePresenter(window_, options.scaleMode);
            if (!presenter_ && window_)
                if (SDL_Renderer* r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE))
                    presenter_ = makeRendererPresenter(window_, r, options.scaleMode);
        }
    }
    if (!window_ || !presenter_) {
        error = "lumiroka: cannot open the window (" + sdlError() + ")";
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);
    // A moving mouse brings a shrunken status's words back; nothing else of
    // the pointer matters.
    for (Uint32 type : {SDL_MOUSEWHEEL, SDL_FINGERMOTION, SDL_FINGERDOWN, SDL_FINGERUP})
        SDL_EventState(type, SDL_IGNORE);
    SDL_ShowWindow(window_);
    SDL_StartTextInput();
    if (options.fullScreen) toggleFullScreen();
    return true;
}

ProgramWindow::~ProgramWindow() {
    presenter_.reset();
    if (window_) SDL_DestroyWindow(window_);
}

void ProgramWindow::toggleFullScreen() {
    if (bareFullScreen_) {
        bareFullScreen_ = false;
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    } else if (!fullScreen() && !windowManagerRuns(window_)) {
        // Nobody would give the window the screen's size: it takes it.
        SDL_Rect screen{};
        if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &screen) == 0) {
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
            bareFullScreen_ = true;
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, screen.x, screen.y);
            SDL_SetWindowSize(window_, screen.w, screen.h);
        }
    } else {
        SDL_SetWindowFullscreen(window_, fullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    presenter_->reshow();
}

bool ProgramWindow::fullScreen() const {
    return bareFullScreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void ProgramWindow::toggleScaleMode() {
    using view::ScaleMode;
    presenter_->setMode(presenter_->mode() == ScaleMode::Fit ? ScaleMode::WholePixels : ScaleMode::Fit);
}

void ProgramWindow::setStatus(const std::vector<std::string>& lines,
                              const std::optional<std::vector<std::string>>& mark) {
    // Without a title bar a badge over the picture is the only place left.
    presenter_->setStatus(lines, fullScreen(), mark);
}

void ProgramWindow::setTitle(const std::string& title) {
    if (title == shownTitle_) return;
    shownTitle_ = title;
    const TitleLocale utf8;
    SDL_SetWindowTitle(window_, shownTitle_.c_str());
}

int ProgramWindow::wholeScale() const {
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    return layoutFor(width, height).scale;
}

}  // namespace lumiroka::desktop
