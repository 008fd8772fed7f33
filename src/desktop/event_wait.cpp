#include "desktop/event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>
#if LUMIROKA_DESKTOP_X11
#include <X11/Xlib.h>
#endif

#include <thread>

namespace lumiroka::desktop {

using namespace std::chrono_literals;

void EventWait::attach(SDL_Window* window) {
#if LUMIROKA_DESKTOP_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        display_ = info.info.x11.display;
        fd_ = ConnectionNumber(info.info.x11.display);
    }
#else
    (void)window;
#endif
}

void EventWait::pump() {
    SDL_PumpEvents();
    nextPump_ = Clock::now() + 1ms;
}

bool EventWait::waitUntil(Clock::time_point until, SDL_Event& taken) {
    const auto now = Clock::now();
    if (until <= now) return false;
    if (fd_ >= 0) {
#if LUMIROKA_DESKTOP_X11
        // The pump before has handled everything the server had sent, but
        // its last requests may have read an event that came meanwhile into
        // the connection's queues, where the socket no longer shows it.
        // Nothing else reads the connection, so after this look (which
        // also sends what is still buffered) the socket tells.
        if (XPending(static_cast<Display*>(display_)) > 0) return false;
#endif
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now).count();
        const timespec timeout{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
        pollfd connection{fd_, POLLIN, 0};
        ppoll(&connection, 1, &timeout, nullptr);
        return false;
    }
    if (until - now > 2ms) {
        // SDL waits in whole milliseconds and may wake up to one early: the
        // last millisecond is slept on the steady clock.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(until - now - 1ms).count();
        return SDL_WaitEventTimeout(&taken, static_cast<int>(ms)) == 1;
    }
    std::this_thread::sleep_until(until);
    return false;
}

}  // namespace lumiroka::desktop
