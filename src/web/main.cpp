// lumiroka on a web page: the program runs from the page's start until the
// quit question, then the page offers to start it again.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/program.h"
#include "lecture/lecture_backend.h"
#include "picture/capture_name.h"
#include "platform/platform.h"
#include "script/named_keys.h"
#include "web/link_script.h"
#include "web/page_view.h"
#include "web/web_backend.h"

namespace {

using namespace lumiroka;

// The keys of the page's deep link (URL-decoded), empty for none; the link
// is handed out once, to the first run. A link that is not even URL-encoded
// right is reported by the page itself. Its length comes first (four bytes),
// so that a NUL in it (%00) is a byte of the script like any other, which
// the script reader refuses as lumiroka-render does, rather than its end.
EM_JS(char*, jsTakeLinkText, (), {
    const text = Web.page.takeLinkText();
    const length = lengthBytesUTF8(text);
    const p = _malloc(length + 5);
    HEAPU32[p >> 2] = length;
    stringToUTF8(text, p + 4, length + 1);
    return p;
});
EM_JS(void, jsShowLinkError, (const char* message), { Web.page.showLinkError(UTF8ToString(message)); });
// The page's language for this run ("de", "en"): the program's catalogue,
// as the desktop's --lang or language preference chooses it.
EM_JS(char*, jsLanguage, (), {
    const code = Web.page.language();
    const size = lengthBytesUTF8(code) + 1;
    const p = _malloc(size);
    stringToUTF8(code, p, size);
    return p;
});
// The texts of the language `code` in their packed form (AddCatalogue),
// length first as for the link's keys, once the page has fetched them (it
// fetches the file of a language other than German when that is chosen);
// null where it could not, and the page then speaks German.
EM_ASYNC_JS(char*, jsLanguageTexts, (const char* code), {
    const text = await Web.page.languageTexts(UTF8ToString(code));
    if (text === null) return 0;
    const length = lengthBytesUTF8(text);
    const p = _malloc(length + 5);
    HEAPU32[p >> 2] = length;
    stringToUTF8(text, p + 4, length + 1);
    return p;
});
EM_JS(void, jsLanguageRefused, (const char* why), { console.error('lumiroka: ' + UTF8ToString(why)); });
// The browser keys the page hands to the program, and their tokens.
EM_JS(void, jsUseNamedKeys, (const char* table), { Web.useNamedKeys(UTF8ToString(table)); });
// A new run: the clock starts at tick 0, the records of the last run go.
EM_JS(void, jsRunStarts, (double ticksPerSecond), { Web.runStarts(ticksPerSecond); });
// Each text the program draws, as the render tool's text log has it, with
// its catalogue entry's name ("Menu.Title", "" for a text of none): the page
// tells screen readers what the picture shows from these.
EM_JS(void, jsText, (double tick, int y, int x, const char* text, const char* name),
      { Web.texts.drawn(tick, y, x, UTF8ToString(text), UTF8ToString(name)); });
// The lecture of the page's link (`lecture=` of its fragment, decoded), empty
// for none; like the link's keys, handed out to the first run only.
EM_JS(char*, jsTakeLectureText, (), {
    const text = Web.page.takeLectureText ? Web.page.takeLectureText() : "";
    const size = lengthBytesUTF8(text) + 1;
    const p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});
// What a lecture does: 0 the picture, 1 a black screen, 2 a white one, and
// the lines of where it stands (joined by newlines; empty outside a lecture).
EM_JS(void, jsLecture, (int screen, const char* lines), {
    if (Web.page.lecture) Web.page.lecture(screen, UTF8ToString(lines));
});
// The same lines when the program moved on to another wait.
EM_JS(void, jsLectureMoved, (const char* lines), {
    if (Web.page.lectureMoved) Web.page.lectureMoved(UTF8ToString(lines));
});
// Shows that the program has ended and resolves when the user starts it again.
EM_ASYNC_JS(void, jsAwaitRestart, (), { await Web.page.programEnded(); });

std::string TakeText(char* raw) {
    const std::string text = raw;
    std::free(raw);
    return text;
}

const Catalogue& PageCatalogue() {
    const std::string code = TakeText(jsLanguage());
    if (const Catalogue* texts = CatalogueForCode(code)) return *texts;
    char* raw = jsLanguageTexts(code.c_str());
    if (!raw) return GermanCatalogue();
    std::uint32_t length = 0;
    std::memcpy(&length, raw, sizeof length);
    const std::string packed(raw + sizeof length, length);
    std::free(raw);
    std::string error;
    if (const Catalogue* texts = AddCatalogue(packed, error)) return *texts;
    jsLanguageRefused(error.c_str());
    return GermanCatalogue();
}

// The page's side of a lecture: its blank screen and its status.
class PageLectureWatcher : public LectureWatcher {
public:
    explicit PageLectureWatcher(const Catalogue& texts) : texts_(texts) {}
    void lectureChanged(const Lecture& lecture, const WaitPlace& place) override {
        jsLecture(static_cast<int>(lecture.screen()), Lines(lecture, place).c_str());
    }
    void lectureMoved(const Lecture& lecture, const WaitPlace& place) override {
        jsLectureMoved(Lines(lecture, place).c_str());
    }

private:
    std::string Lines(const Lecture& lecture, const WaitPlace& place) const {
        std::string lines;
        for (const std::string& line : lectureStatus(lecture, place, texts_)) lines += (lines.empty() ? "" : "\n") + line;
        return lines;
    }

    const Catalogue& texts_;
};

// The link's lecture, or the default one (which the page's button starts)
// with `given` false; a bad list is said as a bad link's keys are.
std::vector<LectureEntry> TakeLecture(const Catalogue& texts, bool& given) {
    const std::string text = TakeText(jsTakeLectureText());
    std::string message;
    given = false;
    if (!text.empty()) {
        if (auto entries = parseLecture(text, message, texts)) {
            given = true;
            return *entries;
        }
        jsShowLinkError(message.c_str());
    }
    return *parseLecture(kDefaultLecture, message, texts);
}

Script TakeLinkScript(const Catalogue& texts) {
    char* raw = jsTakeLinkText();
    std::uint32_t length = 0;
    std::memcpy(&length, raw, sizeof length);
    const std::string text(raw + sizeof length, length);
    std::free(raw);
    if (text.empty()) return {};
    std::string message;
    if (auto script = web::parseLinkScript(text, texts, message)) return *script;
    jsShowLinkError(message.c_str());
    return {};
}

}  // namespace

// Called by the page's key handler and its on-screen keys with the key's
// lumiroka-render token: WebBackend::kJoined or kHeld when the program took
// it, a negative kNotTaken / kDropped else.
extern "C" EMSCRIPTEN_KEEPALIVE int lumiroka_type(const char* token) {
    web::WebBackend* backend = web::WebBackend::active();
    return backend ? backend->type(token) : web::WebBackend::kNotTaken;
}

// The page's Pause (and its key): the program's clock stops, or goes on.
extern "C" EMSCRIPTEN_KEEPALIVE void lumiroka_pause() {
    if (web::WebBackend* backend = web::WebBackend::active()) backend->togglePause();
}

// The page's Schritt (and Ctrl+Right): on to the next picture, pausing a
// running program there; with `one_tick` (Shift) one tick on a paused
// program, or a pause of a running one.
extern "C" EMSCRIPTEN_KEEPALIVE void lumiroka_step(int one_tick) {
    web::WebBackend* backend = web::WebBackend::active();
    if (!backend) return;
    if (one_tick)
        backend->stepOneTick();
    else
        backend->stepToNextPicture();
}

// The clock the program's waits stand on, in ticks since the run started
// (held by a pause, moved by steps); -1 while no program runs.
extern "C" EMSCRIPTEN_KEEPALIVE double lumiroka_ticks() {
    web::WebBackend* backend = web::WebBackend::active();
    return backend ? backend->clockTicks() : -1;
}

// The page's link or language changed: the program starts again, with the
// new link (or none) and in the page's language.
extern "C" EMSCRIPTEN_KEEPALIVE void lumiroka_restart() {
    if (web::WebBackend* backend = web::WebBackend::active()) backend->requestRestart();
}

// The page's picture area is `width_px` x `height_px` device pixels, shown in
// the way `fit` says (Füllen, else Pixelgenau): the canvas is drawn anew for
// it. Returns where the picture goes: left, top, width, height in device
// pixels and 1 where the canvas holds the picture at that size (else it holds
// 640 x 480).
extern "C" EMSCRIPTEN_KEEPALIVE const int* lumiroka_layout(int width_px, int height_px, int fit) {
    static int answer[5];
    const web::PageLayout& l = web::PageView::instance().setLayout(
        width_px, height_px, fit ? view::ScaleMode::Fit : view::ScaleMode::WholePixels);
    answer[0] = l.rect.left_px;
    answer[1] = l.rect.top_px;
    answer[2] = l.rect.width_px;
    answer[3] = l.rect.height_px;
    answer[4] = l.scaled ? 1 : 0;
    return answer;
}

// The 640 x 480 picture last shown, RGBA.
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* lumiroka_picture() { return web::PageView::instance().picture(); }

// The page's Aufnahme: starts or stops a recording; the tick it does so at,
// or WebBackend::kNotTaken while the last one is still being finished.
extern "C" EMSCRIPTEN_KEEPALIVE double lumiroka_record() {
    web::WebBackend* backend = web::WebBackend::active();
    return backend ? backend->toggleRecording() : web::WebBackend::kNotTaken;
}

// The name of a picture or recording the page saves at the browser's local
// time given (`month` 1 to 12): lumiroka-YYYYMMDD-HHMMSS, before its
// extension, as the desktop names its files.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lumiroka_capture_name(int year, int month, int day, int hour, int minute,
                                                                   int second) {
    static CaptureStem name;
    name = captureStem(year, month, day, hour, minute, second);
    return name.data();
}

int main() {
    jsUseNamedKeys(browserKeyTable().c_str());
    for (;;) {
        const Catalogue& texts = PageCatalogue();
        const Script link = TakeLinkScript(texts);
        bool lectureGiven = false;
        std::vector<LectureEntry> entries = TakeLecture(texts, lectureGiven);
        jsRunStarts(kTicksPerSecond);
        bool restarted = false;
        {
            web::WebBackend backend(link);
            // The page's Vortrag button types F5, as the desktop's key.
            Lecture lecture(std::move(entries), lectureGiven);
            PageLectureWatcher watcher(texts);
            LectureBackend lectureKeys(backend, lecture, &watcher);
            Platform platform(lectureKeys);
            lectureKeys.follow(platform.place());
            watcher.lectureChanged(lecture, platform.place());
            platform.setTextLog([](const TextRecord& r) { jsText(r.tick, r.y, r.x, r.text.c_str(), r.name.c_str()); });
            try {
                runProgram(platform, texts);
            } catch (const ProgramEnd&) {
            } catch (const web::RestartRun&) {
                restarted = true;
            }
        }
        if (!restarted) jsAwaitRestart();
    }
}
