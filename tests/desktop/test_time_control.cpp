// Pause, single step and capture on the desktop: the program's clock, the
// window keys in the backend, and where pictures go.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop/capture.h"
#include "desktop/sdl_backend.h"
#include "platform/platform.h"

namespace lumiroka::desktop {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// --- the window keys in the backend -------------------------------------------

std::unique_ptr<SdlBackend> OpenOffscreen() {
    // SDL reads these variables when it starts its video and audio, so they must be set before
    // open. With them the tests need neither a display nor a sound device.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error, warning;
    auto b = SdlBackend::open("Lumiroka test", error, warning);
    // A check that fails here does not end the calling test, so each caller asserts the pointer
    // again before using it.
    EXPECT_TRUE(b) << error;
    return b;
}

// Only queues the event: the backend sees it when it next takes events from SDL, in pumpEvents or
// in one of its waits. SDL copies the event, so the local one may go out of scope, and the queue
// may be filled from another thread, which a test below relies on.
void PushKeyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

void PushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event starts zeroed and the copy stops one byte short of the buffer, so the text always
    // ends in a zero; longer text would be cut.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

TEST(SdlBackendTimeControl, PauseHoldsTheClockAndTheKeysAStepMovesOneTickAndTheTitleSaysSo) {
    auto b = OpenOffscreen();
    ASSERT_TRUE(b);
    // Lets the clock run for a moment first, so the pause stops a moving clock and not one that
    // has yet to start.
    b->waitUntil(1);
    PushKeyDown(SDLK_PAUSE);
    b->pumpEvents();
    const double stopped = b->nowTicks();
    EXPECT_EQ(b->title(), "angehalten – Lumiroka test");
    // Keys typed meanwhile wait; a wait of the program does not end.
    PushText("a");
    PushText("b");
    b->pumpEvents();
    EXPECT_EQ(b->nextKey(), std::nullopt);
    std::this_thread::sleep_for(120ms);
    // Equality of doubles is meant: a held clock gives back the same value, not one close to it.
    EXPECT_EQ(b->nowTicks(), stopped);
    // One step: a wait up to the next tick ends, one beyond it would not.
    PushKeyDown(SDLK_RIGHT, KMOD_LCTRL);
    // The wait itself takes the queued key, so no pumpEvents comes before it. If the step did not
    // move the clock, this call would not return, as the pause holds the program's waits.
    b->waitUntil(stopped + 1);
    EXPECT_EQ(b->nowTicks(), stopped + 1);
    // The step key is used up by the window and does not reach the program; the typed a and b are
    // still held back.
    EXPECT_EQ(b->nextKey(), std::nullopt);
    // Ctrl+P goes on from there; the keys arrive in order and end a wait.
    PushKeyDown(SDLK_p, KMOD_LCTRL);
    std::this_thread::sleep_for(2ms);  // drawing asks the window once a millisecond
    b->pumpEvents();
    // The target is two ticks ahead, but the released keys end the wait sooner. The bounds on
    // nowTicks at the end of the test tell this apart from a wait that ran its full length.
    b->waitUntil(stopped + 3);
    EXPECT_EQ(b->title(), "Lumiroka test");
    EXPECT_EQ(b->nextKey(), (KeyEvent{'a', 0}));
    EXPECT_EQ(b->nextKey(), (KeyEvent{'b', 0}));
    EXPECT_EQ(b->nextKey(), std::nullopt);
    EXPECT_GE(b->nowTicks(), stopped + 1);
    EXPECT_LT(b->nowTicks(), stopped + 3);
}

TEST(SdlBackendTimeControl, CtrlRightPausesARunningProgramAtItsNextPicture) {
    auto b = OpenOffscreen();
    ASSERT_TRUE(b);
    b->waitUntil(1);
    PushKeyDown(SDLK_RIGHT, KMOD_LCTRL);
    b->pumpEvents();
    // The key alone does not stop the program; the pause is in force once this poll has returned.
    b->idlePoll();
    EXPECT_EQ(b->title(), "angehalten – Lumiroka test");
    const double stopped = b->nowTicks();
    // From wait to wait at once, until a new picture shows.
    b->waitUntil(stopped + 3);
    // The step is still under way, as no picture has been presented since the key. The clock is
    // therefore set to exactly the tick waited for, without real time passing.
    EXPECT_EQ(b->nowTicks(), stopped + 3);
    std::vector<std::uint8_t> canvas(kScreenWidth * kScreenHeight, 4);
    // Showing a picture completes the step, and from here the clock holds at stopped + 3.
    b->present({canvas.data(), 0});
    // Paused at that picture: a poll of the program ends only with the pause.
    const auto pollStart = std::chrono::steady_clock::now();
    // The main thread is held inside idlePoll, so the key that ends the pause has to come from a
    // second thread.
    std::thread user([] {
        std::this_thread::sleep_for(150ms);
        PushKeyDown(SDLK_PAUSE);
    });
    b->idlePoll();
    user.join();
    // The start was taken before the thread began its sleep, so a poll that ended only with the
    // key cannot have lasted less than 150 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - pollStart, 150ms);
    EXPECT_EQ(b->title(), "Lumiroka test");
    EXPECT_GT(b->nowTicks(), stopped + 3);
    // Allows half a tick for the time between the resume and this reading; the time spent paused
    // must not be added to the clock.
    EXPECT_LT(b->nowTicks(), stopped + 3.5) << "the clock went on from that picture";
}

struct TempFolder {
    // The process id keeps test programs that run side by side apart. Two of these alive in one
    // process would share the folder, and the first one destroyed would empty it for both, so each
    // test holds just one.
    fs::path path = fs::temp_directory_path() / ("lumiroka-capture-test-" + std::to_string(::getpid()));
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() { fs::remove_all(path); }
};

TEST(SdlBackendTimeControl, F12SavesThePictureShownAndAFolderThatCannotTakeItIsATitleMessage) {
    TempFolder folder;
    setenv("XDG_PICTURES_DIR", folder.path.c_str(), 1);
    auto b = OpenOffscreen();
    ASSERT_TRUE(b);
    std::vector<std::uint8_t> canvas(kScreenWidth * kScreenHeight, 4);
    b->present({canvas.data(), 0});
    // Drawing goes on after the present; the picture is the one shown.
    PushKeyDown(SDLK_F12);
    b->pumpEvents();
    canvas[0] = 9;
    // The backend gets up to a tick to take the key and write the file before the folder is
    // listed.
    b->waitUntil(b->nowTicks() + 1);
    std::vector<fs::path> files(fs::directory_iterator(folder.path), fs::directory_iterator{});
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    EXPECT_TRUE(name.starts_with("lumiroka-") && name.ends_with(".png")) << name;
    EXPECT_EQ(b->title(), "gespeichert: " + (folder.path / name).string() + " – Lumiroka test");
    // Below the home folder the message names it ~.
    const char* savedHome = std::getenv("HOME");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    const std::string home = savedHome ? savedHome : "";
    setenv("HOME", folder.path.c_str(), 1);
    fs::create_directories(folder.path / "Bilder");
    // A subfolder of its own, so the picture saved before is not counted among the new ones.
    setenv("XDG_PICTURES_DIR", (folder.path / "Bilder").c_str(), 1);
    PushKeyDown(SDLK_F12);
    b->waitUntil(b->nowTicks() + 1);
    std::vector<fs::path> inHome(fs::directory_iterator(folder.path / "Bilder"), fs::directory_iterator{});
    ASSERT_EQ(inHome.size(), 1u);
    EXPECT_EQ(b->title(), "gespeichert: ~/Bilder/" + inHome[0].filename().string() + " – Lumiroka test");
    if (savedHome) setenv("HOME", home.c_str(), 1);

    // Uses the picture saved first as if it were a folder. No folder can be made below a file, so
    // the save has to fail whatever rights the user has.
    const std::string blocked = (folder.path / name / "below-a-file").string();
    setenv("XDG_PICTURES_DIR", blocked.c_str(), 1);
    PushKeyDown(SDLK_F12);
    b->waitUntil(b->nowTicks() + 1);
    EXPECT_EQ(b->title(), "Bild nicht gespeichert: Ordner " + blocked +
                              " nicht erreichbar: ein Teil des Pfads ist eine Datei – Lumiroka test");
    unsetenv("XDG_PICTURES_DIR");
}

// The centiseconds all frames of a GIF last, or -1 when it cannot be read.
long GifLengthCs(const std::string& path) {
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (!gif) return -1;
    // Starts at -1 when the frames cannot be read, which also skips the loop below, so a damaged
    // file never passes for a short one.
    long total = DGifSlurp(gif) == GIF_OK ? 0 : -1;
    for (int i = 0; total >= 0 && i < gif->ImageCount; ++i) {
        GraphicsControlBlock control{};
        // Each frame's delay is in its graphics control block, in hundredths of a second; a frame
        // without one adds nothing.
        if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) total += control.DelayTime;
    }
    DGifCloseFile(gif, nullptr);
    return total;
}

TEST(Capture, ARecordingStopsByItselfAfterTenMinutesOfProgramTime) {
    TempFolder folder;
    setenv("XDG_PICTURES_DIR", folder.path.c_str(), 1);
    std::vector<std::uint8_t> a(kScreenWidth * kScreenHeight, 1), b(kScreenWidth * kScreenHeight, 2);
    // The capture counts in ticks, so the limit in seconds is converted before it is added to the
    // start.
    const double start = 100, limit = kMaxRecordingSeconds * kTicksPerSecond;
    Capture capture;
    // The picture handed over here is the recording's first frame; the next one comes ten ticks
    // later, so the first lasts ten ticks and the second the rest.
    EXPECT_EQ(capture.toggleRecording({a.data(), 0}, start), (CaptureOutcome{CaptureOutcome::Kind::RecordingStarted, CaptureOutcome::Reason::None, {}}));
    capture.presented({b.data(), 0}, start + 10);
    // One tick before the limit nothing may happen: no outcome, and the recording goes on.
    EXPECT_EQ(capture.stopIfFull(start + limit - 1), std::nullopt);
    ASSERT_TRUE(capture.recording());
    // Asked 30 ticks late on purpose, to see that the last frame is still cut off at the limit.
    const auto outcome = capture.stopIfFull(start + limit + 30);
    EXPECT_FALSE(capture.recording());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, CaptureOutcome::Kind::Saved);
    const std::string path = outcome->detail;
    ASSERT_TRUE(path.starts_with((folder.path / "lumiroka-").string())) << path;
    // Two pictures, ending at the limit and not at the later tick it was noticed.
    EXPECT_EQ(GifLengthCs(path), kMaxRecordingSeconds * 100);
    unsetenv("XDG_PICTURES_DIR");
}

TEST(Capture, PictureNamesCarryTheTimeAndNeverReplaceAFile) {
    TempFolder folder;
    std::tm when{};
    when.tm_year = 2026 - 1900;
    // Months count from 0, so 11 is December, and the year above counts from 1900.
    when.tm_mon = 11;
    when.tm_mday = 24;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    // Leaves it to mktime to find out whether summer time applies. The time is local, so the
    // expected name holds only if newPicturePath formats local time too.
    when.tm_isdst = -1;
    const std::time_t t = std::mktime(&when);
    const std::string dir = folder.path.string();
    EXPECT_EQ(newPicturePath(dir, t, ".png"), dir + "/lumiroka-20261224-090507.png");
    // The temporary stream closes at the end of the statement, so the file exists before the next
    // name is asked for.
    std::ofstream(dir + "/lumiroka-20261224-090507.png") << "x";
    std::ofstream(dir + "/lumiroka-20261224-090507-2.png") << "x";
    // The plain name and -2 are taken, so the count goes on to -3. The .gif below is free, as a
    // file with another ending does not block it.
    EXPECT_EQ(newPicturePath(dir, t, ".png"), dir + "/lumiroka-20261224-090507-3.png");
    EXPECT_EQ(newPicturePath(dir, t, ".gif"), dir + "/lumiroka-20261224-090507.gif");
}

TEST(Capture, FolderProblemsAreNamed) {
    using Reason = CaptureOutcome::Reason;
    TempFolder folder;
    const std::string file = (folder.path / "a-file").string();
    std::ofstream(file) << "x";
    const std::pair<std::string, Reason> cases[] = {
        {folder.path.string(), Reason::None},
        {file, Reason::NotAFolder},
        {file + "/below", Reason::FolderBlocked},
        {(folder.path / "missing").string(), Reason::FolderMissing},
    };
    // A path that is itself a file is told apart from one that merely runs through a file: the
    // first is NotAFolder, the second FolderBlocked.
    for (const auto& [dir, expected] : cases) EXPECT_EQ(folderProblem(dir), expected) << dir;
}

// Every outcome as the window says it, in both languages.
TEST(Capture, OutcomesAreSaidInTheProgramsLanguage) {
    using Kind = CaptureOutcome::Kind;
    using Reason = CaptureOutcome::Reason;
    const struct {
        // Kind, reason and detail. The detail is a path for saved files and folder problems, the
        // system's message for a write error, and empty where there is nothing to name.
        CaptureOutcome outcome;
        const char* german;
        const char* english;
    } cases[] = {
        {{Kind::Saved, Reason::None, "~/Bilder/a.png"}, "gespeichert: ~/Bilder/a.png", "saved: ~/Bilder/a.png"},
        {{Kind::RecordingStarted, Reason::None, {}}, "Aufnahme läuft", "recording"},
        {{Kind::PictureNotSaved, Reason::NoPictureYet, {}}, "Bild nicht gespeichert: noch kein Bild",
         "picture not saved: no picture yet"},
        {{Kind::RecordingNotStarted, Reason::FolderBlocked, "/x/f"},
         "Aufnahme nicht gestartet: Ordner /x/f nicht erreichbar: ein Teil des Pfads ist eine Datei",
         "recording not started: folder /x/f cannot be reached: part of the path is a file"},
        // The system's reason in the program's words.
        {{Kind::RecordingNotSaved, Reason::WriteError, "File too large"},
         "Aufnahme nicht gespeichert: Schreibfehler (Datei größer, als die Grenze für Dateigrößen erlaubt)",
         "recording not saved: write error (file larger than the file-size limit)"},
        {{Kind::PictureNotSaved, Reason::FolderMissing, "/p"}, "Bild nicht gespeichert: Ordner /p fehlt",
         "picture not saved: folder /p is missing"},
        {{Kind::PictureNotSaved, Reason::FolderNoRights, "/p"}, "Bild nicht gespeichert: keine Schreibrechte für /p",
         "picture not saved: no permission to write to /p"},
        {{Kind::PictureNotSaved, Reason::FolderReadOnly, "/p"}, "Bild nicht gespeichert: /p ist schreibgeschützt",
         "picture not saved: /p is read-only"},
        {{Kind::PictureNotSaved, Reason::FolderUnreachable, "/p"}, "Bild nicht gespeichert: Ordner /p nicht erreichbar",
         "picture not saved: folder /p cannot be reached"},
        {{Kind::PictureNotSaved, Reason::NotAFolder, "/p"}, "Bild nicht gespeichert: /p ist kein Ordner",
         "picture not saved: /p is not a folder"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(c.outcome, GermanCatalogue()), c.german);
        EXPECT_EQ(describe(c.outcome, EnglishCatalogue()), c.english);
        // An outcome counts as failed exactly when it carries a reason, so a new kind of failure
        // must not be built with Reason::None.
        EXPECT_EQ(c.outcome.failed(), c.outcome.reason != Reason::None) << c.german;
    }
}

TEST(Capture, ThePicturesFolderIsTheUsersOwnOrTheCurrentOne) {
    TempFolder home;
    const char* saved[] = {std::getenv("HOME"), std::getenv("XDG_PICTURES_DIR"), std::getenv("XDG_CONFIG_HOME")};
    const std::string savedHome = saved[0] ? saved[0] : "";
    setenv("HOME", home.path.c_str(), 1);
    // Points to a folder that this test does not create, so settings of the account running it
    // cannot steer the result.
    setenv("XDG_CONFIG_HOME", (home.path / "config").c_str(), 1);
    unsetenv("XDG_PICTURES_DIR");
    // The home folder is still empty, so the current folder is the last resort. Each step below
    // adds a choice that outranks the one before: Pictures, then Bilder, then the variable.
    EXPECT_EQ(picturesFolder(), ".");
    fs::create_directories(home.path / "Pictures");
    EXPECT_EQ(picturesFolder(), (home.path / "Pictures").string());
    fs::create_directories(home.path / "Bilder");
    EXPECT_EQ(picturesFolder(), (home.path / "Bilder").string());
    setenv("XDG_PICTURES_DIR", "/somewhere/else", 1);
    // The variable's value is returned as it stands, ahead of folders that do exist in the home
    // folder.
    EXPECT_EQ(picturesFolder(), "/somewhere/else");
    unsetenv("XDG_PICTURES_DIR");
    unsetenv("XDG_CONFIG_HOME");
    if (!savedHome.empty()) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace lumiroka::desktop
