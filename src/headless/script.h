// Key scripts of the render tool: whitespace-separated tokens on the program's
// virtual time line. A single character presses that key; RET, ESC, BS, TAB,
// SPACE, F1..F10, UP, DOWN, LEFT, RIGHT, HOME, END, PGUP, PGDN, INS, DEL press
// those keys; "wait N" moves on by N ticks; "shot FILE" takes a picture.
#pragma once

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

// Parses a script. On a bad token returns nothing and sets `error` to a
// one-line message that names the token and its place.
std::optional<Script> parseScript(std::string_view text, std::string& error);

}  // namespace lumiroka
