// The picture filling a full screen (fit, the default): on the screens of
// projectors and school laptops its rectangle is the largest 4:3 one, every
// shown pixel is a canvas pixel's colour or the mix of the canvas pixels it
// straddles (against lumiroka-render's picture), Shift+F11 switches to whole
// pixels and back, and the status shows beside the picture or over it, but
// never in a saved picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace lumiroka::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Rect {
    int left, top, width, height;
};

class FitE2E : public ProgramWindowTest {
protected:
    void SetUp() override {
        if (FindProgram("Xvfb").empty() || FindProgram("xdotool").empty() || FindProgram("openbox").empty())
            GTEST_SKIP() << "needs Xvfb, xdotool and openbox (Debian packages xvfb, xdotool, openbox)";
        dir_ = TempDir();
        fs::create_directories(dir_ + "/pictures");
    }

    // lumiroka in full screen on a screen of its own of `width` x `height`.
    void StartFullScreen(int width, int height, std::vector<std::string> args = {}) {
        ownServer_ = XServer::Start({std::to_string(width) + "x" + std::to_string(height) + "x24"});
        ASSERT_TRUE(ownServer_) << "Xvfb did not start";
        StartWindowManager(ownServer_->display());
        args.insert(args.begin(), "--fullscreen");
        Start(ownServer_->display(), args, {"XDG_PICTURES_DIR=" + dir_ + "/pictures"});
        ASSERT_TRUE(x_->WaitForSize(window_, width, height, kShowTimeout)) << "the window never filled the screen";
    }

    // Closes the window, waits for the program, and ends its X server.
    void CloseFullScreen() {
        x_->SendClose(window_);
        EXPECT_EQ(WaitExit(pid_, 3s), 0);
        windowManager_ = (WaitExit(windowManager_, 0ms), -1);
        x_.reset();
        ownServer_.reset();
    }

    // Captures the window until it shows one of `pictures` fitted sharp into
    // `at`; gives the comparison with the nearest one.
    SharpComparison ExpectSharp(const std::vector<Image>& pictures, const Rect& at) {
        SharpComparison best{-1, "no pictures"};
        for (const auto giveUp = Clock::now() + kShowTimeout; Clock::now() < giveUp; std::this_thread::sleep_for(100ms)) {
            const Image shot = Shot();
            if (shot.rgb.empty()) break;
            for (const Image& p : pictures) {
                const SharpComparison c = CompareSharp(shot, p, at.left, at.top, at.width, at.height);
                if (best.mismatches < 0 || c.mismatches < best.mismatches) best = c;
            }
            if (best.mismatches == 0) return best;
        }
        return best;
    }
};

TEST_F(FitE2E, FullScreenShowsTheFitRectangleSharpOnCommonScreens) {
    const struct {
        int width, height;
        Rect fit;
    } screens[] = {
        {1366, 768, {171, 0, 1024, 768}},
        {1024, 768, {0, 0, 1024, 768}},
        {1920, 1080, {240, 0, 1440, 1080}},
        {1280, 1024, {0, 32, 1280, 960}},
    };
    // Scene 2's first picture: lines, waves and text of every kind.
    const auto scene = RenderedPictures("2", dir_, 30, 16);
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        StartFullScreen(s.width, s.height, {"--scene", "2"});
        const SharpComparison c = ExpectSharp(scene, s.fit);
        EXPECT_EQ(c.mismatches, 0) << c.firstMismatch;
        if (s.width == 1366) {
            // Shift+F11: whole pixels (1x here), and back.
            Type({"shift+F11"});
            ExpectShows(scene, {.scale = 1, .left = 363, .top = 144});
            Type({"shift+F11"});
            EXPECT_EQ(ExpectSharp(scene, s.fit).mismatches, 0);
        }
        x_->SendClose(window_);
        EXPECT_EQ(WaitExit(pid_, 3s), 0);
        EXPECT_EQ(Stderr(), "");
        windowManager_ = (WaitExit(windowManager_, 0ms), -1);
        x_.reset();
        ownServer_.reset();
    }
}

TEST_F(FitE2E, TheStatusShowsInTheMarginOrOverThePictureAndNeverInTheSavedPicture) {
    const struct {
        int width, height;
        Rect fit;
        bool inMargin;
    } screens[] = {
        {1366, 768, {171, 0, 1024, 768}, true},  // 171 pixels left and right
        {1024, 768, {0, 0, 1024, 768}, false},   // no margin: a badge
    };
    const auto scene = RenderedPictures("2", dir_, 30, 16);
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        fs::remove_all(dir_ + "/pictures");
        fs::create_directories(dir_ + "/pictures");
        StartFullScreen(s.width, s.height, {"--scene", "2"});
        ASSERT_EQ(ExpectSharp(scene, s.fit).mismatches, 0);
        Type({"Pause"});
        ExpectTitleWith("angehalten");
        // The status's text is white; where it stands nothing else differs.
        SharpComparison c;
        for (const auto giveUp = Clock::now() + kShowTimeout; Clock::now() < giveUp; std::this_thread::sleep_for(100ms)) {
            // The picture nearest to the shot (the prompt blinks): what
            // differs from it is the status.
            const Image shot = Shot();
            c.mismatches = -1;
            for (const Image& p : scene) {
                const SharpComparison k = CompareSharp(shot, p, s.fit.left, s.fit.top, s.fit.width, s.fit.height);
                if (c.mismatches < 0 || k.mismatches < c.mismatches) c = k;
            }
            if (c.mismatches > 0) break;
        }
        ASSERT_GT(c.mismatches, 0) << "no status to be seen";
        EXPECT_LT(c.x1, s.inMargin ? s.fit.left : s.fit.left + 300) << "the status stands at the left";
        EXPECT_GT(c.y0, s.height - 120) << "the status stands at the bottom";
        if (!s.inMargin) {
            EXPECT_GE(c.x0, s.fit.left) << "the badge is over the picture";
        }
        const Image shown = Shot();
        EXPECT_EQ(shown.at(c.x0 + 1, s.height - 2) & 0xFFFFFF, 0u) << "the status's box is black";

        Type({"F12"});
        std::string png;
        for (const auto giveUp = Clock::now() + kShowTimeout; png.empty() && Clock::now() < giveUp;
             std::this_thread::sleep_for(50ms))
            for (const auto& e : fs::directory_iterator(dir_ + "/pictures")) png = e.path().string();
        ASSERT_FALSE(png.empty()) << "no picture saved";
        ExpectTitleWith("gespeichert: " + png);
        // The saved picture is the canvas at the capture scale (2 unless
        // set), without the status.
        std::this_thread::sleep_for(300ms);
        const auto saved = ReadPng(png);
        ASSERT_TRUE(saved) << png;
        ASSERT_EQ(saved->width, 1280);
        long fewest = -1;
        for (const Image& p : scene) {
            const long m = CompareShown(*saved, p, 2, 0, 0).mismatches;
            if (fewest < 0 || m < fewest) fewest = m;
        }
        EXPECT_EQ(fewest, 0) << "the saved picture is not the program's canvas";
        CloseFullScreen();
    }
}

// Every status at once (paused, recording, a saved picture) in windows and
// on screens from 320 x 200 up to 3840 x 2160, in both ways of scaling:
// the program draws within the window's pixels and goes on. Without a
// window manager, full screen is only asked for (the window keeps whatever
// size it is given, and the status may go over the picture); with one, the
// window fills screens of those sizes, and a window is resized to them.
TEST_F(FitE2E, EveryStatusStaysInsideWindowsAndScreensOfEverySizeInBothWaysOfScaling) {
    const std::pair<int, int> sizes[] = {{320, 200},  {500, 350},  {600, 400},   {639, 479},
                                         {1024, 768}, {1366, 768}, {1920, 1080}, {3840, 2160}};
    const auto everyStatus = [&] {
        Type({"Pause", "shift+F12", "F12"});
        ExpectTitleWith("gespeichert: ");
    };
    const auto closeAndCheck = [&] {
        x_->SendClose(window_);
        EXPECT_EQ(WaitExit(pid_, 10s), 0);
        EXPECT_EQ(Stderr(), "");
        pid_ = -1;
    };
    for (const bool wholePixels : {false, true}) {
        SCOPED_TRACE(wholePixels ? "whole pixels" : "fit");
        std::vector<std::string> args{"--scene", "2"};
        if (wholePixels) args.push_back("--pixel-perfect");
        {
            SCOPED_TRACE("no window manager");
            ownServer_ = XServer::Start({"3840x2160x24"});
            ASSERT_TRUE(ownServer_) << "Xvfb did not start";
            Start(ownServer_->display(), args, {"XDG_PICTURES_DIR=" + dir_ + "/pictures"});
            // At the top left, so that the screen holds the largest window.
            ASSERT_EQ(RunXClient({FindProgram("xdotool"), "windowmove", "--sync", std::to_string(window_), "0", "0"}),
                      0);
            everyStatus();
            for (const char* toggle : {"", "F11"}) {
                if (*toggle) Type({toggle});
                for (const auto& [w, h] : sizes) {
                    SCOPED_TRACE(testing::Message() << w << " x " << h << " " << toggle);
                    ASSERT_EQ(RunXClient({FindProgram("xdotool"), "windowsize", std::to_string(window_),
                                          std::to_string(w), std::to_string(h)}),
                              0);
                    ASSERT_TRUE(x_->WaitForSize(window_, w, h, kShowTimeout));
                    // A picture and a status drawn at this size.
                    Type({"shift+F11", "shift+F11"});
                    ASSERT_FALSE(Shot().rgb.empty());
                    ASSERT_TRUE(StillRunning(pid_)) << Stderr();
                }
            }
            closeAndCheck();
            x_.reset();
            ownServer_.reset();
        }
        for (const auto& [w, h] : sizes) {
            SCOPED_TRACE(testing::Message() << "full screen of " << w << " x " << h);
            fs::remove_all(dir_ + "/pictures");
            fs::create_directories(dir_ + "/pictures");
            ownServer_ = XServer::Start({std::to_string(w) + "x" + std::to_string(h) + "x24"});
            ASSERT_TRUE(ownServer_) << "Xvfb did not start";
            StartWindowManager(ownServer_->display());
            std::vector<std::string> full = args;
            full.push_back("--fullscreen");
            Start(ownServer_->display(), full, {"XDG_PICTURES_DIR=" + dir_ + "/pictures"});
            // A screen smaller than the window's least size keeps it at 640 x 480.
            const bool fills = x_->WaitForSize(window_, std::max(w, 640), std::max(h, 480), kShowTimeout);
            ASSERT_TRUE(fills) << "the window neither filled the screen nor kept its least size";
            everyStatus();
            Type({"shift+F11", "shift+F11"});
            if (w >= 640 && h >= 480) {
                ASSERT_FALSE(Shot().rgb.empty());
            }
            ASSERT_TRUE(StillRunning(pid_)) << Stderr();
            if (w == 3840) {
                // In a window again, resized to every size; the window
                // manager keeps it at least 640 x 480.
                Type({"F11"});
                for (const auto& [ww, wh] : sizes) {
                    SCOPED_TRACE(testing::Message() << "window of " << ww << " x " << wh);
                    ASSERT_EQ(RunXClient({FindProgram("xdotool"), "windowsize", std::to_string(window_),
                                          std::to_string(ww), std::to_string(wh)}),
                              0);
                    x_->WaitForSize(window_, std::max(ww, 640), std::max(wh, 480), 2s);
                    Type({"shift+F11", "shift+F11"});
                    ASSERT_TRUE(StillRunning(pid_)) << Stderr();
                }
            }
            closeAndCheck();
            windowManager_ = (WaitExit(windowManager_, 0ms), -1);
            x_.reset();
            ownServer_.reset();
        }
    }
}


// The closest of `pictures` to what the window shows now.
SharpComparison Nearest(const Image& shot, const std::vector<Image>& pictures, const Rect& at) {
    SharpComparison best{-1, "no pictures"};
    for (const Image& p : pictures) {
        const SharpComparison c = CompareSharp(shot, p, at.left, at.top, at.width, at.height);
        if (best.mismatches < 0 || c.mismatches < best.mismatches) best = c;
        if (best.mismatches == 0) break;
    }
    return best;
}

// The part of `shot` at `r`.
Image Crop(const Image& shot, const Rect& r) {
    Image part{r.width, r.height, {}};
    part.rgb.reserve(static_cast<std::size_t>(r.width) * r.height);
    for (int y = r.top; y < r.top + r.height; ++y)
        for (int x = r.left; x < r.left + r.width; ++x) part.rgb.push_back(shot.at(x, y));
    return part;
}

// A lecture given with Page Down alone (Page Up once, in scene 2), in full
// screen at 1366 x 768 in whole pixels (1x, in the middle of the screen,
// which compares fast; the lecture's status stands in the margin beside the
// picture). Each press comes once the window shows what lumiroka-render
// shows for the design's keys up to there: a scene's first picture, the
// picture after its run, its closing texts, then the next scene.
class LectureE2E : public FitE2E {
protected:
    void GiveWithPageDown(const std::string& lecture, const std::vector<std::string>& scenes, bool withMismatch) {
        StartFullScreen(1366, 768, {"--pixel-perfect", "--lecture", lecture});
        // A press before the program waits at its menu goes nowhere.
        ASSERT_EQ(ExpectPicture(RenderedPictures("wait 5", dir_, 40, 8)).mismatches, 0) << "no menu";
        for (const std::string& scene : scenes) {
            const std::string opened = "wait 5 " + scene;
            Press(opened, 40, "opens");
            Press(opened + " wait 40 s", 40, "runs");
            std::string ran = opened + " wait 40 s";
            if (scene == "2") {
                // Page Up runs again, at the last speed. A run is one
                // period: its last picture is the one before it, so the test
                // waits for its end (a fast run takes 1.3 s).
                Type({"Prior"});
                std::this_thread::sleep_for(2500ms);
                ran += " wait 40 s";
                EXPECT_EQ(ExpectPicture(RenderedPictures(ran, dir_, 40, 8)).mismatches, 0) << "runs again";
            }
            Press(ran + " wait 40 RET", 30, "finishes", 1);
        }
        if (withMismatch) {
            const std::string opened = "wait 5 8";
            Press(opened, 40, "opens scene 8");
            Press(opened + " wait 40 5 0 RET", 20, "types Z");
            const std::string computed = opened + " wait 40 5 0 RET wait 20 1 0 0 RET";
            Press(computed, 40, "types Ra: Z = 50.0 Ω, Ra = 100.0 Ω and the values");
            Press(computed + " wait 40 s", 40, "runs");
            Press(computed + " wait 40 s wait 40 RET", 30, "finishes", 1);
        }
        // After the last scene the lecture ends at the menu.
        Press("wait 5", 40, "back at the menu");
        ExpectTitleWith("Vortrag beendet");
        EXPECT_TRUE(StillRunning(pid_));
        x_->SendClose(window_);
        EXPECT_EQ(WaitExit(pid_, 3s), 0);
    }

private:
    Comparison ExpectPicture(const std::vector<Image>& pictures) {
        Comparison best{-1, "no pictures"};
        for (const auto giveUp = Clock::now() + kShowTimeout; Clock::now() < giveUp && best.mismatches != 0;
             std::this_thread::sleep_for(50ms)) {
            const Image shown = Crop(Shot(), {363, 144, 640, 480});
            for (const Image& p : pictures) {
                const Comparison c = CompareShown(shown, p, 1, 0, 0);
                if (best.mismatches < 0 || c.mismatches < best.mismatches) best = c;
                if (best.mismatches == 0) break;
            }
        }
        return best;
    }
    // A blinking prompt passes through all its pictures in 8 ticks; the
    // closing texts do not blink.
    void Press(const std::string& keys, int settle, const char* what, int count = 8) {
        SCOPED_TRACE(std::string(what) + ": " + keys);
        Type({"Next"});
        const Comparison c = ExpectPicture(RenderedPictures(keys, dir_, settle, count));
        EXPECT_EQ(c.mismatches, 0) << c.firstMismatch;
    }
};

// The menu's order, in two halves that each take a minute at most.
TEST_F(LectureE2E, TheTravellingAndTheFirstStandingWavesWithPageDownAlone) {
    GiveWithPageDown("1o 1m 2 3 4", {"1 o", "1 m", "2", "3", "4"}, false);
}

TEST_F(LectureE2E, TheOtherStandingWavesAndTheMismatchWithPageDownAlone) {
    GiveWithPageDown("5 6 7 8:50:100", {"5", "6", "7"}, true);
}

TEST_F(FitE2E, APausedStatusShowsItsWordsAtOnceAndLeavesThePictureAlmostWholeAfterThreeSeconds) {
    const struct {
        int width, height;
        Rect fit;
        bool margin;
    } screens[] = {
        {1024, 768, {0, 0, 1024, 768}, false},
        {1366, 768, {171, 0, 1024, 768}, true},
    };
    const auto scene = RenderedPictures("2", dir_, 30, 16);
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        StartFullScreen(s.width, s.height, {"--scene", "2"});
        ASSERT_EQ(ExpectSharp(scene, s.fit).mismatches, 0);
        Type({"Pause"});
        const auto paused = Clock::now();
        SharpComparison words{};
        while (Clock::now() - paused < 1s && words.mismatches == 0) words = Nearest(Shot(), scene, s.fit);
        EXPECT_GT(words.mismatches, 500) << "no words during the first second";
        std::this_thread::sleep_for(4s - (Clock::now() - paused));
        const SharpComparison mark = Nearest(Shot(), scene, s.fit);
        if (s.margin) {
            // The words stay in the margin, the picture whole.
            EXPECT_GT(mark.mismatches, 500);
            EXPECT_LT(mark.x1, s.fit.left);
        } else {
            EXPECT_GT(mark.mismatches, 0) << "no mark";
            EXPECT_LE(mark.mismatches, 1000);
            EXPECT_GT(mark.x0, s.fit.left + s.fit.width - 40) << "the mark is in the bottom-right corner";
            EXPECT_GT(mark.y0, s.fit.top + s.fit.height - 40);
        }
        // The mute key says so, and reaches the program no more than the
        // pause key does.
        Type({"ctrl+m"});
        ExpectTitleWith("Ton aus");
        Type({"ctrl+m"});
        ExpectTitleWith("Ton an");
        Type({"Pause"});
        EXPECT_EQ(ExpectSharp(scene, s.fit).mismatches, 0);
        CloseFullScreen();
    }
}

TEST_F(FitE2E, FullScreenWithoutAWindowManagerFillsTheScreen) {
    ownServer_ = XServer::Start({"1920x1080x24"});
    ASSERT_TRUE(ownServer_) << "Xvfb did not start";
    Start(ownServer_->display(), {"--fullscreen", "--scene", "2"});
    ASSERT_TRUE(x_->WaitForSize(window_, 1920, 1080, kShowTimeout)) << "the window kept its size";
    const SharpComparison c = ExpectSharp(RenderedPictures("2", dir_, 30, 16), {240, 0, 1440, 1080});
    EXPECT_EQ(c.mismatches, 0) << c.firstMismatch;
    // Alt+Enter gives the window its size again.
    Type({"alt+Return"});
    EXPECT_TRUE(x_->WaitForSize(window_, 1280, 960, kShowTimeout));
    x_->SendClose(window_);
    EXPECT_EQ(WaitExit(pid_, 3s), 0);
}

}  // namespace
}  // namespace lumiroka::e2e
