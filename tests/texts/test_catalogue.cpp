// The catalogue: every entry of every language fits the room its screen
// gives it, measured with the display's own fonts; the languages agree on
// placeholders and marks; the language is chosen from the locale as the
// desktop program does.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/fonts.h"
#include "platform/text.h"
#include "texts/catalogue.h"
#include "texts/text_placement.h"

namespace lumiroka {
namespace {

// What an entry takes on the screen: its glyphs up to the last that is not a
// blank (blanks behind a text draw nothing), in pixels or text cells.
int Taken(const TextRoom& room, std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    const std::string_view shown = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
    if (room.face == TextFace::Cells) {
        int cells = 0;
        for (std::size_t pos = 0; pos < shown.size(); ++cells) nextDisplayCode(shown, pos);
        return cells;
    }
    return textWidth(FontOfFace(room.face), room.spacing, shown);
}

TEST(Catalogue, EveryEntryOfEveryLanguageFitsItsRoom) {
    for (const Catalogue* catalogue : ProgramCatalogues()) {
        for (std::size_t i = 0; i < kTextCount; ++i) {
            const auto id = static_cast<TextId>(i);
            const TextRoom& room = RoomOf(id);
            // A Free entry has no room to keep to, and FontOf would measure it as F35.
            if (room.face == TextFace::Free) continue;
            const int over = Taken(room, catalogue->text(id)) - room.room;
            EXPECT_LE(over, 0) << catalogue->code << " " << EntryName(id) << " is " << over
                               << (room.face == TextFace::Cells ? " cells" : " px") << " over its room";
        }
    }
}

// Collects the placeholders as a set, so a translation may reorder or repeat them: "{line}
// {column}" equals "{column} {line}". Names are lowercase letters only; "{File}" or "{x1}" would
// not be seen.
std::set<std::string> Placeholders(std::string_view text) {
    std::set<std::string> found;
    const std::string s(text);
    static const std::regex placeholder(R"(\{[a-z]+\})");
    for (std::sregex_iterator it(s.begin(), s.end(), placeholder), end; it != end; ++it)
        found.insert(it->str());
    return found;
}

// What the face of an entry draws, as the display itself answers.
bool FaceDraws(TextFace face, char32_t c) {
    return face == TextFace::Cells ? cellsDraw(c) : fontDraws(FontOfFace(face), c);
}

TEST(Catalogue, TranslationsKeepPlaceholdersMarksAndEveryCharacterIsDrawnByItsFace) {
    for (const Catalogue* catalogue : ProgramCatalogues()) {
        for (std::size_t i = 0; i < kTextCount; ++i) {
            const auto id = static_cast<TextId>(i);
            const std::string_view text = catalogue->text(id);
            EXPECT_FALSE(text.empty()) << catalogue->code << " " << EntryName(id);
            EXPECT_EQ(Placeholders(text), Placeholders(GermanCatalogue().text(id)))
                << catalogue->code << " " << EntryName(id);
            if (RoomOf(id).face == TextFace::Free) continue;
            for (std::size_t pos = 0; pos < text.size();) {
                const std::size_t at = pos;
                const std::optional<char32_t> c = nextCodePoint(text, pos);
                EXPECT_TRUE(c && FaceDraws(RoomOf(id).face, *c))
                    << catalogue->code << " " << EntryName(id) << " byte " << at << ": its face does not draw U+"
                    << std::hex << (c ? static_cast<unsigned>(*c) : 0u) << std::dec;
            }
            // German stands in for an entry not translated yet: its glyphs go
            // where German's measured coordinates put them.
            if (catalogue->language == Language::German || catalogue->entries[i].german) continue;
            for (int k = 0; k < kMaxAnchors; ++k) {
                const auto anchor = catalogue->anchor(id, k);
                EXPECT_EQ(anchor.has_value(), k < RoomOf(id).anchors) << catalogue->code << " " << EntryName(id);
                if (anchor) {
                    EXPECT_LE(*anchor, static_cast<int>(text.size()));
                }
            }
        }
    }
}

// A few texts per screen, as an English reader sees them.
TEST(Catalogue, EnglishSpotChecks) {
    const Catalogue& en = EnglishCatalogue();
    const std::map<TextId, std::string> expected = {
        {TextId::MenuChoice, "Choice"},
        {TextId::ControlRepeat, "Run again:"},
        {TextId::MismatchMaxima, "Voltage maxima"},
        {TextId::PairLabelUf, "Uf"},
        {TextId::StandingVoltageNodes, "Nodes"},
        {TextId::StatusPaused, "paused"},
        {TextId::PageEnded, "Program ended"},
    };
    for (const auto& [id, text] : expected) EXPECT_EQ(en.text(id), text) << EntryName(id);
    EXPECT_NE(en.text(TextId::QuitQuestion).find("y or"), std::string_view::npos);
    EXPECT_EQ(CatalogueForCode("en"), &en);
    EXPECT_EQ(CatalogueForCode("de"), &GermanCatalogue());
    EXPECT_EQ(CatalogueForCode("eo"), nullptr);
}

TEST(Catalogue, FillTextReplacesNamedPlaceholders) {
    EXPECT_EQ(FillText("saved: {file}", {{"file", "a.png"}}), "saved: a.png");
    EXPECT_EQ(FillText("{folder} ist kein Ordner", {{"folder", "/tmp/x"}}), "/tmp/x ist kein Ordner");
    EXPECT_EQ(FillText("line {line}, column {column}", {{"column", "4"}, {"line", "2"}}), "line 2, column 4");
    // A placeholder without a value and a lone brace stay as they are.
    EXPECT_EQ(FillText("{unknown} {", {}), "{unknown} {");
}

// The environment of one case: variables not listed are unset.
std::map<std::string, std::string> gEnvironment;
// Answers as getenv does: nullptr for an unset variable, but "" for one set to nothing. The
// pointer leads into gEnvironment and holds until the next case replaces the map.
const char* FakeGetenv(const char* name) {
    const auto it = gEnvironment.find(name);
    return it == gEnvironment.end() ? nullptr : it->second.c_str();
}

// Written as the locale variables are: "en" stands for English, "eo" for a
// language the program does not have.
TEST(Catalogue, LanguageFollowsTheLocaleAndWalksLanguageAsGettextDoes) {
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<std::string_view> fallback;
        std::string_view expected;
    };
    const Case cases[] = {
        {{{"LANG", "en_GB.UTF-8"}}, {}, "en"},
        {{{"LANG", "de_AT"}}, {}, "de"},
        {{{"LANG", "C.UTF-8"}}, {}, "de"},
        {{{"LANG", "POSIX"}}, {"en"}, "de"},
        {{{"LANG", "eo_XX.UTF-8"}}, {"en"}, "de"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, {}, "en"},
        {{{"LC_ALL", "de_CH"}, {"LC_MESSAGES", "en_US.UTF-8"}}, {}, "de"},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en_GB:de"}}, {}, "en"},
        // LANGUAGE's list is walked to the first language the program has;
        // where it has none of them, the untranslated texts: German.
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "eo:en"}}, {}, "en"},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "eo::xx_YY:en_CA"}}, {}, "en"},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "eo:de:en"}}, {}, "de"},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "eo"}}, {}, "de"},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", ""}}, {}, "en"},
        // C and POSIX leave LANGUAGE aside.
        {{{"LANG", "C"}, {"LANGUAGE", "en"}}, {}, "de"},
        {{{"LC_ALL", "POSIX"}, {"LANG", "en_US.UTF-8"}, {"LANGUAGE", "en"}}, {}, "de"},
        // Without a locale, the desktop's list of preferred languages.
        {{{"LANG", ""}}, {"en_US"}, "en"},
        {{}, {"eo", "EN-us", "de"}, "en"},
        {{}, {"eo"}, "de"},
        {{}, {}, "de"},
        {{{"LANG", "eo"}}, {}, "de"},
    };
    for (const Case& c : cases) {
        gEnvironment = c.env;
        std::string env;
        for (const auto& [name, value] : c.env) env += name + "=" + value + " ";
        EXPECT_EQ(PreferredCatalogue(FakeGetenv, c.fallback).code, c.expected) << env;
    }
}

// Every language of the program is found by its locales' usual spellings.
TEST(Catalogue, EveryLanguageIsFoundByItsLocales) {
    for (const Catalogue* catalogue : ProgramCatalogues()) {
        const std::string code(catalogue->code);
        std::string upper = code;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& locale : {code, code + "_XX.UTF-8", upper + "-xx", code + "@euro", code + ".UTF-8"})
            EXPECT_EQ(CatalogueOfLocale(locale), catalogue) << locale;
    }
    for (std::string_view locale : {"C", "POSIX", "", "eo", "enx", "e", "_en"})
        EXPECT_EQ(CatalogueOfLocale(locale), nullptr) << locale;
}

}  // namespace
}  // namespace lumiroka
