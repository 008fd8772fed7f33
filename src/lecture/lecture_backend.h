// A lecture between the program and any backend: the keys that arrive are
// handed to the lecture with the place the program waits at, and what they
// stand for reaches the program through the same queue as typed keys.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "lecture/lecture.h"
#include "platform/backend.h"
#include "texts/catalogue.h"

namespace lumiroka {

// Where a backend shows what a lecture does (the desktop's window, the page).
class LectureWatcher {
public:
    virtual ~LectureWatcher() = default;
    // After every key the lecture took, and when it opened a scene it held.
    virtual void lectureChanged(const Lecture& lecture, const WaitPlace& place) = 0;
    // The program moved on to another wait in a lecture (its next step
    // changed without a press).
    virtual void lectureMoved(const Lecture& /*lecture*/, const WaitPlace& /*place*/) {}
    // Escape in a lecture, outside a line input: true when the watcher took
    // it (to leave full screen); else it goes to the program.
    virtual bool takeEscape() { return false; }
};

class LectureBackend : public Backend {
public:
    LectureBackend(Backend& inner, Lecture& lecture, LectureWatcher* watcher = nullptr)
        : inner_(inner), lecture_(lecture), watcher_(watcher) {}

    // The place the program publishes (Platform::place()); until it is set
    // the program waits nowhere a lecture acts.
    void follow(const WaitPlace& place) { place_ = &place; }

    double nowTicks() override { return inner_.nowTicks(); }
    void waitUntil(double untilTick) override;
    void idlePoll() override;
    int pumpEvents() override;
    std::optional<KeyEvent> nextKey() override;
    void present(const FrameView& frame) override { inner_.present(frame); }
    void queueTone(int hz, double startTick, double ticks) override { inner_.queueTone(hz, startTick, ticks); }

private:
    // Keys the lecture held for the place reached now.
    bool takeHeldKeys();
    const WaitPlace& place() const { return place_ ? *place_ : nowhere_; }

    Backend& inner_;
    Lecture& lecture_;
    LectureWatcher* watcher_;
    const WaitPlace* place_ = nullptr;
    WaitPlace nowhere_;
    std::deque<KeyEvent> typed_;  // the program's keys of the lecture, not yet taken
    std::uint32_t placeSeen_ = 0;  // the place the watcher last heard of
};

// The status lines of a lecture where the program waits: its position and
// the next press's step; none outside a lecture.
std::vector<std::string> lectureStatus(const Lecture& lecture, const WaitPlace& place, const Catalogue& texts);

}  // namespace lumiroka
