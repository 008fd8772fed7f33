// lumiroka-render: runs the program on the headless backend from a key script
// and writes what it showed, played and wrote.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "headless/image_output.h"
#include "headless/render_run.h"
#include "lumiroka_version.h"

namespace {

using namespace lumiroka;

constexpr const char* kUsage =
    "usage: lumiroka-render (--keys SCRIPT | --script FILE) [--png FILE] [--indices FILE] "
    "[--tones FILE] [--texts FILE] [--tail TICKS] | --help | --version";

constexpr const char* kHelp =
    "Runs Lumiroka on a virtual clock from a key script and writes what it showed,\n"
    "played and wrote. The same script always gives the same outputs.\n"
    "\n"
    "  --keys SCRIPT     the key script itself\n"
    "  --script FILE     the key script from a file\n"
    "  --png FILE        the screen at the end (640 x 480 RGB)\n"
    "  --indices FILE    the colour index of every pixel (binary PGM, maxval 15)\n"
    "  --tones FILE      one line per tone: start_tick, hz, ticks\n"
    "  --texts FILE      one line per text drawn\n"
    "  --tail TICKS      run on for TICKS after the script (default 0)\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "A script is whitespace-separated tokens on the program's time line (a tick is\n"
    "1/18.2065 s): a single character presses that key; RET, ESC, BS, TAB, SPACE,\n"
    "F1 ... F10, UP, DOWN, LEFT, RIGHT, HOME, END, PGUP, PGDN, INS, DEL press those\n"
    "keys; wait N moves on by N ticks; shot FILE writes the screen at that moment\n"
    "(PNG, or an index PGM for .pgm). Example:\n"
    "  lumiroka-render --keys '2 wait 30 s wait 60' --png scene2.png\n"
    "\n"
    "Exit status: 0 on success, 2 for bad usage or a bad script, 1 when an output\n"
    "cannot be written.\n";

int usageError(const std::string& message) {
    std::cerr << "lumiroka-render: " << message << "\n" << kUsage << "\n";
    return 2;
}

// A text output written line by line while the program runs, so that a long
// run never holds its log. A file that cannot be opened or written is
// reported when the run is over, with the other outputs.
class LogFile {
public:
    explicit LogFile(const std::string& path) : path_(path) {
        if (path_.empty()) return;
        file_ = std::fopen(path_.c_str(), "wb");
        if (!file_) error_ = errno;
    }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    ~LogFile() {
        if (file_) std::fclose(file_);
    }

    bool wanted() const { return file_ != nullptr; }
    void line(const std::string& text) {
        if (error_ != 0) return;
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fputc('\n', file_) == EOF)
            error_ = errno;
    }
    // Closes the file; on failure says why and returns false.
    bool finish() {
        if (path_.empty()) return true;
        if (file_) {
            const bool closed = std::fclose(file_) == 0;
            file_ = nullptr;
            if (!closed && error_ == 0) error_ = errno;
        }
        if (error_ == 0) return true;
        std::cerr << "lumiroka-render: cannot write " << quoteInput(path_) << ": " << std::strerror(error_) << "\n";
        return false;
    }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    int error_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::string keys, scriptFile, png, indices, tones, texts;
    bool haveKeys = false, haveScript = false;
    double tail = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (arg == "--help") {
            std::cout << kUsage << "\n" << kHelp;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "lumiroka-render " << kLumirokaVersion << "\n";
            return 0;
        }
        std::string v;
        if (arg == "--keys" || arg == "--script" || arg == "--png" || arg == "--indices" || arg == "--tones" ||
            arg == "--texts" || arg == "--tail") {
            if (!value(v)) return usageError(arg + " needs a value");
        } else {
            return usageError("unknown argument '" + quoteInput(arg) + "'");
        }
        if (arg == "--keys") { keys = v; haveKeys = true; }
        else if (arg == "--script") { scriptFile = v; haveScript = true; }
        else if (arg == "--png") png = v;
        else if (arg == "--indices") indices = v;
        else if (arg == "--tones") tones = v;
        else if (arg == "--texts") texts = v;
        else if (arg == "--tail") {
            char* end = nullptr;
            errno = 0;
            tail = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0' || errno != 0 || !(tail >= 0) || tail > kMaxScriptTicks)
                return usageError("--tail needs a number of ticks from 0 to " +
                                  std::to_string(static_cast<long>(kMaxScriptTicks)) + ", not '" + quoteInput(v) + "'");
        }
    }
    if (haveKeys == haveScript) return usageError("give exactly one of --keys and --script");
    std::string error;
    if (haveScript && !readScriptFile(scriptFile, keys, error)) {
        std::cerr << "lumiroka-render: " << error << "\n";
        return 2;
    }
    const auto endTick = checkScript(keys, error);
    if (!endTick) {
        std::cerr << "lumiroka-render: " << error << "\n";
        return 2;
    }

    LogFile toneLog(tones), textLog(texts);
    RenderSinks sinks;
    if (toneLog.wanted())
        sinks.tone = [&toneLog](const ToneRecord& t) {
            toneLog.line(formatTicks(t.startTick) + '\t' + std::to_string(t.hz) + '\t' + formatTicks(t.ticks));
        };
    if (textLog.wanted()) sinks.text = [&textLog](const TextRecord& r) { textLog.line(formatTextRecord(r)); };
    const RenderResult result = renderScriptText(keys, *endTick, tail, sinks);

    bool ok = true;
    for (const auto& e : result.shotErrors) {
        std::cerr << "lumiroka-render: cannot write " << e << "\n";
        ok = false;
    }
    auto image = [&](const std::string& path, std::string (*write)(const std::string&, const FrameView&)) {
        if (path.empty()) return;
        const std::string err = write(path, result.frame());
        if (!err.empty()) {
            std::cerr << "lumiroka-render: cannot write " << quoteInput(path) << ": " << err << "\n";
            ok = false;
        }
    };
    image(png, writePng);
    image(indices, writeIndexPgm);
    ok = toneLog.finish() && ok;
    ok = textLog.finish() && ok;
    return ok ? 0 : 1;
}
