#include "desktop/presenter.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/palette.h"

namespace lumiroka::desktop {

namespace {

constexpr CanvasBox kWholeCanvas{0, 0, kScreenWidth - 1, kScreenHeight - 1};

// A new window surface is fresh memory (on X11 shared with the display
// server) that faults in page by page as it is first written: 7-8 ms for
// 1280 x 960 on a virtual machine. Asking for all its pages at once takes
// a third less, and the first picture comes that much sooner.
void prefault(SDL_Surface* s) {
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(s->pixels);
    const auto end = start + static_cast<std::uintptr_t>(s->pitch) * static_cast<std::uintptr_t>(s->h);
    const auto first = start & ~(page - 1);
    // Only a hint: where the kernel cannot, the pages fault in as before.
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)s;
#endif
}

}  // namespace

Layout layoutFor(int width, int height) {
    Layout l;
    l.scale = std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
    l.left_px = std::max(0, (width - kScreenWidth * l.scale) / 2);
    l.top_px = std::max(0, (height - kScreenHeight * l.scale) / 2);
    return l;
}

SDL_Rect drawScaled(const WindowPixels& w, const Layout& layout, const std::uint8_t* indices, const CanvasBox& box,
                    const std::array<std::uint32_t, 16>& colours) {
    const int s = layout.scale;
    // The window pixels the box covers, clipped to the window.
    const int wx0 = layout.left_px + box.x0 * s, wy0 = layout.top_px + box.y0 * s;
    const int wx1 = std::min(w.width_px, layout.left_px + (box.x1 + 1) * s);
    const int wy1 = std::min(w.height_px, layout.top_px + (box.y1 + 1) * s);
    if (box.empty() || wx0 >= wx1 || wy0 >= wy1) return SDL_Rect{0, 0, 0, 0};
    // The last canvas column whose block fits whole; a block cut by the
    // window's right edge is written as far as it fits.
    const int xWhole = std::min(box.x1, (w.width_px - layout.left_px) / s - 1);
    const int cutWidth = xWhole < box.x1 ? wx1 - (layout.left_px + (xWhole + 1) * s) : 0;
    for (int y = box.y0; y <= box.y1; ++y) {
        const int wy = layout.top_px + y * s;
        if (wy >= wy1) break;
        std::uint32_t* row = w.pixels + static_cast<std::ptrdiff_t>(wy) * w.pitch_px;
        std::uint32_t* out = row + wx0;
        const std::uint8_t* src = indices + y * kScreenWidth;
        if (s == 1) {
            for (int x = box.x0; x <= xWhole; ++x) *out++ = colours[src[x] & 15];
        } else {
            for (int x = box.x0; x <= xWhole; ++x) {
                const std::uint32_t c = colours[src[x] & 15];
                for (int i = 0; i < s; ++i) *out++ = c;
            }
        }
        for (int i = 0; i < cutWidth; ++i) *out++ = colours[src[xWhole + 1] & 15];
        // The other rows of a scaled canvas row are copies of the first.
        for (int i = 1; i < s && wy + i < wy1; ++i)
            std::memcpy(row + static_cast<std::ptrdiff_t>(i) * w.pitch_px + wx0, row + wx0,
                        static_cast<std::size_t>(wx1 - wx0) * sizeof(std::uint32_t));
    }
    return SDL_Rect{wx0, wy0, wx1 - wx0, wy1 - wy0};
}

namespace {

class RendererPresenter : public Presenter {
public:
    RendererPresenter(SDL_Renderer* renderer, SDL_Texture* texture) : renderer_(renderer), texture_(texture) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) == 0) name_ = info.name;
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        SDL_RenderSetLogicalSize(renderer_, kScreenWidth, kScreenHeight);
        SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    }
    ~RendererPresenter() override {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }

    void show(const FrameView& frame) override {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
        const auto palette = paletteFor(frame.background);
        std::array<std::uint32_t, 16> argb{};
        for (int i = 0; i < 16; ++i)
            argb[i] = 0xFF000000u | std::uint32_t{palette[i].r} << 16 | std::uint32_t{palette[i].g} << 8 | palette[i].b;
        const WindowPixels texturePixels{static_cast<std::uint32_t*>(pixels), kScreenWidth, kScreenHeight,
                                         pitch / 4};
        drawScaled(texturePixels, Layout{}, frame.indices, kWholeCanvas, argb);
        SDL_UnlockTexture(texture_);
        have_ = true;
        reshow();
    }

    void reshow() override {
        // Nothing to show before the first picture, which follows at once.
        if (!have_) return;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    const char* name() const override { return name_.c_str(); }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    std::string name_ = "renderer";
    bool have_ = false;
};

class SurfacePresenter : public Presenter {
public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

    void show(const FrameView& frame) override {
        SDL_Surface* s = surface();
        if (!s) {
            // The rows written now are not flagged again: draw all next time.
            have_ = false;
            return;
        }
        const bool full = !have_ || frame.background != background_ || s->w != width_ || s->h != height_;
        const CanvasBox box = full ? kWholeCanvas : changedBox(shown_.data(), frame.indices, frame.changedRows);
        // Outside the box nothing differs: a blinking prompt copies a few
        // hundred bytes, not the whole canvas.
        if (!box.empty())
            for (int y = box.y0; y <= box.y1; ++y) {
                const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth + box.x0;
                std::memcpy(shown_.data() + at, frame.indices + at, static_cast<std::size_t>(box.x1 - box.x0 + 1));
            }
        background_ = frame.background;
        have_ = true;
        if (full) {
            drawAll(s);
        } else if (!box.empty()) {
            const SDL_Rect r = draw(s, box);
            SDL_UpdateWindowSurfaceRects(window_, &r, 1);
        }
    }

    void reshow() override {
        // Before the first picture there is nothing to show: painting the
        // window black first would cost the first picture several
        // milliseconds (the window's fresh pixels are touched twice).
        if (!have_) return;
        if (SDL_Surface* s = surface()) drawAll(s);
    }

    const char* name() const override { return "window surface"; }

    // The window's pixels, when they are 32-bit ones.
    SDL_Surface* surface() {
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        return s && s->format->BytesPerPixel == 4 ? s : nullptr;
    }

private:
    SDL_Rect draw(SDL_Surface* s, const CanvasBox& box) {
        const auto palette = paletteFor(background_);
        std::array<std::uint32_t, 16> colours{};
        for (int i = 0; i < 16; ++i) colours[i] = SDL_MapRGB(s->format, palette[i].r, palette[i].g, palette[i].b);
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        const WindowPixels pixels{static_cast<std::uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4};
        const SDL_Rect r = drawScaled(pixels, layoutFor(s->w, s->h), shown_.data(), box, colours);
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        return r;
    }

    void drawAll(SDL_Surface* s) {
        if (s->pixels != prefaulted_ || s->w != width_ || s->h != height_) {
            prefault(s);
            prefaulted_ = s->pixels;
        }
        fillAroundCanvas(s);
        width_ = s->w;
        height_ = s->h;
        draw(s, kWholeCanvas);
        SDL_UpdateWindowSurface(window_);
    }

    // Black where the window is wider or taller than the canvas it shows.
    static void fillAroundCanvas(SDL_Surface* s) {
        const Layout l = layoutFor(s->w, s->h);
        const int w = kScreenWidth * l.scale, h = kScreenHeight * l.scale;
        const SDL_Rect margins[] = {
            {0, 0, s->w, l.top_px},
            {0, l.top_px + h, s->w, s->h - l.top_px - h},
            {0, l.top_px, l.left_px, h},
            {l.left_px + w, l.top_px, s->w - l.left_px - w, h},
        };
        const Uint32 black = SDL_MapRGB(s->format, 0, 0, 0);
        for (const SDL_Rect& r : margins)
            if (r.w > 0 && r.h > 0) SDL_FillRect(s, &r, black);
    }

    SDL_Window* window_;
    std::vector<std::uint8_t> shown_ = std::vector<std::uint8_t>(kScreenWidth * kScreenHeight);
    int background_ = 0;
    bool have_ = false;
    int width_ = 0, height_ = 0;  // the window when it was last drawn whole
    const void* prefaulted_ = nullptr;
};

}  // namespace

std::unique_ptr<Presenter> makeRendererPresenter(SDL_Window*, SDL_Renderer* renderer) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
    if (!texture) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    return std::make_unique<RendererPresenter>(renderer, texture);
}

std::unique_ptr<Presenter> makeSurfacePresenter(SDL_Window* window) {
    auto p = std::make_unique<SurfacePresenter>(window);
    if (!p->surface()) return nullptr;
    return p;
}

}  // namespace lumiroka::desktop
