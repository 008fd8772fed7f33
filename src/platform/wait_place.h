// Where the program waits for a key: a read-only state the program publishes
// as it reaches each of its waits, for front ends that turn a key of their
// own (a presenter remote's) into the keys the program takes there. The
// program itself never reads it.
#pragma once

#include <cstdint>

namespace lumiroka {

enum class WaitKind : std::uint8_t {
    Elsewhere,    // drawing, the colour page, the menu's second key
    Menu,         // the main menu's prompt
    ScenePrompt,  // a scene's run prompt
    Running,      // a run of a scene's frames
    Closing,      // a scene's closing texts ("zum Menü"), any key goes on
    LineInput,    // scene 8's line input of Z or Ra
    Help,         // a help page, any key closes it
    Quit,         // the quit question
};

// The scenes in the menu's order: 1o, 1m, 2 ... 8.
constexpr int kSceneCount = 9;
constexpr int kMismatchScene = 8;

struct WaitPlace {
    WaitKind kind = WaitKind::Elsewhere;
    // The scene shown (0 .. 8 in the menu's order), -1 at the menu.
    int scene = -1;
    // ScenePrompt: the speed key of the scene's last run ('s' or 'l'), 0
    // before its first run.
    char lastSpeed = 0;
    // LineInput: 0 for Z, 1 for Ra.
    int field = 0;
    // Counts every publication, so a reader can tell the program has moved
    // on even to a place of the same kind.
    std::uint32_t serial = 0;
};

}  // namespace lumiroka
