// The help pages (F1, F2) from every screen of the shell, their nesting, and
// the quit question with its tunes.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "app/colour_page.h"
#include "app/help_pages.h"
#include "app/shell_support.h"
#include "app/start_up.h"
#include "platform/text.h"

namespace lumiroka {
namespace {

using test::CountOther;
using test::Drawn;
using test::kMenuTitle;
using test::PrintedAt;
using test::RunShell;

// Scheme 5 after start-up.
constexpr int kText5 = 8, kHigh5 = 6, kUsum5 = 1, kIsum5 = 4, kBgIndex5 = 15;

constexpr std::string_view kNotesFirst = "* Das Programm stellt die Vorgänge beim Lauf der HF-Wellen auf Leitungen dar.";
constexpr std::string_view kPrintFirst =
    "Die Auflösung der Programme ist VGA ( 640 * 480 Pixel ).  Ausdrucken einer Bildschirmseite: Bis Windows 98 mit "
    "der 'Druck'-Taste";
constexpr std::string_view kHint = "-> Weiter mit beliebiger Taste !";

struct Row {
    int y, x, colour, font, spacing;
};

// The records of one drawing of a page: from its first text on, `n` texts.
std::vector<TextRecord> PageRecords(const RenderResult& r, std::string_view first, std::size_t n) {
    const auto it = std::find_if(r.texts.begin(), r.texts.end(), [&](const TextRecord& t) { return t.text == first; });
    if (it == r.texts.end() || std::size_t(r.texts.end() - it) < n) return {};
    return {it, it + std::ptrdiff_t(n)};
}

void ExpectRows(const std::vector<TextRecord>& got, std::span<const Row> want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(got[i].text);
        EXPECT_FALSE(got[i].printText);
        EXPECT_EQ(got[i].y, want[i].y);
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].colour, want[i].colour);
        EXPECT_EQ(got[i].font, want[i].font);
        EXPECT_EQ(got[i].spacing, want[i].spacing);
        // Its advance ends on the frame column at the latest.
        EXPECT_LE(got[i].x + textWidth(FontId(got[i].font), got[i].spacing, got[i].text), 639);
    }
}

TEST(ProgramNotes, TextsAtTheirPlacesWithOurContactBlock) {
    const auto r = renderKeys("wait 2 F1 wait 10");
    // clang-format off
    const Row rows[] = {
        {344, 5, kText5, 35, 1}, {355, 5, kText5, 35, 1}, {366, 5, kText5, 35, 1}, {377, 5, kText5, 35, 1},
        {388, 5, kText5, 35, 1}, {399, 5, kText5, 35, 1},
        {417, 5, kText5, 35, 1}, {428, 5, kText5, 35, 1}, {439, 5, kText5, 35, 1},
        {451, 5, kHigh5, 35, 1}, {466, 5, kHigh5, 31, 0},
    };
    // clang-format on
    const auto page = PageRecords(r, kNotesFirst, std::size(rows));
    ExpectRows(page, rows);
    ASSERT_EQ(page.size(), std::size(rows));
    EXPECT_EQ(page[5].text, "  in diesem Fall ansehen, wie die Welligkeit auf der Leitung entsteht.");
    EXPECT_EQ(page[10].text, kHint);
    // The contact block names the program, its licence and where to look.
    const std::string contact = page[6].text + page[7].text + page[8].text;
    for (const char* word : {"Lumiroka", "MIT", "README.md"}) EXPECT_NE(contact.find(word), std::string::npos) << word;
    // Each contact line is indented further than the one before.
    auto indent = [](const std::string& s) { return s.find_first_not_of(' '); };
    EXPECT_LT(indent(page[6].text), indent(page[7].text));
    EXPECT_LT(indent(page[7].text), indent(page[8].text));
    EXPECT_FALSE(page[9].text.empty());
}

TEST(PrintingNotes, TextsAtTheirPlacesAndTheFrameAroundTheCommands) {
    const auto r = renderKeys("wait 2 F2 wait 10");
    // clang-format off
    const Row rows[] = {
        {343, 5, kText5, 32, 0}, {353, 5, kText5, 32, 0}, {363, 5, kText5, 32, 0}, {373, 5, kText5, 32, 0},
        {383, 5, kText5, 32, 0}, {393, 5, kText5, 32, 0}, {403, 5, kText5, 32, 0}, {413, 5, kText5, 32, 0},
        {392, 338, kUsum5, 32, 0}, {402, 338, kUsum5, 32, 0}, {412, 338, kUsum5, 32, 0},
        {393, 433, kHigh5, 32, 0}, {403, 433, kHigh5, 32, 0}, {413, 433, kHigh5, 32, 0},
        {423, 5, kText5, 32, 0}, {433, 5, kText5, 32, 0}, {443, 5, kText5, 32, 0},
        {453, 5, kHigh5, 32, 0}, {466, 5, kHigh5, 31, 0},
    };
    // clang-format on
    const auto page = PageRecords(r, kPrintFirst, std::size(rows));
    ExpectRows(page, rows);
    ASSERT_EQ(page.size(), std::size(rows));
    EXPECT_EQ(page[10].text, "=>   pcxgrab/R");
    EXPECT_EQ(page[17].text,
              "Achtung: pcxgrab.exe + *.bat-Datei + velmorastik-Progr. müssen im gleichen Verzeichnis stehen.");
    // The first line fills the panel to x 638; the commands start at x 361,
    // inside the frame.
    EXPECT_EQ(5 + textWidth(FontId::F32, 0, kPrintFirst), 638);
    EXPECT_EQ(338 + textWidth(FontId::F32, 0, "=>   "), 361);
    for (std::size_t i = 8; i <= 10; ++i) EXPECT_EQ(page[i].text.rfind("=>   ", 0), 0u) << page[i].text;
    // The page still waits: its frame stands in cUsum.
    for (const auto& [x, y] : {std::pair{353, 405}, {428, 405}, {400, 390}, {400, 421}})
        EXPECT_EQ(r.pixel(x, y), kUsum5) << x << "," << y;
}

// What happened to the pages in a run: "F1" / "F2" for each drawing of a
// page, in order.
std::vector<std::string> PagesShown(const RenderResult& r) {
    std::vector<std::string> shown;
    for (const auto& t : r.texts) {
        if (t.text == kNotesFirst) shown.push_back("F1");
        if (t.text == kPrintFirst) shown.push_back("F2");
    }
    return shown;
}

// The last tick at which the menu prompt blinked.
double LastMenuBlink(const RenderResult& r) {
    double last = -1;
    for (const auto& t : PrintedAt(r, 10, 76)) last = t.tick;
    return last;
}

TEST(HelpPages, ShowNestAndHoldBackTheirOwnKeyAtTheMenu) {
    struct Case {
        const char* name;
        const char* keys;
        double lastKeyTick;
        std::vector<std::string> pages;
        bool promptBlinksAfterwards;  // false: a page still waits
        bool panelEmpty;              // false: a page is on the screen
    };
    const Case cases[] = {
        {"F1 closed by a key", "wait 2 F1 wait 10 a wait 20", 12, {"F1"}, true, true},
        {"F2 closed by a key", "wait 2 F2 wait 10 a wait 20", 12, {"F2"}, true, true},
        {"F1 on the F1 page shows it again after the key", "wait 2 F1 wait 10 F1 wait 10 a wait 20", 22,
         {"F1", "F1"}, false, false},
        {"... and a second key closes it", "wait 2 F1 wait 10 F1 wait 10 a wait 10 b wait 20", 32, {"F1", "F1"},
         true, true},
        {"F2 over F1: closing F2 leaves F1 waiting", "wait 2 F1 wait 10 F2 wait 10 a wait 20", 22, {"F1", "F2"},
         false, true},
        {"... until its own key", "wait 2 F1 wait 10 F2 wait 10 a wait 10 b wait 20", 32, {"F1", "F2"}, true,
         true},
    };
    const auto plain = renderKeys("wait 30");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = renderKeys(c.keys);
        EXPECT_EQ(PagesShown(r), c.pages);
        // The closing keys go nowhere: no echo, no second menu page.
        EXPECT_EQ(Drawn(r, kMenuTitle).size(), 1u);
        for (const auto& t : PrintedAt(r, 10, 76)) EXPECT_TRUE(t.text == "?" || t.text == "¿") << t.text;
        EXPECT_EQ(LastMenuBlink(r) > c.lastKeyTick, c.promptBlinksAfterwards);
        // A closed page leaves the panel and the left of the bottom bar
        // cleared; nothing of the menu above them changes.
        EXPECT_EQ(CountOther(r, 1, 342, 638, 462, kBgIndex5) == 0, c.panelEmpty);
        EXPECT_EQ(CountOther(r, 1, 464, 200, 478, kBgIndex5) == 0, c.panelEmpty);
        int changed = 0;
        for (int y = 0; y < 341; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool promptCell = x >= 600 && x < 608 && y >= 144 && y < 160;
                if (!promptCell && r.pixel(x, y) != plain.pixel(x, y)) ++changed;
            }
        EXPECT_EQ(changed, 0);
    }
}

TEST(HelpPages, FromTheColourPageTheyClearItsTextsAndThePageGoesOn) {
    // "a" closes the printing notes and is not taken by the colour page;
    // "w" then chooses scheme 2 there.
    const auto run = RunShell("f wait 12 F2 wait 10 a wait 20 w wait 30");
    const auto& r = run.r;
    EXPECT_EQ(PagesShown(r), std::vector<std::string>{"F2"});
    // The colour texts were drawn once, before the page, and not again.
    EXPECT_EQ(Drawn(r, "=  RETURN = ").size(), 1u);
    const double closedAt = 22;
    double blinkAfter = -1;
    for (const auto& t : r.texts)
        if (t.y == 390 && t.x == 560 && t.tick > closedAt) blinkAfter = t.tick;
    EXPECT_GT(blinkAfter, closedAt);
    EXPECT_EQ(run.app->colours.cBg, 0);
    EXPECT_EQ(r.background, 0);
    EXPECT_EQ(Drawn(r, kMenuTitle).size(), 2u);
}

TEST(HelpPages, TheClosingHintStandsOnAnEmptyBarWhateverTheBarHeld) {
    // As in a scene, the left of the bottom bar holds a prompt when F1 comes.
    const auto r = renderKeys("wait 2 F1 wait 10", 0, [](Platform& p) {
        App app(p);
        StartUp(app);
        ApplyColourScheme(app, 1);
        p.setColours(app.colours.cText, app.colours.cBg);
        p.fillBox(1, 464, 638, 478, app.colours.cBg);
        p.drawText(466, 5, app.colours.cPrompt, FontId::F31, 1, "Wellen laufen lassen: schnell = s");
        p.setTrapHandler(kTrapF1, [&app] { ShowProgramNotes(app); });
        p.trapOn(kTrapF1);
        for (;;) p.pollKey();
    });
    // Scheme 1: bar 1, hint in cHigh 14; nothing else under the hint.
    int hint = 0;
    for (int y = 464; y <= 478; ++y)
        for (int x = 1; x <= 200; ++x) {
            const int v = r.pixel(x, y);
            EXPECT_TRUE(v == 1 || v == 14) << x << "," << y << " holds " << v;
            hint += v == 14;
        }
    EXPECT_GT(hint, 0);
}

TEST(QuitQuestion, AnswersWithTheirTunes) {
    struct Tone {
        int hz;
        double ticks;
    };
    const std::vector<Tone> opening = {{698, 3}, {440, 3}, {1046, 5}};
    const std::vector<Tone> both = {{698, 3}, {440, 3}, {1046, 5}, {1046, 3}, {440, 3}, {698, 5}};
    struct Case {
        const char* answer;
        std::vector<Tone> tones;
        bool ends;
    };
    const Case cases[] = {
        {"j", both, true}, {"J", both, true}, {"RET", both, true},
        {"n", opening, false}, {"N", opening, false},
        {"x", opening, true}, {"SPACE", opening, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const auto r = renderKeys(std::string("RET wait 20 ") + c.answer + " wait 40");
        ASSERT_EQ(r.tones.size(), c.tones.size());
        for (std::size_t i = 0; i < c.tones.size(); ++i) {
            EXPECT_EQ(r.tones[i].hz, c.tones[i].hz) << i;
            EXPECT_EQ(r.tones[i].ticks, c.tones[i].ticks) << i;
        }
        EXPECT_EQ(r.programEnded, c.ends);
        if (c.ends) {
            // The closing tune is heard to its end; without it the program
            // ends as soon as the answer's blink cycle is over.
            const auto& last = r.tones.back();
            const double tuneEnd = last.startTick + last.ticks;
            if (c.tones.size() == both.size())
                EXPECT_NEAR(r.endTick, tuneEnd, 0.01);
            else
                EXPECT_LT(r.endTick, 20 + 8 + 8.5);
        } else {
            EXPECT_EQ(Drawn(r, kMenuTitle).size(), 2u);
        }
    }
}

TEST(QuitQuestion, QuestionWithItsReturnSymbolAndBlinkingMark) {
    const auto r = renderKeys("RET wait 20");
    const std::string_view question = "=>    Wollen Sie das Programm wirklich verlassen  j oder      / n  ? ";
    const auto found = Drawn(r, question);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].y, 440);
    EXPECT_EQ(found[0].x, 50);
    EXPECT_EQ(found[0].colour, kIsum5);
    EXPECT_EQ(found[0].spacing, 1);
    // The arrowhead sits where "j oder " ends.
    const std::string_view upToSymbol = question.substr(0, question.find("j oder ") + 7);
    EXPECT_EQ(50 + textWidth(FontId::F31, 1, upToSymbol), 425);
    const std::pair<std::string_view, std::pair<int, int>> symbol[] = {
        {"\x07", {443, 425}}, {"─", {440, 429}}, {"┘", {439, 435}}};
    for (const auto& [text, place] : symbol) {
        const auto s = Drawn(r, text);
        ASSERT_EQ(s.size(), 1u) << text;
        EXPECT_EQ(s[0].y, place.first);
        EXPECT_EQ(s[0].x, place.second);
        EXPECT_EQ(s[0].colour, kIsum5);
    }
    std::vector<std::pair<std::string, int>> blink;
    for (const auto& t : r.texts)
        if (t.y == 440 && t.x == 560) blink.emplace_back(t.text, t.colour);
    ASSERT_GE(blink.size(), 4u);
    // Both marks in cIsum, each removed in cBg (63).
    const std::pair<std::string, int> cycle[] = {{"?", kIsum5}, {"?", 63}, {"¿", kIsum5}, {"¿", 63}};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(blink[i], cycle[i]) << i;
}

TEST(QuitQuestion, AHelpPageClearsItAndItsKeysStillWork) {
    const auto r = renderKeys("RET wait 14 F1 wait 10 a wait 10 n wait 30");
    EXPECT_EQ(PagesShown(r), std::vector<std::string>{"F1"});
    EXPECT_FALSE(r.programEnded);
    // "a" closed the page; "n" answered the question: the menu again.
    EXPECT_EQ(Drawn(r, kMenuTitle).size(), 2u);
    double blinkAfterPage = -1;
    for (const auto& t : r.texts)
        if (t.y == 440 && t.x == 560 && t.tick > 24 && t.tick < 34) blinkAfterPage = t.tick;
    EXPECT_GT(blinkAfterPage, 24);
}

}  // namespace
}  // namespace lumiroka
