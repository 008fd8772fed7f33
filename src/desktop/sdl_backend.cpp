#include "desktop/sdl_backend.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "desktop/key_map.h"
#include "picture/atomic_file.h"
#include "platform/platform.h"

namespace lumiroka::desktop {

namespace {

using namespace std::chrono_literals;

// A day is far beyond any wait of the program and keeps the conversions in
// range.
constexpr double kLongestWaitTicks = 86400.0 * kTicksPerSecond;
// The longest sleep between two looks at the window's events.
constexpr auto kLongestSleep = 250ms;
// How long a change of mode is said, and how long the status's words show
// over a picture without a margin before they shrink to a mark.
constexpr auto kModeShown = 3s;
constexpr auto kWordsShown = 3s;

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::open(const std::string& title, std::string& error, std::string& warning,
                                             const WindowOptions& options, const Catalogue& texts) {
#ifdef __linux__
    // Tick waits end on time to a few microseconds instead of the default 50.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    auto window = ProgramWindow::open(title, options, error, warning);
    if (!window) return nullptr;
    std::unique_ptr<SdlBackend> backend(new SdlBackend(std::move(window), title, options, texts));
    backend->events_.attach(backend->window_->sdlWindow());
    backend->origin_ = Clock::now();
    return backend;
}

SdlBackend::~SdlBackend() {
    sound_.reset();
    window_.reset();
    SDL_Quit();
}

// --- time -----------------------------------------------------------------

double SdlBackend::ticks() { return std::chrono::duration<double>(Clock::now() - origin_).count() * kTicksPerSecond; }

SdlBackend::Clock::time_point SdlBackend::timeOfReal(double tick) const {
    if (tick >= kLongestWaitTicks) return Clock::time_point::max();
    if (tick <= 0) return origin_;
    return origin_ + std::chrono::ceil<Clock::duration>(std::chrono::duration<double>(tick / kTicksPerSecond));
}

// One turn of the window: its events (keys join the time line, window keys
// are served), then a sleep until the clock reaches `untilTick`, the display
// server sends something or the status changes by itself, whichever comes
// first; the time line looks again after each.
void SdlBackend::wait(double untilTick) {
    woken_ = false;
    drainEvents();
    throwIfClosed();
    serveWindowRequests();
    const auto now = Clock::now();
    // A pause with nothing left to play closes the device too.
    sound_->closeWhenSilent(now);
    if (woken_) return;
    const auto deadline = timeOfReal(untilTick);
    if (now >= deadline) return;
    // A long wait (a stopped clock, a loop waiting for a key) still looks now
    // and then: the display connection does not show the events that SDL's
    // own threads add to its queue.
    waitForEvents(std::min({deadline, nextStatusChange(), now + kLongestSleep}));
}

double SdlBackend::nowTicks() { return time_.now(); }

void SdlBackend::waitUntil(double untilTick) {
    throwIfClosed();
    time_.waitUntil(untilTick);
}

void SdlBackend::idlePoll() {
    throwIfClosed();
    time_.idlePoll();
}

void SdlBackend::togglePause() {
    time_.togglePause();
    holdChanged();
}

// A running program pauses at its next picture; a paused one goes on to it.
void SdlBackend::stepToNextPicture() {
    const bool wasPaused = time_.paused();
    time_.stepToNextPicture();
    if (wasPaused) woken_ = true;
    else holdChanged();
}

void SdlBackend::stepOneTick() {
    const bool wasPaused = time_.paused();
    time_.stepOneTick();
    if (wasPaused) woken_ = true;
    else holdChanged();
}

void SdlBackend::holdChanged() {
    woken_ = true;
    sound_->setPaused(time_.paused());
    status_.setPaused(time_.paused());
    showWords();
}

void SdlBackend::toggleFullScreen() {
    window_->toggleFullScreen();
    // A badge over the picture only where no title bar shows the status.
    sayMode(window_->fullScreen() ? TextId::StatusFullScreen : TextId::StatusWindowed);
}

void SdlBackend::toggleScaleMode() {
    window_->toggleScaleMode();
    sayMode(window_->scaleMode() == view::ScaleMode::Fit ? TextId::StatusFit : TextId::StatusWholePixels);
}

void SdlBackend::toggleMute() {
    muted_ = !muted_;
    sound_->setMuted(muted_);
    sayMode(muted_ ? TextId::StatusSoundOff : TextId::StatusSoundOn);
}

void SdlBackend::sayMode(TextId words) {
    status_.showMessage(std::string(texts_.text(words)), Clock::now(), kModeShown);
    showWords();
}

void SdlBackend::showWords() {
    wordsUntil_ = Clock::now() + kWordsShown;
    updateStatus();
}

void SdlBackend::lectureChanged(const Lecture& lecture, const WaitPlace& place) {
    lecture_ = &lecture;
    lectureAt_ = place.serial;
    switch (lecture.screen()) {
    case LectureScreen::Picture: window_->setBlank(std::nullopt); break;
    case LectureScreen::Black: window_->setBlank(0x000000); break;
    case LectureScreen::White: window_->setBlank(0xFFFFFF); break;
    }
    const bool ended = !lecture.active() && !lectureLines_.empty();
    lectureLines_ = lectureStatus(lecture, place, texts_);
    if (ended) status_.showMessage(std::string(texts_.text(TextId::LectureEnded)), Clock::now(), kModeShown);
    showWords();
}

bool SdlBackend::takeEscape() {
    if (!window_->fullScreen()) return false;
    toggleFullScreen();
    return true;
}

void SdlBackend::followScene() {
    if (!place_) return;
    // The lecture's next step follows the program from wait to wait.
    if (lecture_ && lecture_->active() && place_->serial != lectureAt_ && place_->kind != WaitKind::Elsewhere) {
        lectureAt_ = place_->serial;
        if (auto lines = lectureStatus(*lecture_, *place_, texts_); lines != lectureLines_) {
            lectureLines_ = std::move(lines);
            updateStatus();
        }
    }
    // The scene stays named while the program draws between its waits.
    if (place_->kind == WaitKind::Elsewhere || place_->scene == sceneShown_) return;
    sceneShown_ = place_->scene;
    status_.setScene(sceneShown_ < 0 ? std::string() : std::string(sceneKeys(sceneShown_)));
    updateStatus();
}

// --- events -----------------------------------------------------------------

int SdlBackend::pumpEvents() {
    // Asking the display server every few drawing operations would cost more
    // than the drawing, and so would reading the clock each time. Keys reach
    // this backend only within its own calls, and the program takes them
    // right after, so it is asked again only after kOperationsPerClockLook
    // operations (a microsecond or two of drawing) and pumps at most once a
    // millisecond.
    if (events_.pumpDue()) drainEvents();
    return kOperationsPerClockLook;
}

void SdlBackend::drainEvents() {
    events_.drain(true, [this](const SDL_Event& e) { handle(e); });
}

// On X11 it sleeps on the connection. SDL's own event wait would have other
// threads' events wake it by sending to the window, and such a message to a
// window that is being closed is an X error that ends the program.
void SdlBackend::waitForEvents(Clock::time_point until) {
    events_.waitUntil(until, [this](const SDL_Event& e) { handle(e); });
}

void SdlBackend::handle(const SDL_Event& event) {
    // The keys in the program's form (key_map.h) join the time line as
    // typed, or wait for the end of a pause; a full keyboard buffer drops one.
    auto arrive = [this](KeyEvent key) { time_.type(key); };
    switch (event.type) {
    case SDL_QUIT:
        closed_ = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            window_->reshow();
            updateStatus();
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN: {
        const KeyDownAction action = mapKeyDown(event.key.keysym.sym, event.key.keysym.mod);
        const bool repeat = event.key.repeat != 0;
        switch (action.kind) {
        case KeyDownAction::Kind::Key: arrive(action.key); break;
        case KeyDownAction::Kind::ToggleFullScreen: if (!repeat) toggleFullScreen(); break;
        case KeyDownAction::Kind::ToggleScaleMode: if (!repeat) toggleScaleMode(); break;
        case KeyDownAction::Kind::ToggleMute: if (!repeat) toggleMute(); break;
        case KeyDownAction::Kind::SavePicture: if (!repeat) capture_.askSavePicture(); break;
        case KeyDownAction::Kind::ToggleRecording: if (!repeat) capture_.askToggleRecording(); break;
        case KeyDownAction::Kind::TogglePause: if (!repeat) togglePause(); break;
        // Holding the keys steps on picture by picture, or tick by tick.
        case KeyDownAction::Kind::StepToNextPicture: stepToNextPicture(); break;
        case KeyDownAction::Kind::Step: stepOneTick(); break;
        case KeyDownAction::Kind::Ignore: break;
        }
        break;
    }
    case SDL_MOUSEMOTION:
        // Only where the status has shrunk over the picture is there
        // anything to bring back.
        if (Clock::now() >= wordsUntil_) showWords();
        break;
    case SDL_TEXTINPUT:
        for (std::size_t pos = 0; const auto key = nextTextKey(event.text.text, pos);) arrive(*key);
        break;
    default:
        break;
    }
}

std::optional<KeyEvent> SdlBackend::nextKey() { return time_.nextKey(); }

// --- presentation and capture ---------------------------------------------------

void SdlBackend::present(const FrameView& frame) {
    time_.observe();
    followScene();
    if (window_->show(frame)) time_.pictureChanged();
    if (!tidied_) {
        // A recording of a program killed while it wrote left its hidden
        // file; after the first picture, so that the window comes no later.
        tidied_ = true;
        removeStaleTempFiles(picturesFolder());
    }
    if (const auto outcome = capture_.presented(frame, time_.clock())) showOutcome(*outcome);
    if (capture_.recording()) updateStatus();
}

void SdlBackend::serveWindowRequests() {
    // Saved pictures are whole-number enlargements of the canvas, never the
    // fitted view.
    capture_.serve(
        time_.clock(), [this] { return captureScale_; }, [this](const CaptureOutcome& o) { showOutcome(o); });
    // Otherwise the status changes only with a window key, and when its
    // words give way to the mark.
    const auto now = Clock::now();
    const bool wordsDone = wordsUntil_ != Clock::time_point{} && now >= wordsUntil_;
    if (wordsDone) wordsUntil_ = {};
    if (status_.expire(now) || capture_.recording() || wordsDone) updateStatus();
}

void SdlBackend::showOutcome(const CaptureOutcome& outcome) {
    status_.showMessage(describe(outcome, texts_), Clock::now());
    showWords();
}

void SdlBackend::updateStatus() {
    const bool recording = capture_.recording();
    status_.setRecording(recording,
                         recording ? static_cast<int>((time_.clock() - capture_.recordingSince()) / kTicksPerSecond) : 0);
    window_->setTitle(status_.title());
    std::vector<std::string> lines = status_.lines();
    lines.insert(lines.end(), lectureLines_.begin(), lectureLines_.end());
    const bool words = Clock::now() < wordsUntil_;
    std::optional<std::vector<std::string>> mark;
    if (!words) mark = status_.markLines();
    window_->setStatus(lines, mark);
}

SdlBackend::Clock::time_point SdlBackend::nextStatusChange() {
    auto next = status_.messageEnd();
    if (wordsUntil_ != Clock::time_point{}) next = std::min(next, wordsUntil_);
    if (capture_.recording() && !time_.paused()) {
        // The next whole second of the recording's program time.
        // A running clock goes on with the steady clock.
        const double clock = time_.clock(), ticks = clock - capture_.recordingSince();
        const double nextSecond = (std::floor(ticks / kTicksPerSecond) + 1) * kTicksPerSecond;
        next = std::min(next, timeOfReal(this->ticks() + nextSecond - ticks));
    }
    return next;
}

// --- sound ------------------------------------------------------------------

void SdlBackend::queueTone(int hz, double /*startTick*/, double ticks) {
    time_.observe();
    // The program starts each tone when the one before ends (or at once when
    // none plays), so the synthesizer simply plays them back to back.
    sound_->queueTone(hz, ticks);
}

void SdlBackend::finish() {
    // The window is about to go: a failure goes to stderr.
    if (const auto outcome = capture_.finish(time_.clock()); outcome && outcome->failed())
        std::fprintf(stderr, "lumiroka: %s\n", describe(*outcome, texts_).c_str());
    if (closed_) return;
    // A closed window stops the wait.
    sound_->playOut([this] {
        drainEvents();
        return !closed_;
    });
}

}  // namespace lumiroka::desktop
