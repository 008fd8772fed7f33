// Every crossing between the program (this wasm) and the page's scripts, in
// both directions, each with its contract:
// - what the program asks of the page: the js* functions, each with the
//   JavaScript it runs in the page, which calls the page's scripts
//   (src/page/*.mjs, as Module.scripts: see main.mjs); the backend calls them
//   through page_crossings.h;
// - what the page calls in the program: the lumiroka_* functions at the end,
//   as Module._lumiroka_*. The build exports exactly the functions marked
//   EMSCRIPTEN_KEEPALIVE in this file (web.cmake reads them from here).
// Strings: one a js* function returns is allocated by the page (_malloc) and
// freed by the program; one the page passes to a lumiroka_* function is the
// page's to free; one a lumiroka_* function returns lives until its next call.
#include "web/page_crossings.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstdint>

#include "picture/capture_name.h"
#include "web/page_view.h"
#include "web/web_backend.h"

using namespace lumiroka;

// --- what the program asks of the page -------------------------------------------

// -- the run, the link, the language and the end --

// The keys of the page's deep link (URL-decoded), empty for none; the link
// is handed out once, to the first run. A link that is not even URL-encoded
// right is reported by the page itself. Its length comes first (four bytes),
// so that a NUL in it (%00) is a byte of the script like any other, which
// the script reader refuses as lumiroka-render does, rather than its end.
EM_JS(char*, jsTakeLinkText, (), {
    const text = Module.scripts.page.takeLinkText();
    const length = lengthBytesUTF8(text);
    const p = _malloc(length + 5);
    HEAPU32[p >> 2] = length;
    stringToUTF8(text, p + 4, length + 1);
    return p;
});
// A bad link's message, in the page's language, shown on the page.
EM_JS(void, jsShowLinkError, (const char* message), { Module.scripts.page.showLinkError(UTF8ToString(message)); });
// The page's language for this run ("de", "en"): the program's catalogue,
// as the desktop's --lang or language preference chooses it.
EM_JS(char*, jsLanguage, (), {
    const code = Module.scripts.page.language();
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
    const text = await Module.scripts.page.languageTexts(UTF8ToString(code));
    if (text === null) return 0;
    const length = lengthBytesUTF8(text);
    const p = _malloc(length + 5);
    HEAPU32[p >> 2] = length;
    stringToUTF8(text, p + 4, length + 1);
    return p;
});
// Texts of a language that the program refused (another version's): said
// in the browser's console; the program speaks German then.
EM_JS(void, jsLanguageRefused, (const char* why), { console.error('lumiroka: ' + UTF8ToString(why)); });
// The browser keys the page hands to the program, and their tokens.
EM_JS(void, jsUseNamedKeys, (const char* table), { Module.scripts.program.useNamedKeys(UTF8ToString(table)); });
// A new run: the clock starts at tick 0, the records of the last run go.
EM_JS(void, jsRunStarts, (double ticksPerSecond), { Module.scripts.program.runStarts(ticksPerSecond); });
// Each text the program draws, as the render tool's text log has it, with
// its catalogue entry's name ("Menu.Title", "" for a text of none): the page
// tells screen readers what the picture shows from these.
EM_JS(void, jsText, (double tick, int y, int x, const char* text, const char* name),
      { Module.scripts.a11y.drawn(tick, y, x, UTF8ToString(text), UTF8ToString(name)); });
// The lecture of the page's link (`lecture=` of its fragment, decoded), empty
// for none; like the link's keys, handed out to the first run only.
EM_JS(char*, jsTakeLectureText, (), {
    const text = Module.scripts.page.takeLectureText();
    const size = lengthBytesUTF8(text) + 1;
    const p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});
// What a lecture does: 0 the picture, 1 a black screen, 2 a white one, and
// the lines of where it stands (joined by newlines; empty outside a lecture).
EM_JS(void, jsLecture, (int screen, const char* lines), {
    Module.scripts.page.lecture(screen, UTF8ToString(lines));
});
// The same lines when the program moved on to another wait.
EM_JS(void, jsLectureMoved, (const char* lines), {
    Module.scripts.page.lectureMoved(UTF8ToString(lines));
});
// Shows that the program has ended and resolves when the user starts it again.
EM_ASYNC_JS(void, jsAwaitRestart, (), { await Module.scripts.page.programEnded(); });

// -- the clock, the keys and the tones --

// The page's real clock: ticks since the run started (a pause does not stop
// it).
EM_JS(double, jsRealTicks, (), { return Module.scripts.program.clock.realTicks(); });
// Resolves when the real clock reaches `untilTick` (never, when infinite) or
// when jsWake is called; with a tick already passed it only lets the browser
// handle what is waiting (events, timers).
EM_ASYNC_JS(void, jsWait, (double untilTick), { await Module.scripts.program.clock.wait(untilTick); });
// Ends the wait in progress: a key joined, the user's hold changed, a restart.
EM_JS(void, jsWake, (), { Module.scripts.program.clock.wakeUp(); });
// The program is paused (1) or runs (0): the page's tones, status and title
// follow.
EM_JS(void, jsPausedChanged, (int paused), { Module.scripts.program.clock.pausedChanged(paused !== 0); });
// A key typed on the page joined the program's time line at `tick`.
EM_JS(void, jsKeyJoined, (double tick, const char* token),
      { Module.scripts.program.keyJoined(tick, UTF8ToString(token)); });
// A tone of `hz` from `startTick` for `ticks`, on the program's time line
// (a rest below 1 Hz).
EM_JS(void, jsTone, (int hz, double startTick, double ticks),
      { Module.scripts.program.sound.tone(hz, startTick, ticks); });

// -- the recorder --

// The page's recorder: a recording starts (and is stopped by the page when
// its clock reaches `untilTick`, the longest length), gets the program's
// pictures (colour indices), ends.
EM_JS(void, jsRecordingStarts, (double fromTick, double untilTick),
      { Module.scripts.recording.starts(fromTick, untilTick); });
EM_JS(void, jsRecordingPicture, (const unsigned char* indices, int background, double tick),
      { Module.scripts.recording.picture(indices, background, tick); });
EM_JS(void, jsRecordingEnds, (double tick), { Module.scripts.recording.ends(tick); });

// -- the picture --

// Puts the rectangle x, y, width, height of the RGBA picture at `rgba`
// (`fullWidth` x `fullHeight` pixels) on the canvas, which is made that size
// first if it is not; `tick` is the program's time of the picture.
EM_JS(void, jsShow,
      (const unsigned char* rgba, int fullWidth, int fullHeight, int x, int y, int width, int height, double tick),
      { Module.scripts.program.screen.show(rgba, fullWidth, fullHeight, x, y, width, height, tick); });

// --- what the page calls in the program ------------------------------------------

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
