// Keys, traps, the line input, delays on the tick clock and the tone queue,
// driven on the headless backend.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "headless/headless_backend.h"
#include "platform/platform.h"

namespace lumiroka {
namespace {

constexpr KeyEvent kF1{0, scan::F1};
constexpr KeyEvent kF2{0, scan::F2};
constexpr KeyEvent kDown{0, scan::Down};
constexpr KeyEvent kLeft{0, scan::Left};
KeyEvent ch(char c) { return KeyEvent{static_cast<std::uint8_t>(c), 0}; }
KeyEvent letter(char32_t c) { return KeyEvent{static_cast<DisplayCode>(displayCodeOf(c)), 0}; }

struct Rig {
    HeadlessBackend backend;
    std::unique_ptr<Platform> p = std::make_unique<Platform>(backend);
    std::vector<std::string> log;

    // Waits for a key the way the help pages do.
    std::string waitKey() {
        for (;;) {
            std::string k = p->pollKey();
            if (!k.empty()) return k;
        }
    }
};

TEST(KeyTraps, TrappedKeysNeverReachTheBufferAndUntrappedOnesDo) {
    Rig r;
    r.p->trapOn(kTrapF1);  // on, without a handler: the key is taken and nothing happens
    r.backend.addKey(0, kF1);
    r.backend.addKey(0, kF2);
    r.backend.addKey(0, kDown);
    EXPECT_EQ(r.p->pollKey(), std::string("\0<", 2));  // F2, not trapped: character 0 + scan 60
    EXPECT_EQ(r.p->pollKey(), std::string("\0P", 2));  // cursor down: scan 80
    EXPECT_EQ(r.p->pollKey(), "");
}

TEST(KeyTraps, HandlerRunsAtTheNextServicePointAndReturnsIntoTheScript) {
    Rig r;
    r.backend.addKey(2.5, kF1);
    r.p->setTrapHandler(kTrapF1, [&] { r.log.push_back("F1 at " + std::to_string(int(r.backend.nowTicks()))); });
    r.p->trapOn(kTrapF1);
    r.log.push_back("before");
    r.p->delay(0.2);  // 4 ticks: the trap is serviced inside the wait
    r.log.push_back("after");
    EXPECT_EQ(r.log, (std::vector<std::string>{"before", "F1 at 2", "after"}));
    EXPECT_EQ(r.backend.nowTicks(), 4);
}

TEST(KeyTraps, OwnKeyIsHeldBackWhileItsHandlerRunsOtherKeysNest) {
    Rig r;
    // F1 opens its page; F1 again while it waits; then F2 interrupts it; "a"
    // closes the F2 page, "b" the F1 page, "c" the F1 page shown once more.
    r.backend.addKey(1, kF1);
    r.backend.addKey(2, kF1);
    r.backend.addKey(3, kF2);
    r.backend.addKey(4, ch('a'));
    r.backend.addKey(5, ch('b'));
    r.backend.addKey(6, ch('c'));
    r.p->setTrapHandler(kTrapF1, [&] {
        r.log.push_back("F1 page");
        r.log.push_back("F1 closed by " + r.waitKey());
    });
    r.p->setTrapHandler(kTrapF2, [&] {
        r.log.push_back("F2 page");
        r.log.push_back("F2 closed by " + r.waitKey());
    });
    r.p->trapOn(kTrapF1);
    r.p->trapOn(kTrapF2);
    r.p->delay(0.5);
    EXPECT_EQ(r.log, (std::vector<std::string>{"F1 page", "F2 page", "F2 closed by a", "F1 closed by b", "F1 page",
                                               "F1 closed by c"}));
    EXPECT_EQ(r.p->pollKey(), "");  // the closing keys were all taken by the pages
}

TEST(KeyTraps, AHandlerThatThrowsLeavesTheTrapUsable) {
    struct Stop {};
    Rig r;
    r.backend.addKey(1, kDown);
    r.backend.addKey(5, kDown);
    int runs = 0;
    r.p->setTrapHandler(kTrapCursorDown, [&] {
        ++runs;
        throw Stop{};
    });
    r.p->trapOn(kTrapCursorDown);
    EXPECT_THROW(r.p->delay(0.2), Stop);
    EXPECT_EQ(runs, 1);
    EXPECT_THROW(r.p->delay(0.5), Stop);  // not left "running": the second press works
    EXPECT_EQ(runs, 2);
    r.p->trapOff(kTrapCursorDown);
    r.backend.addKey(r.backend.nowTicks(), kDown);
    EXPECT_EQ(r.p->pollKey(), std::string("\0P", 2));
}

// Where keys fall due at any moment (the desktop, a key script), a run must
// stop within one column: a wave column is one operation, and the stop key
// pressed while column 39 is the last one drawn leaves column 40 undrawn.
TEST(KeyTraps, AKeyBetweenTwoColumnsStopsBeforeTheSecond) {
    struct AnyMomentBackend : HeadlessBackend {
        std::function<void(AnyMomentBackend&)> onPump;
        int pumpEvents() override {
            if (onPump) onPump(*this);
            HeadlessBackend::pumpEvents();
            return kPumpInterval;
        }
    };
    struct Stop {};
    AnyMomentBackend backend;
    Platform p(backend);
    p.setTrapHandler(kTrapCursorDown, [] { throw Stop{}; });
    p.trapOn(kTrapCursorDown);
    constexpr int kRows[] = {10, 20, 30};
    backend.onPump = [&](AnyMomentBackend& b) {
        if (p.canvas().pixel(39, kRows[2]) == 5 && p.canvas().pixel(40, kRows[0]) != 5) b.addKey(b.nowTicks(), kDown);
    };
    int columns = 0;
    const auto drawColumns = [&] {
        for (int x = 0; x < 100; ++x) {
            const ColumnPoint column[] = {{10.2f, 5}, {19.6f, 5}, {30, 5}};
            p.setColumn(x, column);
            ++columns;
        }
    };
    EXPECT_THROW(drawColumns(), Stop);
    EXPECT_EQ(columns, 40);
    for (int x = 0; x < 100; ++x)
        for (int y : kRows) EXPECT_EQ(p.canvas().pixel(x, y) == 5, x < 40) << x << ", " << y;
}

TEST(KeyBuffer, KeepsOrderAndDropsTheNewestWhenFull) {
    Rig r;
    for (int i = 0; i < 100; ++i) r.backend.addKey(0, ch(static_cast<char>('0' + i % 10)));
    r.backend.addKey(0, ch('x'));
    std::string got;
    for (;;) {
        const std::string k = r.p->pollKey();
        if (k.empty()) break;
        got += k;
    }
    ASSERT_EQ(got.size(), Platform::kKeyBufferSize);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], static_cast<char>('0' + i % 10));
}

TEST(KeyBuffer, KeyWaitingTakesNothingAndUmlautsComeAsUtf8) {
    Rig r;
    r.backend.addKey(1, KeyEvent{0x84, 0});  // ä
    EXPECT_FALSE(r.p->keyWaiting());
    r.p->delay(0.1);
    EXPECT_TRUE(r.p->keyWaiting());
    EXPECT_TRUE(r.p->keyWaiting());
    EXPECT_EQ(r.p->pollKey(), "ä");
}

TEST(LineInput, EditingKeysCursorMarkAndTheLengthLimit) {
    struct Case {
        const char* name;
        std::vector<KeyEvent> keys;
        std::string line;
    };
    std::vector<KeyEvent> many(300, ch('7'));
    many.push_back(ch('\r'));
    const Case cases[] = {
        {"plain", {ch('5'), ch('0'), ch('\r')}, "50"},
        {"backspace", {ch('5'), ch('1'), ch('\b'), ch('0'), ch('\r')}, "50"},
        {"cursor left deletes", {ch('5'), ch('1'), kLeft, ch('0'), ch('\r')}, "50"},
        {"escape clears", {ch('9'), ch('9'), KeyEvent{27, 0}, ch('4'), ch('\r')}, "4"},
        {"backspace on empty", {ch('\b'), ch('1'), ch('\r')}, "1"},
        {"umlaut", {KeyEvent{0x81, 0}, ch('\r')}, "ü"},
        {"letters past code page 437", {letter(U'ő'), letter(U'Ł'), letter(U'é'), ch('\r')}, "őŁé"},
        {"backspace takes a whole letter", {letter(U'ő'), letter(U'œ'), ch('\b'), ch('\r')}, "ő"},
        {"other extended keys ignored", {KeyEvent{0, scan::Home}, ch('3'), ch('\r')}, "3"},
        {"at most 255", many, std::string(255, '7')},
    };
    for (const auto& c : cases) {
        Rig r;
        double tick = 1;
        for (const auto& k : c.keys) r.backend.addKey(tick += 0.25, k);
        r.p->setForeground(14);
        r.p->locateCursor(24, 41);
        EXPECT_EQ(r.p->inputLine("? "), c.line) << c.name;
        EXPECT_EQ(r.p->console().column(), 1) << c.name;
    }
}

// The echo draws each typed letter in its cell, the letters the display adds
// to code page 437 too, and the key comes back as the letter's UTF-8.
TEST(LineInput, EchoesEveryLetterOfTheDisplayInItsCell) {
    const std::u32string typed = U"ŐłœÿĄ";
    Rig r;
    double tick = 1;
    for (char32_t c : typed) r.backend.addKey(tick += 0.25, letter(c));
    r.backend.addKey(tick += 0.25, ch('\r'));
    r.p->setForeground(14);
    r.p->locateCursor(24, 41);
    EXPECT_EQ(r.p->inputLine("? "), "ŐłœÿĄ");
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const auto& shape = cellGlyph(letter(typed[i]).code);
        const int x0 = 8 * (40 + 2 + static_cast<int>(i)), y0 = 16 * 23;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(r.p->canvas().pixel(x0 + x, y0 + y), (shape[y] >> (7 - x) & 1) ? 14 : 0)
                    << "letter " << i << " at " << x << "," << y;
    }
}

TEST(LineInput, CursorCellIsInvertedWhileWaitingAndTrapsWaitForReturn) {
    HeadlessBackend backend;
    auto p = std::make_unique<Platform>(backend);
    int f1 = 0;
    p->setTrapHandler(kTrapF1, [&] { ++f1; });
    p->trapOn(kTrapF1);
    backend.addKey(3, kF1);
    backend.addKey(6, ch('4'));
    backend.addKey(9, ch('\r'));
    bool sawMark = false;
    // A snapshot while the input waits for its first key: the cell after the
    // prompt (row 24, column 43 = x 336, y 368) shows inverted index 0.
    backend.addSnapshot(2, [&](const FrameView& f) { sawMark = f.indices[368 * 640 + 336] == 15; });
    int during = -1;
    backend.addSnapshot(7, [&](const FrameView&) { during = f1; });
    p->locateCursor(24, 41);
    const float v = p->inputNumber("? ");
    EXPECT_EQ(v, 4.0f);
    EXPECT_TRUE(sawMark);
    EXPECT_EQ(during, 0);  // not serviced while the line was typed
    EXPECT_EQ(f1, 1);      // but right after RETURN
    EXPECT_EQ(p->canvas().pixel(344, 368), 0);  // no mark is left behind after RETURN
}

TEST(Delay, WaitsToTheNthTickBoundaryAfterTheCall) {
    struct Case {
        double start;
        double seconds;
        double end;
    };
    const Case cases[] = {
        {0, 0.05, 1},         // 1 tick
        {0, 0.2, 4},          // 4 ticks
        {0, 0.5, 9},          // 9 ticks
        {63.0 / 64, 0.05, 1},  // just before a boundary: returns almost at once
        {0.5, 0.2, 4},        // between N - 1 and N periods
        {3, 0, 3},            // no wait at all
        {2.25, 1.0, 20},      // 18.2 ticks round to 18
    };
    for (const auto& c : cases) {
        HeadlessBackend backend;
        auto p = std::make_unique<Platform>(backend);
        // Move the virtual clock to the start by polling.
        while (backend.nowTicks() + 1e-9 < c.start) backend.idlePoll();
        p->delay(c.seconds);
        EXPECT_DOUBLE_EQ(backend.nowTicks(), c.end) << c.start << " + " << c.seconds;
    }
}

TEST(ToneQueue, TonesPlayBackToBackInTheBackgroundAndEndProgramWaits) {
    HeadlessBackend backend;
    auto p = std::make_unique<Platform>(backend);
    p->playTone(698, 3);
    p->playTone(440, 3);
    p->playTone(1046, 5);
    EXPECT_EQ(backend.nowTicks(), 0);  // queued, not waited for
    p->delay(0.2);
    p->playTone(523, 1.0 / 64);  // below the 1/32 tick resolution: rounds to 0 or 1/32
    ASSERT_EQ(backend.tones().size(), 4u);
    const double starts[] = {0, 3, 6, 11};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(backend.tones()[i].startTick, starts[i]);
    EXPECT_DOUBLE_EQ(backend.tones()[2].ticks, 5);
    EXPECT_EQ(std::fmod(backend.tones()[3].ticks * 32, 1.0), 0.0);
    EXPECT_THROW(p->endProgram(), ProgramEnd);
    EXPECT_GE(backend.nowTicks(), 11);
}

TEST(ToneQueue, AFullQueueMakesPlayToneWaitAndBeepReturnsAfterEightTicks) {
    HeadlessBackend backend;
    auto p = std::make_unique<Platform>(backend);
    for (std::size_t i = 0; i < Platform::kToneQueueSize; ++i) p->playTone(440, 2);
    EXPECT_EQ(backend.nowTicks(), 0);
    p->playTone(880, 2);  // waits for the oldest tone to finish
    EXPECT_DOUBLE_EQ(backend.nowTicks(), 2);

    HeadlessBackend b2;
    auto p2 = std::make_unique<Platform>(b2);
    p2->beep();
    EXPECT_DOUBLE_EQ(b2.nowTicks(), 8);
    ASSERT_EQ(b2.tones().size(), 1u);
    EXPECT_EQ(b2.tones()[0].hz, 800);
    EXPECT_DOUBLE_EQ(b2.tones()[0].ticks, 4.5);
}

TEST(Presentation, WaitPointsPresentOnlyAChangedCanvas) {
    HeadlessBackend backend;
    auto p = std::make_unique<Platform>(backend);
    p->pollKey();
    const int first = backend.presentCount();
    p->pollKey();
    p->delay(0.1);
    EXPECT_EQ(backend.presentCount(), first);
    p->setPixel(1, 1, 4);
    p->keyWaiting();
    EXPECT_EQ(backend.presentCount(), first + 1);
    p->setColours(15, 7);  // a new background is a change too
    p->delay(0.05);
    EXPECT_EQ(backend.presentCount(), first + 2);
    EXPECT_EQ(backend.lastFrame().background, 7);
}

}  // namespace
}  // namespace lumiroka
