#include "desktop/capture_requests.h"

namespace lumiroka::desktop {

std::string CaptureRequests::presented(const FrameView& frame, double tick) {
    shown_ = frame;
    if (!capture_.recording()) return {};
    std::string message = capture_.stopIfFull(tick);
    capture_.presented(frame, tick);
    return message;
}

}  // namespace lumiroka::desktop
