// The program in English: the quit question takes y as well as j, the
// screens show the English texts, and the render tool runs in both languages.
#include <gtest/gtest.h>

#include <sys/wait.h>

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

TEST(EnglishQuitQuestion, TakesYAndJAndN) {
    struct Case {
        const char* answer;
        std::size_t tones;  // 3: the opening tune only, 6: with the closing tune
        bool ends;
    };
    const Case cases[] = {
        {"y", 6, true}, {"Y", 6, true}, {"j", 6, true}, {"J", 6, true}, {"RET", 6, true},
        {"n", 3, false}, {"N", 3, false}, {"x", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const auto r = RunIn(EnglishCatalogue(), std::string("RET wait 20 ") + c.answer + " wait 40");
        EXPECT_EQ(r.tones.size(), c.tones);
        EXPECT_EQ(r.programEnded, c.ends);
    }
    // German takes no y: it is any other key, which quits without the tune.
    const auto german = RunIn(GermanCatalogue(), "RET wait 20 y wait 40");
    EXPECT_EQ(german.tones.size(), 3u);
    EXPECT_TRUE(german.programEnded);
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
    EXPECT_EQ(RunTool("--keys 'wait 5' --lang fr"), "exit 2");
}

}  // namespace
}  // namespace lumiroka
