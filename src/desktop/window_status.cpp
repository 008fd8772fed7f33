#include "desktop/window_status.h"

#include <cstdio>

namespace lumiroka::desktop {

namespace {

using namespace std::chrono_literals;

// How long a message about a file (or what went wrong) stays.
constexpr auto kMessageShown = 5s;

}  // namespace

const StatusWords kGermanStatusWords = {
    .paused = "angehalten",
    .pausedKeys = {"weiter: Pause oder Strg+P", "nächstes Bild: Strg+Rechts", "ein Takt: Umschalt+Strg+Rechts"},
    .recording = "Aufnahme läuft",
};

void WindowStatus::showMessage(std::string message, Clock::time_point now) {
    message_ = std::move(message);
    messageUntil_ = now + kMessageShown;
}

bool WindowStatus::expire(Clock::time_point now) {
    if (message_.empty() || now < messageUntil_) return false;
    message_.clear();
    return true;
}

std::string WindowStatus::title() const {
    std::string status;
    auto add = [&status](const std::string& part) {
        if (part.empty() || status.find(part) != std::string::npos) return;
        status += (status.empty() ? "" : ", ") + part;
    };
    if (paused_) add(words_.paused);
    if (recording_) add(words_.recording);
    add(message_);
    return status.empty() ? programTitle_ : programTitle_ + " – " + status;
}

std::vector<std::string> WindowStatus::lines() const {
    std::vector<std::string> out;
    if (paused_) {
        out.push_back(words_.paused);
        for (const char* keys : words_.pausedKeys) out.push_back(keys);
    }
    if (recording_) {
        char time[32];
        std::snprintf(time, sizeof time, " %d:%02d", recordingSeconds_ / 60, recordingSeconds_ % 60);
        out.push_back(words_.recording + std::string(time));
    }
    // "Aufnahme läuft" is a message too when a recording starts.
    if (!message_.empty() && !(recording_ && message_ == words_.recording)) out.push_back(message_);
    return out;
}

}  // namespace lumiroka::desktop
