// What the program asks of the page's scripts: each of these runs JavaScript
// in the page. page_crossings.cpp holds them with their contracts, and the
// functions the page calls in the program.
#pragma once

extern "C" {

// The run, the link, the language and the end.
char* jsTakeLinkText();
void jsShowLinkError(const char* message);
char* jsLanguage();
void jsUseNamedKeys(const char* table);
void jsRunStarts(double ticksPerSecond);
void jsText(double tick, int y, int x, const char* text, const char* name);
char* jsTakeLectureText();
void jsLecture(int screen, const char* lines);
void jsLectureMoved(const char* lines);
void jsAwaitRestart();

// The clock, the keys and the tones.
double jsRealTicks();
void jsWait(double untilTick);
void jsWake();
void jsPausedChanged(int paused);
void jsKeyJoined(double tick, const char* token);
void jsTone(int hz, double startTick, double ticks);

// The recorder.
void jsRecordingStarts(double fromTick, double untilTick);
void jsRecordingPicture(const unsigned char* indices, int background, double tick);
void jsRecordingEnds(double tick);

// The picture.
void jsShow(const unsigned char* rgba, int fullWidth, int fullHeight, int x, int y, int width, int height, double tick);
}
