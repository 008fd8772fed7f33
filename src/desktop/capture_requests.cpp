/*
 * Remembers each shown picture and feeds it to a running recording.
 */
#include "desktop/capture_requests.h"

namespace lumiroka::desktop {

std::optional<CaptureOutcome> CaptureRequests::presented(const FrameView& frame, double tick) {
    shown_ = frame;
    if (!capture_.recording()) return std::nullopt;
    // Runs before the frame is handed over; an outcome here skips the failure check.
    auto stopped = capture_.stopIfFull(tick);
    capture_.presented(frame, tick);
    if (!stopped) stopped = capture_.stopIfFailed(tick);
    return stopped;
}

}  // namespace lumiroka::desktop
