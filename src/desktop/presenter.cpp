#include "desktop/presenter.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "view/sharp_scaler.h"

namespace lumiroka::desktop {

namespace {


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
    const view::ViewRect r = view::wholeRect(width, height);
    return Layout{view::wholeScaleOf(r), r.left_px, r.top_px};
}

namespace {

SDL_Rect toSdl(const view::ViewRect& r) { return SDL_Rect{r.left_px, r.top_px, r.width_px, r.height_px}; }

view::ViewRect intersection(const view::ViewRect& a, const view::ViewRect& b) {
    const int x0 = std::max(a.left_px, b.left_px), y0 = std::max(a.top_px, b.top_px);
    const int x1 = std::min(a.left_px + a.width_px, b.left_px + b.width_px);
    const int y1 = std::min(a.top_px + a.height_px, b.top_px + b.height_px);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Fills `r`, clipped to the window.
void fill(const WindowPixels& w, const view::ViewRect& r, std::uint32_t value) {
    const view::ViewRect c = intersection(r, {0, 0, w.width_px, w.height_px});
    for (int y = c.top_px; y < c.top_px + c.height_px; ++y) {
        std::uint32_t* row = w.pixels + static_cast<std::ptrdiff_t>(y) * w.pitch_px + c.left_px;
        std::fill(row, row + c.width_px, value);
    }
}

}  // namespace

bool Presenter::show(const FrameView& frame) {
    const WindowPixels w = beginDrawing();
    if (!w.pixels) {
        // The rows written now are not flagged again: draw all next time.
        shown_.forget();
        return true;
    }
    const bool windowChanged = w.pixels != pixels_ || w.width_px != width_ || w.height_px != height_;
    const view::ShownPicture::Update update = shown_.take(frame);
    const CanvasBox& box = update.box;
    const bool changed = !box.empty();
    if (blank_) return changed;
    if (update.whole || windowChanged) {
        drawAll(w);
        return changed;
    }
    std::vector<SDL_Rect> rects;
    if (!box.empty()) {
        const SDL_Rect r = drawCanvas(w, box);
        rects.push_back(r);
        // A badge over the picture stays on top.
        if (status_.overPicture && !intersection(status_.rect, {r.x, r.y, r.w, r.h}).empty()) {
            drawStatus(status_, w.pixels, w.width_px, w.height_px, w.pitch_px, pixelOf(255, 255, 255), pixelOf(0, 0, 0));
            rects.push_back(toSdl(status_.rect));
        }
    }
    endDrawing(rects, false);
    return changed;
}

void Presenter::reshow() {
    // Before the first picture there is nothing to show: painting the
    // window black first would cost the first picture several
    // milliseconds (the window's fresh pixels are touched twice).
    if (!shown_.have()) return;
    const WindowPixels w = beginDrawing();
    if (w.pixels) drawAll(w);
}

void Presenter::setMode(view::ScaleMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    reshow();
}

void Presenter::setBlank(std::optional<std::uint32_t> rgb) {
    if (rgb == blank_) return;
    blank_ = rgb;
    reshow();
}

void Presenter::setStatus(const std::vector<std::string>& lines, bool badgeAllowed,
                          const std::optional<std::vector<std::string>>& mark) {
    if (lines == statusLines_ && badgeAllowed == badgeAllowed_ && mark == mark_) return;
    statusLines_ = lines;
    badgeAllowed_ = badgeAllowed;
    mark_ = mark;
    if (!shown_.have() || blank_) return;
    const WindowPixels w = beginDrawing();
    if (!w.pixels) return;
    if (w.pixels != pixels_ || w.width_px != width_ || w.height_px != height_) {
        drawAll(w);
        return;
    }
    std::vector<SDL_Rect> rects;
    const std::uint32_t black = pixelOf(0, 0, 0);
    if (!status_.rect.empty()) {
        // What the old status covered: margin, picture or both.
        fill(w, status_.rect, black);
        rects.push_back(toSdl(status_.rect));
        if (const view::ViewRect under = intersection(status_.rect, picture_); !under.empty())
            rects.push_back(drawCanvas(w, canvasUnder(under)));
    }
    status_ = placeStatusOrMark(w.width_px, w.height_px, picture_, statusLines_, badgeAllowed_, mark_);
    if (!status_.rect.empty()) {
        drawStatus(status_, w.pixels, w.width_px, w.height_px, w.pitch_px, pixelOf(255, 255, 255), black);
        rects.push_back(toSdl(status_.rect));
    }
    endDrawing(rects, false);
}

void Presenter::drawAll(const WindowPixels& w) {
    if (blank_) {
        const std::uint32_t colour = pixelOf(*blank_ >> 16 & 0xFF, *blank_ >> 8 & 0xFF, *blank_ & 0xFF);
        fill(w, {0, 0, w.width_px, w.height_px}, colour);
        status_ = {};
        pixels_ = w.pixels;
        width_ = w.width_px;
        height_ = w.height_px;
        endDrawing({}, true);
        return;
    }
    const auto palette = paletteFor(shown_.background());
    for (int i = 0; i < 16; ++i) colours_[i] = pixelOf(palette[i].r, palette[i].g, palette[i].b);
    picture_ = view::layoutPicture(w.width_px, w.height_px, mode_);
    // Black where the window is wider or taller than the picture it shows.
    const std::uint32_t black = pixelOf(0, 0, 0);
    const view::ViewRect& p = picture_;
    const int right = p.left_px + p.width_px, bottom = p.top_px + p.height_px;
    fill(w, {0, 0, w.width_px, p.top_px}, black);
    fill(w, {0, bottom, w.width_px, w.height_px - bottom}, black);
    fill(w, {0, p.top_px, p.left_px, p.height_px}, black);
    fill(w, {right, p.top_px, w.width_px - right, p.height_px}, black);
    drawCanvas(w, kWholeCanvas);
    status_ = placeStatusOrMark(w.width_px, w.height_px, picture_, statusLines_, badgeAllowed_, mark_);
    drawStatus(status_, w.pixels, w.width_px, w.height_px, w.pitch_px, pixelOf(255, 255, 255), black);
    pixels_ = w.pixels;
    width_ = w.width_px;
    height_ = w.height_px;
    endDrawing({}, true);
}

SDL_Rect Presenter::drawCanvas(const WindowPixels& w, const CanvasBox& box) {
    const view::ViewRect& p = picture_;
    // Whole pixels too: at a whole factor the scaler's picture is each
    // canvas pixel as a block, filled run by run and copied down.
    scaler_.resize(p.width_px, p.height_px);
    std::uint32_t* origin = w.pixels + static_cast<std::ptrdiff_t>(p.top_px) * w.pitch_px + p.left_px;
    const view::ViewRect r = scaler_.draw(shown_.indices(), colours_, box, origin, w.pitch_px);
    if (r.empty()) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{p.left_px + r.left_px, p.top_px + r.top_px, r.width_px, r.height_px};
}

CanvasBox Presenter::canvasUnder(const view::ViewRect& r) const {
    const view::ViewRect& p = picture_;
    auto first = [](int at, int size, int canvas) { return static_cast<int>(static_cast<long long>(at) * canvas / size); };
    auto last = [](int end, int size, int canvas) {
        return static_cast<int>((static_cast<long long>(end) * canvas + size - 1) / size) - 1;
    };
    CanvasBox b{first(r.left_px - p.left_px, p.width_px, kScreenWidth), first(r.top_px - p.top_px, p.height_px, kScreenHeight),
                last(r.left_px + r.width_px - p.left_px, p.width_px, kScreenWidth),
                last(r.top_px + r.height_px - p.top_px, p.height_px, kScreenHeight)};
    b.x0 = std::clamp(b.x0, 0, kScreenWidth - 1);
    b.x1 = std::clamp(b.x1, 0, kScreenWidth - 1);
    b.y0 = std::clamp(b.y0, 0, kScreenHeight - 1);
    b.y1 = std::clamp(b.y1, 0, kScreenHeight - 1);
    return b;
}

namespace {

// A buffer of the window's size, drawn by the CPU like the window's own
// pixels, and shown through a texture of the same size: only the changed
// rectangles go to the GPU, which then copies the texture 1:1.
class RendererPresenter : public Presenter {
public:
    RendererPresenter(SDL_Renderer* renderer, view::ScaleMode mode) : Presenter(mode), renderer_(renderer) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) == 0) name_ = info.name;
    }
    ~RendererPresenter() override {
        if (texture_) SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }
    const char* name() const override { return name_.c_str(); }

protected:
    WindowPixels beginDrawing() override {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return {};
        if (w != width_ || h != height_ || !texture_) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
            if (!texture_) return {};
            SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
            // A new buffer: the presenter draws it whole.
            buffer_ = std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h);
            width_ = w;
            height_ = h;
        }
        return {buffer_.data(), width_, height_, width_};
    }

    std::uint32_t pixelOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) override {
        return 0xFF000000u | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
    }

    void endDrawing(const std::vector<SDL_Rect>& rects, bool whole) override {
        const int pitch = width_ * 4;
        if (whole) {
            SDL_UpdateTexture(texture_, nullptr, buffer_.data(), pitch);
        } else {
            bool any = false;
            const SDL_Rect all{0, 0, width_, height_};
            for (const SDL_Rect& given : rects) {
                SDL_Rect r;
                if (!SDL_IntersectRect(&given, &all, &r)) continue;
                SDL_UpdateTexture(texture_, &r, buffer_.data() + static_cast<std::size_t>(r.y) * width_ + r.x, pitch);
                any = true;
            }
            if (!any) return;
        }
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<std::uint32_t> buffer_;
    int width_ = 0, height_ = 0;
    std::string name_ = "renderer";
};

class SurfacePresenter : public Presenter {
public:
    SurfacePresenter(SDL_Window* window, view::ScaleMode mode) : Presenter(mode), window_(window) {}
    const char* name() const override { return "window surface"; }

    // The window's pixels, when they are 32-bit ones.
    SDL_Surface* surface() {
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        return s && s->format->BytesPerPixel == 4 ? s : nullptr;
    }

protected:
    WindowPixels beginDrawing() override {
        SDL_Surface* s = surface();
        surface_ = s;
        if (!s) return {};
        if (s->pixels != prefaulted_ || s->w != width_ || s->h != height_) {
            prefault(s);
            prefaulted_ = s->pixels;
            width_ = s->w;
            height_ = s->h;
        }
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        return {static_cast<std::uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4};
    }

    std::uint32_t pixelOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) override {
        return surface_ ? SDL_MapRGB(surface_->format, r, g, b) : 0;
    }

    void endDrawing(const std::vector<SDL_Rect>& rects, bool whole) override {
        if (!surface_) return;
        if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
        if (whole) {
            SDL_UpdateWindowSurface(window_);
            return;
        }
        // Only rectangles within the window: X refuses any other.
        std::vector<SDL_Rect> shown;
        const SDL_Rect all{0, 0, surface_->w, surface_->h};
        for (const SDL_Rect& r : rects)
            if (SDL_Rect in; SDL_IntersectRect(&r, &all, &in)) shown.push_back(in);
        if (!shown.empty()) SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
    }

private:
    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;
    int width_ = 0, height_ = 0;  // the window when it was last prefaulted
    const void* prefaulted_ = nullptr;
};

}  // namespace

std::unique_ptr<Presenter> makeRendererPresenter(SDL_Window*, SDL_Renderer* renderer, view::ScaleMode mode) {
    return std::make_unique<RendererPresenter>(renderer, mode);
}

std::unique_ptr<Presenter> makeSurfacePresenter(SDL_Window* window, view::ScaleMode mode) {
    auto p = std::make_unique<SurfacePresenter>(window, mode);
    if (!p->surface()) return nullptr;
    return p;
}

}  // namespace lumiroka::desktop
