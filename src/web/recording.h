// The page's recording ("Aufnahme"): which of the program's pictures go to
// the recorder, on the program's time line, so that a recording is the
// animation lumiroka-render --gif makes for the same keys, from the tick the
// recording started (its --from) to the tick it stopped (the end of its
// script). The recorder itself runs beside the page (page/recording.mjs
// and recorder/recorder.cpp); this side only decides what it gets.
#pragma once

#include "platform/backend.h"

namespace lumiroka::web {

// Where the pictures go: the page's recorder.
class RecordingOutput {
public:
    virtual ~RecordingOutput() = default;
    // A recording starts at `fromTick` and ends at `untilTick` at the
    // latest (its longest length): the page stops it when its clock gets
    // there, unless a picture of the program after that tick ended it first.
    virtual void starts(double fromTick, double untilTick) = 0;
    virtual void picture(const FrameView& frame, double tick) = 0;
    virtual void ends(double tick) = 0;
};

class PageRecording {
public:
    explicit PageRecording(RecordingOutput& output) : output_(output) {}

    bool recording() const { return active_; }
    // Whether a stop is asked and the program has not yet gone past it.
    bool stopping() const { return active_ && stopAsked_; }

    // Starts at `tick`, a moment after every picture so far and before every
    // key yet to come: `shown` is what the page shows, the recording's first
    // picture unless the program presents another one up to `tick`.
    void start(const FrameView& shown, double tick);
    // The recording ends at `tick` (a moment made as start's): the pictures
    // the program presents up to that tick still belong to it. It is written
    // when the program goes past it. A recording is kMaxRecordingSeconds
    // long at most: a later stop ends it there, and so does a picture
    // presented after that.
    void stop(double tick);

    // The program presented `frame` at `tick`.
    void presented(const FrameView& frame, double tick);
    // The program waits for `untilTick`: when that lies past the end, no
    // picture up to the end can come any more (a key typed from now on joins
    // the time line after the end).
    void waiting(double untilTick);
    // The program ends at `tick`: a running recording ends there.
    void programEnds(double tick);

private:
    void finish(double tick);

    RecordingOutput& output_;
    bool active_ = false;
    bool stopAsked_ = false;
    double endTick_ = 0;
};

}  // namespace lumiroka::web
