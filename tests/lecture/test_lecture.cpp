// A lecture turns a presenter remote's keys into the program's keys where the
// program waits; headless runs show that the program then goes where the
// same keys typed by hand take it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless/render_run.h"
#include "lecture/lecture.h"
#include "lecture/lecture_backend.h"
#include "script/named_keys.h"

namespace lumiroka {
namespace {

constexpr KeyEvent kPgDn{0, scan::PageDown}, kPgUp{0, scan::PageUp}, kF5{0, scan::F5}, kShiftF5{0, scan::ShiftF5};

std::vector<LectureEntry> Entries(std::string_view list) {
    std::string error;
    auto entries = parseLecture(list, error);
    EXPECT_TRUE(entries) << error;
    return entries ? *entries : std::vector<LectureEntry>{};
}

// The keys as script tokens ("1 o", "RET"), "-" when the lecture took the
// key and typed nothing, "program" when the key went to the program.
std::string Typed(const Lecture::Outcome& outcome) {
    if (!outcome.taken) return "program";
    if (outcome.keys.empty()) return "-";
    std::string text;
    for (const KeyEvent& k : outcome.keys) {
        if (!text.empty()) text += ' ';
        bool named = false;
        for (const NamedKey& n : kNamedKeys)
            if (n.key == k) {
                text += n.token;
                named = true;
                break;
            }
        if (!named) text += static_cast<char>(k.code);
    }
    return text;
}

WaitPlace At(WaitKind kind, int scene = -1, char lastSpeed = 0, int field = 0) {
    static std::uint32_t serial = 100;
    return {.kind = kind, .scene = scene, .lastSpeed = lastSpeed, .field = field, .serial = ++serial};
}

// A lecture of "1o 6 8:75:25" that has opened its entry `shown` (-1: none yet).
Lecture Shown(int shown) {
    Lecture lecture(Entries("1o 6 8:75:25"), true);
    for (int i = 0; i <= shown; ++i) lecture.press(kPgDn, At(WaitKind::Menu));
    EXPECT_EQ(lecture.position(), shown);
    return lecture;
}

TEST(Lecture, TurnsEachRemoteKeyIntoTheProgramsKeysWhereTheProgramWaits) {
    struct Case {
        const char* what;
        int shown;
        WaitPlace place;
        KeyEvent key;
        const char* typed;
    };
    const KeyEvent b{'b', 0}, dot{'.', 0}, esc{27, 0}, right{0, scan::Right};
    const Case cases[] = {
        {"menu: the next scene", 0, At(WaitKind::Menu), kPgDn, "6"},
        {"menu: the first scene", -1, At(WaitKind::Menu), kPgDn, "1 o"},
        {"menu: the previous scene", 1, At(WaitKind::Menu), kPgUp, "1 o"},
        {"menu: before the first nothing to go back to", -1, At(WaitKind::Menu), kPgUp, "-"},
        {"menu: after the last nothing to open", 2, At(WaitKind::Menu), kPgDn, "-"},
        {"prompt before a run: fast", 1, At(WaitKind::ScenePrompt, 6), kPgDn, "s"},
        {"prompt before a run: slow", 1, At(WaitKind::ScenePrompt, 6), kPgUp, "l"},
        {"prompt after a run: finish", 1, At(WaitKind::ScenePrompt, 6, 'l'), kPgDn, "RET"},
        {"prompt after a slow run: again slowly", 1, At(WaitKind::ScenePrompt, 6, 'l'), kPgUp, "l"},
        {"prompt after a fast run: again fast", 1, At(WaitKind::ScenePrompt, 6, 's'), kPgUp, "s"},
        {"run: the stop key", 1, At(WaitKind::Running, 6), kPgDn, "DOWN"},
        {"run: nothing", 1, At(WaitKind::Running, 6), kPgUp, "-"},
        {"closing texts: to the menu", 0, At(WaitKind::Closing, 0), kPgDn, "RET"},
        {"closing texts: to the menu for the same scene", 0, At(WaitKind::Closing, 0), kPgUp, "RET"},
        {"Z of the lecture's entry", 2, At(WaitKind::LineInput, 8, 0, 0), kPgDn, "7 5 RET"},
        {"Ra of the lecture's entry", 2, At(WaitKind::LineInput, 8, 0, 1), kPgUp, "2 5 RET"},
        {"scene 8 opened by hand: the default Z", 1, At(WaitKind::LineInput, 8, 0, 0), kPgDn, "5 0 RET"},
        {"a help page closes", 1, At(WaitKind::Help, 6), kPgDn, "SPACE"},
        {"a help page closes with Page Up too", 1, At(WaitKind::Help, 6), kPgUp, "SPACE"},
        {"the quit question: stay", 0, At(WaitKind::Quit), kPgDn, "n"},
        {"the quit question: stay with Page Up too", 0, At(WaitKind::Quit), kPgUp, "n"},
        {"the colour page: nothing", 0, At(WaitKind::Elsewhere), kPgDn, "-"},
        {"b blanks the screen", 1, At(WaitKind::ScenePrompt, 6), b, "-"},
        {"b is a character of a line input", 2, At(WaitKind::LineInput, 8), b, "program"},
        {". is a character of a line input", 2, At(WaitKind::LineInput, 8), dot, "program"},
        {"Escape of a line input", 2, At(WaitKind::LineInput, 8), esc, "program"},
        {"other keys stay the program's", 1, At(WaitKind::ScenePrompt, 6), KeyEvent{'x', 0}, "program"},
        {"the right arrow stays the program's", 1, At(WaitKind::ScenePrompt, 6), right, "program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lecture lecture = Shown(c.shown);
        EXPECT_EQ(Typed(lecture.press(c.key, c.place)), c.typed);
    }
}

TEST(Lecture, OutsideALectureOnlyF5AndShiftF5AreItsKeys) {
    for (const KeyEvent key : {kPgDn, kPgUp, KeyEvent{'b', 0}, KeyEvent{'.', 0}, KeyEvent{'w', 0}, KeyEvent{',', 0}}) {
        Lecture lecture(Entries(kDefaultLecture));
        EXPECT_EQ(Typed(lecture.press(key, At(WaitKind::ScenePrompt, 2))), "program");
        EXPECT_FALSE(lecture.active());
    }
    // F5 at the menu starts from the first scene at once, Shift+F5 from the
    // scene shown; F5 ends the lecture again.
    Lecture fromStart(Entries("2 6 7"));
    EXPECT_EQ(Typed(fromStart.press(kF5, At(WaitKind::Menu))), "2");
    EXPECT_EQ(fromStart.position(), 0);
    EXPECT_EQ(Typed(fromStart.press(kF5, At(WaitKind::ScenePrompt, 2))), "-");
    EXPECT_FALSE(fromStart.active());
    EXPECT_EQ(Typed(fromStart.press(kPgDn, At(WaitKind::ScenePrompt, 2))), "program");

    Lecture fromScene(Entries("2 6 7"));
    EXPECT_EQ(Typed(fromScene.press(kShiftF5, At(WaitKind::ScenePrompt, 6))), "-");
    EXPECT_EQ(fromScene.position(), 1);
    EXPECT_EQ(Typed(fromScene.press(kPgDn, At(WaitKind::Closing, 6))), "RET");
    EXPECT_EQ(Typed(Lecture::Outcome{true, fromScene.keysAt(At(WaitKind::Menu))}), "7");
}

TEST(Lecture, HoldsTheNextScenesKeysUntilTheMenuAndEndsAfterItsLastScene) {
    Lecture lecture = Shown(1);
    lecture.press(kPgDn, At(WaitKind::Closing, 6));
    EXPECT_TRUE(lecture.holdsKeys());
    // The closing texts' wait drops what is typed with the key that ends it.
    EXPECT_TRUE(lecture.keysAt(At(WaitKind::Closing, 6)).empty());
    EXPECT_TRUE(lecture.keysAt(At(WaitKind::Elsewhere)).empty());
    EXPECT_EQ(Typed(Lecture::Outcome{true, lecture.keysAt(At(WaitKind::Menu))}), "8");
    EXPECT_FALSE(lecture.holdsKeys());

    lecture.press(kPgUp, At(WaitKind::Closing, 8));
    EXPECT_EQ(Typed(Lecture::Outcome{true, lecture.keysAt(At(WaitKind::Menu))}), "8");
    EXPECT_EQ(Typed(lecture.press(kPgDn, At(WaitKind::Closing, 8))), "RET");
    EXPECT_FALSE(lecture.active());
    EXPECT_FALSE(lecture.holdsKeys());
}

TEST(Lecture, ASecondPressBeforeTheProgramMovesOnDoesNothing) {
    Lecture lecture = Shown(1);
    const WaitPlace prompt = At(WaitKind::ScenePrompt, 6);
    EXPECT_EQ(Typed(lecture.press(kPgDn, prompt)), "s");
    EXPECT_EQ(Typed(lecture.press(kPgDn, prompt)), "-");
    EXPECT_EQ(Typed(lecture.press(kPgDn, At(WaitKind::Running, 6))), "DOWN");
}

TEST(Lecture, BlankScreensToggleAndAnyPresenterKeyFirstBringsThePictureBack) {
    Lecture lecture = Shown(1);
    const WaitPlace prompt = At(WaitKind::ScenePrompt, 6);
    lecture.press({'b', 0}, prompt);
    EXPECT_EQ(lecture.screen(), LectureScreen::Black);
    lecture.press({',', 0}, prompt);
    EXPECT_EQ(lecture.screen(), LectureScreen::White);
    lecture.press({'w', 0}, prompt);
    EXPECT_EQ(lecture.screen(), LectureScreen::Picture);
    lecture.press({'.', 0}, prompt);
    EXPECT_EQ(Typed(lecture.press(kPgDn, prompt)), "-");
    EXPECT_EQ(lecture.screen(), LectureScreen::Picture);
    EXPECT_EQ(Typed(lecture.press(kPgDn, prompt)), "s");
}

TEST(Lecture, ReadsAListAndSaysWhatIsWrongWithABadOne) {
    struct Good {
        const char* list;
        const char* entries;
    } good[] = {
        {"1o 1m 2 6 8:50:100 8:50:25", "1o 1m 2 6 8:50:100 8:50:25"},
        {"8", "8:50:100"},
        {" 2,3 ,\t4 ", "2 3 4"},
        {"8:1E3:-25.5", "8:1E3:-25.5"},
    };
    for (const Good& g : good) {
        std::string error, text;
        const auto entries = parseLecture(g.list, error);
        ASSERT_TRUE(entries) << g.list << ": " << error;
        for (const LectureEntry& e : *entries) text += (text.empty() ? "" : " ") + entryText(e);
        EXPECT_EQ(text, g.entries);
    }
    struct Bad {
        const char* list;
        const char* error;
    } bad[] = {
        {"", "the lecture names no scene"},
        {" , ", "the lecture names no scene"},
        {"2 9", "lecture entry 2 '9': not a scene (1o, 1m, 2 ... 8, or 8:Z:Ra)"},
        {"1", "lecture entry 1 '1': not a scene (1o, 1m, 2 ... 8, or 8:Z:Ra)"},
        {"1O", "lecture entry 1 '1O': not a scene (1o, 1m, 2 ... 8, or 8:Z:Ra)"},
        {"6:50:100", "lecture entry 1 '6:50:100': only scene 8 takes values"},
        {"8:50", "lecture entry 1 '8:50': scene 8 takes two values, 8:Z:Ra"},
        {"8:50:1:2", "lecture entry 1 '8:50:1:2': scene 8 takes two values, 8:Z:Ra"},
        {"8::100", "lecture entry 1 '8::100': Z is empty"},
        {"8:50:x", "lecture entry 1 '8:50:x': Ra is no number (digits, '.', 'E', a sign)"},
        {"8:0:100", "lecture entry 1 '8:0:100': Z = 0 leaves the scene"},
        {"8:50:-50", "lecture entry 1 '8:50:-50': Ra = -Z has no reflection factor"},
        {"8:12345678901234567:1", "lecture entry 1 '8:12345678901234567:1': Z is longer than 16 characters"},
    };
    for (const Bad& b : bad) {
        std::string error;
        EXPECT_FALSE(parseLecture(b.list, error, EnglishCatalogue())) << b.list;
        EXPECT_EQ(error, b.error);
    }
}

// Page Down alone, a press every `gap` ticks.
std::string PageDowns(int count, int gap) {
    std::string keys;
    for (int i = 0; i < count; ++i) keys += "wait " + std::to_string(gap) + " PGDN ";
    return keys + "wait " + std::to_string(gap);
}

// The texts a run draws, without the prompts' blinking marks (how often they
// blink depends on the moment a key comes).
std::vector<std::string> DrawnTexts(const std::string& keys, const std::vector<LectureEntry>* lecture) {
    std::vector<std::string> texts;
    RenderSinks sinks;
    sinks.text = [&texts](const TextRecord& r) {
        if (r.text != "?" && r.text != "¿") texts.push_back(r.text);
    };
    sinks.lecture = lecture;
    std::string error;
    const auto script = parseScript(keys, error);
    EXPECT_TRUE(script) << error;
    renderScriptText(keys, script ? script->endTick : 0, 0, sinks);
    return texts;
}

TEST(Lecture, PageDownAloneGivesAWholeLectureAsTheDesignsKeysWould) {
    // Each scene runs and finishes; its closing texts go to the menu and on
    // into the next scene; scene 8 takes its two values first.
    const auto entries = Entries("1o 6 8:75:25");
    const std::vector<std::string> lecture = DrawnTexts(PageDowns(4 + 3 + 5, 45), &entries);
    const std::vector<std::string> byHand = DrawnTexts(
        "wait 45 1 o wait 45 s wait 45 RET wait 45 x wait 1 6 wait 44 s wait 45 RET wait 45 x wait 1 8 "
        "wait 44 7 5 RET wait 45 2 5 RET wait 45 s wait 45 RET wait 45 x wait 45",
        nullptr);
    EXPECT_EQ(lecture, byHand);
    // Page Up at a prompt after a run runs again; at the closing texts it
    // opens the same scene again.
    const auto one = Entries("2");
    EXPECT_EQ(DrawnTexts("wait 45 PGDN wait 45 PGDN wait 45 PGUP wait 45 PGDN wait 45 PGUP wait 45", &one),
              DrawnTexts("wait 45 2 wait 45 s wait 45 s wait 45 RET wait 45 x wait 1 2 wait 44", nullptr));
}

TEST(Lecture, StatusSaysWhereTheLectureStandsAndWhatPageDownDoesNext) {
    Lecture lecture = Shown(-1);
    const Catalogue& de = GermanCatalogue();
    EXPECT_EQ(lectureStatus(lecture, At(WaitKind::Menu), de),
              (std::vector<std::string>{"Vortrag: 3 Szenen", "weiter: Szene 1o"}));
    lecture = Shown(2);
    EXPECT_EQ(lectureStatus(lecture, At(WaitKind::LineInput, 8, 0, 1), de),
              (std::vector<std::string>{"Vortrag 3/3: Szene 8 (Z = 75 Ω, Ra = 25 Ω)", "weiter: Ra = 25 eingeben"}));
    EXPECT_EQ(lectureStatus(lecture, At(WaitKind::Closing, 8), EnglishCatalogue()),
              (std::vector<std::string>{"Lecture 3/3: scene 8 (Z = 75 Ω, Ra = 25 Ω)", "next: menu, end of the lecture"}));
    lecture.press(kF5, At(WaitKind::Menu));
    EXPECT_TRUE(lectureStatus(lecture, At(WaitKind::Menu), de).empty());
}

}  // namespace
}  // namespace lumiroka
