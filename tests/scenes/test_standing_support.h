// Readers of what the standing-wave scenes drew, for their tests (the scenes
// run as support/scene_runs.h enters them).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "headless/render_run.h"
#include "support/scene_runs.h"

namespace lumiroka::test {

// The texts printed into the text cell at pixel (x, y), oldest first.
inline std::vector<std::string> CellPrints(const RenderResult& r, int x, int y) {
    std::vector<std::string> out;
    for (const TextRecord& t : r.texts)
        if (t.printText && t.x == x && t.y == y) out.push_back(t.text);
    return out;
}

// The last drawing of `text` in the colour `colour` (as passed to drawText).
inline std::optional<TextRecord> LastDrawnIn(const RenderResult& r, const std::string& text, int colour) {
    for (auto it = r.texts.rbegin(); it != r.texts.rend(); ++it)
        if (!it->printText && it->text == text && it->colour == colour) return *it;
    return std::nullopt;
}

// An angle as the readout shows it: right-aligned in three places.
inline std::string Readout(int degrees) {
    std::string s = std::to_string(degrees);
    return std::string(3 - s.size(), ' ') + s;
}

}  // namespace lumiroka::test
