// The keys without a character of their own (and RETURN, Escape, Backspace,
// Tab, Space) by name: the one table from which the key scripts read their
// tokens, the desktop names its keys and the page learns which browser keys
// are the program's.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/platform.h"

namespace lumiroka {

struct NamedKey {
    std::string_view token;       // in key scripts: "RET", "F1", "DOWN", ...
    KeyEvent key;                 // what the program gets
    std::string_view browserKey;  // KeyboardEvent.key on a page; empty where the key stays the browser's
};

// F5 stays the browser's (reload); F11 and F12 are no program keys at all.
// clang-format off
inline constexpr NamedKey kNamedKeys[] = {
    {"RET",   {13, 0},             "Enter"},
    {"ESC",   {27, 0},             "Escape"},
    {"BS",    {8, 0},              "Backspace"},
    {"TAB",   {9, 0},              "Tab"},
    {"SPACE", {32, 0},             " "},
    {"F1",    {0, scan::F1},       "F1"},
    {"F2",    {0, scan::F2},       "F2"},
    {"F3",    {0, scan::F3},       "F3"},
    {"F4",    {0, scan::F4},       "F4"},
    {"F5",    {0, scan::F5},       ""},
    {"F6",    {0, scan::F6},       "F6"},
    {"F7",    {0, scan::F7},       "F7"},
    {"F8",    {0, scan::F8},       "F8"},
    {"F9",    {0, scan::F9},       "F9"},
    {"F10",   {0, scan::F10},      "F10"},
    {"UP",    {0, scan::Up},       "ArrowUp"},
    {"DOWN",  {0, scan::Down},     "ArrowDown"},
    {"LEFT",  {0, scan::Left},     "ArrowLeft"},
    {"RIGHT", {0, scan::Right},    "ArrowRight"},
    {"HOME",  {0, scan::Home},     "Home"},
    {"END",   {0, scan::End},      "End"},
    {"PGUP",  {0, scan::PageUp},   "PageUp"},
    {"PGDN",  {0, scan::PageDown}, "PageDown"},
    {"INS",   {0, scan::Insert},   "Insert"},
    {"DEL",   {0, scan::Delete},   "Delete"},
    {"S-F5",  {0, scan::ShiftF5},  ""},
};
// clang-format on


// The place of a token in the table; -1 for any other text. (An index, not
// a pointer: tables are checked against it as they compile, and GCC's
// UndefinedBehaviorSanitizer makes comparing an address with null no
// constant expression.)
constexpr int namedKeyIndex(std::string_view token) {
    for (std::size_t i = 0; i < std::size(kNamedKeys); ++i)
        if (kNamedKeys[i].token == token) return static_cast<int>(i);
    return -1;
}

// The entry of a token of the table; nothing for any other text.
constexpr const NamedKey* findNamedKey(std::string_view token) {
    const int i = namedKeyIndex(token);
    return i < 0 ? nullptr : &kNamedKeys[static_cast<std::size_t>(i)];
}

// The page's half of the table: browser key, tab, token, per line, for the
// keys a page hands to the program.
std::string browserKeyTable();

}  // namespace lumiroka
