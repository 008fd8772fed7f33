// The main menu: its page, the blinking key input and the dispatch of the
// menu keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "app/menu.h"
#include "app/shell_support.h"
#include "app/start_up.h"
#include "platform/text.h"

namespace lumiroka {
namespace {

using test::CountOther;
using test::Drawn;
using test::DrawnOnceAt;
using test::PlacedText;
using test::kMenuTitle;
using test::PrintedAt;
using test::RunShell;

// Scheme 5, in force after start-up.
constexpr int kText5 = 8;
constexpr int kHigh5 = 6;

TEST(MenuPage, DrawsEveryTextInFont31InTheTextColourBeforeThePrompt) {
    const auto r = renderKeys("wait 10");
    std::vector<TextRecord> page;
    for (const auto& t : r.texts) {
        if (t.printText) break;
        page.push_back(t);
    }
    // The title, the maker line and the 30 other texts of the page.
    ASSERT_EQ(page.size(), 32u);
    for (const auto& t : page) {
        EXPECT_EQ(t.font, 31) << t.text;
        EXPECT_EQ(t.spacing, 1) << t.text;
        EXPECT_EQ(t.colour, kText5) << t.text;
        EXPECT_LE(t.x + textWidth(FontId::F31, 1, t.text), 639) << t.text;
    }
    EXPECT_EQ(page[0].text, kMenuTitle);
    EXPECT_EQ(page[1].text, "ein »velmorastik\x0d« -Programm");
    const PlacedText places[] = {
        {2, 70, kMenuTitle},
        {466, 222, "ein »velmorastik\x0d« -Programm"},
        {42, 30, "                      -  ohne Dämpfung"},
        {186, 30, "  - Spannungs- und Stromwellen bei kurzgeschloss. Leitungsende"},
        {42, 300, "= o"},
        {209, 500, "= 8"},
        {286, 270, "  Programmende         "},
        {286, 500, "= <─┘"},
    };
    DrawnOnceAt(r, places);
    // The last text of the table is the last one drawn before the prompt.
    EXPECT_EQ(page.back().text, "= <─┘");

    const auto prompt = PrintedAt(r, 9, 73);
    ASSERT_FALSE(prompt.empty());
    EXPECT_EQ(prompt[0].text, "Auswahl");
    EXPECT_EQ(prompt[0].colour, kHigh5);
}

TEST(MenuPage, BarsFrameAndSeparatorsStandWhereTheyBelong) {
    const auto r = renderKeys("wait 10");
    // Scheme 5: the bars draw with index 15 (63 mod 16), the rest of the
    // cleared screen holds index 0; both show white.
    EXPECT_EQ(r.background, 63);
    EXPECT_EQ(CountOther(r, 1, 1, 69, 15, 15), 0);      // title bar left of the title
    EXPECT_EQ(CountOther(r, 1, 464, 221, 478, 15), 0);  // bottom bar left of the maker line
    EXPECT_EQ(r.pixel(320, 300), 0);
    struct Mark {
        int x, y;
    };
    const Mark lines[] = {{0, 240}, {639, 240}, {320, 0}, {320, 479}, {320, 16}, {320, 341}, {320, 463}};
    for (const auto& m : lines) EXPECT_EQ(r.pixel(m.x, m.y), kText5) << m.x << "," << m.y;
}

TEST(MenuPrompt, AlternatesQuestionMarksEveryFourTicksInRowTenColumn76) {
    const auto r = renderKeys("wait 17");
    const auto marks = PrintedAt(r, 10, 76);
    ASSERT_GE(marks.size(), 4u);
    const char* expected[] = {"?", "¿", "?", "¿"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(marks[i].text, expected[i]);
        EXPECT_EQ(marks[i].colour, kHigh5);
        EXPECT_NEAR(marks[i].tick, 4.0 * double(i + 1), 0.1) << i;
    }
}

TEST(MenuPrompt, KeyPressedDuringACycleIsActedOnAtTheEndOfTheNext) {
    // Pressed at tick 1, after the first cycle read nothing: read at 8,
    // echoed and acted on at 16.
    const auto r = renderKeys("wait 1 9 wait 20");
    const auto echo = PrintedAt(r, 10, 76);
    const auto it = std::find_if(echo.begin(), echo.end(), [](const TextRecord& t) { return t.text == "9"; });
    ASSERT_NE(it, echo.end());
    EXPECT_NEAR(it->tick, 16, 0.1);
    const auto titles = Drawn(r, kMenuTitle);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_NEAR(titles[1].tick, 16, 0.1);
}

// A scene that no menu key below selects, to tell "nothing selected" from a
// scene entry.
constexpr SceneId kUntouched = SceneId::S6;

TEST(MenuDispatch, KeysThatSelectNoSceneOrPageDrawTheMenuAgain) {
    struct Case {
        const char* keys;
        const char* why;
    };
    const Case cases[] = {
        {"9", "redraw"},
        {"O", "upper case O"},
        {"M", "upper case M"},
        {"F", "upper case F opens no colour page"},
        {"x", "unknown key"},
        {"UP", "cursor key"},
        {"1 O", "upper case second key"},
        {"1 M", "upper case second key"},
        {"1 9", "digit as second key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + ": " + c.why);
        const auto run = RunShell(std::string(c.keys) + " wait 30", 0, [](App& a) { a.scene = kUntouched; });
        EXPECT_EQ(run.app->scene, kUntouched);
        EXPECT_EQ(Drawn(run.r, kMenuTitle).size(), 2u);
        EXPECT_TRUE(Drawn(run.r, "=  RETURN = ").empty());  // no colour page
        EXPECT_TRUE(run.r.tones.empty());                    // no quit question
        EXPECT_FALSE(run.r.programEnded);
        // Every menu entry forgets the second key.
        EXPECT_EQ(run.app->secondKey, "");
        // And the page drawn again is whole: its last text is there.
        EXPECT_EQ(Drawn(run.r, "= <─┘").size(), 2u);
    }
}

TEST(MenuDispatch, SceneKeysSelectTheirSceneAndEchoTheKeys) {
    struct Case {
        const char* keys;
        SceneId scene;
        const char* menuKey;
        const char* secondKey;  // nullptr: no second prompt
    };
    const Case cases[] = {
        {"1 o", SceneId::S1o, "1", "o"}, {"1 m", SceneId::S1m, "1", "m"}, {"2", SceneId::S2, "2", nullptr},
        {"3", SceneId::S3, "3", nullptr}, {"4", SceneId::S4, "4", nullptr}, {"5", SceneId::S5, "5", nullptr},
        {"6", SceneId::S6, "6", nullptr}, {"7", SceneId::S7, "7", nullptr}, {"8", SceneId::S8, "8", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Both keys are typed at once: the second waits in the key buffer.
        const SceneId before = c.scene == SceneId::S1o ? SceneId::S8 : SceneId::S1o;
        const auto run = RunShell(std::string(c.keys) + " wait 30", 0, [before](App& a) { a.scene = before; });
        EXPECT_EQ(run.app->scene, c.scene);
        EXPECT_EQ(run.app->menuKey, c.menuKey);
        const auto echo = PrintedAt(run.r, 10, 76);
        EXPECT_TRUE(std::any_of(echo.begin(), echo.end(), [&](const TextRecord& t) { return t.text == c.menuKey; }));
        const auto second = PrintedAt(run.r, 4, 61);
        if (c.secondKey) {
            ASSERT_FALSE(PrintedAt(run.r, 4, 52).empty());
            EXPECT_EQ(PrintedAt(run.r, 4, 52)[0].text, "Auswahl");
            ASSERT_FALSE(second.empty());
            EXPECT_EQ(second.back().text, c.secondKey);
            EXPECT_EQ(second.back().colour, kHigh5);
        } else {
            EXPECT_TRUE(second.empty());
        }
        EXPECT_TRUE(Drawn(run.r, "=  RETURN = ").empty());
        EXPECT_FALSE(run.r.programEnded);
    }
}

TEST(MenuDispatch, SecondPromptBlinksInRowFourUntilTheSecondKeyComes) {
    const auto r = renderKeys("1 wait 30");
    const auto marks = PrintedAt(r, 4, 61);
    ASSERT_GE(marks.size(), 4u);
    EXPECT_EQ(marks[0].text, "?");
    EXPECT_EQ(marks[1].text, "¿");
    EXPECT_EQ(Drawn(r, kMenuTitle).size(), 1u);  // still waiting, nothing redrawn
}

TEST(MenuLoop, VisitsToTheMenuDoNotGrowTheStack) {
    // F3 (a trap the menu leaves alone) is pressed at the same point of ten
    // successive menu visits, each started by "9"; its handler sees the same
    // stack depth every time if a visit returns before the next begins.
    std::string keys;
    for (int visit = 0; visit < 10; ++visit) keys += "F3 wait 2 9 wait 14 ";
    std::vector<std::uintptr_t> depth;
    const auto r = renderKeys("wait 2 " + keys, 0, [&](Platform& p) {
        p.setTrapHandler(3, [&] {
            volatile char here = 0;
            depth.push_back(reinterpret_cast<std::uintptr_t>(&here));
        });
        p.trapOn(3);
        App app(p);
        StartUp(app);
        MainMenu(app, EnterScene);
    });
    EXPECT_EQ(Drawn(r, kMenuTitle).size(), 11u);
    ASSERT_EQ(depth.size(), 10u);
    for (const auto d : depth) EXPECT_EQ(d, depth[0]);
}

}  // namespace
}  // namespace lumiroka
