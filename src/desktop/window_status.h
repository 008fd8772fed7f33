// What the window says about itself besides the program's picture: paused,
// recording, and the last message about a file, for a while. The window title
// carries it after the program's own title.
#pragma once

#include <chrono>
#include <string>

namespace lumiroka::desktop {

class WindowStatus {
public:
    using Clock = std::chrono::steady_clock;

    explicit WindowStatus(std::string programTitle) : programTitle_(std::move(programTitle)) {}

    void setPaused(bool paused) { paused_ = paused; }
    void setRecording(bool recording) { recording_ = recording; }
    // A message about a picture or recording, shown from `now` for a while.
    void showMessage(std::string message, Clock::time_point now);
    // Lets a message go once its time is up; true when one went.
    bool expire(Clock::time_point now);

    // The window's title now: the program's, and what happens ("angehalten",
    // "Aufnahme läuft", the last message about a file).
    std::string title() const;

private:
    std::string programTitle_;
    bool paused_ = false;
    bool recording_ = false;
    std::string message_;
    Clock::time_point messageUntil_{};
};

}  // namespace lumiroka::desktop
