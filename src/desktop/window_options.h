// How the desktop window starts, as the command line asks.
#pragma once

namespace lumiroka::desktop {

struct WindowOptions {
    // Window pixels per canvas pixel; 0 takes the largest whole number that
    // fits the screen, and a larger one is reduced to that.
    int scale = 0;
    bool fullScreen = false;
    // No sound device is opened; the tones keep their timing all the same.
    bool mute = false;
};

}  // namespace lumiroka::desktop
