// The command lines of lumiroka and lumiroka-render as a user types them: the
// answers that need no display, and the options that shape the window, run
// under a private X server and compared with what lumiroka-render shows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"

namespace lumiroka::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kTicksPerSecond = 18.2064819;

std::string Program(const char* variable, const char* built) {
    const char* v = std::getenv(variable);
    return v && *v ? v : built;
}
std::string Desktop() { return Program("LUMIROKA_DESKTOP", LUMIROKA_DESKTOP_PATH); }
std::string Render() { return Program("LUMIROKA_RENDER", LUMIROKA_RENDER_PATH); }

class CommandLineE2E : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("lumiroka-cli-e2e-" + std::to_string(getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (pid_ > 0 && StillRunning(pid_)) WaitExit(pid_, 0ms);
        if (windowManager_ > 0) WaitExit(windowManager_, 0ms);
        x_.reset();
        server_.reset();
        // A failed test leaves its pictures and stderr to look at.
        if (!HasFailure()) fs::remove_all(dir_);
    }

    struct Outcome {
        std::optional<int> exit;
        std::string out, err;
    };
    // Runs `argv` without a display to its end, with stdout and stderr kept.
    Outcome RunWithoutDisplay(const std::vector<std::string>& argv) {
        std::vector<std::string> shell{"/bin/sh", "-c", "exec \"$0\" \"$@\" >\"$LUMIROKA_TEST_OUT\""};
        shell.insert(shell.end(), argv.begin(), argv.end());
        const std::string out = dir_ + "/stdout.txt", err = dir_ + "/stderr.txt";
        const pid_t pid = Spawn(shell, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "LUMIROKA_TEST_OUT=" + out}, err);
        Outcome o;
        o.exit = WaitExit(pid, 10s);
        o.out = ReadFile(out);
        o.err = ReadFile(err);
        return o;
    }

    // A private X server of `screen`, with a window manager when asked.
    void StartServer(const std::string& screen, bool windowManager = false) {
        if (FindProgram("Xvfb").empty() || FindProgram("xdotool").empty())
            GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
        if (windowManager && FindProgram("openbox").empty())
            GTEST_SKIP() << "needs a window manager (Debian package openbox)";
        server_ = XServer::Start({screen});
        ASSERT_TRUE(server_) << "Xvfb did not start";
        if (windowManager) {
            windowManager_ = Spawn({FindProgram("openbox")}, {"DISPLAY=" + server_->display()}, "/dev/null");
            std::this_thread::sleep_for(500ms);
        }
    }

    // Starts lumiroka with `args` and waits for its window.
    void Start(const std::vector<std::string>& args, EnvChanges env = {}) {
        std::vector<std::string> argv{Desktop()};
        argv.insert(argv.end(), args.begin(), args.end());
        env.insert(env.begin(), {"DISPLAY=" + server_->display(), "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY"});
        started_ = Clock::now();
        pid_ = Spawn(argv, env, dir_ + "/stderr.txt");
        x_ = std::make_unique<XScreen>(server_->display());
        ASSERT_TRUE(x_->ok());
        window_ = x_->WaitForWindowOf(pid_, 10s);
        ASSERT_NE(window_, 0u) << "no window appeared; stderr: " << Stderr();
    }

    // What lumiroka-render shows after `keys` and `settleTicks` more: one
    // picture a tick for 16 ticks, every state a blinking prompt passes.
    std::vector<Image> Rendered(const std::string& keys, int settleTicks) {
        std::string script = keys + " wait " + std::to_string(settleTicks);
        for (int i = 0; i < 16; ++i) script += " shot " + dir_ + "/expected" + std::to_string(i) + ".png wait 1";
        std::vector<Image> pictures;
        if (RunToEnd({Render(), "--keys", script}) != 0) return pictures;
        for (int i = 0; i < 16; ++i)
            if (auto p = ReadPng(dir_ + "/expected" + std::to_string(i) + ".png")) pictures.push_back(std::move(*p));
        return pictures;
    }

    // Captures the window until it shows one of `pictures` at `scale`,
    // centred in the window, for up to 6 s.
    void ExpectShows(const std::vector<Image>& pictures, int scale) {
        ASSERT_FALSE(pictures.empty()) << "lumiroka-render gave no pictures";
        Comparison best{-1, ""};
        const auto giveUp = Clock::now() + 6s;
        while (Clock::now() < giveUp) {
            const auto shot = x_->Capture(window_);
            ASSERT_TRUE(shot) << "the window is gone";
            const int left = (shot->width - 640 * scale) / 2, top = (shot->height - 480 * scale) / 2;
            for (const Image& p : pictures) {
                const Comparison c = CompareShown(*shot, p, scale, left, top);
                if (c.mismatches == 0) return;
                if (best.mismatches < 0 || c.mismatches < best.mismatches) best = c;
            }
            std::this_thread::sleep_for(100ms);
        }
        ADD_FAILURE() << "the window never showed what lumiroka-render shows: " << best.mismatches
                      << " pixels differ, first " << best.firstMismatch;
    }

    void CloseAndExpectExit0() {
        x_->SendClose(window_);
        EXPECT_EQ(WaitExit(pid_, 3s), 0);
    }

    std::string Stderr() const { return ReadFile(dir_ + "/stderr.txt"); }

    std::string dir_;
    std::unique_ptr<XServer> server_;
    pid_t windowManager_ = -1;
    pid_t pid_ = -1;
    Clock::time_point started_;
    std::unique_ptr<XScreen> x_;
    unsigned long window_ = 0;
};

TEST_F(CommandLineE2E, AnswersAndMistakesNeedNoDisplay) {
    const struct {
        std::vector<std::string> argv;
        int exit;
        const char* out;  // a part of stdout ("" for none at all)
        const char* err;  // a part of the one line on stderr ("" for none at all)
    } cases[] = {
        {{Desktop(), "--help"}, 0, "Usage: lumiroka [OPTION]...", ""},
        {{Desktop(), "--version"}, 0, "lumiroka 1.", ""},
        {{Desktop(), "--fullscreen", "--version"}, 0, "lumiroka 1.", ""},
        {{Desktop(), "--bogus"}, 2, "", "lumiroka: unknown option '--bogus'"},
        {{Desktop(), "--scale", "0"}, 2, "", "lumiroka: --scale needs a whole number from 1 up, not '0'"},
        {{Desktop(), "--scale", "-1"}, 2, "", "not '-1'"},
        {{Desktop(), "--scale", "two"}, 2, "", "not 'two'"},
        {{Desktop(), "--scale"}, 2, "", "lumiroka: --scale needs a value"},
        {{Desktop(), "--mute", "extra"}, 2, "", "lumiroka: unexpected argument 'extra'"},
        {{Desktop(), "--keys", "8 wait 40 5 0 RTE"}, 2, "", "lumiroka: --keys: unknown token 'RTE' at line 1, column 15"},
        {{Desktop(), "--keys", "2 shot a.png"}, 2, "", "lumiroka: --keys: 'shot' at line 1, column 3"},
        {{Render(), "--help"}, 0, "usage: lumiroka-render", ""},
        {{Render(), "--version"}, 0, "lumiroka-render 1.", ""},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.argv) joined += fs::path(a).filename().string() + " ";
        SCOPED_TRACE(joined);
        const Outcome o = RunWithoutDisplay(c.argv);
        EXPECT_EQ(o.exit, c.exit) << o.err;
        if (*c.out) {
            EXPECT_EQ(o.out.rfind(c.out, 0), 0u) << o.out;
        } else {
            EXPECT_EQ(o.out, "");
        }
        if (*c.err) {
            EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
            EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        } else {
            EXPECT_EQ(o.err, "");
        }
    }
}

TEST_F(CommandLineE2E, KeysAreTypedAtTheirTicksAndReachScene8WithItsValues) {
    StartServer("800x600x24");
    const std::string keys = "8 wait 40 5 0 RET wait 10 1 0 0 RET";
    Start({"--keys", keys});
    ExpectShows(Rendered(keys, 60), 1);
    // The keys came from the script, and the user's keys still work: the
    // run they start ends in the same picture as lumiroka-render's.
    std::vector<std::string> type{FindProgram("xdotool"), "windowfocus", "--sync", std::to_string(window_), "key", "s"};
    ASSERT_EQ(RunToEnd(type, {"DISPLAY=" + server_->display()}), 0);
    ExpectShows(Rendered(keys + " wait 60 s", 60), 1);
    CloseAndExpectExit0();
    EXPECT_EQ(Stderr(), "");
}

TEST_F(CommandLineE2E, ScaleIsTakenWhereItFitsAndReducedWithOneLineWhereNot) {
    StartServer("1400x1100x24");
    const auto menu = Rendered("", 30);
    const struct {
        const char* scale;
        int shown;
        const char* err;
    } cases[] = {
        {"1", 1, ""},
        {"2", 2, ""},
        {"3", 2, "lumiroka: scale 3 does not fit the screen; using scale 2\n"},
        {"99999999999", 2, "lumiroka: scale 2147483647 does not fit the screen; using scale 2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("--scale ") + c.scale);
        Start({"--scale", c.scale});
        EXPECT_EQ(x_->SizeOf(window_), (std::pair{640 * c.shown, 480 * c.shown}));
        ExpectShows(menu, c.shown);
        CloseAndExpectExit0();
        EXPECT_EQ(Stderr(), c.err);
    }
}

TEST_F(CommandLineE2E, FullScreenFillsTheScreenAndShowsTheLargestWholeScale) {
    StartServer("1400x1100x24", true);
    Start({"--fullscreen"});
    ASSERT_TRUE(x_->WaitForSize(window_, 1400, 1100, 5s)) << "the window never filled the screen";
    ExpectShows(Rendered("", 30), 2);
    // F11 leaves full screen for the window of scale 2.
    std::vector<std::string> type{FindProgram("xdotool"), "windowfocus", "--sync", std::to_string(window_), "key", "F11"};
    ASSERT_EQ(RunToEnd(type, {"DISPLAY=" + server_->display()}), 0);
    EXPECT_TRUE(x_->WaitForSize(window_, 1280, 960, 5s));
    CloseAndExpectExit0();
    EXPECT_EQ(Stderr(), "");
}

TEST_F(CommandLineE2E, MuteOpensNoSoundDeviceAndKeepsTheTunesTiming) {
    StartServer("800x600x24");
    const std::string recording = dir_ + "/sound.raw";
    // The quit question, then j: two tunes, the second 11 ticks long before the end.
    Start({"--mute", "--keys", "wait 20 RET wait 27 j"},
          {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + recording});
    ASSERT_EQ(WaitExit(pid_, 10s), 0);
    EXPECT_GE(Clock::now() - started_, std::chrono::duration<double>((20 + 27 + 11) / kTicksPerSecond));
    EXPECT_FALSE(fs::exists(recording)) << "a sound device was opened";
    EXPECT_EQ(Stderr(), "");
}

}  // namespace
}  // namespace lumiroka::e2e
