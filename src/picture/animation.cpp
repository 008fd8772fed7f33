/*
 * Turns presented canvases into distinct pictures with start and end times in centiseconds. A
 * canvas waits in pending_ until a later one fixes its length, moves to held_ through emit, and
 * reaches the sink through send when a different picture follows. finish empties both stages and
 * must come after the last frame.
 */
#include "picture/animation.h"

#include <cmath>
#include <utility>

#include "platform/platform.h"

namespace lumiroka {

void Picture::assign(const FrameView& frame) {
    indices.assign(frame.indices, frame.indices + static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    background = frame.background;
}

int centisecondsAt(double ticks) { return static_cast<int>(std::lround(100.0 * ticks / kTicksPerSecond)); }

AnimationRecorder::AnimationRecorder(AnimationSink& sink, double fromTick) : sink_(&sink), fromTick_(fromTick) {}

void AnimationRecorder::frame(const FrameView& frame, double tick) {
    // Canvases up to fromTick all land on 0, so the latest replaces those before it.
    const int cs = tick <= fromTick_ ? 0 : centisecondsAt(tick - fromTick_);
    // A picture replaced within kShortestFrameCs is never seen: the new one
    // takes its place and its start.
    if (havePending_ && cs - pendingStartCs_ >= kShortestFrameCs) {
        emit(pending_, pendingStartCs_, cs);
        pendingStartCs_ = cs;
    } else if (!havePending_) {
        pendingStartCs_ = cs;
    }
    pending_.assign(frame);
    havePending_ = true;
}

// Swaps buffers instead of copying: `picture` is left with old contents, which the next assign
// overwrites.
void AnimationRecorder::emit(Picture& picture, int startCs, int endCs) {
    if (haveHeld_ && held_ == picture) {
        heldEndCs_ = endCs;
        return;
    }
    if (haveHeld_) send(held_, heldStartCs_, heldEndCs_);
    std::swap(held_, picture);
    heldStartCs_ = startCs;
    heldEndCs_ = endCs;
    haveHeld_ = true;
}

void AnimationRecorder::send(const Picture& picture, int startCs, int endCs) {
    if (!sink_) return;
    error_ = sink_->add(picture, startCs, endCs);
    // Dropping the sink stops further calls, and error_ keeps the first failure.
    if (!error_.empty()) sink_ = nullptr;
}

std::string AnimationRecorder::finish(double tick) {
    const int endCs = std::max(pendingStartCs_, tick <= fromTick_ ? 0 : centisecondsAt(tick - fromTick_));
    if (havePending_) {
        int startCs = pendingStartCs_;
        // The picture the run ends with is always in the animation: when it
        // came too late to be seen, it takes time from the picture before.
        if (endCs - startCs < kShortestFrameCs && haveHeld_) {
            // With held 0 to 10 and the last picture from 10 to 11, the boundary is 9: held ends
            // there and the last runs 9 to 11.
            const int boundary = endCs - kShortestFrameCs;
            if (boundary - heldStartCs_ >= kShortestFrameCs) {
                heldEndCs_ = boundary;
                startCs = boundary;
            } else {
                // Held is too short to share, so the last picture takes its whole span.
                startCs = heldStartCs_;
                haveHeld_ = false;
            }
        }
        emit(pending_, startCs, endCs);
        havePending_ = false;
    }
    if (haveHeld_) send(held_, heldStartCs_, heldEndCs_);
    haveHeld_ = false;
    if (sink_) error_ = sink_->finish();
    sink_ = nullptr;
    return error_;
}

}  // namespace lumiroka
