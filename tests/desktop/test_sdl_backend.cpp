// The desktop backend in-process on SDL's invisible off-screen display: the
// events a window system would send are pushed into SDL's queue.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "desktop/sdl_backend.h"
#include "platform/palette.h"
#include "platform/platform.h"

namespace lumiroka::desktop {
namespace {

using namespace std::chrono_literals;

// Runs a real SdlBackend against SDL's offscreen video driver and checks what comes out: keys, the
// ends of waits, window pixels and recorded sound. The Push helpers put events into SDL's queue;
// the backend takes them out when it pumps, polls or waits, and TakeKeys drains the resulting key
// queue. The drivers are chosen through process-wide environment variables, so they must be set
// before each open. Pixel checks read the window surface after a present and find the picture
// through the same layout functions the other tests use.
std::unique_ptr<SdlBackend> OpenOffscreen(const WindowOptions& options = {}) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error, warning;
    auto b = SdlBackend::open("Lumiroka test", error, warning, options);
    // An ASSERT cannot stand here, because it returns without a value and this function returns a
    // pointer. A failed open therefore hands back null, and each caller asserts before using it.
    EXPECT_TRUE(b) << error;
    EXPECT_EQ(warning, "");
    return b;
}

// The event starts zeroed and at most size - 1 bytes are copied, so the text always ends in a zero
// byte; longer text is cut.
void PushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

// A key-down carries no character. A key that types something needs a PushText as well, as with
// the s in the first test.
void PushKeyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

std::vector<KeyEvent> TakeKeys(SdlBackend& b) {
    // The poll must come first: it moves SDL's events into the backend's key queue. It throws
    // ProgramEnd if the window was closed.
    b.idlePoll();
    std::vector<KeyEvent> keys;
    while (auto k = b.nextKey()) keys.push_back(*k);
    return keys;
}

TEST(SdlBackend, KeysArriveInTheOrderTypedAndFullScreenKeysStayWithTheWindow) {
    auto b = OpenOffscreen();
    ASSERT_TRUE(b);
    PushText("f");
    PushKeyDown(SDLK_F11);
    PushText("ä");
    PushKeyDown(SDLK_RETURN, KMOD_LALT);
    PushKeyDown(SDLK_F1);
    PushKeyDown(SDLK_RETURN);
    PushKeyDown(SDLK_s);  // its character comes as text
    PushText("s");
    // F11 and Alt+Enter leave no entry, while Enter alone gives 13. The two UTF-8 bytes of ä
    // become the single code page 437 byte 0x84, F1 has no character and comes as 0 with 59, and
    // the s counts once although its key-down came too.
    EXPECT_EQ(TakeKeys(*b), (std::vector<KeyEvent>{{'f', 0}, {0x84, 0}, {0, 59}, {13, 0}, {'s', 0}}));
}

TEST(SdlBackend, ClosingTheWindowEndsEveryWait) {
    auto b = OpenOffscreen();
    ASSERT_TRUE(b);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    b->pumpEvents();  // drawing goes on until the next wait
    // One quit event has to end both waits: the backend remembers the closing instead of using it
    // up on the first throw.
    EXPECT_THROW(b->waitUntil(b->nowTicks() + 100), ProgramEnd);
    EXPECT_THROW(b->idlePoll(), ProgramEnd);
}

TEST(SdlBackend, WaitsEndOnTheirTickOrWhenAKeyArrives) {
    auto b = OpenOffscreen();
    ASSERT_TRUE(b);
    const double start = b->nowTicks();
    b->waitUntil(start + 2);
    // Only the lower bound is checked, since a busy machine may wake the wait late, but it must
    // not end early.
    EXPECT_GE(b->nowTicks(), start + 2);
    // A key pressed during a long wait ends it.
    std::thread typist([] {
        // SDL_PushEvent may be called from another thread. The key comes after about 2 ticks, at
        // roughly 18.2 ticks a second, so ending before tick 100 of a 200-tick wait proves that
        // the key ended it and not the clock.
        std::this_thread::sleep_for(100ms);
        PushText("x");
    });
    const double before = b->nowTicks();
    b->waitUntil(before + 200);
    typist.join();
    EXPECT_LT(b->nowTicks(), before + 100);
    EXPECT_EQ(b->nextKey(), (KeyEvent{'x', 0}));
}

TEST(SdlBackend, TheWindowShowsThePaletteWithIndex0AsTheBackground) {
    auto b = OpenOffscreen();
    ASSERT_TRUE(b);
    SDL_Surface* window = SDL_GetWindowSurface(b->window());
    ASSERT_TRUE(window);
    ASSERT_EQ(window->format->BytesPerPixel, 4);
    // Reads the top-left window pixel of a canvas pixel's block. The pitch counts bytes, so the
    // row is found on a byte pointer before the cast to 32-bit pixels; hence the check for 4 bytes
    // per pixel above.
    auto shown = [&](int x, int y) {
        const int s = b->scale();
        const Layout l = layoutFor(window->w, window->h);
        Uint8 r, g, bl;
        const auto* row = static_cast<const std::uint8_t*>(window->pixels) + (l.top_px + y * s) * window->pitch;
        SDL_GetRGB(reinterpret_cast<const std::uint32_t*>(row)[l.left_px + x * s], window->format, &r, &g, &bl);
        return Rgb{r, g, bl};
    };
    std::vector<std::uint8_t> canvas(kScreenWidth * kScreenHeight, 0);
    canvas[90 * kScreenWidth + 20] = 4;   // red
    canvas[479 * kScreenWidth + 639] = 14;  // yellow
    b->present({canvas.data(), 63});
    EXPECT_EQ(shown(0, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(shown(20, 90), (Rgb{170, 0, 0}));
    EXPECT_EQ(shown(639, 479), (Rgb{255, 255, 85}));
    // Only one pixel changes; the others stay as shown.
    canvas[90 * kScreenWidth + 21] = 9;
    b->present({canvas.data(), 63});
    EXPECT_EQ(shown(21, 90), (Rgb{85, 85, 255}));
    EXPECT_EQ(shown(20, 90), (Rgb{170, 0, 0}));
    // A new background recolours every index-0 pixel.
    b->present({canvas.data(), 7});
    EXPECT_EQ(shown(0, 0), (Rgb{170, 170, 170}));
    EXPECT_EQ(shown(639, 479), (Rgb{255, 255, 85}));
}

TEST(SdlBackend, AWholeRedrawPaintsTheMarginsAroundThePictureBlackInBothWaysOfScaling) {
    for (const view::ScaleMode mode : {view::ScaleMode::WholePixels, view::ScaleMode::Fit}) {
        SCOPED_TRACE(mode == view::ScaleMode::Fit ? "fit" : "whole pixels");
        WindowOptions options;
        options.scaleMode = mode;
        auto b = OpenOffscreen(options);
        ASSERT_TRUE(b);
        // A window wider and taller than the canvas: margins on every side
        // for whole pixels, beside the picture for fit.
        SDL_SetWindowSize(b->window(), kScreenWidth + 61, kScreenHeight + 41);
        // Without any index-0 pixel, a new background changes nothing inside the picture, so the
        // repaint checked below must come from the background value itself.
        std::vector<std::uint8_t> canvas(kScreenWidth * kScreenHeight, 4);
        b->present({canvas.data(), 0});
        // Fetched after the resize, because SDL replaces the window surface when the size changes.
        // The size then stays put, so the pointer serves for both the scribbling and the checks.
        SDL_Surface* window = SDL_GetWindowSurface(b->window());
        ASSERT_TRUE(window);
        ASSERT_EQ(window->format->BytesPerPixel, 4);
        ASSERT_EQ(window->w, kScreenWidth + 61);
        const view::ViewRect l = view::layoutPicture(window->w, window->h, mode);
        // The window is 701 x 521. Fit scales by the height: 640 * 521 / 480 = 694.67, rounded to
        // 695, which leaves 6 columns of margin in all.
        EXPECT_EQ(l.width_px, mode == view::ScaleMode::Fit ? 695 : kScreenWidth);
        auto pixel = [&](int x, int y) -> std::uint32_t& {
            return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(window->pixels) + y * window->pitch)[x];
        };
        // Something else wrote into the window's pixels.
        for (int y = 0; y < window->h; ++y)
            for (int x = 0; x < window->w; ++x) pixel(x, y) = 0x00C0FFEE;
        b->present({canvas.data(), 1});  // a new background: everything anew
        const std::uint32_t black = SDL_MapRGB(window->format, 0, 0, 0);
        const std::uint32_t red = SDL_MapRGB(window->format, 170, 0, 0);
        const int right = l.left_px + l.width_px, bottom = l.top_px + l.height_px;
        // The window's two far corners and the pixels directly left and right of the picture,
        // where an off-by-one in the margins would show.
        std::vector<std::pair<int, int>> margins{{0, 0}, {l.left_px - 1, l.top_px}, {right, bottom - 1},
                                                 {window->w - 1, window->h - 1}};
        // Fit fills the full height, so there these points would lie outside the window's pixels;
        // only whole pixels leave rows above and below.
        if (l.top_px > 0) margins.insert(margins.end(), {{l.left_px, l.top_px - 1}, {right - 1, bottom}});
        for (const auto& [x, y] : margins) EXPECT_EQ(pixel(x, y), black) << x << ", " << y;
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{l.left_px, l.top_px}, {right - 1, bottom - 1}})
            EXPECT_EQ(pixel(x, y), red) << x << ", " << y;
    }
}

// The audio device opens with the first tone queued, before any picture; the
// tone is not lost.
TEST(SdlBackend, AToneQueuedBeforeTheFirstPictureIsHeard) {
    const std::string recording =
        (std::filesystem::temp_directory_path() / ("lumiroka-early-tone-" + std::to_string(getpid()) + ".raw"))
            .string();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    {
        // The backend lives only in this block, so it is destroyed before the recording is read
        // back.
        std::string error, warning;
        auto b = SdlBackend::open("Lumiroka test", error, warning);
        ASSERT_TRUE(b) << error;
        constexpr double kTicks = 2;
        b->queueTone(800, b->nowTicks(), kTicks);
        b->waitUntil(b->nowTicks() + kTicks);
        b->finish();
    }
    unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream in(recording, std::ios::binary);
    std::vector<std::int16_t> samples;
    for (std::int16_t v; in.read(reinterpret_cast<char*>(&v), sizeof v);) samples.push_back(v);
    std::filesystem::remove(recording);
    // Silence around the tone is not counted, so it does not matter when within the recording the
    // tone starts.
    const auto sounding = std::count_if(samples.begin(), samples.end(), [](std::int16_t v) { return v != 0; });
    // Two ticks at 48000 samples a second are about 5273 samples; 5 percent allows about 264
    // either way.
    EXPECT_NEAR(static_cast<double>(sounding), 2 / kTicksPerSecond * 48000, 0.05 * 2 / kTicksPerSecond * 48000);
}

}  // namespace
}  // namespace lumiroka::desktop
