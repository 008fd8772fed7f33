// F12 and Shift+F12 as the window takes them: a key asks, and the request is
// served at the program's next wait point, where the canvas is exactly the
// picture the window shows. Every outcome goes to the window.
#pragma once

#include <optional>
#include <string>

#include "desktop/capture.h"
#include "platform/backend.h"

namespace lumiroka::desktop {

class CaptureRequests {
public:
    void askSavePicture() { savePictureAsked_ = true; }
    void askToggleRecording() { toggleRecordingAsked_ = true; }
    bool recording() const { return capture_.recording(); }
    // The program tick the running recording started at.
    double recordingSince() const { return recordingSince_; }

    // A picture the window shows from program tick `tick` on; an outcome
    // when a recording stopped at its longest or at a failed write.
    std::optional<CaptureOutcome> presented(const FrameView& frame, double tick);
    // Serves the requests since the last call, saving pictures at `scale()`
    // window pixels per canvas pixel; calls `outcome` with each outcome.
    template <class Scale, class Outcome>
    void serve(double tick, Scale&& scale, Outcome&& outcome) {
        using Kind = CaptureOutcome::Kind;
        constexpr auto kNoPicture = CaptureOutcome::Reason::NoPictureYet;
        if (savePictureAsked_) {
            savePictureAsked_ = false;
            outcome(shown_.indices ? capture_.savePicture(shown_, scale()) : CaptureOutcome{Kind::PictureNotSaved, kNoPicture, {}});
        }
        if (toggleRecordingAsked_) {
            toggleRecordingAsked_ = false;
            outcome(shown_.indices ? capture_.toggleRecording(shown_, tick, scale())
                                   : CaptureOutcome{Kind::RecordingNotStarted, kNoPicture, {}});
            if (capture_.recording()) recordingSince_ = tick;
        }
        if (capture_.recording())
            if (auto stopped = capture_.stopIfFull(tick)) outcome(*stopped);
        // A recording that cannot be written stops at once and says so.
        if (capture_.recording())
            if (auto stopped = capture_.stopIfFailed(tick)) outcome(*stopped);
    }
    // The program ends at `tick`: a running recording is written. Returns
    // its outcome, or nothing.
    std::optional<CaptureOutcome> finish(double tick) { return capture_.stop(tick); }

private:
    Capture capture_;
    FrameView shown_{};  // the canvas as last presented
    bool savePictureAsked_ = false;
    bool toggleRecordingAsked_ = false;
    double recordingSince_ = 0;
};

}  // namespace lumiroka::desktop
