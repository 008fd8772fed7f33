/*
 * Runs the program, or a body given in its place, on a virtual clock against scripted keys and
 * shots, and gathers shots, texts, tones and the last canvas. The entry points differ in how the
 * script arrives: as events queued up front, or pulled from a reader as virtual time reaches them.
 * Each hands `RunOnBackend` a wiring step, which must connect everything before the body starts. A
 * run stops when the body returns or by an exception, and shots still due are taken before the
 * platform goes.
 */
#include "headless/render_run.h"

#include <sys/mman.h>

#include <cstdio>
#include <new>
#include <stdexcept>

#include "app/program.h"
#include "lecture/lecture_backend.h"

namespace lumiroka {

std::string formatTicks(double t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.5f", t);
    // Five decimals are always printed for a finite number, so the trimming stops at the point:
    // "12.50000" becomes "12.5", and "3.00000" becomes "3." and then "3".
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.000001 prints as "-0.00000" and is trimmed to "-0".
    if (s == "-0") s = "0";
    return s;
}

// One record as a line of tab-separated fields. Control bytes of the text are escaped (a tab
// becomes \x09), so they cannot split a field or the line, and backslashes are doubled to keep the
// escapes unambiguous.
std::string formatTextRecord(const TextRecord& r) {
    std::string text;
    for (const char ch : r.text) {
        // Where char is signed, bytes from 128 up would be negative and count as control bytes;
        // unsigned, they pass through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            text += "\\\\";
        } else if (c < 32) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            text += buf;
        } else {
            text += ch;
        }
    }
    return formatTicks(r.tick) + '\t' + (r.printText ? "printText" : "drawText") + '\t' + std::to_string(r.y) + '\t' +
           std::to_string(r.x) + '\t' + std::to_string(r.colour) + '\t' +
           (r.font == 0 ? std::string("cell") : std::to_string(r.font)) + '\t' + std::to_string(r.spacing) + '\t' + text +
           '\t' + r.name;
}

namespace {

// A shot of the script: the canvas handed to `write`, a failure noted; kept
// in the result when there is no writer. `write` outlives the run.
std::function<void(const FrameView&)> ShotTaker(RenderResult& result, Platform& p, std::string path,
                                                const ShotWriter& write, int scale = 1) {
    // The frame handed in is ignored; the canvas is asked of the platform at the moment of the
    // shot. `result`, `p` and `write` are held by reference, so the taker must not be called once
    // they are gone.
    return [&result, &p, path = std::move(path), &write, scale](const FrameView&) {
        const FrameView canvas = p.canvas().frame();
        if (!write) {
            // The pixels are copied, since the view only points at them and the program goes on
            // drawing.
            result.shots.push_back(
                {path, {canvas.indices, canvas.indices + kScreenWidth * kScreenHeight}, canvas.background});
            return;
        }
        // A failed write is only noted, so the run and its later shots go on.
        const std::string err = write(path, canvas, scale);
        if (!err.empty()) result.shotErrors.push_back({path, err});
    };
}

// A platform on pages of its own, mapped all at once. Most of it is the
// canvas, which the platform clears as it starts: page by page, the faults of
// its 75 pages cost a short run twice what one mapping call does.
class PlatformOnOwnPages {
public:
    explicit PlatformOnOwnPages(Backend& backend) {
        void* pages = mmap(nullptr, sizeof(Platform), PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (pages == MAP_FAILED) throw std::bad_alloc();
        try {
            platform_ = new (pages) Platform(backend);
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so the pages are
            // given back here.
            munmap(pages, sizeof(Platform));
            throw;
        }
    }
    PlatformOnOwnPages(const PlatformOnOwnPages&) = delete;
    PlatformOnOwnPages& operator=(const PlatformOnOwnPages&) = delete;
    ~PlatformOnOwnPages() {
        // Placement new leaves destruction to this class, and it must come before the pages are
        // unmapped.
        platform_->~Platform();
        munmap(platform_, sizeof(Platform));
    }
    Platform& operator*() { return *platform_; }

private:
    Platform* platform_ = nullptr;
};

// Runs `body` (default: the program) until it ends or the backend's end tick
// passes; `wire` connects the script and the records first. The last canvas
// goes to `last` when given, else into the result.
RenderResult RunOnBackend(double endTick, const ProgramBody& body,
                          const std::function<void(HeadlessBackend&, Platform&, RenderResult&)>& wire,
                          const std::function<void(const FrameView&)>& last = {},
                          const Catalogue& catalogue = GermanCatalogue(),
                          const std::vector<LectureEntry>* lectureEntries = nullptr) {
    RenderResult result;
    HeadlessBackend backend;
    Lecture lecture(lectureEntries ? *lectureEntries : std::vector<LectureEntry>{}, true);
    LectureBackend lectureKeys(backend, lecture);
    // Built after the backends it refers to, so it is destroyed before them. The lecture backend
    // stands between only when entries are given.
    PlatformOnOwnPages platform(lectureEntries ? static_cast<Backend&>(lectureKeys) : backend);
    Platform& p = *platform;
    lectureKeys.follow(p.place());
    wire(backend, p, result);
    backend.setEndTick(endTick);
    try {
        if (body)
            body(p);
        else
            runProgram(p, catalogue);
        // Reached when the body returns; `ProgramEnd` counts as the same, while a run cut off at
        // its end tick does not set the flag.
        result.programEnded = true;
    } catch (const RunFinished&) {
    } catch (const ProgramEnd&) {
        result.programEnded = true;
    }
    // If the program ends at tick 50, a shot scripted for 80 is taken here and gets the last
    // canvas.
    backend.flushSnapshots();
    result.endTick = backend.nowTicks();
    const FrameView f = p.canvas().frame();
    result.background = f.background;
    if (last)
        last({f.indices, f.background});
    else
        result.indices.assign(f.indices, f.indices + kScreenWidth * kScreenHeight);
    result.tones = backend.tones();
    return result;
}

}  // namespace

RenderResult renderRun(const Script& script, double tailTicks, const ProgramBody& body) {
    // Empty, so `ShotTaker` keeps the shots in the result; it stores a reference to this object.
    static const ShotWriter kKeepShots;
    return RunOnBackend(script.endTick + tailTicks, body, [&script](HeadlessBackend& backend, Platform& p,
                                                                    RenderResult& result) {
        p.setTextLog([&result](const TextRecord& r) { result.texts.push_back(r); });
        for (const auto& e : script.events) {
            if (e.kind == ScriptEvent::Kind::Key)
                backend.addKey(e.tick, e.key);
            else
                backend.addSnapshot(e.tick, ShotTaker(result, p, e.path, kKeepShots));
        }
    });
}

// The end tick comes from the caller because the script is read only as the run proceeds.
// `sinks.catalogue` must not be null; a null `sinks.lecture` means no lecture.
RenderResult renderScriptText(std::string_view scriptText, double endTick, double tailTicks,
                              const RenderSinks& sinks) {
    return RunOnBackend(endTick + tailTicks, {}, [&](HeadlessBackend& backend, Platform& p, RenderResult& result) {
        if (sinks.text) p.setTextLog(sinks.text);
        // Without any sink the backend would collect every tone, so an empty one is set; the
        // result's own tone list stays empty either way.
        if (sinks.tone)
            backend.setToneSink(sinks.tone);
        else
            backend.setToneSink([](const ToneRecord&) {});
        if (sinks.present) backend.setPresentWatcher(sinks.present);
        backend.setEventFeed([reader = ScriptReader(scriptText), &result, &p, &sinks](FeedEvent& out) mutable {
            const auto e = reader.next();
            if (!e) return false;
            out.tick = e->tick;
            out.key = e->key;
            // The backend may pass the same event object again, and a `take` left from an earlier
            // shot would make a key count as a shot, hence the explicit null.
            out.take = e->kind == ScriptEvent::Kind::Shot ? ShotTaker(result, p, e->path, sinks.shot, sinks.shotScale)
                                                          : nullptr;
            return true;
        });
    }, sinks.last, *sinks.catalogue, sinks.lecture);
}

RenderResult renderKeys(const std::string& keys, double tailTicks, const ProgramBody& body) {
    std::string error;
    const auto script = parseScript(keys, error);
    // A script that does not parse throws before anything is run.
    if (!script) throw std::invalid_argument(error);
    return renderRun(*script, tailTicks, body);
}

}  // namespace lumiroka
