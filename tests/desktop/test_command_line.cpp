// The command line of lumiroka, read before any window opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/command_line.h"
#include "texts/catalogue.h"

namespace lumiroka::desktop {
namespace {

using Action = CommandLine::Action;

// Mistakes in English, unless --lang says otherwise.
std::optional<CommandLine> Parse(const std::vector<const char*>& args, std::string& error) {
    // Handing over the English catalogue fixes the language of the messages, so the tables below
    // can compare English text. A --lang among the arguments still wins, as the German rows of the
    // mistakes show.
    return parseCommandLine(args, error, EnglishCatalogue());
}

// A row that leaves an option out expects its default: 0 for the scale, false for the switches, no
// keys. A scale of 0 can stand for "not given" because --scale 0 is refused as a mistake. In the
// script "8 wait 40 5 0 RET" the wait and its number make no event, so 8, 5, 0 and RET give 4
// keys.
TEST(CommandLine, OptionsSetWhatTheyName) {
    const struct {
        std::vector<const char*> args;
        Action action;
        int scale;
        bool fullScreen, mute;
        std::size_t keys;
    } cases[] = {
        {{}, Action::Run, 0, false, false, 0},
        {{"--fullscreen"}, Action::Run, 0, true, false, 0},
        {{"--mute"}, Action::Run, 0, false, true, 0},
        {{"--scale", "3"}, Action::Run, 3, false, false, 0},
        {{"--scale=2"}, Action::Run, 2, false, false, 0},
        {{"--scale", "007"}, Action::Run, 7, false, false, 0},
        // Far too large is still a whole number: the window reduces it to what fits.
        {{"--scale", "99999999999999999999"}, Action::Run, 2147483647, false, false, 0},
        {{"--keys", "8 wait 40 5 0 RET"}, Action::Run, 0, false, false, 4},
        {{"--mute", "--fullscreen", "--scale", "1", "--keys", "f s"}, Action::Run, 1, true, true, 2},
        {{"--help"}, Action::ShowHelp, 0, false, false, 0},
        {{"-h"}, Action::ShowHelp, 0, false, false, 0},
        {{"--version"}, Action::ShowVersion, 0, false, false, 0},
        // Every argument is read; the first of --help and --version acts.
        {{"--mute", "--help", "--scale", "2"}, Action::ShowHelp, 2, false, true, 0},
        {{"--version", "--lang", "en", "-h"}, Action::ShowVersion, 0, false, false, 0},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const char* a : c.args) joined += std::string(a) + " ";
        SCOPED_TRACE(joined);
        std::string error;
        const auto line = Parse(c.args, error);
        // ASSERT leaves the test at the first row that fails to parse, since the lines after it
        // read through the optional.
        ASSERT_TRUE(line) << error;
        EXPECT_EQ(line->action, c.action);
        EXPECT_EQ(line->window.scale, c.scale);
        EXPECT_EQ(line->window.fullScreen, c.fullScreen);
        EXPECT_EQ(line->window.mute, c.mute);
        EXPECT_EQ(line->keys.events.size(), c.keys);
    }
}

// A scale too large for the screen is named as it was typed when the window
// reduces it.
TEST(CommandLine, TheScaleIsKeptAsTyped) {
    std::string error;
    const auto line = Parse({"--scale", "99999999999999999999"}, error);
    ASSERT_TRUE(line) << error;
    // The number itself stops at 2147483647 here, so the digits as typed survive only in this
    // second field.
    EXPECT_EQ(line->window.scaleAsGiven, "99999999999999999999");
}

// A wait moves the time on for the keys after it, and the waits add up: 8 comes at 0, then 5, 0
// and RET together at 40, then DOWN at 40 + 10.5 = 50.5. Keys with no wait between them share a
// tick.
TEST(CommandLine, KeysKeepTheirTicks) {
    std::string error;
    const auto line = Parse({"--keys", "8 wait 40 5 0 RET wait 10.5 DOWN"}, error);
    ASSERT_TRUE(line) << error;
    const auto& e = line->keys.events;
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].tick, 0);
    EXPECT_EQ(e[0].key, (KeyEvent{'8', 0}));
    EXPECT_EQ(e[3].tick, 40);
    EXPECT_EQ(e[3].key, (KeyEvent{13, 0}));
    EXPECT_EQ(e[4].tick, 50.5);
    // A key without a character has code 0 and is told by its scan code, here 80 for cursor down,
    // the same pair that the key map gives for SDLK_DOWN.
    EXPECT_EQ(e[4].key, (KeyEvent{0, 80}));
}

TEST(CommandLine, PixelPerfectChoosesWholePixelsAndFitIsTheDefault) {
    std::string error;
    EXPECT_EQ(Parse({}, error)->window.scaleMode, view::ScaleMode::Fit);
    EXPECT_EQ(Parse({"--pixel-perfect"}, error)->window.scaleMode, view::ScaleMode::WholePixels);
    // --scale sets the window's size, not the way of scaling.
    EXPECT_EQ(Parse({"--scale", "2"}, error)->window.scaleMode, view::ScaleMode::Fit);
}

// The scene's name is split into its characters, one key each, all at tick 0: "1o" becomes 1 and
// then o. They go in front of the script's own events even when --keys stands first, and they
// don't delay them: the s after "wait 40" stays at tick 40.
TEST(CommandLine, AScenesMenuKeysAreTypedFirstAtTheStart) {
    const struct {
        std::vector<const char*> args;
        std::vector<ScriptEvent> expected;  // kind, tick, key
    } cases[] = {
        {{"--scene", "1o"}, {{ScriptEvent::Kind::Key, 0, {'1', 0}, {}}, {ScriptEvent::Kind::Key, 0, {'o', 0}, {}}}},
        {{"--scene=1m"}, {{ScriptEvent::Kind::Key, 0, {'1', 0}, {}}, {ScriptEvent::Kind::Key, 0, {'m', 0}, {}}}},
        {{"--scene", "8"}, {{ScriptEvent::Kind::Key, 0, {'8', 0}, {}}}},
        // With --keys before it, the scene's keys still come first.
        {{"--keys", "wait 40 s", "--scene", "5"},
         {{ScriptEvent::Kind::Key, 0, {'5', 0}, {}}, {ScriptEvent::Kind::Key, 40, {'s', 0}, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::string error;
        const auto line = Parse(c.args, error);
        ASSERT_TRUE(line) << error;
        // The sizes must agree before the loop, which indexes both lists with one counter.
        ASSERT_EQ(line->keys.events.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(line->keys.events[i].tick, c.expected[i].tick) << i;
            EXPECT_EQ(line->keys.events[i].key, c.expected[i].key) << i;
        }
    }
}

// A row's message is a piece that the error must contain, so it can be just the tail that matters.
// Columns in a script count from 1: in "8 wait 40 5 O RETURN" the bad word starts after 14
// characters, hence column 15. An unknown option with a value is named without it, and scene names
// are compared with their case, so 1O isn't 1o.
TEST(CommandLine, MistakesGiveOneLineThatNamesThem) {
    const struct {
        std::vector<const char*> args;
        std::string message;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus' (lumiroka --help lists the options)"},
        {{"-x"}, "unknown option '-x'"},
        {{"--scene", "9"}, "--scene needs one of 1o 1m 2 3 4 5 6 7 8, not '9'"},
        {{"--scene", "1"}, "not '1'"},
        {{"--scene", "1O"}, "not '1O'"},
        {{"--scene"}, "--scene needs a value: --scene S"},
        {{"--pixel-perfect=1"}, "--pixel-perfect takes no value"},
        {{"--bogus=3"}, "unknown option '--bogus'"},
        {{"scene8"}, "unexpected argument 'scene8'"},
        {{"--scale"}, "--scale needs a value: --scale N"},
        {{"--keys"}, "--keys needs a value: --keys SCRIPT"},
        {{"--mute=yes"}, "--mute takes no value"},
        {{"--scale", "0"}, "--scale needs a whole number from 1 up, not '0'"},
        {{"--scale", "-2"}, "not '-2'"},
        {{"--scale", "x"}, "not 'x'"},
        {{"--scale", "2.5"}, "not '2.5'"},
        // An empty value, and an option given twice, whatever it sets.
        {{"--scale", ""}, "--scale needs a value, not an empty one: --scale N"},
        {{"--keys="}, "--keys needs a value, not an empty one"},
        {{"--keys", ""}, "--keys needs a value, not an empty one"},
        {{"--scale", "2", "--scale", "4"}, "--scale given twice"},
        {{"--scale=2", "--mute", "--scale", "2"}, "--scale given twice"},
        {{"--mute", "--mute"}, "--mute given twice"},
        {{"--keys", "a", "--fullscreen", "--keys", "b"}, "--keys given twice"},
        {{"--scale", "+3"}, "not '+3'"},
        {{"--scale= 3"}, "not ' 3'"},
        {{"--keys", "8 wait 40 5 O RETURN"}, "--keys: Unknown key “RETURN” at column 15."},
        {{"--keys", "2 wait"}, "--keys: After “wait” at column 3 the number of ticks is missing."},
        {{"--keys", "2\nshot a.png"}, "--keys: “shot” at line 2, column 1: only lumiroka-render saves pictures."},
        // What the user typed is quoted without control characters and cut.
        {{"--scale", "\x1b]0;title\x07"}, "not '\\x1b]0;title\\x07'"},
        {{"--keys", "\xff"}, "Unknown key “\\xff”"},
        {{"--aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}, "'--aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...'"},
        // A mistake before --help or after it is still a mistake.
        {{"--scale", "0", "--help"}, "not '0'"},
        {{"--help", "--bogus"}, "unknown option '--bogus'"},
        {{"--mute", "-h", "--bogus"}, "unknown option '--bogus'"},
        {{"--version", "--scale", "0"}, "not '0'"},
        {{"--help", "--help"}, "--help given twice"},
        {{"--pixel-perfect=1"}, "--pixel-perfect takes no value, not '1'"},
        {{"--lang", "xx"}, "--lang needs one of " + LanguageCodes(" ") + ", not 'xx'"},
        // In the language --lang names, wherever it stands.
        {{"--scale", "0", "--lang", "de"}, "--scale braucht eine ganze Zahl ab 1, nicht »0«"},
        {{"--lang=de", "--bogus"}, "unbekannte Option »--bogus« (lumiroka --help zeigt die Optionen)"},
        {{"--lang=de", "--keys", "a RTE"}, "--keys: Unbekannte Taste »RTE« an Stelle 3."},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const char* a : c.args) joined += std::string(a) + " ";
        SCOPED_TRACE(joined);
        std::string error;
        EXPECT_FALSE(Parse(c.args, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Checked apart from the text because some rows type control characters or a line feed of
        // their own, which must not break the message into two lines.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// A terminal's columns of a UTF-8 line.
std::size_t Columns(const std::string& line) {
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx, which the mask
    // turns into 0x80. Counting the others gives one per character: "ä" is C3 A4, where C3 counts
    // and A4 doesn't.
    return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The help text is read back as data: option names and their placeholders are cut out of its lines
// and given to the parser, so help that promises an option the program doesn't know fails here.
// The layout is therefore part of the test: two spaces before the name, and a description on the
// same line starts at index 20.
TEST(CommandLine, HelpInEachLanguageFitsATerminalAndNamesEveryOption) {
    std::set<std::string> namesBefore;
    for (const Catalogue* texts : ProgramCatalogues()) {
        SCOPED_TRACE(std::string(texts->code));
        const std::string help = helpText(*texts);
        // rfind from position 0 can match only at the very start, so this tests a prefix.
        EXPECT_EQ(help.rfind(std::string(texts->text(TextId::UsageSynopsis)) + "\n", 0), 0u);
        EXPECT_EQ(help.find('\t'), std::string::npos);
        std::set<std::string> names;
        std::istringstream lines(help);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(Columns(line), 79u) << line;
            // An option's line names it; the option is one the program reads.
            if (line.rfind("  --", 0) == 0) {
                // For "  --scale N" the space is found at 9, and 9 - 2 = 7 characters give
                // "--scale". When the name ends the line, find gives npos and substr takes the
                // rest.
                const std::string name = line.substr(2, line.find(' ', 2) - 2);
                names.insert(name);
                // Its text beside it, or below it for a long name.
                const bool ownLine = line.find("  ", 2) == std::string::npos;
                if (!ownLine) {
                    EXPECT_EQ(line.substr(18, 2), "  ") << line;
                    EXPECT_NE(line[20], ' ') << line;
                }
                std::string error;
                // An option alone on its line takes a value if a space follows the name. Beside a
                // description the gap decides: "--scale N" has one space and then a letter, while
                // a switch is followed by at least two spaces. The value must be one the parser
                // accepts; "3" serves both as a scale and as a scene.
                const bool takesValue = ownLine ? line.find(' ', 2) != std::string::npos
                                                : line[2 + name.size()] == ' ' && line[3 + name.size()] != ' ';
                std::vector<const char*> args{name.c_str()};
                if (takesValue)
                    args.push_back(name == "--lang"      ? "en"
                                   : name == "--keys"    ? "x"
                                   : name == "--lecture" ? "2 8:50:25"
                                                         : "3");
                EXPECT_TRUE(Parse(args, error)) << line << ": " << error;
            }
        }
        // Adding an option to the help or removing one changes this count.
        EXPECT_EQ(names.size(), 11u);
        // Empty only in the first round, so the comparison starts with the second language.
        // Comparing neighbours is enough to show that all languages list the same names.
        if (!namesBefore.empty()) {
            EXPECT_EQ(names, namesBefore);
        }
        namesBefore = names;
    }
    // The leading line feed ties the match to the start of a line, and the run of spaces pins the
    // column of the description.
    EXPECT_NE(helpText(GermanCatalogue()).find("\n  --scale N         jedes Pixel des Bildes N x N-mal zeigen"),
              std::string::npos);
    EXPECT_NE(helpText(EnglishCatalogue()).find("\n  --scale N         show every pixel of the picture N x N times"),
              std::string::npos);
}

TEST(CommandLine, TheVersionIsOneLine) {
    const std::string version = versionText();
    EXPECT_EQ(version.rfind("lumiroka ", 0), 0u);
    // The first line feed is also the last character, so there is exactly one.
    EXPECT_EQ(version.find('\n'), version.size() - 1);
}

}  // namespace
}  // namespace lumiroka::desktop

namespace lumiroka::desktop {
namespace {

// Catalogues are compared by address, so the parser must hand on the shared object itself and not
// a copy. Without --lang the pointer stays null, which tells "no language chosen" from an explicit
// "en".
TEST(CommandLine, LangNamesOneOfTheProgramsLanguages) {
    const struct {
        std::vector<const char*> args;
        const Catalogue* catalogue;
    } cases[] = {
        {{}, nullptr},
        {{"--lang", "en"}, &EnglishCatalogue()},
        {{"--lang=de"}, &GermanCatalogue()},
        // The help's language, given before --help or after it.
        {{"--help", "--lang", "en"}, &EnglishCatalogue()},
        {{"-h", "--scale", "2", "--lang=en"}, &EnglishCatalogue()},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto line = parseCommandLine(c.args, error);
        ASSERT_TRUE(line) << error;
        EXPECT_EQ(line->catalogue, c.catalogue);
    }
    // Every language of a PO file, and the message names them all.
    std::string codes;
    for (const Catalogue* catalogue : ProgramCatalogues()) {
        // The copy gives an argument that ends in a null character and lives until the parser has
        // returned.
        const std::string code(catalogue->code);
        std::string error;
        const auto line = parseCommandLine(std::vector<const char*>{"--lang", code.c_str()}, error);
        ASSERT_TRUE(line) << error;
        EXPECT_EQ(line->catalogue, catalogue);
        codes += code + " ";
    }
    for (const char* bad : {"eo", "EN", "pseudo"}) {
        std::string error;
        EXPECT_FALSE(parseCommandLine(std::vector<const char*>{"--lang", bad}, error, EnglishCatalogue()));
        // The list was built with a space after each code, so its last character is cut off. The
        // whole message must match, which also fixes the order of the codes to that of
        // ProgramCatalogues().
        EXPECT_EQ(error, "--lang needs one of " + codes.substr(0, codes.size() - 1) + ", not '" + bad + "'");
    }
    // After --help too, a bad or a second --lang is a mistake.
    for (const std::vector<const char*>& bad :
         {std::vector<const char*>{"--help", "--lang", "eo"}, {"--help", "--lang"}, {"--lang", "de", "--help", "--lang", "en"}}) {
        std::string error;
        EXPECT_FALSE(parseCommandLine(bad, error)) << bad.back();
    }
}

}  // namespace
}  // namespace lumiroka::desktop
