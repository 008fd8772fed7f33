// The canvases the present and scaler benchmarks flip between, and the
// window sizes they are measured at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumiroka::bench {

// What changes from one present to the next.
enum class Change {
    Pictures,  // two of the program's pictures in turn (the menu, scene 6 after a run): a whole canvas
    Run,       // one frame of a fast run: a wave moved in the upper half
    Stripes,   // a new colour at every pixel and every 7 pixels in turn: the worst a whole canvas can be
};

struct CanvasPair {
    std::vector<std::uint8_t> a, b;
    int background = 0;
};

// The two canvases of `change`, made once.
const CanvasPair& canvasesOf(Change change);
const char* nameOf(Change change);

struct WindowSize {
    int width_px, height_px;
    std::string name() const { return std::to_string(width_px) + "x" + std::to_string(height_px); }
};
// A window of the picture's size, twice it, a projector, a full HD and a 4K
// screen (factors 1, 2, 1.6, 2.25 and 4.5 when filled).
inline const WindowSize kWindowSizes[] = {{640, 480}, {1280, 960}, {1366, 768}, {1920, 1080}, {3840, 2160}};

}  // namespace lumiroka::bench
