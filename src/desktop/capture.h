// Pictures and recordings of the window: F12 saves the canvas as a PNG at the
// largest whole scale the window holds, Shift+F12 starts and stops an
// animated GIF of the presented pictures at 1x. Files go into the user's
// pictures folder as lumiroka-YYYYMMDD-HHMMSS.png / .gif; every outcome is one
// message for the window, in German, naming a saved file with its folder (the
// home folder as ~). Nothing here draws into the canvas, and no error stops
// the program.
#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "picture/animation.h"
#include "picture/background_sink.h"
#include "platform/backend.h"

namespace lumiroka::desktop {

// The folder for pictures: $XDG_PICTURES_DIR, else what `xdg-user-dir
// PICTURES` names (unless that is just the home folder), else ~/Bilder or
// ~/Pictures where they exist, else the current folder.
std::string picturesFolder();

// A file name in `folder` for local time `when`: lumiroka-YYYYMMDD-HHMMSS
// with `extension`, and "-2", "-3" ... before it when that name is taken.
std::string newPicturePath(const std::string& folder, std::time_t when, const std::string& extension);

// Why nothing can be written into `folder`, in German, or empty when it can.
std::string folderProblem(const std::string& folder);

class Capture {
public:
    // The longest recording, in program time.
    static constexpr double kMaxRecordingSeconds = 600;

    // F12: writes `frame` (what the window shows) enlarged by `scale`.
    // Returns the title message.
    std::string savePicture(const FrameView& frame, int scale);

    bool recording() const { return recorder_ != nullptr; }
    // Shift+F12: starts a recording with `frame`, shown since program tick
    // `tick`, as its first picture; or stops the running one at `tick` and
    // writes it. Returns the title message.
    std::string toggleRecording(const FrameView& frame, double tick);
    // Every picture the window shows, with its program tick.
    void presented(const FrameView& frame, double tick);
    // Stops a recording that has reached its longest length at `tick`;
    // returns the message then, else nothing.
    std::string stopIfFull(double tick);
    // Stops a running recording at `tick` (the program ends); returns the message.
    std::string stop(double tick);

private:
    // The GIF is encoded beside the program, which only hands over pictures.
    std::unique_ptr<BackgroundSink> gif_;
    std::unique_ptr<AnimationRecorder> recorder_;
    std::string path_;
    double startTick_ = 0;
};

}  // namespace lumiroka::desktop
