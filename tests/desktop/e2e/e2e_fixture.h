// What the end-to-end tests of the desktop program share on top of
// e2e_support: a folder per test, lumiroka-render's pictures, and a fixture
// that starts the program, types at its window and waits for what it shows.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace lumiroka::e2e {

// A fresh folder for the running test's files:
// <tmp>/lumiroka-e2e-<pid>/<suite>.<test>.
std::string TempDir();
// Removes such a folder, and the one above it once it is empty.
void RemoveTempDir(const std::string& dir);

// The pictures lumiroka-render shows for `keys` after `settleTicks`, one per
// tick for `count` ticks: every state a blinking prompt passes through, or
// the frames of a run. Empty when lumiroka-render failed.
std::vector<Image> RenderedPictures(const std::string& keys, const std::string& dir, int settleTicks = 30,
                                    int count = 16);

// Where the 640 x 480 canvas stands in the window: its scale, and its
// top-left corner or in the middle of the window.
struct Placement {
    int scale = 1;
    int left = 0;
    int top = 0;
    bool centred = false;
};

// One run of the desktop program in a window of an X server, typed at with
// xdotool. A failed test leaves its folder (pictures, sound, stderr) to look at.
class ProgramWindowTest : public testing::Test {
protected:
    void TearDown() override;

    // Starts openbox on `display` and gives it a moment to take over.
    void StartWindowManager(const std::string& display);
    // Starts lumiroka with `args` on `display` (no sound, no Wayland, then
    // `env`, whose entries win) and waits for its window.
    void Start(const std::string& display, const std::vector<std::string>& args = {}, EnvChanges env = {});

    // Runs an X client such as xdotool on the program's display.
    int RunXClient(const std::vector<std::string>& argv) const;
    // Types `keys` into the window with `delayMs` between them.
    void Type(const std::vector<std::string>& keys, int delayMs = 30);

    // The window as it is now (empty, with a failure, when it is gone).
    Image Shot();
    // Captures the window until it shows one of `pictures` at `at`, for up
    // to kShowTimeout; gives which, or -1 after a failure.
    int ExpectShows(const std::vector<Image>& pictures, const Placement& at);
    // Waits up to kShowTimeout for the title to contain `part`; gives the title.
    std::string ExpectTitleWith(const std::string& part);

    std::string Stderr() const;

    std::string dir_;
    std::string display_;
    pid_t pid_ = -1;
    std::chrono::steady_clock::time_point started_;
    // A server of the test's own, and its window manager; the server goes
    // after the connection to it.
    std::unique_ptr<XServer> ownServer_;
    pid_t windowManager_ = -1;
    std::unique_ptr<XScreen> x_;
    unsigned long window_ = 0;
};

}  // namespace lumiroka::e2e
