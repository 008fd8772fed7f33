// The window system's events and the waits between them: one pump of the
// display connection, then every gathered event handed over; sleeps end when
// the display server sends something or the deadline comes, one wake-up
// either way.
#pragma once

#include <SDL.h>

#include <chrono>

namespace lumiroka::desktop {

class EventWait {
public:
    using Clock = std::chrono::steady_clock;

    // Waits on the display connection of `window` where it is an X11 one,
    // else through SDL.
    void attach(SDL_Window* window);

    // Takes every event SDL has gathered, handing each to `handle`; `pump`
    // first asks the system for new ones.
    template <class Handle>
    void drain(bool pump, Handle&& handle) {
        if (pump) this->pump();
        SDL_Event events[16];
        for (;;) {
            const int n = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
            if (n <= 0) return;
            for (int i = 0; i < n; ++i) handle(events[i]);
        }
    }
    // Whether the last pump is a millisecond old: asking the display server
    // more often would cost more than the drawing between.
    bool pumpDue() const { return Clock::now() >= nextPump_; }

    // Sleeps until `until` or until the display server sends something,
    // whichever comes first. Call right after a pump. An event that SDL's own
    // wait took out of its queue goes to `handle`.
    template <class Handle>
    void waitUntil(Clock::time_point until, Handle&& handle) {
        SDL_Event event;
        if (waitUntil(until, event)) handle(event);
    }

private:
    void pump();
    bool waitUntil(Clock::time_point until, SDL_Event& taken);

    Clock::time_point nextPump_{};
    // The display connection (an X11 Display) and its socket on X11, else
    // nullptr and -1.
    void* display_ = nullptr;
    int fd_ = -1;
};

}  // namespace lumiroka::desktop
