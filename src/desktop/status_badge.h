// The window's status (paused, recording, a message about a file) drawn into
// the window's own pixels beside the picture, in the 8 x 16 character cells
// of the text console: in a margin of the window where the text has room,
// else, where the caller allows it (full screen, where no title bar shows
// the status), as a small badge over the picture's bottom-left corner. It is
// never part of the program's canvas, so never in a saved picture or a
// recording.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "view/view_layout.h"

namespace lumiroka::desktop {

// Where the status stands and its lines (UTF-8, of characters the text cells
// draw), as wide as they may be there. Empty `rect` (and no lines): nowhere.
struct StatusPlacement {
    view::ViewRect rect;  // the box, padding included; its pixels are all written
    std::vector<std::string> lines;
    bool overPicture = false;
    friend bool operator==(const StatusPlacement&, const StatusPlacement&) = default;
};

constexpr int kStatusCellWidth = 8;
constexpr int kStatusCellHeight = 16;
constexpr int kStatusPadding = 4;

// `lines` (UTF-8) broken at blanks into lines of at most `width` characters
// (a word longer than that is cut); characters the text cells lack become
// '?'.
std::vector<std::string> wrapStatus(const std::vector<std::string>& lines, int width);

// Where status `lines` go in a window of `width` x `height` pixels showing
// the picture at `picture` (of which only the part inside the window
// counts): the bottom margin, else the left margin (each
// where all the wrapped lines fit), else, with `badgeAllowed`, the picture's
// bottom-left corner; nowhere without lines or room.
StatusPlacement placeStatus(int width, int height, const view::ViewRect& picture,
                            const std::vector<std::string>& lines, bool badgeAllowed);

// The same, where the status over the picture may shrink: without a margin
// that holds `lines`, and with `badgeAllowed`, the words go over the picture
// while `mark` is unset, and once it is set its one short line (paused,
// recording) sits in the picture's bottom-right corner, or nothing when it is
// empty.
StatusPlacement placeStatusOrMark(int width, int height, const view::ViewRect& picture,
                                  const std::vector<std::string>& lines, bool badgeAllowed,
                                  const std::optional<std::vector<std::string>>& mark);

// Draws the placed status into a window of `width_px` x `height_px`
// pixels: `ink` text on `paper`, every pixel of its box that lies inside the
// window, none outside it.
void drawStatus(const StatusPlacement& placement, std::uint32_t* pixels, int width_px, int height_px, int pitch_px,
                std::uint32_t ink, std::uint32_t paper);

}  // namespace lumiroka::desktop
