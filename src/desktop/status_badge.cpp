#include "desktop/status_badge.h"

#include <algorithm>
#include <utility>

#include "platform/cp437.h"
#include "platform/fonts.h"

namespace lumiroka::desktop {

namespace {

// One UTF-8 text as the cells show it: what they cannot draw becomes '?'.
std::string shownInCells(const std::string& utf8) {
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto cp = nextCodePoint(utf8, pos);
        out += cp && cellsDraw(*cp) ? displayCodeToUtf8(static_cast<DisplayCode>(displayCodeOf(*cp))) : "?";
    }
    return out;
}

// The first `n` characters of `text` (UTF-8) and the rest.
std::pair<std::string, std::string> splitAt(const std::string& text, std::size_t n) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < text.size(); ++i) nextCodePoint(text, pos);
    return {text.substr(0, pos), text.substr(pos)};
}

}  // namespace

std::vector<std::string> wrapStatus(const std::vector<std::string>& lines, int width) {
    std::vector<std::string> out;
    if (width <= 0) return out;
    const auto w = static_cast<std::size_t>(width);
    for (const std::string& utf8 : lines) {
        const std::string text = shownInCells(utf8);
        std::string line;
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = std::min(text.find(' ', at), text.size());
            std::string word = text.substr(at, end - at);
            at = end + 1;
            if (!line.empty() && displayLength(line) + 1 + displayLength(word) <= w) {
                line += ' ' + word;
                continue;
            }
            if (!line.empty()) out.push_back(line);
            // A word longer than a line (a path) breaks after a '/' where
            // it can, else goes on over as many lines as it needs.
            while (displayLength(word) > w) {
                auto [head, rest] = splitAt(word, w);
                if (const std::size_t slash = head.rfind('/'); slash != std::string::npos && slash > 0) {
                    rest = head.substr(slash + 1) + rest;
                    head.erase(slash + 1);
                }
                out.push_back(head);
                word = rest;
            }
            line = word;
        }
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

StatusPlacement placeStatus(int width, int height, const view::ViewRect& shown,
                            const std::vector<std::string>& lines, bool badgeAllowed) {
    if (lines.empty() || width <= 0 || height <= 0) return {};
    // Only the part of the picture inside the window counts: margins and
    // the badge lie within the window's pixels.
    view::ViewRect picture;
    picture.left_px = std::clamp(shown.left_px, 0, width);
    picture.top_px = std::clamp(shown.top_px, 0, height);
    picture.width_px = std::clamp(shown.left_px + shown.width_px, picture.left_px, width) - picture.left_px;
    picture.height_px = std::clamp(shown.top_px + shown.height_px, picture.top_px, height) - picture.top_px;
    // A box of `columns` characters at most inside `room`, at its bottom left.
    auto inside = [&](const view::ViewRect& room, bool overPicture) -> StatusPlacement {
        const int columns = (room.width_px - 2 * kStatusPadding) / kStatusCellWidth;
        if (columns < 1) return {};
        StatusPlacement p;
        p.lines = wrapStatus(lines, columns);
        std::size_t longest = 0;
        for (const std::string& l : p.lines) longest = std::max(longest, displayLength(l));
        const int boxHeight = static_cast<int>(p.lines.size()) * kStatusCellHeight + 2 * kStatusPadding;
        if (p.lines.empty() || boxHeight > room.height_px) return {};
        const int boxWidth = static_cast<int>(longest) * kStatusCellWidth + 2 * kStatusPadding;
        p.rect = {room.left_px, room.top_px + room.height_px - boxHeight, boxWidth, boxHeight};
        p.overPicture = overPicture;
        return p;
    };
    const int below = picture.top_px + picture.height_px;
    // The bottom margin takes a line of 24 characters at least; narrower side
    // margins take the text broken into short lines.
    if (width >= 24 * kStatusCellWidth)
        if (auto p = inside({0, below, width, height - below}, false); !p.rect.empty()) return p;
    if (picture.left_px >= 12 * kStatusCellWidth + 2 * kStatusPadding)
        if (auto p = inside({0, 0, picture.left_px, height}, false); !p.rect.empty()) return p;
    if (badgeAllowed) return inside(picture, true);
    return {};
}

StatusPlacement placeStatusOrMark(int width, int height, const view::ViewRect& picture,
                                  const std::vector<std::string>& lines, bool badgeAllowed,
                                  const std::optional<std::vector<std::string>>& mark) {
    if (StatusPlacement inMargin = placeStatus(width, height, picture, lines, false); !inMargin.rect.empty())
        return inMargin;
    if (!badgeAllowed) return {};
    if (!mark) return placeStatus(width, height, picture, lines, true);
    if (mark->empty()) return {};
    // The mark: one short line in the picture's bottom-right corner, clear
    // of the prompts at the left of the bottom bar.
    StatusPlacement p;
    p.lines = wrapStatus(*mark, 1 << 10);
    const int boxWidth = static_cast<int>(p.lines.front().size()) * kStatusCellWidth + 2 * kStatusPadding;
    const int boxHeight = kStatusCellHeight + 2 * kStatusPadding;
    const int right = std::min(picture.left_px + picture.width_px, width);
    const int bottom = std::min(picture.top_px + picture.height_px, height);
    p.lines.resize(1);
    p.rect = {right - boxWidth, bottom - boxHeight, boxWidth, boxHeight};
    p.overPicture = true;
    return p;
}

void drawStatus(const StatusPlacement& p, std::uint32_t* pixels, int width_px, int height_px, int pitch_px,
                std::uint32_t ink, std::uint32_t paper) {
    const view::ViewRect& r = p.rect;
    // The box as far as it lies within the window's pixels.
    const int x0 = std::max(r.left_px, 0), x1 = std::min(r.left_px + r.width_px, width_px);
    const int y0 = std::max(r.top_px, 0), y1 = std::min(r.top_px + r.height_px, height_px);
    if (r.empty() || x0 >= x1 || y0 >= y1) return;
    for (int wy = y0; wy < y1; ++wy) {
        std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(wy) * pitch_px;
        std::fill(row + x0, row + x1, paper);
        const int y = wy - r.top_px;
        const int line = (y - kStatusPadding) / kStatusCellHeight;
        if (y < kStatusPadding || line >= static_cast<int>(p.lines.size())) continue;
        const int cellRow = (y - kStatusPadding) % kStatusCellHeight;
        const std::string& text = p.lines[static_cast<std::size_t>(line)];
        int c = 0;
        for (std::size_t pos = 0; pos < text.size(); ++c) {
            const std::uint8_t bits = cellGlyph(nextDisplayCode(text, pos))[cellRow];
            const int cellX = r.left_px + kStatusPadding + c * kStatusCellWidth;
            for (int b = 0; b < kStatusCellWidth; ++b)
                if ((bits & (0x80 >> b)) && cellX + b >= x0 && cellX + b < x1) row[cellX + b] = ink;
        }
    }
}

}  // namespace lumiroka::desktop
