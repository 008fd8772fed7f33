// The program's window: opened at the scale asked for (or the largest that
// fits the screen), its presenter chosen (a GPU renderer where there is one,
// else the window's own pixels), full screen on and off, and its title.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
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
    view::ScaleMode scaleMode() const { return presenter_->mode(); }
    // The status lines shown with the picture (status_badge.h); with `mark`
    // set, what stays of them over the picture.
    void setStatus(const std::vector<std::string>& lines,
                   const std::optional<std::vector<std::string>>& mark = std::nullopt);
    // A blank screen of colour 0xRRGGBB instead of the picture, or the
    // picture again.
    void setBlank(std::optional<std::uint32_t> rgb) { presenter_->setBlank(rgb); }
    // Where no title bar shows the status (full screen).
    bool untitled() const { return fullScreen(); }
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
    // Full screen on an X server without a window manager, which would
    // leave a window at its size: the window itself covers the screen, and
    // goes back to `windowed_` after.
    bool bareFullScreen_ = false;
    SDL_Rect windowed_{};
};

}  // namespace lumiroka::desktop
