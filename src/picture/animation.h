// Animations of what the program presented. The recorder sees every
// presented canvas with its program tick and turns the run into a list of
// distinct pictures, each with the centiseconds it is shown; writers (GIF,
// WebP) turn that list into a file. Nothing here draws into the canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace lumiroka {

// A canvas copied at the moment it was presented.
struct Picture {
    std::vector<std::uint8_t> indices;  // kScreenWidth * kScreenHeight
    int background = 0;

    void assign(const FrameView& frame);
    FrameView view() const { return {indices.data(), background}; }
    friend bool operator==(const Picture&, const Picture&) = default;
};

// Where the recorder's pictures go: one call per picture, in order, each
// with its start and end in centiseconds from the animation's start (the end
// of one is the start of the next); then finish once.
class AnimationSink {
public:
    virtual ~AnimationSink() = default;
    // Each returns an empty text on success, else the reason it failed.
    virtual std::string add(const Picture& picture, int startCs, int endCs) = 0;
    virtual std::string finish() = 0;
};

// The centisecond boundary of a time `ticks` after the animation's start.
// Every boundary is rounded on its own, from the start, so no frame boundary
// is more than half a centisecond off and the lengths never drift.
int centisecondsAt(double ticks);

// Browsers show frames of 0 or 1 cs for 10 cs: a picture shown shorter than
// this after rounding gives its time to the picture after it.
constexpr int kShortestFrameCs = 2;

class AnimationRecorder {
public:
    // Time 0 of the animation is `fromTick`; what was presented last at or
    // before it is the first picture.
    explicit AnimationRecorder(AnimationSink& sink, double fromTick = 0);

    // The canvas presented at program tick `tick` (ticks never decrease).
    void frame(const FrameView& frame, double tick);
    // Ends the animation at `tick` and finishes the sink. Returns the sink's
    // first error (the recorder stops feeding a sink that failed).
    std::string finish(double tick);

    bool started() const { return havePending_; }
    double fromTick() const { return fromTick_; }

private:
    void emit(Picture& picture, int startCs, int endCs);
    void send(const Picture& picture, int startCs, int endCs);

    AnimationSink* sink_;
    std::string error_;
    double fromTick_ = 0;
    // The picture on screen now and when it appeared; it is sent once the
    // next one shows how long it lasted.
    Picture pending_;
    int pendingStartCs_ = 0;
    bool havePending_ = false;
    // The last picture whose length is known, held back so that an equal
    // picture after it only lengthens it, and the last frame can borrow time
    // from it.
    Picture held_;
    int heldStartCs_ = 0;
    int heldEndCs_ = 0;
    bool haveHeld_ = false;
};

}  // namespace lumiroka
