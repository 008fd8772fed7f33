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
        // The saved picture is the canvas at a whole scale (1x on these
        // screens), without the status.
        std::this_thread::sleep_for(300ms);
        const auto saved = ReadPng(png);
        ASSERT_TRUE(saved) << png;
        ASSERT_EQ(saved->width, 640);
        long fewest = -1;
        for (const Image& p : scene) {
            const long m = CompareShown(*saved, p, 1, 0, 0).mismatches;
            if (fewest < 0 || m < fewest) fewest = m;
        }
        EXPECT_EQ(fewest, 0) << "the saved picture is not the program's canvas";
        x_->SendClose(window_);
        EXPECT_EQ(WaitExit(pid_, 3s), 0);
        windowManager_ = (WaitExit(windowManager_, 0ms), -1);
        x_.reset();
        ownServer_.reset();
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
            ASSERT_EQ(X({FindProgram("xdotool"), "windowmove", "--sync", std::to_string(window_), "0", "0"}), 0);
            everyStatus();
            for (const char* toggle : {"", "F11"}) {
                if (*toggle) Type({toggle});
                for (const auto& [w, h] : sizes) {
                    SCOPED_TRACE(testing::Message() << w << " x " << h << " " << toggle);
                    ASSERT_EQ(X({FindProgram("xdotool"), "windowsize", std::to_string(window_), std::to_string(w),
                                 std::to_string(h)}),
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
                    ASSERT_EQ(X({FindProgram("xdotool"), "windowsize", std::to_string(window_), std::to_string(ww),
                                 std::to_string(wh)}),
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

}  // namespace
}  // namespace lumiroka::e2e
