// The colours the 16 indices show. Index 0 shows the background colour, a
// 6-bit value: bits 0, 1, 2 add 170 to blue, green, red; bits 3, 4, 5 add 85.
#pragma once

#include <array>
#include <cstdint>

namespace lumiroka {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr Rgb backgroundColour(int value) {
    value &= 63;
    auto part = [value](int hi, int lo) {
        return static_cast<std::uint8_t>(((value >> hi) & 1) * 170 + ((value >> lo) & 1) * 85);
    };
    return Rgb{part(2, 5), part(1, 4), part(0, 3)};
}

// clang-format off
constexpr std::array<Rgb, 16> kStandardPalette = {{
    {0, 0, 0},        //  0: black (shows the background colour instead)
    {0, 0, 170},      //  1: blue
    {0, 170, 0},      //  2: green
    {0, 170, 170},    //  3: cyan
    {170, 0, 0},      //  4: red
    {170, 0, 170},    //  5: magenta
    {170, 85, 0},     //  6: brown
    {170, 170, 170},  //  7: light grey
    {85, 85, 85},     //  8: dark grey
    {85, 85, 255},    //  9: light blue
    {85, 255, 85},    // 10: light green
    {85, 255, 255},   // 11: light cyan
    {255, 85, 85},    // 12: light red
    {255, 85, 255},   // 13: light magenta
    {255, 255, 85},   // 14: yellow
    {255, 255, 255},  // 15: white
}};
// clang-format on

constexpr std::array<Rgb, 16> paletteFor(int background) {
    auto p = kStandardPalette;
    p[0] = backgroundColour(background);
    return p;
}

static_assert(backgroundColour(63) == Rgb{255, 255, 255});
static_assert(backgroundColour(7) == Rgb{170, 170, 170});
static_assert(backgroundColour(0) == Rgb{0, 0, 0});

}  // namespace lumiroka
