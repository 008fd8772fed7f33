#include "desktop/key_map.h"

#include <optional>

#include "platform/cp437.h"
#include "platform/platform.h"
#include "script/named_keys.h"

namespace lumiroka::desktop {

namespace {

// A key of the keyboard by its name in the table of named keys.
struct KeyboardKey {
    SDL_Keycode sym;
    std::string_view token;
};

constexpr KeyEvent Char(std::uint8_t code) { return KeyEvent{code, 0}; }

// The keys a PC keyboard delivers without going through a character layout.
// clang-format off
constexpr KeyboardKey kKeyboardKeys[] = {
    {SDLK_RETURN,     "RET"},
    {SDLK_KP_ENTER,   "RET"},
    {SDLK_BACKSPACE,  "BS"},
    {SDLK_TAB,        "TAB"},
    {SDLK_ESCAPE,     "ESC"},
    {SDLK_F1,         "F1"},
    {SDLK_F2,         "F2"},
    {SDLK_F3,         "F3"},
    {SDLK_F4,         "F4"},
    {SDLK_F5,         "F5"},
    {SDLK_F6,         "F6"},
    {SDLK_F7,         "F7"},
    {SDLK_F8,         "F8"},
    {SDLK_F9,         "F9"},
    {SDLK_F10,        "F10"},
    {SDLK_HOME,       "HOME"},
    {SDLK_UP,         "UP"},
    {SDLK_PAGEUP,     "PGUP"},
    {SDLK_LEFT,       "LEFT"},
    {SDLK_RIGHT,      "RIGHT"},
    {SDLK_END,        "END"},
    {SDLK_DOWN,       "DOWN"},
    {SDLK_PAGEDOWN,   "PGDN"},
    {SDLK_INSERT,     "INS"},
    {SDLK_DELETE,     "DEL"},
};

// With Num Lock off the keypad is a second set of cursor keys; with it on,
// its digits arrive as text input.
constexpr KeyboardKey kKeypadCursorKeys[] = {
    {SDLK_KP_7,       "HOME"},
    {SDLK_KP_8,       "UP"},
    {SDLK_KP_9,       "PGUP"},
    {SDLK_KP_4,       "LEFT"},
    {SDLK_KP_6,       "RIGHT"},
    {SDLK_KP_1,       "END"},
    {SDLK_KP_2,       "DOWN"},
    {SDLK_KP_3,       "PGDN"},
    {SDLK_KP_0,       "INS"},
    {SDLK_KP_PERIOD,  "DEL"},
};
// clang-format on

constexpr bool AllNamed(const auto& table) {
    for (const KeyboardKey& k : table)
        if (!findNamedKey(k.token)) return false;
    return true;
}
static_assert(AllNamed(kKeyboardKeys) && AllNamed(kKeypadCursorKeys), "a keyboard key names no key of the table");

// The program's key for `sym` in `table`, if the table has it.
std::optional<KeyEvent> find(const auto& table, SDL_Keycode sym) {
    for (const KeyboardKey& k : table)
        if (k.sym == sym) return findNamedKey(k.token)->key;
    return std::nullopt;
}

}  // namespace

KeyDownAction mapKeyDown(SDL_Keycode sym, std::uint16_t mod) {
    using Kind = KeyDownAction::Kind;
    const bool alt = (mod & KMOD_ALT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool shift = (mod & KMOD_SHIFT) != 0;
    if (sym == SDLK_F11 && shift) return {Kind::ToggleScaleMode, {}};
    if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) return {Kind::ToggleFullScreen, {}};
    if (sym == SDLK_F12) return {shift ? Kind::ToggleRecording : Kind::SavePicture, {}};
    if (sym == SDLK_PAUSE || (ctrl && !alt && sym == SDLK_p)) return {Kind::TogglePause, {}};
    if (ctrl && !alt && sym == SDLK_RIGHT) return {shift ? Kind::Step : Kind::StepToNextPicture, {}};
    if (const auto key = find(kKeyboardKeys, sym)) return {Kind::Key, *key};
    if ((mod & KMOD_NUM) == 0)
        if (const auto key = find(kKeypadCursorKeys, sym)) return {Kind::Key, *key};
    // Ctrl+letter gives the control character a PC keyboard gives (text input
    // drops it). Ctrl together with Alt is AltGr on some systems: its
    // character comes as text input.
    if (ctrl && !alt && sym >= SDLK_a && sym <= SDLK_z)
        return {Kind::Key, Char(static_cast<std::uint8_t>(sym - SDLK_a + 1))};
    return {};
}

std::vector<KeyEvent> mapTextInput(std::string_view utf8) {
    std::vector<KeyEvent> keys;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto cp = nextCodePoint(utf8, pos);
        if (!cp || *cp < 32 || *cp == 127) continue;
        const int code = unicodeToCp437(*cp);
        if (code >= 0) keys.push_back(Char(static_cast<std::uint8_t>(code)));
    }
    return keys;
}

}  // namespace lumiroka::desktop
