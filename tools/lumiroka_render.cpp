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

namespace {

using namespace lumiroka;

constexpr const char* kUsage =
    "usage: lumiroka-render (--keys SCRIPT | --script FILE) [--png FILE] [--indices FILE] "
    "[--tones FILE] [--texts FILE] [--tail TICKS]";

int usageError(const std::string& message) {
    std::cerr << "lumiroka-render: " << message << "\n" << kUsage << "\n";
    return 2;
}

// Writes `content` to `path`; on failure says why and returns false.
bool writeText(const std::string& path, const std::string& content) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::cerr << "lumiroka-render: cannot write " << quoteInput(path) << ": " << std::strerror(errno) << "\n";
        return false;
    }
    const bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
    const int err = errno;
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        std::cerr << "lumiroka-render: cannot write " << quoteInput(path) << ": " << std::strerror(ok ? errno : err) << "\n";
        return false;
    }
    return true;
}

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
    const auto script = parseScript(keys, error);
    if (!script) {
        std::cerr << "lumiroka-render: " << error << "\n";
        return 2;
    }

    const RenderResult result = renderRun(*script, tail);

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
    if (!tones.empty()) {
        std::string out;
        for (const auto& t : result.tones)
            out += formatTicks(t.startTick) + '\t' + std::to_string(t.hz) + '\t' + formatTicks(t.ticks) + '\n';
        ok = writeText(tones, out) && ok;
    }
    if (!texts.empty()) {
        std::string out;
        for (const auto& r : result.texts) out += formatTextRecord(r) + '\n';
        ok = writeText(texts, out) && ok;
    }
    return ok ? 0 : 1;
}
