// The window keys for lectures as a person uses them: F12 and Shift+F12 save
// what the window shows, Pause and Ctrl+P freeze the program, Ctrl+Right steps
// it; the program under a private X server, typed at with xdotool, compared
// with lumiroka-render and with the files it wrote.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/decoded_animation.h"
#include "e2e/e2e_fixture.h"
#include "support/failing_writes.h"

namespace lumiroka::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The last frame of a GIF, composited, as an image.
std::optional<Image> LastGifFrame(const std::string& path) {
    test::Decoded gif = test::DecodeGif(path);
    if (gif.frames.empty()) return std::nullopt;
    return Image{gif.width, gif.height, std::move(gif.frames.back().rgb)};
}

class CapturePauseE2E : public ProgramWindowTest {
protected:
    static void SetUpTestSuite() {
        if (FindProgram("Xvfb").empty() || FindProgram("xdotool").empty()) return;
        // Room for the canvas at scale 2.
        server_ = XServer::Start({"1400x1100x24"}).release();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        if (FindProgram("Xvfb").empty() || FindProgram("xdotool").empty())
            GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";
        ASSERT_TRUE(server_) << "Xvfb did not start";
        dir_ = TempDir();
        fs::create_directories(dir_ + "/pictures");
    }

    // Starts lumiroka at scale 2 with its pictures folder in the test's own.
    void Start(EnvChanges env = {}, std::vector<std::string> args = {}) {
        env.insert(env.begin(), "XDG_PICTURES_DIR=" + dir_ + "/pictures");
        args.insert(args.begin(), {"--scale", "2"});
        ProgramWindowTest::Start(server_->display(), args, env);
    }

    // lumiroka-render's pictures: after `keys`, one shot a tick from
    // `settleTicks` on, `count` of them (every state of a blinking prompt,
    // or the frames of a run).
    std::vector<Image> Rendered(const std::string& keys, int settleTicks, int count = 16) {
        return RenderedPictures(keys, dir_, settleTicks, count);
    }

    // Waits for the window to show one of `pictures` at scale 2; returns which.
    int ExpectShows(const std::vector<Image>& pictures) {
        return ProgramWindowTest::ExpectShows(pictures, {.scale = 2});
    }

    // The one file in the pictures folder with `extension`, once it is there.
    std::string PictureFile(const std::string& extension) {
        for (const auto giveUp = Clock::now() + kShowTimeout; Clock::now() < giveUp; std::this_thread::sleep_for(50ms))
            for (const auto& e : fs::directory_iterator(dir_ + "/pictures"))
                if (e.path().extension() == extension) return e.path().string();
        ADD_FAILURE() << "no " << extension << " file in the pictures folder";
        return {};
    }

    static XServer* server_;
};

XServer* CapturePauseE2E::server_ = nullptr;

TEST_F(CapturePauseE2E, F12AndShiftF12SaveWhatTheWindowShowsAndNoneOfTheKeysReachesTheProgram) {
    Start();
    ExpectShows(Rendered("", 30));
    // At the quit question any key that reached the program would end it.
    Type({"Return"});
    ExpectShows(Rendered("wait 20 RET", 30));
    Type({"shift+F12"});
    ExpectTitleWith("Aufnahme läuft");
    std::this_thread::sleep_for(1s);
    // Paused, the window holds still, so the files can be compared with it.
    Type({"Pause"});
    ExpectTitleWith("angehalten");
    std::this_thread::sleep_for(200ms);
    const Image shown = Shot();

    Type({"F12"});
    const std::string png = PictureFile(".png");
    const std::string name = fs::path(png).filename().string();
    EXPECT_TRUE(name.starts_with("lumiroka-")) << name;
    ExpectTitleWith("gespeichert: " + png);
    const auto saved = ReadPng(png);
    ASSERT_TRUE(saved) << png;
    EXPECT_EQ(saved->width, shown.width);
    EXPECT_EQ(saved->height, shown.height);
    EXPECT_EQ(CompareShown(shown, *saved, 1, 0, 0).mismatches, 0) << "the PNG is the window at its scale";

    Type({"shift+F12"});
    const std::string gif = PictureFile(".gif");
    ExpectTitleWith("gespeichert: " + gif);
    const auto last = LastGifFrame(gif);
    ASSERT_TRUE(last) << gif;
    EXPECT_EQ(last->width, 1280) << "recorded at the capture scale, 2";
    EXPECT_EQ(CompareShown(shown, *last, 1, 0, 0).mismatches, 0) << "the GIF ends with what the window shows";

    // Ctrl+P goes on; Ctrl+Right pauses the running program at its next
    // picture, and Ctrl+P goes on again.
    Type({"ctrl+p", "ctrl+Right"});
    ExpectTitleWith("angehalten");
    Type({"ctrl+p"});
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(x_->TitleOf(window_).find("angehalten"), std::string::npos);
    ASSERT_TRUE(StillRunning(pid_)) << "a window key reached the quit question";
    Type({"n"});
    ExpectShows(Rendered("wait 20 RET wait 20 n", 30));
    x_->SendClose(window_);
    EXPECT_EQ(WaitExit(pid_, 3s), 0);
    EXPECT_EQ(Stderr(), "");
}

TEST_F(CapturePauseE2E, APauseFreezesARunAStepMovesOneFrameAndTheRunEndsAsWithoutAPause) {
    // Every picture of a fast run of scene 2, one a tick, half a tick after
    // each boundary: in the run every tick shows a new frame.
    const auto frames = Rendered("2 wait 30 s wait 0.5", 0, 45);
    ASSERT_EQ(frames.size(), 45u);
    const int count = static_cast<int>(frames.size());
    std::vector<bool> differsFromNext(count, false);
    for (int k = 0; k + 1 < count; ++k)
        differsFromNext[k] = CompareShown(frames[k], frames[k + 1], 1, 0, 0).mismatches != 0;
    const auto inRun = [&](int k) {
        return k >= 1 && k + 2 < count && differsFromNext[k - 1] && differsFromNext[k] && differsFromNext[k + 1];
    };
    const auto shownFrame = [&](const Image& shot) {
        for (int k = 0; k < count; ++k)
            if (CompareShown(shot, frames[k], 2, 0, 0).mismatches == 0) return k;
        return -1;
    };
    // Every 4th pixel of every 4th row: enough to tell the frames of a run
    // apart, and quick enough to see the run start on a busy machine.
    const auto sampled = [](const Image& image, int scale) {
        std::vector<std::uint32_t> v;
        for (int y = 2; y < 480; y += 4)
            for (int x = 2; x < 640; x += 4) v.push_back(image.at(x * scale, y * scale));
        return v;
    };
    std::vector<std::vector<std::uint32_t>> samples;
    for (const Image& f : frames) samples.push_back(sampled(f, 1));
    const auto roughlyShownFrame = [&](const Image& shot) {
        if (shot.width < 1280 || shot.height < 960) return -1;
        const auto v = sampled(shot, 2);
        for (int k = 0; k < count; ++k)
            if (v == samples[k]) return k;
        return -1;
    };
    Start();
    ExpectShows(Rendered("", 30));
    Type({"2"});
    ExpectShows(Rendered("wait 20 2", 30));
    // The run starts up to 16 ticks after its key: the pause waits for it.
    Type({"s"});
    for (const auto giveUp = Clock::now() + kShowTimeout; Clock::now() < giveUp && !inRun(roughlyShownFrame(Shot()));)
        std::this_thread::sleep_for(10ms);
    Type({"Pause"});
    ExpectTitleWith("angehalten");
    std::this_thread::sleep_for(300ms);
    const int held = shownFrame(Shot());
    ASSERT_TRUE(inRun(held)) << "the pause did not fall into the run (picture " << held << ")";
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(CompareShown(Shot(), frames[held], 2, 0, 0).mismatches, 0) << "the window changed while paused";

    // Each step shows the next frame of the run, and only that.
    for (int step = 1; step <= 2; ++step) {
        Type({"ctrl+Right"});
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(CompareShown(Shot(), frames[held + step], 2, 0, 0).mismatches, 0) << "step " << step;
    }
    Type({"Pause"});
    ExpectShows(Rendered("wait 20 2 wait 30 s", 60));
    EXPECT_EQ(x_->TitleOf(window_).find("angehalten"), std::string::npos);
    x_->SendClose(window_);
    EXPECT_EQ(WaitExit(pid_, 3s), 0);
}

TEST_F(CapturePauseE2E, InAPausedSlowRunCtrlRightShowsTheNextFrameEachTime) {
    // A slow run of scene 2 shows a new frame every few ticks: the pictures
    // of 100 ticks, one a tick, from 20 ticks after its key (when it has
    // surely started), and the frames among them in order.
    const auto ticks = Rendered("2 wait 30 l wait 20.5", 0, 100);
    ASSERT_EQ(ticks.size(), 100u);
    std::vector<int> frameOf(ticks.size(), 0);
    for (std::size_t k = 1; k < ticks.size(); ++k)
        frameOf[k] = frameOf[k - 1] + (CompareShown(ticks[k], ticks[k - 1], 1, 0, 0).mismatches != 0 ? 1 : 0);
    std::vector<Image> frames;
    for (std::size_t k = 0; k < ticks.size(); ++k)
        if (k == 0 || frameOf[k] != frameOf[k - 1]) frames.push_back(ticks[k]);
    ASSERT_GE(frames.size(), 8u) << "the run shows too few frames";
    ASSERT_LT(frames.size(), 60u) << "not a slow run";
    // The run is typed with the program's start, so it runs as rendered.
    ProgramWindowTest::Start(server_->display(), {"--scale", "2", "--keys", "2 wait 30 l"},
                             {"XDG_PICTURES_DIR=" + dir_ + "/pictures"});
    ASSERT_GE(ExpectShows({frames[1]}), 0);
    Type({"Pause"});
    ExpectTitleWith("angehalten");
    std::this_thread::sleep_for(300ms);
    const int held = ExpectShows(frames);
    ASSERT_GE(held, 1);
    ASSERT_LT(held + 3, static_cast<int>(frames.size()));
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        Type({"ctrl+Right"});
        EXPECT_EQ(ExpectShows({frames[held + step]}), 0);
    }
    x_->SendClose(window_);
    EXPECT_EQ(WaitExit(pid_, 3s), 0);
}

TEST_F(CapturePauseE2E, APausedTuneIsSilentAndPlaysOutInFullAfterwards) {
    // The quit question's tune: 698, 440 and 1046 Hz for 3, 3 and 5 ticks,
    // 12 ticks after RETURN. The pause falls just before it or into it.
    const std::string recording = dir_ + "/sound.raw";
    PipeRecording sound(recording);
    ASSERT_TRUE(sound.ok());
    Start({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + recording});
    ExpectShows(Rendered("", 30));
    Type({"Return"});
    // xdotool itself takes some 50 ms or more to type.
    std::this_thread::sleep_for(600ms);
    Type({"Pause"});
    const double pausedAt = std::chrono::duration<double>(Clock::now() - started_).count();
    ExpectTitleWith("angehalten");
    const Image held = Shot();
    std::this_thread::sleep_for(2s);
    // The question's prompt stopped blinking.
    EXPECT_EQ(CompareShown(Shot(), held, 1, 0, 0).mismatches, 0);
    Type({"Pause"});
    std::this_thread::sleep_for(1500ms);
    Type({"n"});
    ExpectShows(Rendered("wait 20 RET wait 20 n", 30));
    x_->SendClose(window_);
    ASSERT_EQ(WaitExit(pid_, 3s), 0);

    const auto samples = sound.Samples();
    const auto stretches = SoundStretches(samples, 480);
    ASSERT_GE(stretches.size(), 1u);
    ASSERT_LE(stretches.size(), 2u) << "the tune, split by the pause at most once";
    double soundSamples = 0;
    for (const auto& [first, last] : stretches) soundSamples += static_cast<double>(last - first + 1);
    // The whole tune was heard, no more: its 11 ticks, less what a pause's
    // fade-out and fade-in take.
    EXPECT_NEAR(soundSamples / kSampleRate * kTicksPerSecond, 11, 0.2);
    // Nothing sounded for the 2 s of the pause: before the tune, or within
    // it. (In the silence before a tune the audio device is closed, so
    // there the recording has no samples and the time it sounded counts.)
    const double silence =
        stretches.size() == 2
            ? static_cast<double>(stretches[1].first - stretches[0].second) / kSampleRate
            : std::chrono::duration<double>(sound.ArrivalOf(stretches[0].first) - started_).count() - pausedAt;
    EXPECT_GT(silence, 1.5);
}

TEST_F(CapturePauseE2E, AFolderThatCannotTakePicturesIsSaidInTheTitleAndTheProgramGoesOn) {
    // Even root cannot write below a regular file.
    std::ofstream(dir_ + "/a-file") << "x";
    Start({"XDG_PICTURES_DIR=" + dir_ + "/a-file/pictures"});
    ExpectShows(Rendered("", 30));
    Type({"F12"});
    ExpectTitleWith("Bild nicht gespeichert: Ordner " + dir_ + "/a-file/pictures nicht erreichbar");
    Type({"shift+F12"});
    ExpectTitleWith("Aufnahme nicht gestartet: Ordner ");
    Type({"f"});
    ExpectShows(Rendered("wait 20 f", 30));
    x_->SendClose(window_);
    EXPECT_EQ(WaitExit(pid_, 3s), 0);
}

TEST_F(CapturePauseE2E, InEnglishTheTitleAndItsMessagesAreEnglish) {
    std::ofstream(dir_ + "/a-file") << "x";
    Start({"XDG_PICTURES_DIR=" + dir_ + "/pictures"}, {"--lang", "en"});
    ExpectTitleWith("Lumiroka – travelling and standing waves on a line");
    Type({"Pause"});
    ExpectTitleWith("paused");
    Type({"F12"});
    ExpectTitleWith("saved: " + PictureFile(".png"));
    Type({"Pause"});
    x_->SendClose(window_);
    EXPECT_EQ(WaitExit(pid_, 3s), 0);
    Start({"XDG_PICTURES_DIR=" + dir_ + "/a-file/pictures"}, {"--lang", "en"});
    Type({"shift+F12"});
    ExpectTitleWith("recording not started: folder " + dir_ + "/a-file/pictures cannot be reached");
    x_->SendClose(window_);
    EXPECT_EQ(WaitExit(pid_, 3s), 0);
}

TEST_F(CapturePauseE2E, APictureOrRecordingThatCannotBeWrittenLeavesNoFile) {
    {
        // The picture at scale 2 and the recording's first frame are far
        // past 4 KiB: under this limit they fail as on a full disk.
        test::FileSizeLimit limit(4096);
        Start();
    }
    ExpectShows(Rendered("", 30));
    Type({"F12"});
    ExpectTitleWith("Bild nicht gespeichert: Schreibfehler (Datei größer, als die Grenze für Dateigrößen erlaubt)");
    // The recording stops by itself at the first write that fails (when
    // the picture changes: scene 2 draws), and says so in the title at once.
    Type({"shift+F12", "2"});
    const std::string title = ExpectTitleWith("Aufnahme nicht gespeichert: Schreibfehler (Datei größer");
    EXPECT_EQ(title.find("Aufnahme läuft"), std::string::npos) << title;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_ + "/pictures")) left.push_back(e.path().filename().string());
    EXPECT_TRUE(left.empty()) << "left in the pictures folder: " << left[0];
    x_->SendClose(window_);
    EXPECT_EQ(WaitExit(pid_, 3s), 0);
}

// A recording that cannot write even its file's head says so as it starts,
// before its first picture: no "Aufnahme läuft" on a still screen.
TEST_F(CapturePauseE2E, ARecordingThatCannotWriteItsHeadDoesNotStart) {
    {
        test::FileSizeLimit limit(64);
        Start();
    }
    ExpectShows(Rendered("", 30));
    Type({"shift+F12"});
    const std::string title = ExpectTitleWith("Aufnahme nicht gestartet: Schreibfehler (Datei größer");
    EXPECT_EQ(title.find("Aufnahme läuft"), std::string::npos) << title;
    EXPECT_TRUE(fs::is_empty(dir_ + "/pictures"));
    x_->SendClose(window_);
    EXPECT_EQ(WaitExit(pid_, 3s), 0);
}

// A recording whose program is killed (kill -9) leaves its hidden file; the
// next start takes it away, and keeps the pictures and hidden files that are
// not a dead recording's.
TEST_F(CapturePauseE2E, WhatAKilledRecordingLeftGoesAtTheNextStart) {
    Start();
    ExpectShows(Rendered("", 30));
    Type({"shift+F12", "2"});
    ExpectTitleWith("Aufnahme läuft");
    const auto hidden = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_ + "/pictures"))
            if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename().string());
        return names;
    };
    ASSERT_EQ(hidden().size(), 1u);
    ::kill(pid_, SIGKILL);
    WaitExit(pid_, 3s);
    ASSERT_EQ(hidden().size(), 1u) << "nothing left to take away";
    std::ofstream(dir_ + "/pictures/.directory") << "x";
    std::ofstream(dir_ + "/pictures/lumiroka-20270101-120000.png") << "x";
    Start();
    ExpectShows(Rendered("", 30));
    for (const auto giveUp = Clock::now() + kShowTimeout; hidden().size() > 1 && Clock::now() < giveUp;)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(hidden(), std::vector<std::string>{".directory"});
    EXPECT_TRUE(fs::exists(dir_ + "/pictures/lumiroka-20270101-120000.png"));
    x_->SendClose(window_);
    EXPECT_EQ(WaitExit(pid_, 3s), 0);
}

}  // namespace
}  // namespace lumiroka::e2e
