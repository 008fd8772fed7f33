// The desktop program under hostile use: characters beyond ASCII from a
// German keyboard in a UTF-8 locale, and keys at a high rate mixed with
// resizes and full-screen toggles, then a window-manager close. Run under the
// sanitizer build these catch memory faults in the program and in what it
// asks of SDL.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace lumiroka::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What a sanitizer writes when it finds a fault.
bool HasSanitizerReport(const std::string& stderrText) {
    return stderrText.find("AddressSanitizer") != std::string::npos ||
           stderrText.find("runtime error:") != std::string::npos ||
           stderrText.find("LeakSanitizer") != std::string::npos;
}

// The resident memory of a process in kilobytes, -1 when it is gone.
long ResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

class DesktopRobustness : public ProgramWindowTest {
protected:
    void SetUp() override {
        for (const char* program : {"Xvfb", "xdotool", "setxkbmap"})
            if (FindProgram(program).empty())
                GTEST_SKIP() << "needs " << program << " (Debian packages xvfb, xdotool, x11-xkb-utils)";
        dir_ = TempDir();
        ownServer_ = XServer::Start({"1024x768x24"});
        ASSERT_TRUE(ownServer_) << "Xvfb did not start";
        display_ = ownServer_->display();
    }

    void Start(EnvChanges env) { ProgramWindowTest::Start(display_, {}, env); }

    // Waits for the window (at scale 1, in its top-left corner) to show what
    // lumiroka-render shows for `keys` once they have settled.
    void ExpectShows(const std::string& keys) {
        ProgramWindowTest::ExpectShows(RenderedPictures(keys, dir_, 30, 1), {.scale = 1});
    }
};

// On a German layout the characters beyond ASCII come through SDL's X11 key
// lookup; in a UTF-8 locale SDL 2.26 read past the end of its text there.
// Typed into scene 8's Ra field they are echoed as the code page shows them.
TEST_F(DesktopRobustness, UmlautsFromAGermanLayoutInAUtf8Locale) {
    ASSERT_EQ(RunXClient({FindProgram("setxkbmap"), "de"}), 0);
    const std::string kTyped = "8 wait 40 5 0 RET wait 10 ä ö ü ß °";
    for (const char* locale : {"LANG=C.UTF-8", "LANG=de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        Start({locale, "LC_ALL", "LC_CTYPE"});
        Type({"8"});
        std::this_thread::sleep_for(2500ms);
        Type({"5", "0", "Return"});
        std::this_thread::sleep_for(600ms);
        Type({"adiaeresis", "odiaeresis", "udiaeresis", "ssharp", "degree"});
        ExpectShows(kTyped);
        // Text goes the other way too: a title set while the program runs
        // keeps its dash.
        Type({"Pause"});
        const std::string paused = "angehalten – Lumiroka – Szene 8";
        EXPECT_EQ(ExpectTitleWith(paused), paused);
        x_->SendClose(window_);
        EXPECT_EQ(WaitExit(pid_, 2s), 0) << Stderr();
        EXPECT_FALSE(HasSanitizerReport(Stderr())) << Stderr();
    }
}

// Keys as fast as xdotool types them, mixed with resizes and full-screen
// toggles, for a fixed time; then the window manager closes the window. The
// keys never include RETURN (whose quit question would end the program on
// the next key) nor 8 (whose dialogue waits for RETURN); every other screen
// is reached and left with them.
TEST_F(DesktopRobustness, KeysResizesAndFullScreenAtAHighRateThenACloseFromTheWindowManager) {
    if (FindProgram("openbox").empty()) GTEST_SKIP() << "needs a window manager (Debian package openbox)";
    StartWindowManager(display_);
    // A small sanitizer quarantine, so that the resident memory is the
    // program's own and not freed blocks waiting for reuse.
    Start({"LANG=C.UTF-8", "ASAN_OPTIONS=" + Env("ASAN_OPTIONS") + ":quarantine_size_mb=8"});
    // A failed run names its seed; LUMIROKA_SEED replays its keys.
    const std::string seedText = Env("LUMIROKA_SEED");
    const unsigned seed = seedText.empty() ? std::random_device{}() : static_cast<unsigned>(std::stoul(seedText));
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const std::vector<std::string> keys{"1", "o", "m", "2", "3", "4", "5", "6", "7", "9", "f", "c", "w",
                                        "s", "l", "Down", "F1", "F2", "x", "space", "BackSpace", "Escape"};
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };

    constexpr auto kWarmUp = 10s, kRun = 20s;
    long keysTyped = 0, resizes = 0, toggles = 0;
    bool fullScreen = false;
    // The window's pixels are part of the program's memory: both readings
    // are taken in a window of one size, out of full screen.
    auto settledResident = [&]() -> long {
        for (int attempt = 0; attempt < 5; ++attempt) {
            // Full screen fills the 1024 x 768 screen; F11 leaves it.
            if (x_->SizeOf(window_) == std::pair{1024, 768}) {
                Type({"F11"}, 1);
                std::this_thread::sleep_for(500ms);
            }
            RunXClient({FindProgram("xdotool"), "windowsize", std::to_string(window_), "800", "600"});
            if (x_->WaitForSize(window_, 800, 600, 2s)) {
                fullScreen = false;
                std::this_thread::sleep_for(500ms);
                return ResidentKilobytes(pid_);
            }
        }
        return -1;
    };
    const auto start = Clock::now();
    long residentAfterWarmUp = -1;
    while (Clock::now() - start < kRun) {
        ASSERT_TRUE(StillRunning(pid_)) << "the program ended; stderr: " << Stderr();
        if (residentAfterWarmUp < 0 && Clock::now() - start >= kWarmUp) {
            residentAfterWarmUp = settledResident();
            ASSERT_GT(residentAfterWarmUp, 0) << "the window did not take 800 x 600";
        }
        std::vector<std::string> burst;
        for (int i = 0; i < 40; ++i) burst.push_back(keys[pick(keys.size())]);
        keysTyped += static_cast<long>(burst.size());
        Type(burst, 1);
        switch (pick(4)) {
        case 0:
            Type({"F11"}, 1);
            fullScreen = !fullScreen;
            ++toggles;
            break;
        case 1:
            if (!fullScreen) {
                RunXClient({FindProgram("xdotool"), "windowsize", std::to_string(window_),
                            std::to_string(640 + pick(380)), std::to_string(480 + pick(280))});
                ++resizes;
            }
            break;
        default:
            break;
        }
    }
    const long residentAtEnd = settledResident();
    std::printf("%ld keys, %ld resizes, %ld full-screen toggles; resident %ld kB after %lld s, %ld kB at the end\n",
                keysTyped, resizes, toggles, residentAfterWarmUp,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kWarmUp).count()),
                residentAtEnd);
    ASSERT_GT(residentAfterWarmUp, 0);
    EXPECT_LE(std::abs(residentAtEnd - residentAfterWarmUp), residentAfterWarmUp / 10)
        << residentAfterWarmUp << " kB after the warm-up, " << residentAtEnd << " kB at the end";

    x_->SendClose(window_);
    EXPECT_EQ(WaitExit(pid_, 1s), 0) << Stderr();
    EXPECT_FALSE(HasSanitizerReport(Stderr())) << Stderr();
}

}  // namespace
}  // namespace lumiroka::e2e
