// What the window says about itself besides the program's picture: paused
// (with the keys that go on), recording (with its running time), and the last
// message about a file or an error, for about five seconds. The window title
// carries the short words after the program's own title; the lines beside
// the picture (status_badge.h) carry them in full.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "texts/catalogue.h"

namespace lumiroka::desktop {

class WindowStatus {
public:
    using Clock = std::chrono::steady_clock;

    // The status words come from `texts` (its Status entries).
    explicit WindowStatus(std::string programTitle, const Catalogue& texts = GermanCatalogue())
        : programTitle_(std::move(programTitle)), texts_(texts) {}

    void setPaused(bool paused) { paused_ = paused; }
    // The scene shown, by its menu keys ("6", "1o"); empty at the menu.
    void setScene(std::string scene) { scene_ = std::move(scene); }
    // Whether a recording runs, and for how many whole seconds of program time.
    void setRecording(bool recording, int seconds = 0) {
        recording_ = recording;
        recordingSeconds_ = recording ? seconds : 0;
    }
    // A message about a picture or recording, shown from `now` for a while
    // (a change of the window's mode for a shorter one).
    void showMessage(std::string message, Clock::time_point now, Clock::duration shown = kMessageShown);
    static constexpr Clock::duration kMessageShown = std::chrono::seconds(5);
    // Lets a message go once its time is up; true when one went.
    bool expire(Clock::time_point now);
    // When a shown message goes; the far future without one.
    Clock::time_point messageEnd() const {
        return message_.empty() ? Clock::time_point::max() : messageUntil_;
    }

    // The window's title now: what happens first ("angehalten", "Aufnahme
    // läuft", the last message), where a window manager cutting a long
    // title keeps it, then the program's title, or "Lumiroka – Szene 6" in a
    // scene.
    std::string title() const;
    // The status in full, a line for each part; none when nothing happens.
    std::vector<std::string> lines() const;
    // What stays of the status over the picture once its words have been
    // read: a mark for paused and one for recording; none for messages.
    std::vector<std::string> markLines() const;

private:
    std::string programTitle_;
    const Catalogue& texts_;
    std::string scene_;
    bool paused_ = false;
    bool recording_ = false;
    int recordingSeconds_ = 0;
    std::string message_;
    Clock::time_point messageUntil_{};
};

}  // namespace lumiroka::desktop
