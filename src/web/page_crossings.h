// What the program asks of the page's scripts: each of these runs JavaScript
// in the page. page_crossings.cpp holds them with their contracts, and the
// functions the page calls in the program. Each is declared as the import
// EM_JS makes of it; the program waits inside the two of EM_ASYNC_JS
// (jsWait, jsAwaitRestart), whose imports carry the __asyncjs__ prefix.
#pragma once

#include <emscripten/em_macros.h>

extern "C" {

// The run, the link, the language and the end.
char* jsTakeLinkText() EM_IMPORT(jsTakeLinkText);
void jsShowLinkError(const char* message) EM_IMPORT(jsShowLinkError);
char* jsLanguage() EM_IMPORT(jsLanguage);
void jsUseNamedKeys(const char* table) EM_IMPORT(jsUseNamedKeys);
void jsRunStarts(double ticksPerSecond) EM_IMPORT(jsRunStarts);
void jsText(double tick, int y, int x, const char* text, const char* name) EM_IMPORT(jsText);
char* jsTakeLectureText() EM_IMPORT(jsTakeLectureText);
void jsLecture(int screen, const char* lines) EM_IMPORT(jsLecture);
void jsLectureMoved(const char* lines) EM_IMPORT(jsLectureMoved);
void jsAwaitRestart() EM_IMPORT(__asyncjs__jsAwaitRestart);

// The clock, the keys and the tones.
double jsRealTicks() EM_IMPORT(jsRealTicks);
void jsWait(double untilTick) EM_IMPORT(__asyncjs__jsWait);
void jsWake() EM_IMPORT(jsWake);
void jsPausedChanged(int paused) EM_IMPORT(jsPausedChanged);
void jsKeyJoined(double tick, const char* token) EM_IMPORT(jsKeyJoined);
void jsTone(int hz, double startTick, double ticks) EM_IMPORT(jsTone);

// The recorder.
void jsRecordingStarts(double fromTick, double untilTick) EM_IMPORT(jsRecordingStarts);
void jsRecordingPicture(const unsigned char* indices, int background, double tick) EM_IMPORT(jsRecordingPicture);
void jsRecordingEnds(double tick) EM_IMPORT(jsRecordingEnds);

// The picture.
void jsShow(const unsigned char* rgba, int fullWidth, int fullHeight, int x, int y, int width, int height, double tick)
    EM_IMPORT(jsShow);
}
