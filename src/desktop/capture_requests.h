// F12 and Shift+F12 as the window takes them: a key asks, and the request is
// served at the program's next wait point, where the canvas is exactly the
// picture the window shows. Every outcome is a message for the window.
#pragma once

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

    // A picture the window shows from program tick `tick` on; a message
    // when a recording stopped at its longest.
    std::string presented(const FrameView& frame, double tick);
    // Serves the requests since the last call, saving pictures at `scale()`
    // window pixels per canvas pixel; calls `message` with each outcome.
    template <class Scale, class Message>
    void serve(double tick, Scale&& scale, Message&& message) {
        if (savePictureAsked_) {
            savePictureAsked_ = false;
            message(shown_.indices ? capture_.savePicture(shown_, scale()) : "Bild nicht gespeichert: noch kein Bild");
        }
        if (toggleRecordingAsked_) {
            toggleRecordingAsked_ = false;
            message(shown_.indices ? capture_.toggleRecording(shown_, tick) : "Aufnahme nicht gestartet: noch kein Bild");
            if (capture_.recording()) recordingSince_ = tick;
        }
        if (capture_.recording())
            if (std::string m = capture_.stopIfFull(tick); !m.empty()) message(std::move(m));
    }
    // The program ends at `tick`: a running recording is written. Returns
    // its message, or nothing.
    std::string finish(double tick) { return capture_.recording() ? capture_.stop(tick) : std::string(); }

private:
    Capture capture_;
    FrameView shown_{};  // the canvas as last presented
    bool savePictureAsked_ = false;
    bool toggleRecordingAsked_ = false;
    double recordingSince_ = 0;
};

}  // namespace lumiroka::desktop
