// One headless run of the program from a key script: what the render tool and
// the tests use. A run keeps what the program showed, wrote and played in
// memory or hands it to sinks; it writes no files of its own (the render tool
// hands it the picture writers for the script's shots).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "headless/headless_backend.h"
#include "lecture/lecture.h"
#include "platform/platform.h"
#include "script/script.h"
#include "texts/catalogue.h"

namespace lumiroka {

struct RenderResult {
    bool programEnded = false;  // the program ended by itself
    double endTick = 0;         // virtual time when the run stopped
    std::vector<std::uint8_t> indices;  // the final canvas
    int background = 0;
    std::vector<ToneRecord> tones;
    std::vector<TextRecord> texts;
    struct ShotError {
        std::string path;
        std::string reason;  // as the writer gave it
    };
    std::vector<ShotError> shotErrors;  // the shots that failed
    // A shot of the script taken where no writer takes it: the canvas as it
    // stood when virtual time moved past the shot's tick.
    struct Shot {
        std::string path;
        std::vector<std::uint8_t> indices;
        int background = 0;
    };
    std::vector<Shot> shots;

    int pixel(int x, int y) const { return indices[static_cast<std::size_t>(y) * kScreenWidth + x]; }
    FrameView frame() const { return {indices.data(), background}; }
};

// What a run does: the real program by default; tests may run a routine of
// their own on the platform instead.
using ProgramBody = std::function<void(Platform&)>;

// Writes the canvas of a script's shot to `path` at `scale` (1..8); returns
// an empty text on success, else the reason it failed.
using ShotWriter = std::function<std::string(const std::string& path, const FrameView& canvas, int scale)>;

// Runs `body` (default: the program) on the headless backend until the
// program ends or virtual time passes the script's end plus `tailTicks`.
// Shots of the script are kept in the result as they fall due.
RenderResult renderRun(const Script& script, double tailTicks, const ProgramBody& body = {});

// Where the records of a streamed run go as the program makes them; a sink
// left empty drops them.
struct RenderSinks {
    std::function<void(const TextRecord&)> text;
    std::function<void(const ToneRecord&)> tone;
    // Every presented canvas with the virtual time it was presented at (for animations).
    std::function<void(const FrameView&, double tick)> present{};
    // Where the script's shots go as they fall due; left empty, they are
    // kept in the result.
    ShotWriter shot{};
    // The scale (1..8) the shots are written at.
    int shotScale = 1;
    // The canvas as the run left it, while the run still holds it. When set,
    // the result keeps no copy of it (its indices stay empty): a copy of the
    // canvas is a third of a megabyte of fresh memory to fault in.
    std::function<void(const FrameView&)> last{};
    // The language of the program's texts.
    const Catalogue* catalogue = &GermanCatalogue();
    // A lecture given from the start: the script's presenter keys (PGDN,
    // PGUP, F5, ...) are then the lecture's.
    const std::vector<LectureEntry>* lecture = nullptr;
};

// The render tool's run: like renderRun, but the keys and shots are read from
// `scriptText` (which must have passed checkScript) as virtual time reaches
// them, and texts, tones and shots go to `sinks` instead of the result. With
// a shot writer, its memory does not grow with the length of the run.
RenderResult renderScriptText(std::string_view scriptText, double endTick, double tailTicks, const RenderSinks& sinks);

// Convenience for tests: parses `keys` (which must be valid) and runs.
RenderResult renderKeys(const std::string& keys, double tailTicks = 0, const ProgramBody& body = {});

// The text log line of the render tool for one record (without newline).
std::string formatTextRecord(const TextRecord& r);
// A tick or tone length as the tool writes it: up to five decimals, trailing
// zeros dropped.
std::string formatTicks(double t);

}  // namespace lumiroka
