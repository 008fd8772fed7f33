// The key-script reader: tokens, waits, shots and the messages for bad ones.
#include <gtest/gtest.h>

#include <string>

#include "script/script.h"

namespace lumiroka {
namespace {

TEST(Script, TokensKeysWaitsAndShots) {
    std::string error;
    const auto s = parseScript("1 o wait 2.5 RET\n  F1 ä shot a.png wait 3 DOWN", error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->events.size(), 7u);
    EXPECT_EQ(s->events[0].key, (KeyEvent{'1', 0}));
    EXPECT_EQ(s->events[1].tick, 0);
    EXPECT_EQ(s->events[2].key, (KeyEvent{13, 0}));
    EXPECT_EQ(s->events[2].tick, 2.5);
    EXPECT_EQ(s->events[3].key, (KeyEvent{0, 59}));
    EXPECT_EQ(s->events[4].key, (KeyEvent{0x84, 0}));
    EXPECT_EQ(s->events[5].kind, ScriptEvent::Kind::Shot);
    EXPECT_EQ(s->events[5].path, "a.png");
    EXPECT_EQ(s->events[6].key, (KeyEvent{0, 80}));
    EXPECT_EQ(s->endTick, 5.5);
}

// The page records the keys typed as tokens: each names its key again.
TEST(Script, EachKeyHasATokenThatNamesItAgain) {
    const struct {
        KeyEvent key;
        const char* token;
    } cases[] = {{{13, 0}, "RET"}, {{32, 0}, "SPACE"}, {{0, 63}, "F5"}, {{0, 88}, "S-F5"},
                 {{0, 80}, "DOWN"}, {{'a', 0}, "a"}, {{0x84, 0}, "ä"}, {{0xE1, 0}, "ß"}};
    for (const auto& c : cases) {
        EXPECT_EQ(tokenOfKey(c.key), c.token);
        EXPECT_EQ(keyOfToken(tokenOfKey(c.key)), c.key) << c.token;
    }
}

TEST(Script, BadTokensAreNamedWithTheirPlace) {
    const std::pair<const char*, const char*> cases[] = {
        {"1 o RETURN", "unknown token 'RETURN' at line 1, column 5"},
        {"wait", "'wait' at line 1, column 1 needs a number of ticks"},
        {"a\n wait -3", "bad tick count '-3' after 'wait' at line 2, column 7"},
        {"wait 1e5", "bad tick count '1e5'"},
        {"wait 600000 a wait 400001", "'wait 400001' at line 1, column 15 takes the script past 1000000 ticks"},
        // One wait past the limit is the same mistake as several.
        {"a wait 2000000", "'wait 2000000' at line 1, column 3 takes the script past 1000000 ticks"},
        {"wait 1000000.001", "'wait 1000000.001' at line 1, column 1 takes the script past 1000000 ticks"},
        {"shot", "needs a file name"},
        {"€", "unknown token '€'"},  // no such character in the code page
        {"\x01", "unknown token"},
    };
    for (auto [script, message] : cases) {
        std::string error;
        EXPECT_FALSE(parseScript(script, error)) << script;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// The same faults in parts, for messages in other words (the web page's):
// the kind, the token at fault as given, and its place.
TEST(Script, BadTokensComeInPartsToo) {
    using Kind = ScriptError::Kind;
    const struct {
        const char* script;
        ShotTokens shots;
        ScriptError why;
    } cases[] = {
        {"1 o RETURN", ShotTokens::Allowed, {Kind::UnknownToken, "RETURN", 1, 5}},
        {"a\n  wait", ShotTokens::Allowed, {Kind::MissingArgument, "wait", 2, 3}},
        {"a\n wait -3", ShotTokens::Allowed, {Kind::BadTickCount, "-3", 2, 7}},
        {"wait 600000 a wait 400001", ShotTokens::Allowed, {Kind::PastLimit, "400001", 1, 15}},
        {"wait 2000000", ShotTokens::Allowed, {Kind::PastLimit, "2000000", 1, 1}},
        {"2 shot x.png", ShotTokens::Refused, {Kind::ShotRefused, "shot", 1, 3}},
    };
    for (const auto& c : cases) {
        std::string error;
        ScriptError why;
        EXPECT_FALSE(parseScript(c.script, error, c.shots, &why)) << c.script;
        EXPECT_EQ(why.kind, c.why.kind) << c.script;
        EXPECT_EQ(why.token, c.why.token) << c.script;
        EXPECT_EQ(why.line, c.why.line) << c.script;
        EXPECT_EQ(why.column, c.why.column) << c.script;
    }
}

// What a message shows of user input: nothing that steers a terminal, and
// never more than 40 characters.
TEST(QuoteInput, EscapesControlsAndBadUtf8AndCutsLongInput) {
    const std::string forty(40, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {"RETURN", "RETURN"},
        {"ä°€\\", "ä°€\\"},                                    // printable UTF-8 and backslashes stay
        {std::string("a\0b", 3), "a\\x00b"},                    // NUL
        {"\x1b]0;pwned\x07", "\\x1b]0;pwned\\x07"},          // an OSC title sequence
        {"\x7f\x1f", "\\x7f\\x1f"},                           // DEL and the last C0 control
        {"\xc2\x9b" "31m\xc2\xa0", "\\xc2\\x9b31m\xc2\xa0"},   // C1 CSI escaped, U+00A0 kept
        {"\xff\xfe", "\\xff\\xfe"},                           // bytes that are never UTF-8
        {"\xc3", "\\xc3"},                                      // a sequence cut off
        {"\xc0\xaf", "\\xc0\\xaf"},                           // overlong "/"
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},      // past U+10FFFF
        {forty, forty},
        {forty + "y", forty + "..."},
        {std::string(20, '\x1b') + std::string(30, 'z'), [] {
             std::string s;
             for (int i = 0; i < 20; ++i) s += "\\x1b";
             return s + std::string(20, 'z') + "...";
         }()},
        {std::string(45, '\xff'), [] {    // an invalid byte counts as one character
             std::string s;
             for (int i = 0; i < 40; ++i) s += "\\xff";
             return s + "...";
         }()},
        {"ä" + std::string(39, 'x') + "ö", "ä" + std::string(39, 'x') + "..."},  // characters, not bytes
    };
    for (const auto& [input, shown] : cases) EXPECT_EQ(quoteInput(input), shown) << input;
}

TEST(Script, MessagesQuoteTheTokenByTheMessageRule) {
    std::string error;
    EXPECT_FALSE(parseScript("a \x1b]0;title\x07", error));
    EXPECT_EQ(error, "unknown token '\\x1b]0;title\\x07' at line 1, column 3");
    EXPECT_FALSE(parseScript("wait " + std::string(10'000'000, '9'), error));
    EXPECT_EQ(error, "'wait " + std::string(40, '9') + "...' at line 1, column 1 takes the script past 1000000 ticks");
    EXPECT_FALSE(parseScript("wait 9" + std::string(10'000'000, 'x'), error));
    EXPECT_EQ(error, "bad tick count '9" + std::string(39, 'x') + "...' after 'wait' at line 1, column 6 "
                     "(expected a number such as 4 or 2.5)");
}

}  // namespace
}  // namespace lumiroka
