// Writing what the canvas shows: a 640 x 480 RGB PNG in the real colours, or
// a binary PGM of the colour indices.
#pragma once

#include <string>

#include "platform/backend.h"

namespace lumiroka {

// Each returns an empty text on success, else the reason it failed.
std::string writePng(const std::string& path, const FrameView& frame);
std::string writeIndexPgm(const std::string& path, const FrameView& frame);
// PNG, or PGM of indices when the path ends in ".pgm".
std::string writeSnapshot(const std::string& path, const FrameView& frame);

}  // namespace lumiroka
