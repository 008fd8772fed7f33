// Runs of the application shell on the headless backend, with the program
// state kept for inspection, and small readers of what a run drew.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/menu.h"
#include "app/start_up.h"
#include "scenes/scenes.h"
#include "headless/render_run.h"
#include "support/scene_runs.h"

namespace lumiroka::test {

struct ShellRun {
    RenderResult r;
    // The state of the run; its Platform is gone when the run has ended, so
    // only plain fields may be read.
    std::unique_ptr<App> app;
};

// Start-up and the main menu on the scripted keys; `prepare` may change the
// fresh state before start-up.
inline ShellRun RunShell(const std::string& keys, double tailTicks = 0,
                         const std::function<void(App&)>& prepare = {}) {
    ShellRun run;
    run.r = renderKeys(keys, tailTicks, [&run, &prepare](Platform& p) {
        run.app = std::make_unique<App>(p);
        if (prepare) prepare(*run.app);
        StartUp(*run.app);
        MainMenu(*run.app, EnterScene);
    });
    return run;
}

// Pixel position of a text cell (row, column counted from 1).
constexpr int CellX(int column) { return 8 * (column - 1); }
constexpr int CellY(int row) { return 16 * (row - 1); }

inline std::vector<TextRecord> PrintedAt(const RenderResult& r, int row, int column) {
    std::vector<TextRecord> out;
    for (const auto& t : r.texts)
        if (t.printText && t.y == CellY(row) && t.x == CellX(column)) out.push_back(t);
    return out;
}

// Pixels of the rectangle (both corners included) that do not hold `index`.
inline int CountOther(const RenderResult& r, int x1, int y1, int x2, int y2, int index) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (r.pixel(x, y) != index) ++n;
    return n;
}

constexpr std::string_view kMenuTitle =
    " >>>>>        Darstellung von fortlaufenden und stehenden Wellen          <<<<< ";

}  // namespace lumiroka::test
