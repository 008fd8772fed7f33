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

#include "e2e/e2e_fixture.h"

namespace lumiroka::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs the two programs as child processes and judges them by what a user would get: exit code,
// output and picture. Command lines that only answer go through RunWithoutDisplay, which collects
// everything in an Outcome. Those that open a window need StartServer first, since Start takes its
// display from ownServer_; then ExpectShows compares the window with pictures from
// lumiroka-render, and CloseAndExpectExit0 ends the program. The files of both paths lie in the
// test's own folder, dir_.
class CommandLineE2E : public ProgramWindowTest {
protected:
    // Only the folder is made here. The search for Xvfb and xdotool waits until StartServer, so
    // the test of the plain answers also runs on a machine that has neither.
    void SetUp() override { dir_ = TempDir(); }

    struct Outcome {
        // Empty when the program was still running at the timeout and had to be killed; 128 +
        // signal when a signal ended it.
        std::optional<int> exit;
        std::string out, err;
    };
    // Runs `argv` without a display to its end, with stdout and stderr kept.
    Outcome RunWithoutDisplay(const std::vector<std::string>& argv, const EnvChanges& env = {}) {
        // Spawn sends stdout to /dev/null, so a shell reopens it on a file. The program becomes $0
        // and its arguments "$@", which keeps an empty argument or the blank in " 5" exactly as
        // given. Through exec the program takes over the shell's process, so WaitExit watches, and
        // at the timeout kills, the program itself. The file's path travels in a variable and
        // needs no quoting in the script.
        std::vector<std::string> shell{"/bin/sh", "-c", "exec \"$0\" \"$@\" >\"$LUMIROKA_TEST_OUT\""};
        shell.insert(shell.end(), argv.begin(), argv.end());
        const std::string out = dir_ + "/stdout.txt", err = dir_ + "/stderr.txt";
        // The bare names remove variables, so the child finds no display even when the tests are
        // started from a desktop session.
        EnvChanges changes{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "LUMIROKA_TEST_OUT=" + out};
        changes.insert(changes.end(), env.begin(), env.end());
        const pid_t pid = Spawn(shell, changes, err);
        Outcome o;
        o.exit = WaitExit(pid, 10s);
        // Read only after the program has ended, when its output is complete. The shell's >
        // empties the file at each run, so one name serves all the cases.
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
        ownServer_ = XServer::Start({screen});
        ASSERT_TRUE(ownServer_) << "Xvfb did not start";
        if (windowManager) StartWindowManager(ownServer_->display());
    }

    // Starts lumiroka with `args` and waits for its window.
    void Start(const std::vector<std::string>& args, EnvChanges env = {}) {
        ProgramWindowTest::Start(ownServer_->display(), args, env);
    }

    // What lumiroka-render shows after `keys` and `settleTicks` more.
    std::vector<Image> Rendered(const std::string& keys, int settleTicks) {
        // Several pictures come back because a blinking prompt has more than one state; the window
        // has to match just one of them.
        return RenderedPictures(keys, dir_, settleTicks);
    }

    // Waits until the window shows one of `pictures` at `scale`, centred.
    void ExpectShows(const std::vector<Image>& pictures, int scale) {
        // Centring matters where the window is larger than the picture: at scale 2 in 1400 x 1100
        // the 1280 x 960 picture starts at (60, 70). In a window of the picture's own size the
        // offset is 0.
        ProgramWindowTest::ExpectShows(pictures, {.scale = scale, .centred = true});
    }

    void CloseAndExpectExit0() {
        // The program has to end by its own doing: a hang gives no exit code and a crash 128 +
        // signal, and both differ from 0. Tests read Stderr() after this call, so messages written
        // while closing count too.
        x_->SendClose(window_);
        EXPECT_EQ(WaitExit(pid_, 3s), 0);
    }
};

TEST_F(CommandLineE2E, AnswersAndMistakesNeedNoDisplay) {
    // LANGUAGE is removed because gettext's order puts it before LC_ALL; a value from the tester's
    // session could otherwise decide the language.
    const EnvChanges kEnglish{"LANGUAGE", "LC_ALL=en_US.UTF-8"}, kGerman{"LANGUAGE", "LC_ALL=de_DE.UTF-8"};
    // Places in the key messages count characters of the --keys text from 1: in "8 wait 40 5 0
    // RTE" fourteen characters precede RTE, hence column 15.
    const struct {
        std::vector<std::string> argv;
        int exit;
        const char* out;  // a part of stdout ("" for none at all)
        const char* err;  // a part of the one line on stderr ("" for none at all)
        EnvChanges env = {};
    } cases[] = {
        // The help in the language asked for, else in the locale's.
        {{Desktop(), "--help"}, 0, "Usage: lumiroka [OPTION]...", "", {"LANGUAGE", "LC_ALL=en_GB.UTF-8"}},
        {{Desktop(), "--help"}, 0, "Aufruf: lumiroka [OPTION]...", "", {"LANGUAGE", "LC_ALL=de_DE.UTF-8"}},
        {{Desktop(), "-h", "--lang", "en"}, 0, "Usage: lumiroka [OPTION]...", "", {"LANGUAGE", "LC_ALL=de_DE.UTF-8"}},
        {{Desktop(), "--lang=de", "--help"}, 0, "Aufruf: lumiroka [OPTION]...", "", {"LANGUAGE", "LC_ALL=en_US.UTF-8"}},
        {{Desktop(), "--version"}, 0, "lumiroka 1.", ""},
        {{Desktop(), "--fullscreen", "--version"}, 0, "lumiroka 1.", ""},
        {{Desktop(), "-h"}, 0, "Aufruf: lumiroka [OPTION]...", "", {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG=C.UTF-8"}},
        {{Render(), "--help"}, 0, "Aufruf: lumiroka-render", "", kEnglish},
        {{Render(), "-h", "--lang", "en"}, 0, "usage: lumiroka-render", "", kGerman},
        // Every mistake: one line in the program's language that names the
        // option and the value as typed, exit 2. lumiroka follows the
        // language preference, lumiroka-render is German unless --lang says.
        {{Desktop(), "--bogus"}, 2, "", "lumiroka: unknown option '--bogus' (lumiroka --help lists the options)", kEnglish},
        {{Desktop(), "--bogus"}, 2, "", "lumiroka: unbekannte Option »--bogus« (lumiroka --help zeigt die Optionen)", kGerman},
        {{Desktop(), "--help", "--bogus"}, 2, "", "lumiroka: unbekannte Option »--bogus«", kGerman},
        {{Desktop(), "--version", "--scale", "0"}, 2, "", "lumiroka: --scale braucht eine ganze Zahl ab 1, nicht »0«", kGerman},
        {{Desktop(), "--scale", "0"}, 2, "", "lumiroka: --scale needs a whole number from 1 up, not '0'", kEnglish},
        {{Desktop(), "--scale", "0", "--lang", "de"}, 2, "", "lumiroka: --scale braucht eine ganze Zahl ab 1, nicht »0«", kEnglish},
        {{Desktop(), "--scale", "-1"}, 2, "", "nicht »-1«", kGerman},
        {{Desktop(), "--scale", "two"}, 2, "", "not 'two'", kEnglish},
        {{Desktop(), "--scale"}, 2, "", "lumiroka: --scale needs a value: --scale N", kEnglish},
        {{Desktop(), "--mute", "extra"}, 2, "", "lumiroka: unerwartetes Argument »extra«", kGerman},
        {{Desktop(), "--keys", "8 wait 40 5 0 RTE"}, 2, "", "lumiroka: --keys: Unknown key “RTE” at column 15.", kEnglish},
        {{Desktop(), "--keys", "8 wait 40 5 0 RTE"}, 2, "", "lumiroka: --keys: Unbekannte Taste »RTE« an Stelle 15.", kGerman},
        {{Desktop(), "--keys", "2 shot a.png"}, 2, "", "lumiroka: --keys: »shot« an Stelle 3: Bilder speichert nur", kGerman},
        {{Desktop(), "--mute", "--mute"}, 2, "", "lumiroka: --mute given twice", kEnglish},
        {{Desktop(), "--mute=on"}, 2, "", "lumiroka: --mute nimmt keinen Wert, nicht »on«", kGerman},
        {{Desktop(), "--keys", ""}, 2, "", "lumiroka: --keys needs a value, not an empty one", kEnglish},
        {{Desktop(), "--keys", "wait 2000000"}, 2, "", "»wait 2000000« an Stelle 1 führt über 1000000 Ticks hinaus.", kGerman},
        {{Desktop(), "--scene", "0"}, 2, "", "lumiroka: --scene needs one of 1o 1m 2 3 4 5 6 7 8, not '0'", kEnglish},
        {{Desktop(), "--lang", "xx"}, 2, "", "lumiroka: --lang braucht eines von", kGerman},
        {{Render(), "--bogus"}, 2, "", "lumiroka-render: unbekannte Option »--bogus« (lumiroka-render --help zeigt die Optionen)", kEnglish},
        {{Render(), "--bogus", "--lang", "en"}, 2, "", "lumiroka-render: unknown option '--bogus' (lumiroka-render --help lists"},
        {{Render(), "--help", "--bogus"}, 2, "", "lumiroka-render: unbekannte Option »--bogus«"},
        {{Render(), "--keys", "a", "extra"}, 2, "", "lumiroka-render: unerwartetes Argument »extra«"},
        {{Render(), "--keys", "a", "--tail"}, 2, "", "lumiroka-render: --tail braucht einen Wert: --tail TICKS"},
        {{Render(), "--keys", "a", "--png", ""}, 2, "", "lumiroka-render: --png braucht einen Wert, keinen leeren"},
        {{Render(), "--keys", "a", "--keys", "b"}, 2, "", "lumiroka-render: --keys zweimal angegeben"},
        {{Render(), "--keys", "a", "--scale", "9", "--lang", "en"}, 2, "", "lumiroka-render: --scale needs a whole number from 1 to 8, not '9'"},
        {{Render(), "--keys", "a", "--lang", "xx"}, 2, "", "pseudo, nicht »xx«"},
        {{Render(), "--keys", "a BOGUS"}, 2, "", "lumiroka-render: Unbekannte Taste »BOGUS« an Stelle 3."},
        {{Render(), "--script", "x", "--keys", "a"}, 2, "", "lumiroka-render: genau eine der Optionen --keys und --script angeben"},
        // Tick counts as a script's wait reads them: decimal, no sign, hex,
        // exponent or blank.
        {{Render(), "--keys", "a", "--tail", "0x10"}, 2, "", "lumiroka-render: --tail braucht eine Tickzahl von 0 bis 1000000 (wie 4 oder 2.5), nicht »0x10«"},
        {{Render(), "--keys", "a", "--tail", "0x1p4"}, 2, "", "nicht »0x1p4«"},
        {{Render(), "--keys", "a", "--tail", " 5"}, 2, "", "nicht » 5«"},
        {{Render(), "--keys", "a", "--tail", "1e3"}, 2, "", "nicht »1e3«"},
        {{Render(), "--keys", "a", "--tail", "-0"}, 2, "", "nicht »-0«"},
        {{Render(), "--keys", "a", "--gif", "/dev/null", "--from", "+1", "--lang", "en"}, 2, "", "--from needs a number of ticks from 0 to 1000000 (such as 4 or 2.5), not '+1'"},
        {{Render(), "--keys", "a", "--tail", "1000000.5"}, 2, "", "nicht »1000000.5«"},
        {{Render(), "--version"}, 0, "lumiroka-render 1.", ""},
    };
    for (const auto& c : cases) {
        std::string joined;
        // Only the last part of each path is kept, so a failure reads like a typed command instead
        // of showing build folders.
        for (const auto& a : c.argv) joined += fs::path(a).filename().string() + " ";
        SCOPED_TRACE(joined);
        const Outcome o = RunWithoutDisplay(c.argv, c.env);
        // An empty optional equals no number, so a program that hung fails here as well.
        EXPECT_EQ(o.exit, c.exit) << o.err;
        if (*c.out) {
            // rfind from position 0 can match only at the start, so the expected text must open
            // stdout.
            EXPECT_EQ(o.out.rfind(c.out, 0), 0u) << o.out;
        } else {
            EXPECT_EQ(o.out, "");
        }
        if (*c.err) {
            // Unlike stdout, the text may stand anywhere in the line; some cases give only its
            // end, such as the refused value.
            EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
            EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        } else {
            EXPECT_EQ(o.err, "");
        }
    }
}

TEST_F(CommandLineE2E, KeysAreTypedAtTheirTicksAndReachScene8WithItsValues) {
    // The 640 x 480 picture fits this screen only at scale 1, as scale 2 would need 1280 x 960.
    StartServer("800x600x24");
    const std::string keys = "8 wait 40 5 0 RET wait 10 1 0 0 RET";
    Start({"--keys", keys});
    ExpectShows(Rendered(keys, 60), 1);
    // The keys came from the script, and the user's keys still work: the
    // run they start ends in the same picture as lumiroka-render's.
    Type({"s"});
    // The added wait stands for the time before s was typed at the window. It need not match
    // exactly, because only the picture after the run is compared.
    ExpectShows(Rendered(keys + " wait 60 s", 60), 1);
    CloseAndExpectExit0();
    EXPECT_EQ(Stderr(), "");
}

TEST_F(CommandLineE2E, SceneStartsInTheSceneAsIfItsMenuKeysHadBeenTyped) {
    StartServer("800x600x24");
    for (const char* scene : {"1m", "8"}) {
        SCOPED_TRACE(scene);
        // lumiroka-render gets the menu keys, not the scene's name: 1m is reached with two keys, 8
        // with one.
        const std::string keys = std::string(scene) == "1m" ? "1 m" : "8";
        Start({"--scene", scene});
        ExpectShows(Rendered(keys, 40), 1);
        CloseAndExpectExit0();
        EXPECT_EQ(Stderr(), "");
    }
}

TEST_F(CommandLineE2E, ScaleIsTakenWhereItFitsAndReducedWithOneLineWhereNot) {
    // Scale 2 takes 1280 x 960 and fits; scale 3 would take 1920 x 1440 and does not.
    StartServer("1400x1100x24");
    const auto menu = Rendered("", 30);
    const struct {
        // Kept as text because the last case is beyond 64 bits, and the message must repeat it as
        // typed.
        const char* scale;
        int shown;
        const char* err;
    } cases[] = {
        {"1", 1, ""},
        {"2", 2, ""},
        {"3", 2, "lumiroka: scale 3 does not fit the screen; using scale 2\n"},
        {"99999999999999999999", 2, "lumiroka: scale 99999999999999999999 does not fit the screen; using scale 2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("--scale ") + c.scale);
        Start({"--scale", c.scale});
        EXPECT_EQ(x_->SizeOf(window_), (std::pair{640 * c.shown, 480 * c.shown}));
        ExpectShows(menu, c.shown);
        CloseAndExpectExit0();
        // The whole of stderr is compared, so a scale that fits must give no message at all.
        EXPECT_EQ(Stderr(), c.err);
    }
}

TEST_F(CommandLineE2E, FullScreenPixelPerfectFillsTheScreenAndShowsTheLargestWholeScale) {
    // The window manager is there because full screen on X11 is normally requested from it.
    StartServer("1400x1100x24", true);
    Start({"--fullscreen", "--pixel-perfect"});
    // The size comes first: a window may be mapped before it has grown, and the centred picture is
    // expected in the full 1400 x 1100.
    ASSERT_TRUE(x_->WaitForSize(window_, 1400, 1100, kShowTimeout)) << "the window never filled the screen";
    ExpectShows(Rendered("", 30), 2);
    // F11 leaves full screen for the window of scale 2.
    Type({"F11"});
    EXPECT_TRUE(x_->WaitForSize(window_, 1280, 960, kShowTimeout));
    CloseAndExpectExit0();
    EXPECT_EQ(Stderr(), "");
}

TEST_F(CommandLineE2E, MuteOpensNoSoundDeviceAndKeepsTheTunesTiming) {
    StartServer("800x600x24");
    // Nothing in the test creates this file. SDL's disk driver would on opening the device, so its
    // absence at the end shows that none was opened.
    const std::string recording = dir_ + "/sound.raw";
    // The quit question, then j: two tunes, the second 11 ticks long before the end.
    Start({"--mute", "--keys", "wait 20 RET wait 27 j"},
          {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + recording});
    // No close is sent: the j answers the quit question and the program ends by itself after the
    // second tune.
    ASSERT_EQ(WaitExit(pid_, 10s), 0);
    // 20 + 27 + 11 = 58 ticks are about 3.2 s; ending sooner would mean that a muted tune was
    // skipped. There is only a lower bound because starting up and a busy machine add time.
    EXPECT_GE(Clock::now() - started_, std::chrono::duration<double>((20 + 27 + 11) / kTicksPerSecond));
    EXPECT_FALSE(fs::exists(recording)) << "a sound device was opened";
    EXPECT_EQ(Stderr(), "");
}

}  // namespace
}  // namespace lumiroka::e2e
