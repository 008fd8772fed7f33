// Showing the canvas in the window, in one of the two ways of
// view/view_layout.h: filling the window as far as 4:3 allows, drawn sharp
// (view/sharp_scaler.h), or at the largest whole number of window pixels per
// canvas pixel; centred, with black around it. The window's status
// (status_badge.h) is drawn over the margin or the picture, never into the
// canvas.
//
// Both ways are drawn by the CPU (the sharp scaler, which gives plain blocks
// at a whole factor) into 32-bit window pixels, converting only
// the part of the canvas that changed: either straight into the window's own
// pixels (where drawing would be done by the CPU anyway: no GPU, or a
// software OpenGL as under Xvfb), or into a buffer of the window's size that
// a GPU renderer shows as a texture, sending only the changed rectangles.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/status_badge.h"
#include "platform/backend.h"
#include "platform/changed_box.h"
#include "view/sharp_scaler.h"
#include "view/shown_picture.h"
#include "view/view_layout.h"

namespace lumiroka::desktop {

// Where the canvas sits in a window of `width` x `height` pixels at the
// largest whole-number scale.
struct Layout {
    int scale = 1;
    int left_px = 0;
    int top_px = 0;
    friend bool operator==(const Layout&, const Layout&) = default;
};
Layout layoutFor(int width, int height);

// 32-bit window pixels: `pitch_px` pixels a row.
struct WindowPixels {
    std::uint32_t* pixels = nullptr;
    int width_px = 0;
    int height_px = 0;
    int pitch_px = 0;
};

class Presenter {
public:
    virtual ~Presenter() = default;
    // Shows a canvas that changed; true when the picture differs from the
    // one shown before.
    bool show(const FrameView& frame);
    // Shows the last canvas again (the window was uncovered or resized).
    void reshow();
    // Fit or whole pixels; the window is drawn anew.
    void setMode(view::ScaleMode mode);
    view::ScaleMode mode() const { return mode_; }
    // The status lines (UTF-8) to show, none for none; `badgeAllowed` lets
    // them over the picture where no margin has room.
    // With `mark` set the status over the picture shrinks to it
    // (placeStatusOrMark).
    void setStatus(const std::vector<std::string>& lines, bool badgeAllowed,
                   const std::optional<std::vector<std::string>>& mark = std::nullopt);
    // A blank screen of one colour instead of the picture and its status
    // (a lecture's black or white screen); nothing: the picture again. The
    // canvas shown goes on changing underneath.
    void setBlank(std::optional<std::uint32_t> rgb);
    // Where the picture and the status stand in the window as last drawn.
    view::ViewRect pictureRect() const { return picture_; }
    const StatusPlacement& statusPlacement() const { return status_; }
    virtual const char* name() const = 0;

protected:
    explicit Presenter(view::ScaleMode mode) : mode_(mode) {}
    // The window's pixels at its size now, or none (pixels nullptr).
    virtual WindowPixels beginDrawing() = 0;
    // The window pixel value of a colour.
    virtual std::uint32_t pixelOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) = 0;
    // Shows what was drawn: `rects`, or with `whole` every pixel.
    virtual void endDrawing(const std::vector<SDL_Rect>& rects, bool whole) = 0;

private:
    void drawAll(const WindowPixels& w);
    // Draws the canvas pixels of `box`; returns the window rectangle written.
    SDL_Rect drawCanvas(const WindowPixels& w, const CanvasBox& box);
    // The canvas pixels under window rectangle `r`.
    CanvasBox canvasUnder(const view::ViewRect& r) const;

    view::ScaleMode mode_;
    view::ShownPicture shown_;
    std::array<std::uint32_t, 16> colours_{};
    view::SharpScaler scaler_;
    view::ViewRect picture_;
    // The window as last drawn whole.
    const void* pixels_ = nullptr;
    int width_ = 0, height_ = 0;
    std::vector<std::string> statusLines_;
    bool badgeAllowed_ = false;
    std::optional<std::vector<std::string>> mark_;
    std::optional<std::uint32_t> blank_;  // 0xRRGGBB
    StatusPlacement status_;  // as drawn
};

// Takes over `renderer` (and destroys it).
std::unique_ptr<Presenter> makeRendererPresenter(SDL_Window* window, SDL_Renderer* renderer, view::ScaleMode mode);
// Draws into the window's own pixels; nothing when the window has no 32-bit
// surface.
std::unique_ptr<Presenter> makeSurfacePresenter(SDL_Window* window, view::ScaleMode mode);

}  // namespace lumiroka::desktop
