// The desktop program as a person meets it: started in a private X server,
// keys typed with xdotool, the window captured and compared pixel for pixel
// with what lumiroka-render shows for the same keys, the window closed, and
// the sound recorded by SDL's disk audio driver.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace lumiroka::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "Lumiroka – Darstellung von fortlaufenden und stehenden Wellen";

class DesktopE2E : public ProgramWindowTest {
protected:
    static void SetUpTestSuite() {
        if (FindProgram("Xvfb").empty() || FindProgram("xdotool").empty()) return;
        // One screen fits the canvas twice over, the other only once.
        large_ = XServer::Start({"1400x1100x24"}).release();
        small_ = XServer::Start({"800x600x24"}).release();
    }
    static void TearDownTestSuite() {
        delete large_;
        delete small_;
        large_ = small_ = nullptr;
    }

    void SetUp() override {
        if (FindProgram("Xvfb").empty() || FindProgram("xdotool").empty())
            GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
        ASSERT_TRUE(large_ && small_) << "Xvfb did not start";
        dir_ = TempDir();
    }

    // Starts the program on `server` and waits for its window.
    void Start(const XServer* server, EnvChanges env = {}) { ProgramWindowTest::Start(server->display(), {}, env); }

    // Waits until the window shows one of `pictures` at `scale` with the
    // canvas's top-left corner at (left, top).
    void ExpectShows(const std::vector<Image>& pictures, int scale, int left = 0, int top = 0) {
        ProgramWindowTest::ExpectShows(pictures, {.scale = scale, .left = left, .top = top});
    }

    static XServer* large_;
    static XServer* small_;
};

XServer* DesktopE2E::large_ = nullptr;
XServer* DesktopE2E::small_ = nullptr;

TEST_F(DesktopE2E, StartsAtTheLargestWholeScaleWithItsTitle) {
    // Under Xvfb the program draws into the window's pixels itself; the two
    // renderers stand in for a desktop's GPU.
    const struct {
        XServer* server;
        int scale;
        EnvChanges env;
    } cases[] = {
        {large_, 2, {}},
        {small_, 1, {}},
        {large_, 2, {"SDL_RENDER_DRIVER=software"}},
        // The GL driver SDL loads for this renderer is unloaded again before
        // the leak check at exit, which can then no longer name the library
        // its allocations came from: the sanitizer build checks no leaks here.
        {large_, 2, {"SDL_RENDER_DRIVER=opengl", "ASAN_OPTIONS=" + Env("ASAN_OPTIONS") + ":detect_leaks=0"}},
    };
    const auto start = RenderedPictures("", dir_);
    for (const auto& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + (c.env.empty() ? "" : ", " + c.env[0]));
        Start(c.server, c.env);
        EXPECT_EQ(x_->TitleOf(window_), kTitle);
        EXPECT_EQ(x_->SizeOf(window_), (std::pair{640 * c.scale, 480 * c.scale}));
        ExpectShows(start, c.scale);
        // A polite close ends the program at once, without a word.
        x_->SendClose(window_);
        EXPECT_EQ(WaitExit(pid_, 2s), 0);
        EXPECT_EQ(Stderr(), "");
    }
}

TEST_F(DesktopE2E, KeysTypedQuicklyArriveInOrderAndRetThenJEndsTheProgram) {
    Start(small_);
    ExpectShows(RenderedPictures("", dir_), 1);
    // The colour page, then its key for another scheme, typed at once: the
    // menu comes back in that scheme.
    Type({"f", "s"}, 0);
    ExpectShows(RenderedPictures("wait 20 f s", dir_, 60), 1);
    Type({"Return"});
    ExpectShows(RenderedPictures("wait 20 f s wait 60 RET", dir_), 1);
    Type({"j"});
    EXPECT_EQ(WaitExit(pid_, 5s), 0);
    EXPECT_EQ(Stderr(), "");
}

TEST_F(DesktopE2E, PixelPerfectFullScreenAndResizingLetterboxAtAWholeScaleAndTheirKeysNeverReachTheProgram) {
    // Full screen needs a window manager; it gets a server of its own.
    if (FindProgram("openbox").empty()) GTEST_SKIP() << "needs a window manager (Debian package openbox)";
    ownServer_ = XServer::Start({"1400x1100x24"});
    ASSERT_TRUE(ownServer_);
    StartWindowManager(ownServer_->display());
    ProgramWindowTest::Start(ownServer_->display(), {"--pixel-perfect"});
    ExpectShows(RenderedPictures("", dir_), 2);
    Type({"Return"});
    const auto question = RenderedPictures("wait 20 RET", dir_);
    ExpectShows(question, 2);
    // Any key that reached the quit question would end the program at once.
    const struct {
        const char* key;
        int width, height, scale;
    } steps[] = {
        {"F11", 1400, 1100, 2},
        {"alt+Return", 1280, 960, 2},
        {"alt+KP_Enter", 1400, 1100, 2},
        {"F11", 1280, 960, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        Type({step.key});
        ASSERT_TRUE(x_->WaitForSize(window_, step.width, step.height, kShowTimeout)) << "window size";
        ExpectShows(question, step.scale, (step.width - 640 * step.scale) / 2, (step.height - 480 * step.scale) / 2);
        ASSERT_TRUE(StillRunning(pid_)) << "the key reached the program";
    }
    // A window too small for scale 2 shows scale 1 in its middle.
    ASSERT_EQ(RunXClient({FindProgram("xdotool"), "windowsize", std::to_string(window_), "1000", "800"}), 0);
    ASSERT_TRUE(x_->WaitForSize(window_, 1000, 800, kShowTimeout));
    ExpectShows(question, 1, 180, 160);
    Type({"n"});
    ExpectShows(RenderedPictures("wait 20 RET wait 20 n", dir_), 1, 180, 160);
    x_->SendClose(window_);
    EXPECT_EQ(WaitExit(pid_, 2s), 0);
}

// The tones lumiroka-render lists for `keys`, in tunes: tones that follow
// each other without a pause.
std::vector<std::vector<ExpectedTone>> RenderedTunes(const std::string& keys, const std::string& dir) {
    const std::string path = dir + "/tones.txt";
    std::vector<std::vector<ExpectedTone>> tunes;
    if (RunToEnd({Render(), "--keys", keys, "--tones", path}) != 0) return tunes;
    std::istringstream in(ReadFile(path));
    double start, ticks, end = -1;
    int hz;
    while (in >> start >> hz >> ticks) {
        if (tunes.empty() || std::abs(start - end) > 1e-6) tunes.emplace_back();
        tunes.back().push_back({hz, ticks});
        end = start + ticks;
    }
    return tunes;
}

TEST_F(DesktopE2E, TunesPlayWithTheirFrequenciesAndLengths) {
    const std::string recording = dir_ + "/sound.raw";
    PipeRecording sound(recording);
    ASSERT_TRUE(sound.ok());
    Start(large_, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + recording});
    ExpectShows(RenderedPictures("", dir_), 2);
    Type({"Return"});
    std::this_thread::sleep_for(1500ms);
    Type({"j"});
    ASSERT_EQ(WaitExit(pid_, 5s), 0);
    EXPECT_EQ(Stderr(), "");

    const auto tunes = RenderedTunes("wait 20 RET wait 27 j wait 60", dir_);
    ASSERT_EQ(tunes.size(), 2u) << "the quit question's two tunes";
    const auto samples = sound.Samples();
    const auto stretches = SoundStretches(samples, 480);
    ASSERT_EQ(stretches.size(), tunes.size());
    for (std::size_t t = 0; t < tunes.size(); ++t) {
        SCOPED_TRACE("tune " + std::to_string(t));
        const auto& tune = tunes[t];
        const auto [first, last] = stretches[t];
        const auto lengths = ToneLengths(samples, first, last, tune, kSampleRate);
        ASSERT_EQ(lengths.size(), tune.size());
        std::size_t from = first;
        for (std::size_t k = 0; k < tune.size(); ++k) {
            SCOPED_TRACE(std::to_string(tune[k].hz) + " Hz");
            // Exact to half a period of the square wave (the join is found from them).
            EXPECT_NEAR(lengths[k] / kSampleRate * kTicksPerSecond, tune[k].ticks, 0.03);
            // Within the tone, its frequency carries far more power than the
            // tune's other frequencies and than a quarter tone beside it.
            const auto a = from + 240, b = from + static_cast<std::size_t>(lengths[k]) - 240;
            const double own = GoertzelPower(samples, a, b, tune[k].hz, kSampleRate);
            for (const ExpectedTone& other : tune) {
                if (other.hz == tune[k].hz) continue;
                EXPECT_GT(own, 20 * GoertzelPower(samples, a, b, other.hz, kSampleRate)) << other.hz << " Hz";
            }
            EXPECT_GT(own, 20 * GoertzelPower(samples, a, b, tune[k].hz * 1.03, kSampleRate));
            from += static_cast<std::size_t>(lengths[k]);
        }
    }
}

TEST_F(DesktopE2E, WithoutASoundDeviceItRunsSilentlyWithTheSameTiming) {
    Start(large_, {"SDL_AUDIODRIVER=no-such-driver"});
    ExpectShows(RenderedPictures("", dir_), 2);
    Type({"Return"});
    std::this_thread::sleep_for(1500ms);
    Type({"j"});
    const auto typed = Clock::now();
    ASSERT_EQ(WaitExit(pid_, 5s), 0);
    // The closing tune lasts 11 ticks even when nobody can hear it.
    EXPECT_GE(Clock::now() - typed, std::chrono::duration<double>(11 / kTicksPerSecond));
    const std::string err = Stderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("sound"), std::string::npos) << err;
}

TEST(DesktopWithoutDisplay, SaysWhatIsMissingInOneLineAndExits1) {
    const std::string err = fs::temp_directory_path() / ("lumiroka-nodisplay-" + std::to_string(getpid()) + ".txt");
    const pid_t pid =
        Spawn({Desktop()}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"}, err);
    EXPECT_EQ(WaitExit(pid, 10s), 1);
    const std::string text = ReadFile(err);
    fs::remove(err);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("no display"), std::string::npos) << text;
    EXPECT_NE(text.find("lumiroka-render"), std::string::npos) << text;
}

}  // namespace
}  // namespace lumiroka::e2e
