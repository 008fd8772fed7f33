// How the desktop window starts, as the command line asks.
#pragma once

#include <string>

#include "view/view_layout.h"

namespace lumiroka::desktop {

struct WindowOptions {
    // Window pixels per canvas pixel; 0 takes the largest whole number that
    // fits the screen, and a larger one is reduced to that.
    int scale = 0;
    // The scale as the command line gave it, quoted for messages (a number
    // too large for an int is `scale` INT_MAX but named as typed).
    std::string scaleAsGiven;
    bool fullScreen = false;
    // Fit (the largest 4:3 picture, any factor) or whole pixels only.
    view::ScaleMode scaleMode = view::ScaleMode::Fit;
    // No sound device is opened; the tones keep their timing all the same.
    bool mute = false;
    // Window pixels per canvas pixel of saved pictures and recordings.
    int captureScale = 2;
};

}  // namespace lumiroka::desktop
