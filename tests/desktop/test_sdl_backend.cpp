// The desktop backend in-process on SDL's invisible off-screen display: the
// events a window system would send are pushed into SDL's queue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop/sdl_backend.h"
#include "platform/palette.h"
#include "platform/platform.h"

namespace lumiroka::desktop {
namespace {

using namespace std::chrono_literals;

std::unique_ptr<SdlBackend> OpenOffscreen() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error, warning;
    auto b = SdlBackend::open("Lumiroka test", error, warning);
    EXPECT_TRUE(b) << error;
    EXPECT_EQ(warning, "");
    return b;
}

void PushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

void PushKeyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

std::vector<KeyEvent> TakeKeys(SdlBackend& b) {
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
    EXPECT_EQ(TakeKeys(*b), (std::vector<KeyEvent>{{'f', 0}, {0x84, 0}, {0, 59}, {13, 0}, {'s', 0}}));
}

TEST(SdlBackend, ClosingTheWindowEndsEveryWait) {
    auto b = OpenOffscreen();
    ASSERT_TRUE(b);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    b->pumpEvents();  // drawing goes on until the next wait
    EXPECT_THROW(b->waitUntil(b->nowTicks() + 100), ProgramEnd);
    EXPECT_THROW(b->idlePoll(), ProgramEnd);
}

TEST(SdlBackend, WaitsEndOnTheirTickOrWhenAKeyArrives) {
    auto b = OpenOffscreen();
    ASSERT_TRUE(b);
    const double start = b->nowTicks();
    b->waitUntil(start + 2);
    EXPECT_GE(b->nowTicks(), start + 2);
    // A key pressed during a long wait ends it.
    std::thread typist([] {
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

}  // namespace
}  // namespace lumiroka::desktop
