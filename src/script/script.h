// Key scripts of the render tool: whitespace-separated tokens on the program's
// virtual time line. A single character presses that key; RET, ESC, BS, TAB,
// SPACE, F1..F10, UP, DOWN, LEFT, RIGHT, HOME, END, PGUP, PGDN, INS, DEL press
// those keys; "wait N" moves on by N ticks; "shot FILE" takes a picture.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace lumiroka {

struct ScriptEvent {
    enum class Kind { Key, Shot };
    Kind kind = Kind::Key;
    double tick = 0;
    KeyEvent key{};
    std::string path;  // for Shot
    // Where a shot's token stands in the script.
    int line = 0;
    std::size_t column = 0;
};

// The longest time line a script may span (about 15 hours of program time;
// a headless run covers it in seconds).
constexpr double kMaxScriptTicks = 1000000;

struct Script {
    std::vector<ScriptEvent> events;  // in script order
    double endTick = 0;               // the time when the script ends
};

// The key a token names, if it names one.
std::optional<KeyEvent> keyOfToken(std::string_view token);
// The token of a key: its name (named_keys.h), else its character.
std::string tokenOfKey(KeyEvent key);

// User input as a message quotes it: C0 and C1 control characters, DEL and
// bytes that are not valid UTF-8 are shown as \xNN (one per byte), and a text
// longer than kMaxQuotedChars characters is cut to its first kMaxQuotedChars
// and "...". Every message that echoes what the user gave (tokens, option
// values, file names) goes through here, so no input can move the terminal's
// cursor, retitle its window or fill it with a 10 MB line.
constexpr std::size_t kMaxQuotedChars = 40;
std::string quoteInput(std::string_view input);
// A file name as a message quotes it: escaped as quoteInput does, but
// whole, so that two long names in one folder can be told apart.
std::string quoteFileName(std::string_view name);

// The largest script file the tools read: some forty million keys. A file
// past it (or an endless one such as /dev/zero) is refused rather than read
// until memory runs out.
constexpr std::size_t kMaxScriptFileBytes = std::size_t{256} << 20;

// Reads the script file `path` into `text`. On failure returns false and sets
// `error` to the reason (the system's words, or "larger than N MiB"); a file
// that opens but cannot be read (a directory, /proc/self/mem) fails too.
bool readScriptFile(const std::string& path, std::string& text, std::string& error);

// What is wrong with a bad script, and where, for messages of their own
// (the web page words them in German).
struct ScriptError {
    enum class Kind {
        UnknownToken,     // `token` names no key and no command
        MissingArgument,  // `token` ("wait" or "shot") ends the script
        BadTickCount,     // `token` after "wait" is no tick count
        PastLimit,        // "wait `token`" takes the script past kMaxScriptTicks
        ShotRefused,      // `token` is "shot" where no pictures are taken
    };
    Kind kind = Kind::UnknownToken;
    std::string token;
    int line = 0;
    std::size_t column = 0;
};

// Whether "shot FILE" may appear: only a run that can write pictures takes it.
enum class ShotTokens { Allowed, Refused };

// Reads a script one event at a time, so a run can take its keys as it goes
// instead of holding them all.
class ScriptReader {
public:
    explicit ScriptReader(std::string_view text, ShotTokens shots = ShotTokens::Allowed)
        : text_(text), shots_(shots) {}
    // The next key or shot, or nothing at the end of the script or at a bad
    // token (then error() says which and where).
    std::optional<ScriptEvent> next();
    const std::string& error() const { return error_; }
    // The same in parts.
    const ScriptError& why() const { return why_; }
    // The script's time after the events read so far.
    double tick() const { return tick_; }

private:
    struct Token {
        std::string_view text;  // empty at the end
        int line;
        std::size_t column;
    };
    Token nextToken();
    std::optional<ScriptEvent> fail(std::string message, ScriptError::Kind kind, const Token& at);

    std::string_view text_;
    ShotTokens shots_ = ShotTokens::Allowed;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::size_t lineStart_ = 0;
    double tick_ = 0;
    std::string error_;
    ScriptError why_;
};

// Checks a whole script without keeping its events; returns its end tick.
// On a bad token returns nothing and sets `error` (and `why`, if given) as
// parseScript does.
std::optional<double> checkScript(std::string_view text, std::string& error, ScriptError* why = nullptr);

// A tick count as "wait" takes it: a decimal number, digits with at most one
// point ("4", "2.5", ".5"); no sign, exponent, hex or blank. Nothing for
// anything else. The command lines read their tick options with it too.
std::optional<double> parseTickCount(std::string_view text);

// Parses a script. On a bad token returns nothing and sets `error` to a
// one-line message that names the token and its place, and `why` (if given)
// to the same in parts.
std::optional<Script> parseScript(std::string_view text, std::string& error,
                                  ShotTokens shots = ShotTokens::Allowed, ScriptError* why = nullptr);

}  // namespace lumiroka
