/*
 * Drives the desktop program from outside, as a child process on an X display, and compares its
 * window with pictures rendered from a key script. Start must come first, because it sets the
 * process, the X connection and the window that typing, capturing and title checks use. Since the
 * window changes in its own time, the checks poll until a deadline instead of looking once.
 */
#include "e2e/e2e_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <thread>

namespace lumiroka::e2e {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Works only while a test is running, since the folder is named after the current test. Leftovers
// at the same path are deleted first.
std::string TempDir() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::temp_directory_path() / ("lumiroka-e2e-" + std::to_string(getpid())) /
                         (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// Errors are swallowed, so cleaning up cannot fail a test. fs::remove deletes only an empty
// directory, so the shared parent stays while another test's folder is in it.
void RemoveTempDir(const std::string& dir) {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::remove(fs::path(dir).parent_path(), ignored);
}

std::vector<Image> RenderedPictures(const std::string& keys, const std::string& dir, int settleTicks, int count) {
    const auto path = [&](int i) { return dir + "/expected" + std::to_string(i) + ".png"; };
    std::string script = keys + " wait " + std::to_string(settleTicks);
    // With count 2 and 30 settle ticks the script ends "wait 30 shot .../expected0.png wait 1 shot
    // .../expected1.png wait 1".
    for (int i = 0; i < count; ++i) script += " shot " + path(i) + " wait 1";
    std::vector<Image> pictures;
    if (RunToEnd({Render(), "--keys", script}) != 0) return pictures;
    // A picture that cannot be read is left out, so the result may be shorter than count.
    for (int i = 0; i < count; ++i)
        if (auto p = ReadPng(path(i))) pictures.push_back(std::move(*p));
    return pictures;
}

// The program goes first, then the window manager, then the X connection, and last the server they
// depend on. The pid checks skip whatever was never started.
void ProgramWindowTest::TearDown() {
    if (pid_ > 0 && StillRunning(pid_)) WaitExit(pid_, 0ms);
    if (windowManager_ > 0) WaitExit(windowManager_, 0ms);
    x_.reset();
    ownServer_.reset();
    if (!HasFailure() && !dir_.empty()) RemoveTempDir(dir_);
}

void ProgramWindowTest::StartWindowManager(const std::string& display) {
    windowManager_ = Spawn({FindProgram("openbox")}, {"DISPLAY=" + display}, "/dev/null");
    std::this_thread::sleep_for(500ms);
}

// dir_ must be set beforehand, as stderr is written there. A failed ASSERT leaves only this
// function, not the calling test.
void ProgramWindowTest::Start(const std::string& display, const std::vector<std::string>& args, EnvChanges env) {
    display_ = display;
    std::vector<std::string> argv{Desktop()};
    argv.insert(argv.end(), args.begin(), args.end());
    // Inserted at the front so that the caller's entries come later and win.
    env.insert(env.begin(), {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY"});
    started_ = Clock::now();
    pid_ = Spawn(argv, env, dir_ + "/stderr.txt");
    x_ = std::make_unique<XScreen>(display_);
    ASSERT_TRUE(x_->ok()) << "cannot open " << display_;
    window_ = x_->WaitForWindowOf(pid_, kShowTimeout);
    ASSERT_NE(window_, 0u) << "no window appeared; stderr: " << Stderr();
}

int ProgramWindowTest::RunXClient(const std::vector<std::string>& argv) const {
    return RunToEnd(argv, {"DISPLAY=" + display_});
}

void ProgramWindowTest::Type(const std::vector<std::string>& keys, int delayMs) {
    // Focus and keys go in one xdotool call, and --sync holds the keys back until the window has
    // the focus.
    std::vector<std::string> argv{FindProgram("xdotool"), "windowfocus", "--sync", std::to_string(window_),
                                  "key", "--delay", std::to_string(delayMs)};
    argv.insert(argv.end(), keys.begin(), keys.end());
    ASSERT_EQ(RunXClient(argv), 0) << "xdotool failed";
}

Image ProgramWindowTest::Shot() {
    auto shot = x_->Capture(window_);
    EXPECT_TRUE(shot) << "the window is gone; stderr: " << Stderr();
    return shot ? std::move(*shot) : Image{};
}

int ProgramWindowTest::ExpectShows(const std::vector<Image>& pictures, const Placement& at) {
    if (pictures.empty()) {
        ADD_FAILURE() << "lumiroka-render gave no pictures";
        return -1;
    }
    // -1 means nothing has been compared yet.
    Comparison best{-1, ""};
    for (const auto giveUp = Clock::now() + kShowTimeout; Clock::now() < giveUp; std::this_thread::sleep_for(100ms)) {
        const auto shot = x_->Capture(window_);
        if (!shot) {
            ADD_FAILURE() << "the window is gone; stderr: " << Stderr();
            return -1;
        }
        // Worked out anew for each capture, so a resized window is followed. At scale 2 in a 1920
        // x 1080 window, left is (1920 - 1280) / 2 = 320 and top is (1080 - 960) / 2 = 60.
        const int left = at.centred ? (shot->width - 640 * at.scale) / 2 : at.left;
        const int top = at.centred ? (shot->height - 480 * at.scale) / 2 : at.top;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const Comparison c = CompareShown(*shot, pictures[i], at.scale, left, top);
            // Only an exact match counts; if several pictures are equal, the lowest index is
            // returned.
            if (c.mismatches == 0) return static_cast<int>(i);
            // The nearest miss over all captures is kept for the failure message.
            if (best.mismatches < 0 || c.mismatches < best.mismatches) best = c;
        }
    }
    ADD_FAILURE() << "the window never showed what lumiroka-render shows: " << best.mismatches
                  << " pixels differ, first " << best.firstMismatch;
    return -1;
}

std::string ProgramWindowTest::ExpectTitleWith(const std::string& part) {
    std::string title;
    for (const auto giveUp = Clock::now() + kShowTimeout; Clock::now() < giveUp; std::this_thread::sleep_for(50ms)) {
        title = x_->TitleOf(window_);
        if (title.find(part) != std::string::npos) return title;
    }
    ADD_FAILURE() << "the title never said '" << part << "': " << title;
    return title;
}

std::string ProgramWindowTest::Stderr() const { return ReadFile(dir_ + "/stderr.txt"); }

}  // namespace lumiroka::e2e
