// The web page's recorder: the same animation recorder and GIF and WebP
// writers as lumiroka-render and the desktop, in a wasm module of its own
// that the page loads when a recording starts and runs in a worker, so that
// encoding never takes the program's turn. The page hands over every picture
// the program presented, with its tick; the files are written into the
// module's memory file system, where the worker reads them at the end.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "picture/animation.h"
#include "picture/gif_writer.h"
#include "picture/scale.h"
#include "picture/webp_writer.h"

namespace {

using namespace lumiroka;

// One file of the recording and its recorder, as lumiroka-render has them.
struct Output {
    std::unique_ptr<AnimationSink> sink;
    std::unique_ptr<AnimationRecorder> recorder;
    std::string error;
};

struct Recording {
    std::vector<std::uint8_t> picture = std::vector<std::uint8_t>(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    Output gif, webp;
    std::string result;  // what recorder_finish hands back
};

Recording* current = nullptr;

void open(Output& out, std::unique_ptr<AnimationSink> sink, const std::string& error, double fromTick) {
    out.sink = std::move(sink);
    out.recorder.reset();
    out.error = error;
    if (out.sink) out.recorder = std::make_unique<AnimationRecorder>(*out.sink, fromTick);
}

void finish(Output& out, double tick) {
    if (out.recorder) out.error = out.recorder->finish(tick);
    out.recorder.reset();
    out.sink.reset();
}

}  // namespace

extern "C" {

// A new recording whose time 0 is `fromTick`, into the files /recording.gif
// and /recording.webp, each picture enlarged `scale` times in whole pixels
// (kMinPictureScale to kMaxPictureScale; anything else is taken as 1). Returns where
// recorder_frame reads each picture's colour indices (640 x 480 bytes).
EMSCRIPTEN_KEEPALIVE std::uint8_t* recorder_start(double fromTick, int scale) {
    delete current;
    current = new Recording();
    if (scale < kMinPictureScale || scale > kMaxPictureScale) scale = 1;
    std::string error;
    auto gif = GifWriter::create("/recording.gif", scale, error);
    open(current->gif, std::move(gif), error, fromTick);
    error.clear();
    auto webp = WebpWriter::create("/recording.webp", scale, error);
    open(current->webp, std::move(webp), error, fromTick);
    return current->picture.data();
}

// The picture now in the buffer, with `background`, presented at `tick`.
EMSCRIPTEN_KEEPALIVE void recorder_frame(int background, double tick) {
    if (!current) return;
    const FrameView frame{current->picture.data(), background};
    for (Output* out : {&current->gif, &current->webp})
        if (out->recorder) out->recorder->frame(frame, tick);
}

// Ends the recording at `tick` and writes both files. Returns what failed,
// as "gif: REASON\nwebp: REASON" lines, empty when both were written.
EMSCRIPTEN_KEEPALIVE const char* recorder_finish(double tick) {
    if (!current) return "gif: no recording\nwebp: no recording\n";
    finish(current->gif, tick);
    finish(current->webp, tick);
    current->result.clear();
    if (!current->gif.error.empty()) current->result += "gif: " + current->gif.error + "\n";
    if (!current->webp.error.empty()) current->result += "webp: " + current->webp.error + "\n";
    return current->result.c_str();
}

}  // extern "C"
