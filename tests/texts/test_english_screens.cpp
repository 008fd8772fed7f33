// The program in its languages: each quit question takes its own yes, the
// screens show the English texts, and the render tool runs in both languages.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/program.h"
#include "headless/render_run.h"

namespace lumiroka {
namespace {

RenderResult RunIn(const Catalogue& catalogue, const std::string& keys) {
    return renderKeys(keys, 0, [&catalogue](Platform& p) { runProgram(p, catalogue); });
}

bool Shows(const RenderResult& r, std::string_view text) {
    for (const TextRecord& t : r.texts)
        if (t.text == text) return true;
    return false;
}

// Every language's question takes its own letter for yes (its catalogue's
// Quit.YesKey) in either case, and the German j and RETURN.
TEST(QuitQuestion, TakesEachLanguagesYesAndJAndN) {
    struct Case {
        std::string answer;
        std::size_t tones;  // 3: the opening tune only, 6: with the closing tune
        bool ends;
    };
    for (const Catalogue* catalogue : ProgramCatalogues()) {
        const char yes = catalogue->yesKey();
        ASSERT_TRUE(yes >= 'a' && yes <= 'z' && yes != 'n') << catalogue->code << ": " << yes;
        const std::string upper(1, static_cast<char>(yes - 'a' + 'A'));
        const Case cases[] = {
            {std::string(1, yes), 6, true}, {upper, 6, true}, {"j", 6, true}, {"J", 6, true}, {"RET", 6, true},
            {"n", 3, false}, {"N", 3, false}, {"x", 3, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(catalogue->code) + " " + c.answer);
            const auto r = RunIn(*catalogue, "RET wait 20 " + c.answer + " wait 40");
            EXPECT_EQ(r.tones.size(), c.tones);
            EXPECT_EQ(r.programEnded, c.ends);
        }
    }
    // German takes no y: it is any other key, which quits without the tune.
    const auto german = RunIn(GermanCatalogue(), "RET wait 20 y wait 40");
    EXPECT_EQ(german.tones.size(), 3u);
    EXPECT_TRUE(german.programEnded);
    const auto english = RunIn(EnglishCatalogue(), "RET wait 20 y wait 40");
    EXPECT_EQ(english.tones.size(), 6u);
}

// A few texts of each screen, drawn where their screen draws them.
TEST(EnglishScreens, ShowTheirEnglishTexts) {
    const struct {
        const char* keys;
        std::vector<std::string> texts;
    } screens[] = {
        {"wait 5", {"* Travelling waves", "  Colour selection"}},
        {"wait 5 f wait 20", {"* Full colour display"}},
        {"wait 5 F1 wait 10", {"-> Press any key to go on"}},
        {"wait 5 2 wait 30", {"Voltage antinodes form at the line end and every   /2 before it.", "\x18 Line start"}},
        {"wait 5 2 wait 30 RET wait 20", {"Antinodes", "<┘ = to the menu"}},
        {"wait 5 6 wait 30", {"Uf", "Ir"}},
        {"wait 5 8 wait 20", {"Enter the characteristic impedance Z of the line,  -> e.g. 50Ω/75Ω/100Ω/600Ω or other"}},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.keys);
        const auto r = RunIn(EnglishCatalogue(), s.keys);
        for (const std::string& text : s.texts) EXPECT_TRUE(Shows(r, text)) << text;
        // No German on an English screen.
        for (const TextRecord& t : r.texts) {
            for (const char* german : {"Leitung", "Welle", "Taste", "Menü", "Farb"})
                EXPECT_EQ(t.text.find(german), std::string::npos) << t.text;
        }
    }
}

// Every language's screens, their texts picked by entry name: each screen
// draws its entries, and no text of the German catalogue shows where the
// language has its own (a text that bypasses the language's catalogue).
TEST(EveryLanguagesScreens, DrawTheirEntriesByNameAndNoGermanBesideThem) {
    const struct {
        const char* keys;
        std::vector<TextId> entries;
    } screens[] = {
        {"wait 5", {TextId::MenuTitle, TextId::MenuTravelling, TextId::MenuColours, TextId::MenuMakerLine}},
        {"wait 5 f wait 20", {TextId::ColoursFull}},
        {"wait 5 F1 wait 10", {TextId::HelpAnyKey}},
        {"wait 5 RET wait 20", {TextId::QuitQuestion}},
        {"wait 5 2 wait 30", {TextId::StandingPage2EndA, TextId::DiagramLineStart, TextId::ControlRun}},
        {"wait 5 2 wait 30 s wait 60", {TextId::ControlRepeat}},
        {"wait 5 2 wait 30 RET wait 20", {TextId::StandingVoltageAntinodes, TextId::ControlToMenu}},
        {"wait 5 6 wait 30", {TextId::PairLabelUf, TextId::PairLabelIr, TextId::PairShown}},
        {"wait 5 8 wait 20", {TextId::MismatchTitle, TextId::MismatchGiven}},
    };
    for (const Catalogue* catalogue : ProgramCatalogues()) {
        for (const auto& s : screens) {
            SCOPED_TRACE(std::string(catalogue->code) + ": " + s.keys);
            const auto r = RunIn(*catalogue, s.keys);
            for (TextId id : s.entries) {
                const auto drawn = std::find_if(r.texts.begin(), r.texts.end(),
                                                [&](const TextRecord& t) { return t.name == EntryName(id); });
                EXPECT_NE(drawn, r.texts.end()) << EntryName(id) << " not drawn";
            }
            if (catalogue == &GermanCatalogue()) continue;
            for (const TextRecord& t : r.texts) {
                const auto german = EntryOfText(GermanCatalogue(), t.text);
                if (!german || catalogue->entries[static_cast<std::size_t>(*german)].german) continue;
                EXPECT_EQ(catalogue->text(*german), t.text) << "German " << EntryName(*german) << ": " << t.text;
            }
        }
    }
}

// The translated marks put the glyphs where the English words leave room:
// the line end's caption still ends at its arrow, the λ of the closing
// sentence stands before its "/2".
TEST(EnglishScreens, GlyphsFollowTheEnglishWords) {
    const auto german = RunIn(GermanCatalogue(), "wait 5 2 wait 30");
    const auto english = RunIn(EnglishCatalogue(), "wait 5 2 wait 30");
    auto find = [](const RenderResult& r, std::string_view prefix) -> const TextRecord* {
        for (const TextRecord& t : r.texts)
            if (t.text.starts_with(prefix)) return &t;
        return nullptr;
    };
    const TextRecord* de = find(german, "Leitungsende");
    const TextRecord* en = find(english, "Line end");
    ASSERT_TRUE(de && en);
    EXPECT_EQ(en->x + textWidth(FontId::F31, 1, en->text), de->x + textWidth(FontId::F31, 1, de->text));
    // Where German's λ of sentence A is 9 px before "/2", the English one is too.
    const std::string sentence(EnglishCatalogue().text(TextId::StandingPage2EndA));
    const int slash = 130 + textWidth(FontId::F32, 1, sentence.substr(0, sentence.find("/2")));
    int lambdaPixels = 0;
    for (int y = 428; y < 442; ++y)
        for (int x = slash - 9; x < slash; ++x) lambdaPixels += english.pixel(x, y) != english.pixel(slash - 20, 436);
    EXPECT_GT(lambdaPixels, 3);
}

std::string RunTool(const std::string& args) {
    const char* tool = std::getenv("LUMIROKA_RENDER");
    const std::string texts = (std::filesystem::temp_directory_path() / "lumiroka-lang-texts.txt").string();
    const int status = std::system((std::string(tool) + " " + args + " --texts " + texts + " 2>/dev/null").c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "exit " + std::to_string(WEXITSTATUS(status));
    std::ifstream in(texts);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(RenderToolLanguage, GermanByDefaultWhateverTheLocaleEnglishAndPseudoOnRequest) {
    if (!std::getenv("LUMIROKA_RENDER")) GTEST_SKIP() << "LUMIROKA_RENDER not set";
    const std::string german = RunTool("--keys 'wait 5'");
    EXPECT_NE(german.find("Allgemeines"), std::string::npos);
    EXPECT_EQ(RunTool("--keys 'wait 5' --lang de"), german);
    const std::string inEnglishLocale = [] {
        const char* tool = std::getenv("LUMIROKA_RENDER");
        const std::string texts = (std::filesystem::temp_directory_path() / "lumiroka-lang-env.txt").string();
        std::system(("LANG=en_GB.UTF-8 LANGUAGE=en " + std::string(tool) + " --keys 'wait 5' --texts " + texts).c_str());
        std::ifstream in(texts);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }();
    EXPECT_EQ(inEnglishLocale, german);
    EXPECT_NE(RunTool("--keys 'wait 5' --lang en").find("* General:"), std::string::npos);
    const std::string pseudo = RunTool("--keys 'wait 5' --lang pseudo");
    EXPECT_NE(pseudo.find("Träävelllinng"), std::string::npos) << pseudo.substr(0, 400);
    EXPECT_EQ(RunTool("--keys 'wait 5' --lang eo"), "exit 2");
}

}  // namespace
}  // namespace lumiroka
