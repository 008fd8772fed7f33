// Writing what the canvas shows: a PNG in the real colours (4-bit indices
// into the 16 colours of the palette; enlarged by whole pixels when asked),
// or a binary PGM of the colour indices.
#pragma once

#include <string>

#include "platform/backend.h"

namespace lumiroka {

// Each returns an empty text on success, else the reason it failed.
// `scale` (1..8) enlarges the picture, every pixel a scale x scale block.
std::string writePng(const std::string& path, const FrameView& frame, int scale = 1);
// Always 640 x 480: one value per canvas pixel.
std::string writeIndexPgm(const std::string& path, const FrameView& frame);
// PNG at `scale`, or PGM of indices when the path ends in ".pgm".
std::string writeSnapshot(const std::string& path, const FrameView& frame, int scale = 1);

}  // namespace lumiroka
