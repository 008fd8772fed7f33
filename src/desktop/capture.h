// Pictures and recordings of the window: F12 saves the canvas as a PNG at the
// capture scale (--capture-scale, 2 unless set), Shift+F12 starts and stops
// an animated GIF of the presented pictures at the same scale, for at most
// kMaxRecordingSeconds. Files go into the user's pictures folder as
// lumiroka-YYYYMMDD-HHMMSS.png / .gif (picture/capture_name.h); every outcome is a
// CaptureOutcome, which the window says in the program's language, naming a
// saved file with its folder (the home folder as ~). Nothing here draws into
// the canvas, and no error stops the program.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "picture/animation.h"
#include "picture/background_sink.h"
#include "picture/capture_name.h"
#include "platform/backend.h"
#include "texts/catalogue.h"

namespace lumiroka::desktop {

// The folder for pictures: $XDG_PICTURES_DIR, else what `xdg-user-dir
// PICTURES` names (unless that is just the home folder), else ~/Bilder or
// ~/Pictures where they exist, else the current folder.
std::string picturesFolder();

// A file name in `folder` for local time `when`: lumiroka-YYYYMMDD-HHMMSS
// with `extension`, and "-2", "-3" ... before it when that name is taken.
std::string newPicturePath(const std::string& folder, std::time_t when, const std::string& extension);

// What became of a picture or a recording asked for.
struct CaptureOutcome {
    enum class Kind { Saved, RecordingStarted, PictureNotSaved, RecordingNotStarted, RecordingNotSaved };
    // Why nothing was saved or started.
    enum class Reason {
        None,
        NoPictureYet,
        WriteError,
        FolderMissing,
        FolderBlocked,  // a part of the folder's path is a file
        FolderNoRights,
        FolderReadOnly,
        FolderUnreachable,
        NotAFolder,
    };
    Kind kind = Kind::Saved;
    Reason reason = Reason::None;
    // The saved file (the home folder as ~), the folder of a folder's
    // reason, or the text of a write error.
    std::string detail;

    bool failed() const { return kind != Kind::Saved && kind != Kind::RecordingStarted; }
    friend bool operator==(const CaptureOutcome&, const CaptureOutcome&) = default;
};

// The outcome as the window says it, in the language of `texts`.
std::string describe(const CaptureOutcome& outcome, const Catalogue& texts);

// Why nothing can be written into `folder` (a folder reason), or None when it can.
CaptureOutcome::Reason folderProblem(const std::string& folder);

class Capture {
public:
    // F12: writes `frame` (what the window shows) enlarged by `scale`.
    CaptureOutcome savePicture(const FrameView& frame, int scale);

    bool recording() const { return recorder_ != nullptr; }
    // Shift+F12: starts a recording with `frame`, shown since program tick
    // `tick`, as its first picture; or stops the running one at `tick` and
    // writes it.
    // Its pictures are enlarged by `scale`.
    CaptureOutcome toggleRecording(const FrameView& frame, double tick, int scale = 1);
    // Every picture the window shows, with its program tick.
    void presented(const FrameView& frame, double tick);
    // Stops a recording that has reached its longest length at `tick`;
    // returns the outcome then, else nothing.
    std::optional<CaptureOutcome> stopIfFull(double tick);
    // Stops a recording whose file could not be written (a full disk) at
    // `tick`, as soon as the failed write is known; returns the outcome
    // then, else nothing.
    std::optional<CaptureOutcome> stopIfFailed(double tick);
    // Stops a running recording at `tick` (the program ends); nothing when
    // none runs.
    std::optional<CaptureOutcome> stop(double tick);

private:
    // The GIF is encoded beside the program, which only hands over pictures.
    std::unique_ptr<BackgroundSink> gif_;
    std::unique_ptr<AnimationRecorder> recorder_;
    std::string path_;
    double startTick_ = 0;
};

}  // namespace lumiroka::desktop
