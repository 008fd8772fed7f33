/*
 * Carries out a program's drawing, text, key, trap, delay and tone operations on a canvas, a
 * console and a Backend. Keys flow from the backend through takeArrivedKeys() and acceptKey(),
 * which either marks a trap as pending or appends to keys_ for pollKey() and inputLine(). Trap
 * handlers do not run when the key arrives but later, from runPendingTraps(), inside whichever
 * operation next services events, so such an operation may run program code before doing its own
 * work. Drawing only changes the canvas; the picture reaches the backend in present(), which the
 * waiting and key-reading operations call.
 */
#include "platform/platform.h"

#include <cmath>

#include "platform/cp437.h"

namespace lumiroka {

int trapNumberOf(std::uint8_t scanCode) {
    // Relies on the scan codes F1 to F10 being consecutive: F3 gives 2 + 1 = 3. The result indexes
    // traps_, and 0 means that the key has no trap.
    if (scanCode >= scan::F1 && scanCode <= scan::F10) return scanCode - scan::F1 + 1;
    switch (scanCode) {
    case scan::Up: return 11;
    case scan::Left: return 12;
    case scan::Right: return 13;
    case scan::Down: return 14;
    default: return 0;
    }
}

Platform::Platform(Backend& backend) : backend_(backend) {}

// --- drawing ------------------------------------------------------------

void Platform::initGraphics() {
    service();
    canvas_.initGraphics();
    console_.home();
}

void Platform::clearScreen() {
    service();
    canvas_.clear();
    console_.home();
}

void Platform::setColours(int foreground, int background) {
    service();
    canvas_.setForeground(foreground);
    canvas_.setBackground(background);
}

void Platform::setForeground(int foreground) {
    service();
    canvas_.setForeground(foreground);
}

void Platform::drawLine(double x1, double y1, double x2, double y2) {
    // The foreground is read before the overload calls service(), so a handler that runs there and
    // changes it does not recolour this line.
    drawLine(x1, y1, x2, y2, canvas_.foreground());
}

void Platform::drawLine(double x1, double y1, double x2, double y2, int colour, std::uint16_t style) {
    service();
    canvas_.drawLine(roundPixel(x1), roundPixel(y1), roundPixel(x2), roundPixel(y2), colour, style);
}

void Platform::drawBox(double x1, double y1, double x2, double y2) {
    drawBox(x1, y1, x2, y2, canvas_.foreground());
}

void Platform::drawBox(double x1, double y1, double x2, double y2, int colour) {
    service();
    canvas_.drawBox(roundPixel(x1), roundPixel(y1), roundPixel(x2), roundPixel(y2), colour);
}

void Platform::fillBox(double x1, double y1, double x2, double y2, int colour) {
    service();
    canvas_.fillBox(roundPixel(x1), roundPixel(y1), roundPixel(x2), roundPixel(y2), colour);
}

void Platform::drawCircle(double x, double y, double radius, int colour) {
    service();
    canvas_.drawCircle(roundPixel(x), roundPixel(y), roundPixel(radius), colour);
}

void Platform::drawMacro(std::string_view commands) {
    service();
    canvas_.drawMacro(commands);
}

// --- text ---------------------------------------------------------------

void Platform::logText(bool print, int y, int x, int colour, int font, int spacing, std::string_view text) {
    if (!textLog_) return;
    textLog_(TextRecord{backend_.nowTicks(), print, y, x, colour, font, spacing, std::string(text),
                        textNamer_ ? textNamer_(text) : std::string()});
}

void Platform::locateCursor(int row, int column) {
    service();
    console_.locate(row, column);
}

void Platform::printText(std::string_view text, bool newline) {
    service();
    // Turns the one-based text position into pixels of 8 by 16 cells: row 3, column 5 gives y =
    // 32, x = 32. Logged before printing, because printing moves the cursor.
    logText(true, 16 * (console_.row() - 1), 8 * (console_.column() - 1), canvas_.foreground(), 0, 0, text);
    console_.print(text, newline);
}

void Platform::printUsing(std::string_view picture, double number, bool newline) {
    printText(formatUsing(picture, number), newline);
}

std::string Platform::inputLine(std::string_view prompt) {
    printText(prompt, false);
    constexpr std::size_t kMaxStored = 255;
    std::string line;   // UTF-8
    // Counts characters, while line.size() counts UTF-8 bytes; the limit and the erasing on screen
    // both go by characters.
    std::size_t stored = 0;
    // While this is set, serviceDue() still collects keys but leaves traps pending. Restore clears
    // it when an exception leaves the loop.
    inLineInput_ = true;
    struct Restore {
        Platform& p;
        ~Restore() { p.inLineInput_ = false; }
    } restore{*this};
    for (;;) {
        console_.invertCursorCell();
        present();
        while (keys_.empty()) {
            takeArrivedKeys();
            if (!keys_.empty()) break;
            // Sleeps at most to the next whole tick: at 41.3 it waits until 42, then looks for
            // keys again.
            backend_.waitUntil(std::floor(backend_.nowTicks()) + 1);
            pumpCountdown_ = 0;
        }
        console_.invertCursorCell();
        const KeyEvent key = keys_.front();
        keys_.pop_front();
        if (key.code == 13) break;
        // Left arrives here only while its trap is off; otherwise acceptKey() has already taken
        // it.
        const bool back = key.code == 8 || (key.code == 0 && key.scan == scan::Left);
        if (back) {
            if (stored > 0) {
                // Drop the last UTF-8 character.
                std::size_t cut = line.size() - 1;
                while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
                // For "aé", bytes 61 C3 A9, cut moves from A9 back to C3, and erasing from there
                // leaves "a".
                line.erase(cut);
                --stored;
                console_.eraseBack();
            }
        } else if (key.code == 27) {
            while (stored > 0) {
                console_.eraseBack();
                --stored;
            }
            // Further characters beyond the limit are dropped, as are the remaining control codes
            // and code 0 keys, but erasing and Enter keep working.
            line.clear();
        } else if (key.code >= 32 && stored < kMaxStored) {
            const std::string ch = displayCodeToUtf8(key.code);
            logText(true, 16 * (console_.row() - 1), 8 * (console_.column() - 1), canvas_.foreground(), 0, 0, ch);
            console_.putCode(key.code);
            line += ch;
            ++stored;
        }
    }
    console_.newline();
    // Cleared by hand because Restore acts only on return, too late for the traps to run in the
    // call below.
    inLineInput_ = false;
    // Traps pressed while the line was typed are serviced now.
    serviceNow();
    return line;
}

float Platform::inputNumber(std::string_view prompt) { return parseNumber(inputLine(prompt)); }


void Platform::drawText(double y, double x, int colour, FontId font, int spacing, std::string_view text) {
    service();
    const int px = roundPixel(x), py = roundPixel(y);
    logText(false, py, px, colour, static_cast<int>(font), spacing, text);
    lumiroka::drawText(canvas_, py, px, colour, font, spacing, text);
}

// --- keys and traps -----------------------------------------------------

void Platform::serviceDue() {
    takeArrivedKeys();
    if (pendingCount_ > 0 && !inLineInput_) runPendingTraps();
    // Traps can remain pending during line input or while their own handler is running; a zero
    // countdown makes the next operation look again.
    if (pendingCount_ > 0) pumpCountdown_ = 0;
}

void Platform::takeArrivedKeys() {
    pumpCountdown_ = std::max(backend_.pumpEvents(), 1);
    while (auto key = backend_.nextKey()) acceptKey(*key);
}

void Platform::acceptKey(const KeyEvent& key) {
    if (key.code == 0) {
        const int t = trapNumberOf(key.scan);
        // A trap that is on swallows its key, so the key never reaches keys_. Repeated presses
        // before the handler starts count as one.
        if (t != 0 && traps_[t].on) {
            if (!traps_[t].pending) {
                traps_[t].pending = true;
                // pendingCount_ must equal the number of traps marked pending; runTrap() and
                // trapOff() lower it in step.
                ++pendingCount_;
            }
            return;
        }
    }
    // A full buffer drops the newest key.
    if (keys_.size() < kKeyBufferSize) keys_.push_back(key);
}

void Platform::runPendingTraps() {
    for (;;) {
        int next = 0;
        // The search restarts at 1 after each handler, so the lowest pending number goes first: 3
        // before 11. A running trap is skipped, which keeps its handler from being entered again;
        // a new press waits until it returns.
        for (int t = 1; t < kTrapCount; ++t)
            if (traps_[t].pending && !traps_[t].running) {
                next = t;
                break;
            }
        if (next == 0) return;
        runTrap(next);
    }
}

void Platform::runTrap(int key) {
    Trap& trap = traps_[key];
    // Cleared before the handler runs, so that a press during the handler asks for another run.
    // Without a handler the press is simply used up.
    trap.pending = false;
    // Should the handler throw, the next operation runs the traps still
    // pending.
    if (--pendingCount_ > 0) pumpCountdown_ = 0;
    if (!trap.handler) return;
    trap.running = true;
    struct Done {
        Trap& t;
        ~Done() { t.running = false; }
    } done{trap};
    // A copy, so that a handler may replace itself.
    auto handler = trap.handler;
    handler();
}

void Platform::trapOn(int key) {
    service();
    if (key > 0 && key < kTrapCount) traps_[key].on = true;
}

void Platform::trapOff(int key) {
    service();
    if (key <= 0 || key >= kTrapCount) return;
    // Drops a press not yet handled but keeps the handler, so trapOn() alone makes the trap work
    // again.
    traps_[key].on = false;
    if (traps_[key].pending) {
        traps_[key].pending = false;
        --pendingCount_;
    }
}

void Platform::setTrapHandler(int key, std::function<void()> handler) {
    service();
    if (key > 0 && key < kTrapCount) traps_[key].handler = std::move(handler);
}

std::string Platform::pollKey() {
    serviceNow();
    present();
    if (keys_.empty()) {
        backend_.idlePoll();
        pumpCountdown_ = 0;
        return {};
    }
    const KeyEvent key = keys_.front();
    keys_.pop_front();
    // A key without a character code becomes two characters, a zero and its scan code; an empty
    // string means no key.
    if (key.code == 0) return std::string{'\0', static_cast<char>(key.scan)};
    return displayCodeToUtf8(key.code);
}

// Leaves the key in the buffer for pollKey() to remove.
bool Platform::keyWaiting() {
    serviceNow();
    present();
    if (keys_.empty()) {
        backend_.idlePoll();
        pumpCountdown_ = 0;
        return false;
    }
    return true;
}

// --- time and tones -----------------------------------------------------

void Platform::present() {
    if (!canvas_.changed()) return;
    backend_.present(canvas_.frame());
    canvas_.clearChanged();
}

void Platform::waitTick(double untilTick) {
    present();
    backend_.waitUntil(untilTick);
    pumpCountdown_ = 0;
}

void Platform::delay(double seconds) {
    service();
    const double n = std::nearbyint(std::max(0.0, std::min(seconds, 1e6)) * kTicksPerSecond);
    // Counts from the start of the current tick: at 100.7, a delay of 5 ticks ends at 105.
    const double target = std::floor(backend_.nowTicks()) + n;
    // One wait to the end: keys are the only thing that can happen on the
    // way (a trap becomes pending only when its key arrives), and a key ends
    // the backend's wait at once, so traps are still serviced in the tick
    // their key came in, and a waiting program wakes only when it must.
    for (;;) {
        serviceNow();
        if (backend_.nowTicks() >= target) break;
        waitTick(target);
    }
    present();
}

// Looking at the front is enough, since each tone ends no earlier than the one before it.
void Platform::retireTones(double now) {
    while (!toneEnds_.empty() && toneEnds_.front() <= now) toneEnds_.pop_front();
}

void Platform::playTone(int hz, double ticks) {
    service();
    // Rounds to 1/32 tick after limiting the range: 0.1 becomes 3/32, or 0.09375.
    const double duration = std::nearbyint(std::max(0.0, std::min(ticks, 65535.0)) * 32.0) / 32.0;
    retireTones(backend_.nowTicks());
    // Checked again after each wait, because a key can end the wait early and a handler may queue
    // tones of its own.
    while (toneEnds_.size() >= kToneQueueSize) {
        waitTick(toneEnds_.front());
        serviceNow();
        retireTones(backend_.nowTicks());
    }
    // Tones play one after another: at tick 100 with the last ending at 103.5, a tone of 4.5 ticks
    // runs from 103.5 to 108.
    const double start = std::max(backend_.nowTicks(), lastToneEnd_);
    lastToneEnd_ = start + duration;
    toneEnds_.push_back(lastToneEnd_);
    backend_.queueTone(hz, start, duration);
}

void Platform::beep() {
    playTone(800, 4.5);
    const double until = backend_.nowTicks() + 8;
    for (;;) {
        serviceNow();
        if (backend_.nowTicks() >= until) break;
        waitTick(until);
    }
}

void Platform::endProgram() {
    for (;;) {
        serviceNow();
        // lastToneEnd_ is read afresh on each pass, so tones queued by a handler meanwhile are
        // also waited for.
        if (backend_.nowTicks() >= lastToneEnd_) break;
        waitTick(lastToneEnd_);
    }
    present();
    throw ProgramEnd{};
}

}  // namespace lumiroka
