#include "desktop/window_status.h"

namespace lumiroka::desktop {

namespace {

using namespace std::chrono_literals;

// How long the title shows a message about a file.
constexpr auto kMessageShown = 8s;

}  // namespace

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
    if (paused_) add("angehalten");
    if (recording_) add("Aufnahme läuft");
    add(message_);
    return status.empty() ? programTitle_ : programTitle_ + " – " + status;
}

}  // namespace lumiroka::desktop
