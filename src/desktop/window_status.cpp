/*
 * Keeps the few facts the window reports about itself and words them on request as a title, full
 * lines or a short mark. Nothing here reads the clock or redraws: callers pass the time in and ask
 * for the texts again after a change, for instance when `expire` returns true.
 */
#include "desktop/window_status.h"

#include <cstdio>

namespace lumiroka::desktop {

namespace {

using namespace std::chrono_literals;

}  // namespace

void WindowStatus::showMessage(std::string message, Clock::time_point now, Clock::duration shown) {
    message_ = std::move(message);
    messageUntil_ = now + shown;
}

bool WindowStatus::expire(Clock::time_point now) {
    // The end moment itself counts as over: a message shown at 10 s for 5 s goes at 15 s. An empty
    // text means no message, so the next call returns false.
    if (message_.empty() || now < messageUntil_) return false;
    message_.clear();
    return true;
}

std::string WindowStatus::title() const {
    std::string status;
    auto add = [&status](const std::string& part) {
        // A substring test, so the message that repeats the recording words adds nothing, as long
        // as messages are added last.
        if (part.empty() || status.find(part) != std::string::npos) return;
        status += (status.empty() ? "" : ", ") + part;
    };
    if (paused_) add(std::string(texts_.text(TextId::StatusPaused)));
    if (recording_) add(std::string(texts_.text(TextId::StatusRecording)));
    add(message_);
    const std::string program =
        scene_.empty() ? programTitle_ : FillText(texts_.text(TextId::WindowSceneTitle), {{"scene", scene_}});
    return status.empty() ? program : status + " – " + program;
}

std::vector<std::string> WindowStatus::markLines() const {
    // Code page 437's double bar and square, in the cells' font.
    std::string mark;
    if (paused_) mark += "║";
    if (recording_) mark += mark.empty() ? "■" : " ■";
    if (mark.empty()) return {};
    return {mark};
}

std::vector<std::string> WindowStatus::lines() const {
    std::vector<std::string> out;
    if (paused_) {
        for (TextId id : {TextId::StatusPaused, TextId::StatusPausedGoOn, TextId::StatusPausedNextPicture,
                          TextId::StatusPausedTick})
            out.emplace_back(texts_.text(id));
    }
    if (recording_) {
        char time[32];
        // 125 seconds give " 2:05"; minutes run on past the hour, so 3600 give " 60:00".
        std::snprintf(time, sizeof time, " %d:%02d", recordingSeconds_ / 60, recordingSeconds_ % 60);
        out.push_back(std::string(texts_.text(TextId::StatusRecording)) + time);
    }
    // "Aufnahme läuft" is a message too when a recording starts.
    if (!message_.empty() && !(recording_ && message_ == texts_.text(TextId::StatusRecording))) out.push_back(message_);
    return out;
}

}  // namespace lumiroka::desktop
