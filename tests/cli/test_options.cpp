// The one reader of the programs' option tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options.h"

namespace lumiroka::cli {
namespace {

// Collects what the callbacks in kTable did. The list keeps the order and whatever was applied
// before a mistake, so a case can check both.
struct Seen {
    std::vector<std::string> applied;  // "name=value" in order
};

// One row of the table handed to readOptions. An empty value means the option takes none, "N"
// makes it required, and the bracketed "[L]" makes it optional with fallback standing in. apply
// returns an empty string on success, otherwise the text of the mistake.
struct Entry {
    std::string_view name, value, fallback;
    std::string (*apply)(Seen&, const std::string&);
};

// clang-format off
constexpr Entry kTable[] = {
    {"--fast", {}, {}, [](Seen& s, const std::string& v) { s.applied.push_back("fast=" + v); return std::string(); }},
    {"--size", "N", {}, [](Seen& s, const std::string& v) {
         // Refusing before the push_back keeps a rejected value out of applied.
         if (v == "0") return std::string("--size: not 0");
         s.applied.push_back("size=" + v);
         return std::string();
     }},
    {"--list", "[L]", "all", [](Seen& s, const std::string& v) { s.applied.push_back("list=" + v); return std::string(); }},
    {"--help", {}, {}, [](Seen& s, const std::string&) { s.applied.push_back("help"); return std::string(); }},
};
// clang-format on

TEST(ReadOptions, EveryArgumentIsReadByTheTableAndTheFirstMistakeIsOneLineNamingWhatWasTyped) {
    struct Case {
        std::vector<const char*> args;
        std::vector<std::string> applied;
        std::string mistake;
    };
    // The rows also pin the finer rules: in "--list --fast" the second word is an option, so
    // --list falls back to "all"; "-h" counts as --help, so giving both is a repeat; and "--size 0
    // --fast" stops before --fast is applied.
    const Case cases[] = {
        {{}, {}, ""},
        {{"--fast", "--size", "3", "--list", "a,b"}, {"fast=", "size=3", "list=a,b"}, ""},
        {{"--size=4", "-h"}, {"size=4", "help"}, ""},
        {{"--list"}, {"list=all"}, ""},
        {{"--list", "--fast"}, {"list=all", "fast="}, ""},
        {{"--help", "--bogus"}, {"help"}, "unbekannte Option »--bogus« (prog --help zeigt die Optionen)"},
        {{"stray"}, {}, "unerwartetes Argument »stray« (prog --help zeigt die Optionen)"},
        {{"--fast", "--fast"}, {"fast="}, "--fast zweimal angegeben"},
        {{"-h", "--help"}, {"help"}, "--help zweimal angegeben"},
        {{"--fast=1"}, {}, "--fast nimmt keinen Wert, nicht »1«"},
        {{"--size"}, {}, "--size braucht einen Wert: --size N"},
        {{"--size", ""}, {}, "--size braucht einen Wert, keinen leeren: --size N"},
        {{"--size="}, {}, "--size braucht einen Wert, keinen leeren: --size N"},
        {{"--size", "0", "--fast"}, {}, "--size: not 0"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const char* a : c.args) line += std::string(a) + " ";
        SCOPED_TRACE(line);
        Seen seen;
        const std::string mistake =
            readOptions(std::span<const char* const>(c.args), std::span<const Entry>(kTable), seen, GermanCatalogue(), "prog");
        EXPECT_EQ(mistake, c.mistake);
        // Checked after a mistake too: options read before it stay applied, as "help" does ahead
        // of "--bogus".
        EXPECT_EQ(seen.applied, c.applied);
    }
}

TEST(ReadOptions, TheLanguageAskedForAnywhereOnTheLineIsFound) {
    const Catalogue* english = CatalogueForCode("en");
    ASSERT_NE(english, nullptr);
    const auto lookup = [](std::string_view code) { return CatalogueForCode(code); };
    // An unknown option stands on either side of --lang, so the search must not stop at a mistake.
    const std::vector<const char*> spaced = {"--bogus", "--lang", "en"}, joined = {"--lang=en", "--bogus"},
                                   none = {"--lang"}, unknown = {"--lang", "xx"};
    EXPECT_EQ(languageAmong(spaced, lookup), english);
    EXPECT_EQ(languageAmong(joined, lookup), english);
    // A missing code and an unknown one both give nullptr.
    EXPECT_EQ(languageAmong(none, lookup), nullptr);
    EXPECT_EQ(languageAmong(unknown, lookup), nullptr);
}

}  // namespace
}  // namespace lumiroka::cli
