// The operations every screen of the program is drawn and read through. One
// Platform per program run; it owns the canvas, the text cells, the key
// buffer and traps, the tone queue and the tick arithmetic, and reaches the
// machine only through its Backend.
//
// Every operation starts by servicing pending key traps, and every wait and
// poll loop services them on each pass (the line input excepted): a trap
// handler runs as a plain call from there and may throw to leave the
// interrupted script.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/canvas.h"
#include "platform/fonts.h"
#include "platform/text.h"
#include "platform/wait_place.h"

namespace lumiroka {

constexpr double kTicksPerSecond = 18.2064819;

// Key numbers of the trap table: 1..10 = F1..F10, 11 cursor up, 12 cursor
// left, 13 cursor right, 14 cursor down.
constexpr int kTrapF1 = 1;
constexpr int kTrapF2 = 2;
constexpr int kTrapCursorUp = 11;
constexpr int kTrapCursorDown = 14;
constexpr int kTrapCount = 15;

// PC scan codes of the keys without a character.
namespace scan {
constexpr std::uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68;
constexpr std::uint8_t Home = 71, Up = 72, PageUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PageDown = 81,
                       Insert = 82, Delete = 83;
// F5 with Shift held, as a PC keyboard reports it.
constexpr std::uint8_t ShiftF5 = 88;
}  // namespace scan

// The trap key number of a key without a character, 0 when it has none.
int trapNumberOf(std::uint8_t scanCode);

// What was drawn as text, for the render tool's text log.
struct TextRecord {
    double tick = 0;
    bool printText = false;  // false: drawText
    int y = 0;
    int x = 0;
    int colour = 0;
    int font = 0;  // FontId, or 0 for the text cells
    int spacing = 0;
    std::string text;  // UTF-8
    std::string name;  // the text's catalogue entry ("Menu.Title"), empty for a text of none
};

class Platform {
public:
    explicit Platform(Backend& backend);
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // --- drawing ------------------------------------------------------
    void initGraphics();
    void clearScreen();
    void setColours(int foreground, int background);
    void setForeground(int foreground);
    void drawLine(double x1, double y1, double x2, double y2);
    void drawLine(double x1, double y1, double x2, double y2, int colour, std::uint16_t style = kSolid);
    void drawBox(double x1, double y1, double x2, double y2);
    void drawBox(double x1, double y1, double x2, double y2, int colour);
    void fillBox(double x1, double y1, double x2, double y2, int colour);
    void setPixel(double x, double y, int colour) {
        service();
        canvas_.setPixel(roundPixel(x), roundPixel(y), colour);
    }
    // The wave scenes draw in whole columns: x needs no rounding.
    void setPixel(int x, double y, int colour) {
        service();
        canvas_.setPixel(roundPixel(x), roundPixel(y), colour);
    }
    // The points of column x in order, as that many setPixel calls set them,
    // in one operation: pending traps are serviced once, before the column,
    // so a run still stops within one column, and a frame's few thousand
    // points cost one service check per column.
    template <std::size_t N>
    void setColumn(int x, const ColumnPoint (&points)[N]) {
        service();
        canvas_.setColumn(roundPixel(x), points);
    }
    void drawCircle(double x, double y, double radius, int colour);
    void drawMacro(std::string_view commands);

    // --- text ---------------------------------------------------------
    void locateCursor(int row, int column);
    void printText(std::string_view text, bool newline);
    void printUsing(std::string_view picture, double number, bool newline);
    // Prints the prompt, reads a line with echo (at most 255 characters) and
    // returns it as UTF-8.
    std::string inputLine(std::string_view prompt);
    float inputNumber(std::string_view prompt);
    void drawText(double y, double x, int colour, FontId font, int spacing, std::string_view text);

    // --- sound, keys, time --------------------------------------------
    void playTone(int hz, double ticks);
    void beep();
    // The next key: empty when none waits, one character (UTF-8 of its
    // display code), or character 0 followed by the scan code.
    std::string pollKey();
    bool keyWaiting();
    void trapOn(int key);
    void trapOff(int key);
    void setTrapHandler(int key, std::function<void()> handler);
    void delay(double seconds);
    // Waits until the tone queue has played, then throws ProgramEnd.
    [[noreturn]] void endProgram();

    // Services pending traps; called at the start of every operation. Keys
    // are gathered from the backend at the first operation after a wait (in
    // a headless run keys only arrive while the program waits) and, in
    // between, after as many operations as the backend's last pumpEvents
    // asked for (kPumpInterval where keys can fall due at any moment): a run
    // still stops within a column of the moment the backend has the key,
    // and the hundreds of operations of a frame stay cheap: one count and
    // one branch each. A trap left pending
    // (during line input, or behind a handler that threw) keeps the count
    // at zero, so the next operation looks at it again.
    void service() {
        if (--pumpCountdown_ <= 0) [[unlikely]] serviceDue();
    }
    // The same, always gathering keys first: for wait and poll loops.
    void serviceNow() {
        pumpCountdown_ = 0;
        service();
    }

    // --- where the program waits ---------------------------------------
    // Publishes the place the program waits at next; the returned place is
    // the one before, for putting it back (see PlaceScope).
    WaitPlace publishPlace(WaitPlace place) {
        const WaitPlace before = place_;
        place.serial = place_.serial + 1;
        place_ = place;
        return before;
    }
    const WaitPlace& place() const { return place_; }

    // --- for tests and the render tool --------------------------------
    Canvas& canvas() { return canvas_; }
    const Canvas& canvas() const { return canvas_; }
    TextConsole& console() { return console_; }
    double now() { return backend_.nowTicks(); }
    void setTextLog(std::function<void(const TextRecord&)> log) { textLog_ = std::move(log); }
    // Names each text of the log (by the catalogue of the program's language,
    // which the platform does not know); asked only while a log is set.
    void setTextNamer(std::function<std::string(std::string_view text)> namer) { textNamer_ = std::move(namer); }
    // Presents the canvas if it changed.
    void present();

    static constexpr std::size_t kKeyBufferSize = 64;
    static constexpr std::size_t kToneQueueSize = 32;

private:
    struct Trap {
        bool on = false;
        bool pending = false;
        bool running = false;
        std::function<void()> handler;
    };

    [[gnu::cold]] void serviceDue();
    void takeArrivedKeys();
    void acceptKey(const KeyEvent& key);
    void runPendingTraps();
    void runTrap(int key);
    void waitTick(double untilTick);
    void retireTones(double now);
    void logText(bool print, int y, int x, int colour, int font, int spacing, std::string_view text);

    Backend& backend_;
    Canvas canvas_;
    TextConsole console_{canvas_};
    std::array<Trap, kTrapCount> traps_{};
    int pumpCountdown_ = 0;
    int pendingCount_ = 0;
    bool inLineInput_ = false;
    std::deque<KeyEvent> keys_;
    std::deque<double> toneEnds_;  // end ticks of the tones not yet finished
    double lastToneEnd_ = 0;
    std::function<void(const TextRecord&)> textLog_;
    std::function<std::string(std::string_view)> textNamer_;
    WaitPlace place_;
};

// Publishes a place for as long as the scope lasts, then the place before
// again (a help page opened from a scene's prompt returns to the prompt).
class PlaceScope {
public:
    PlaceScope(Platform& platform, const WaitPlace& place) : platform_(platform), before_(platform.publishPlace(place)) {}
    PlaceScope(const PlaceScope&) = delete;
    PlaceScope& operator=(const PlaceScope&) = delete;
    ~PlaceScope() { platform_.publishPlace(before_); }

private:
    Platform& platform_;
    WaitPlace before_;
};

}  // namespace lumiroka
