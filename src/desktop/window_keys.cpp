// The desktop backend's own keys for time control and capture: Pause / Ctrl+P
// stops and restarts the program's clock, Ctrl+Right steps it while stopped,
// F12 and Shift+F12 save a picture or record the window. The program never
// sees these keys; the window title says what happens.
#include <string>

#include "desktop/sdl_backend.h"
#include "desktop/text_locale.h"

namespace lumiroka::desktop {

namespace {

using namespace std::chrono_literals;

// How long the title shows a message about a file.
constexpr auto kMessageShown = 8s;
// A paused program wakes this often to let a message go from the title.
constexpr auto kPausedWait = 250ms;

}  // namespace

void SdlBackend::togglePause() {
    const auto now = Clock::now();
    const bool pausing = !clock_.paused();
    if (pausing)
        clock_.pause(now);
    else
        clock_.resume(now);
    {
        std::lock_guard lock(synthMutex_);
        synth_.setPaused(pausing);
    }
    updateTitle();
}

void SdlBackend::step() {
    if (!clock_.paused()) return;
    clock_.step(1);
    ++steps_;
}

void SdlBackend::serveCaptureRequests() {
    if (savePictureAsked_) {
        savePictureAsked_ = false;
        int width = 0, height = 0;
        SDL_GetWindowSizeInPixels(window_, &width, &height);
        showMessage(shown_.indices ? capture_.savePicture(shown_, layoutFor(width, height).scale)
                                   : "Bild nicht gespeichert: noch kein Bild");
    }
    if (toggleRecordingAsked_) {
        toggleRecordingAsked_ = false;
        showMessage(shown_.indices ? capture_.toggleRecording(shown_, nowTicks())
                                   : "Aufnahme nicht gestartet: noch kein Bild");
    }
    if (capture_.recording())
        if (std::string message = capture_.stopIfFull(nowTicks()); !message.empty()) showMessage(std::move(message));
    if (!message_.empty() && Clock::now() >= messageUntil_) {
        message_.clear();
        updateTitle();
    }
}

// The same wait as an unpaused one: on X11 it sleeps on the connection.
// SDL's own event wait would have other threads' events wake it by sending
// to the window, and such a message to a window that is being closed is an
// X error that ends the program.
void SdlBackend::waitWhilePaused() { waitForEvents(Clock::now() + kPausedWait); }

void SdlBackend::showMessage(std::string message) {
    message_ = std::move(message);
    messageUntil_ = Clock::now() + kMessageShown;
    updateTitle();
}

std::string SdlBackend::title() const {
    std::string status;
    auto add = [&status](const std::string& part) {
        if (part.empty() || status.find(part) != std::string::npos) return;
        status += (status.empty() ? "" : ", ") + part;
    };
    if (clock_.paused()) add("angehalten");
    if (capture_.recording()) add("Aufnahme läuft");
    add(message_);
    return status.empty() ? programTitle_ : programTitle_ + " – " + status;
}

void SdlBackend::updateTitle() {
    std::string t = title();
    if (t == shownTitle_) return;
    shownTitle_ = std::move(t);
    const TitleLocale utf8;
    SDL_SetWindowTitle(window_, shownTitle_.c_str());
}

}  // namespace lumiroka::desktop
