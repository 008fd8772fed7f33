// The program's window: opened at the scale asked for (or the largest that
// fits the screen), its presenter chosen (a GPU renderer where there is one,
// else the window's own pixels), full screen on and off, and its title.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/presenter.h"
#include "desktop/window_options.h"
#include "platform/backend.h"

namespace lumiroka::desktop {

class ProgramWindow {
public:
    // Starts SDL's video and opens the window (hidden until the presenter is
    // chosen, then shown). Returns nothing and sets `error` to one line for
    // the user when there is no display; `warning` says in one line when the
    // scale asked for did not fit the screen.
    static std::unique_ptr<ProgramWindow> open(const std::string& title, const WindowOptions& options,
                                               std::string& error, std::string& warning);
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    // Shows a new canvas; true when the picture differs from the last.
    bool show(const FrameView& frame) { return presenter_->show(frame); }
    // Shows the last picture again (the window was uncovered or resized).
    void reshow() { presenter_->reshow(); }
    void toggleFullScreen();
    bool fullScreen() const;
    // Shift+F11: fit or whole pixels.
    void toggleScaleMode();
    // The status lines shown with the picture (status_badge.h).
    void setStatus(const std::vector<std::string>& lines);
    view::ViewRect pictureRect() const { return presenter_->pictureRect(); }
    void setTitle(const std::string& title);
    // The whole number of window pixels per canvas pixel the window holds
    // now: the scale of a saved picture.
    int wholeScale() const;

    SDL_Window* sdlWindow() const { return window_; }
    int scale() const { return scale_; }
    const char* presenterName() const { return presenter_->name(); }

private:
    ProgramWindow() = default;
    bool openWindow(const std::string& title, const WindowOptions& options, std::string& error,
                    std::string& warning);

    SDL_Window* window_ = nullptr;
    std::unique_ptr<Presenter> presenter_;
    int scale_ = 1;
    std::string shownTitle_;
};

}  // namespace lumiroka::desktop
