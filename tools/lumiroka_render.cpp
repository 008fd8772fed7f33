// lumiroka-render: runs the program on the headless backend from a key script
// and writes what it showed, played and wrote.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "headless/render_run.h"
#include "cli/options.h"
#include "lumiroka_version.h"
#include "picture/animation.h"
#include "picture/atomic_file.h"
#include "picture/gif_writer.h"
#include "picture/image_output.h"
#include "picture/scale.h"
#include "picture/webp_writer.h"
#include "picture/write_reason.h"
#include "script/script_messages.h"
#include "texts/pseudo/pseudo_catalogue.h"

namespace {

using namespace lumiroka;

// The synopsis after "usage: lumiroka-render", one group a piece: a line
// breaks between them only.
constexpr std::string_view kSynopsis[] = {
    "(--keys SCRIPT | --script FILE)", "[--png FILE]",   "[--indices FILE]", "[--tones FILE]",
    "[--texts FILE]",                  "[--gif FILE]",   "[--webp FILE]",    "[--scale N]",
    "[--from TICK]",                   "[--tail TICKS]", "[--lang LANG]",    "[--lecture LIST]",
    "| -h | --help | --version",
};

constexpr std::size_t kHelpWidth = 79, kOptionColumn = 20;

// The language of the tool's messages: that of a well-formed --lang among
// the arguments (wherever it stands, so that a mistake before it is said in
// it too), else German.
const Catalogue* gTexts = &GermanCatalogue();

const Catalogue* catalogueOf(std::string_view code) {
    return code == "pseudo" ? &PseudoCatalogue() : CatalogueForCode(code);
}

std::string say(TextId id, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    return FillText(gTexts->text(id), values);
}

// Writes `message` to stderr as one line after the tool's name. (stdio, not
// iostreams: the tool starts once per picture, and iostreams build their
// locale at every start.)
void report(const std::string& message) {
    const std::string line = "lumiroka-render: " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string cannotWrite(const std::string& path, std::string_view reason) {
    return say(TextId::MessageCannotWrite, {{"file", quoteFileName(path)}, {"reason", reasonIn(*gTexts, reason)}});
}

std::string badValue(std::string_view option, const std::string& what, const std::string& value) {
    return say(TextId::MessageBadValue, {{"option", option}, {"what", what}, {"value", quoteInput(value)}});
}

struct Options {
    std::string keys, scriptFile, png, indices, tones, texts, gif, webp;
    bool haveKeys = false, haveScript = false, haveFrom = false, help = false, version = false;
    double tail = 0, from = 0;
    int scale = 1;
    const Catalogue* catalogue = &GermanCatalogue();
    std::optional<std::vector<LectureEntry>> lecture;
};

// A number of ticks as a script's wait takes it, from 0 to the longest
// script, or what is wrong with it.
std::string readTicks(std::string_view option, const std::string& v, double& out) {
    const auto ticks = parseTickCount(v);
    if (!ticks || *ticks > kMaxScriptTicks)
        return badValue(option,
                        say(TextId::MessageTickCount, {{"max", std::to_string(static_cast<long>(kMaxScriptTicks))}}),
                        v);
    out = *ticks;
    return {};
}

std::string readScale(const std::string& v, int& out) {
    if (v.size() != 1 || v[0] < '0' + kMinPictureScale || v[0] > '0' + kMaxPictureScale)
        return badValue("--scale",
                        say(TextId::MessageWholeNumberRange,
                            {{"min", std::to_string(kMinPictureScale)}, {"max", std::to_string(kMaxPictureScale)}}),
                        v);
    out = v[0] - '0';
    return {};
}

std::string readLanguage(const std::string& v, const Catalogue*& out) {
    out = catalogueOf(v);
    if (out) return {};
    return badValue("--lang", say(TextId::MessageOneOf, {{"choices", LanguageCodes(" ") + " pseudo"}}), v);
}

// `apply` stores an option's value, or says what is wrong with it.
struct OptionEntry {
    std::string_view name;
    std::string_view value;  // the value's name in the synopsis; empty for a switch
    std::string_view fallback;
    std::string (*apply)(Options&, const std::string& value);
    TextId help;  // what --help says of it
};

// clang-format off
constexpr OptionEntry kOptions[] = {
    {"--keys",    "SCRIPT", {}, [](Options& o, const std::string& v) { o.keys = v; o.haveKeys = true; return std::string(); }, TextId::RenderUsageKeys},
    {"--script",  "FILE",   {}, [](Options& o, const std::string& v) { o.scriptFile = v; o.haveScript = true; return std::string(); }, TextId::RenderUsageScript},
    {"--png",     "FILE",   {}, [](Options& o, const std::string& v) { o.png = v; return std::string(); }, TextId::RenderUsagePng},
    {"--indices", "FILE",   {}, [](Options& o, const std::string& v) { o.indices = v; return std::string(); }, TextId::RenderUsageIndices},
    {"--tones",   "FILE",   {}, [](Options& o, const std::string& v) { o.tones = v; return std::string(); }, TextId::RenderUsageTones},
    {"--texts",   "FILE",   {}, [](Options& o, const std::string& v) { o.texts = v; return std::string(); }, TextId::RenderUsageTexts},
    {"--gif",     "FILE",   {}, [](Options& o, const std::string& v) { o.gif = v; return std::string(); }, TextId::RenderUsageGif},
    {"--webp",    "FILE",   {}, [](Options& o, const std::string& v) { o.webp = v; return std::string(); }, TextId::RenderUsageWebp},
    {"--scale",   "N",      {}, [](Options& o, const std::string& v) { return readScale(v, o.scale); }, TextId::RenderUsageScale},
    {"--from",    "TICK",   {}, [](Options& o, const std::string& v) { o.haveFrom = true; return readTicks("--from", v, o.from); }, TextId::RenderUsageFrom},
    {"--tail",    "TICKS",  {}, [](Options& o, const std::string& v) { return readTicks("--tail", v, o.tail); }, TextId::RenderUsageTail},
    {"--lang",    "LANG",   {}, [](Options& o, const std::string& v) { return readLanguage(v, o.catalogue); }, TextId::RenderUsageLang},
    {"--lecture", "LIST",   {}, [](Options& o, const std::string& v) {
         std::string error;
         o.lecture = parseLecture(v, error, *gTexts);
         return o.lecture ? std::string() : "--lecture: " + error;
     }, TextId::RenderUsageLecture},
    {"--help",    {},       {}, [](Options& o, const std::string&) { o.help = true; return std::string(); }, TextId::RenderUsageHelp},
    {"--version", {},       {}, [](Options& o, const std::string&) { o.version = true; return std::string(); }, TextId::RenderUsageVersion},
};
// clang-format on

// --help in the language of the messages.
std::string helpText() {
    std::string text = std::string(gTexts->text(TextId::RenderUsageSynopsis)) + " lumiroka-render";
    const std::size_t indent = cli::columns(text) + 1;
    std::size_t lineStart = 0;
    for (std::string_view piece : kSynopsis) {
        if (cli::columns(std::string_view(text).substr(lineStart)) + 1 + piece.size() > kHelpWidth) {
            text += "\n";
            lineStart = text.size();
            text += std::string(indent - 1, ' ');
        }
        text += " " + std::string(piece);
    }
    text += "\n" + std::string(gTexts->text(TextId::RenderUsageAbout)) + "\n\n";
    for (const OptionEntry& o : kOptions) {
        std::string head = o.name == "--help" ? "-h, --help" : std::string(o.name);
        if (!o.value.empty()) head += " " + std::string(o.value);
        // The languages are the program's catalogues, one per PO file.
        text += cli::optionHelp(head, FillText(gTexts->text(o.help), {{"codes", LanguageCodes(", ")}}), kOptionColumn);
    }
    return text + "\n" + std::string(gTexts->text(TextId::RenderUsageScripts)) + "\n\n" +
           std::string(gTexts->text(TextId::RenderUsageExit)) + "\n";
}

enum class Parsed { Run, Exit };

// Reads the command line into `o`. Returns Exit with `exitCode` set for
// --help, --version and every mistake (which it has reported). Every
// argument is read: a mistake after --help is a mistake too.
Parsed parseOptions(int argc, char** argv, Options& o, int& exitCode) {
    const std::span<const char* const> args(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
    if (const Catalogue* c = cli::languageAmong(args, catalogueOf)) gTexts = c;
    std::string err = cli::readOptions(args, std::span<const OptionEntry>(kOptions), o, *gTexts, "lumiroka-render");
    const bool help = o.help, version = o.version;
    exitCode = 0;
    if (err.empty() && help) {
        const std::string help = helpText();
        std::fwrite(help.data(), 1, help.size(), stdout);
        return Parsed::Exit;
    }
    if (err.empty() && version) {
        std::printf("lumiroka-render %.*s\n", static_cast<int>(kLumirokaVersion.size()), kLumirokaVersion.data());
        return Parsed::Exit;
    }
    if (err.empty() && o.haveKeys == o.haveScript)
        err = say(TextId::MessageKeysOrScript, {});
    else if (err.empty() && o.haveFrom && o.gif.empty() && o.webp.empty())
        err = say(TextId::MessageFromOnlyAnimations, {});
    if (!err.empty()) {
        report(err);
        exitCode = 2;
        return Parsed::Exit;
    }
    return Parsed::Run;
}

// A file the run reads or writes, with what names it in a message: an
// option, or a shot of the script at its place.
struct NamedFile {
    std::string what;
    std::string path;
};

// What is wrong with the files of a run before anything is written: an
// output that names the script it reads, or two outputs (options or shots)
// that are one file and would replace each other. Empty when nothing is.
std::string checkFiles(const Options& o, const std::vector<NamedFile>& shots) {
    std::vector<NamedFile> outputs;
    const std::pair<const char*, const std::string*> options[] = {
        {"--png", &o.png},   {"--indices", &o.indices}, {"--tones", &o.tones},
        {"--texts", &o.texts}, {"--gif", &o.gif},       {"--webp", &o.webp}};
    for (const auto& [name, path] : options)
        if (!path->empty()) outputs.push_back({name, *path});
    outputs.insert(outputs.end(), shots.begin(), shots.end());
    const std::string script = o.haveScript ? fileIdentity(o.scriptFile) : std::string();
    std::unordered_map<std::string, const NamedFile*> seen;
    for (const NamedFile& out : outputs) {
        const std::string id = fileIdentity(out.path);
        if (id.empty()) continue;
        if (id == script)
            return say(TextId::MessageOverwritesInput, {{"output", out.what},
                                                         {"outputFile", quoteFileName(out.path)},
                                                         {"input", "--script"},
                                                         {"inputFile", quoteFileName(o.scriptFile)}});
        const auto [at, fresh] = seen.emplace(id, &out);
        if (!fresh)
            return say(TextId::MessageSameFile, {{"first", at->second->what},
                                                  {"firstFile", quoteFileName(at->second->path)},
                                                  {"second", out.what},
                                                  {"secondFile", quoteFileName(out.path)}});
    }
    return {};
}

// One animation file of the run: created before it, so that an unwritable
// path fails at once, and fed by its recorder while it runs.
struct Animation {
    std::string path;
    std::unique_ptr<AnimationSink> sink;
    std::unique_ptr<AnimationRecorder> recorder;
    std::string error;  // why it could not be written, once finished
};

bool openAnimations(const Options& o, std::vector<Animation>& out) {
    using Create = std::unique_ptr<AnimationSink> (*)(const std::string&, int, std::string&);
    const std::pair<const std::string*, Create> kinds[] = {
        {&o.gif, [](const std::string& p, int s, std::string& e) -> std::unique_ptr<AnimationSink> {
             return GifWriter::create(p, s, e);
         }},
        {&o.webp, [](const std::string& p, int s, std::string& e) -> std::unique_ptr<AnimationSink> {
             return WebpWriter::create(p, s, e);
         }},
    };
    for (const auto& [path, create] : kinds) {
        if (path->empty()) continue;
        std::string err;
        Animation a{*path, create(*path, o.scale, err), nullptr, {}};
        if (!a.sink) {
            report(cannotWrite(*path, err));
            return false;
        }
        a.recorder = std::make_unique<AnimationRecorder>(*a.sink, o.from);
        out.push_back(std::move(a));
    }
    return true;
}

// A text output written line by line while the program runs, so that a long
// run never holds its log; it takes the place of the target when the run is
// over, whole. A file that cannot be started or written is reported then,
// with the other outputs.
class LogFile {
public:
    // With an empty path the object does nothing: wanted() is false and finish() succeeds. If the
    // file cannot be started, the reason is kept in error_ until finish() reports it.
    explicit LogFile(const std::string& path) : path_(path) {
        if (path_.empty()) return;
        out_ = std::make_unique<AtomicFile>(path_);
        file_ = out_->stream();
        if (!file_) error_ = out_->error();
    }

    bool wanted() const { return file_ != nullptr; }
    void line(const std::string& text) {
        if (!error_.empty()) return;
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fputc('\n', file_) == EOF)
            error_ = std::strerror(errno);
    }
    // Puts the file in place; on failure says why and returns false.
    bool finish() {
        if (path_.empty()) return true;
        if (error_.empty()) error_ = out_->commit();
        else out_->discard();
        if (error_.empty()) return true;
        report(cannotWrite(path_, error_));
        return false;
    }

private:
    std::string path_;
    std::unique_ptr<AtomicFile> out_;
    // Borrowed from out_, which owns the stream; it is not closed here.
    std::FILE* file_ = nullptr;
    std::string error_;
};

// A line on a terminal that counts the pictures of a long export: written
// over itself a few times a second once the run has taken a second, and
// wiped when the files are written. Nothing when stderr is no terminal (a
// log, a batch export's pipe).
class Progress {
public:
    using Clock = std::chrono::steady_clock;
    Progress(bool wanted, double endTick) : shown_(wanted && ::isatty(STDERR_FILENO) == 1), end_(endTick) {}
    ~Progress() { wipe(); }

    void picture(double tick) {
        ++pictures_;
        if (!shown_) return;
        const Clock::time_point now = Clock::now();
        if (now < next_) return;
        next_ = now + std::chrono::milliseconds(250);
        const std::string text = say(TextId::MessageProgress, {{"pictures", std::to_string(pictures_)},
                                                               {"tick", formatTicks(std::floor(tick))},
                                                               {"end", formatTicks(end_)}});
        std::string line = "\rlumiroka-render: " + text;
        if (line.size() < width_) line.append(width_ - line.size(), ' ');
        width_ = std::max(width_, line.size());
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
    // Takes the line away, so that messages after it start on a clean line.
    void wipe() {
        if (width_ == 0) return;
        const std::string blank = "\r" + std::string(width_, ' ') + "\r";
        std::fwrite(blank.data(), 1, blank.size(), stderr);
        std::fflush(stderr);
        width_ = 0;
    }

private:
    bool shown_;
    double end_;
    long pictures_ = 0;
    std::size_t width_ = 0;
    Clock::time_point next_ = Clock::now() + std::chrono::seconds(1);
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    int exitCode = 0;
    if (parseOptions(argc, argv, o, exitCode) == Parsed::Exit) return exitCode;
    std::string error;
    if (o.haveScript && !readScriptFile(o.scriptFile, o.keys, error)) {
        report(say(TextId::MessageCannotReadScript,
                   {{"file", quoteFileName(o.scriptFile)}, {"reason", reasonIn(*gTexts, error)}}));
        return 2;
    }
    // The script is read once before the run: for its mistakes, its end and
    // the files its shots write.
    std::vector<NamedFile> shots;
    ScriptReader reader(o.keys);
    while (const auto e = reader.next())
        if (e->kind == ScriptEvent::Kind::Shot)
            shots.push_back({say(TextId::MessageShotAt, {{"place", scriptPlace(*gTexts, e->line, e->column)}}), e->path});
    if (!reader.error().empty()) {
        report(scriptProblem(*gTexts, reader.why()));
        return 2;
    }
    const double endTick = reader.tick();
    if (o.haveFrom && o.from > endTick + o.tail) {
        report(say(TextId::MessageFromAfterEnd, {{"from", formatTicks(o.from)}, {"end", formatTicks(endTick + o.tail)}}));
        return 2;
    }
    if (const std::string clash = checkFiles(o, shots); !clash.empty()) {
        report(clash);
        return 2;
    }
    shots = {};

    std::vector<Animation> animations;
    if (!o.webp.empty()) keepLargeBlocksInHeap();
    if (!openAnimations(o, animations)) return 1;
    LogFile toneLog(o.tones), textLog(o.texts);
    RenderSinks sinks;
    sinks.shot = writeSnapshot;
    sinks.shotScale = o.scale;
    sinks.catalogue = o.catalogue;
    if (o.lecture) sinks.lecture = &*o.lecture;
    if (toneLog.wanted())
        sinks.tone = [&toneLog](const ToneRecord& t) {
            toneLog.line(formatTicks(t.startTick) + '\t' + std::to_string(t.hz) + '\t' + formatTicks(t.ticks));
        };
    if (textLog.wanted()) sinks.text = [&textLog](const TextRecord& r) { textLog.line(formatTextRecord(r)); };
    Progress progress(!animations.empty(), endTick + o.tail);
    if (!animations.empty())
        sinks.present = [&animations, &progress](const FrameView& f, double tick) {
            for (auto& a : animations) a.recorder->frame(f, tick);
            progress.picture(tick);
        };
    // The pictures of the end are written from the run's own canvas; what
    // failed is reported after the shots and the animations.
    std::vector<std::string> imageErrors;
    sinks.last = [&o, &imageErrors](const FrameView& f) {
        auto image = [&](const std::string& path, const std::string& err) {
            if (!err.empty()) imageErrors.push_back(cannotWrite(path, err));
        };
        if (!o.png.empty()) image(o.png, writePng(o.png, f, o.scale));
        if (!o.indices.empty()) image(o.indices, writeIndexPgm(o.indices, f));
    };
    const RenderResult result = renderScriptText(o.keys, endTick, o.tail, sinks);

    // Encoding the last pictures can take a while yet: the line stays until
    // the animations are written.
    for (auto& a : animations) a.error = a.recorder->finish(result.endTick);
    progress.wipe();
    bool ok = imageErrors.empty();
    for (const auto& e : result.shotErrors) {
        report(cannotWrite(e.path, e.reason));
        ok = false;
    }
    for (auto& a : animations) {
        if (!a.error.empty()) {
            report(cannotWrite(a.path, a.error));
            ok = false;
        }
    }
    for (const auto& e : imageErrors) report(e);
    ok = toneLog.finish() && ok;
    ok = textLog.finish() && ok;
    return ok ? 0 : 1;
}
