// Showing the canvas in the window: at the largest whole-number scale the
// window holds, centred, nearest-pixel, with black around it.
//
// Two ways, chosen when the window opens: through a GPU renderer (a texture
// the GPU scales), or, where drawing would be done by the CPU anyway (no GPU,
// or a software OpenGL as under Xvfb), straight into the window's pixels,
// converting and sending only the part of the canvas that changed.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>

#include "platform/backend.h"
#include "platform/changed_box.h"

namespace lumiroka::desktop {

// Where the canvas sits in a window of `width` x `height` pixels.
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

// Writes the canvas pixels of `box`, each as `layout.scale` x `layout.scale`
// window pixels of colour `colours[index & 15]`, clipped to the window.
// Returns the window rectangle written.
SDL_Rect drawScaled(const WindowPixels& window, const Layout& layout, const std::uint8_t* indices,
                    const CanvasBox& box, const std::array<std::uint32_t, 16>& colours);

class Presenter {
public:
    virtual ~Presenter() = default;
    // Shows a canvas that changed.
    virtual void show(const FrameView& frame) = 0;
    // Shows the last canvas again (the window was uncovered or resized).
    virtual void reshow() = 0;
    virtual const char* name() const = 0;
};

// Takes over `renderer` (and destroys it).
std::unique_ptr<Presenter> makeRendererPresenter(SDL_Window* window, SDL_Renderer* renderer);
// Draws into the window's own pixels; nothing when the window has no 32-bit
// surface.
std::unique_ptr<Presenter> makeSurfacePresenter(SDL_Window* window);

}  // namespace lumiroka::desktop
