#include "desktop/key_map.h"

#include <optional>

#include "platform/cp437.h"
#include "platform/platform.h"
#include "script/named_keys.h"

namespace lumiroka::desktop {

namespace {

// A key of the keyboard and the program's key for it.
struct KeyboardKey {
    SDL_Keycode sym;
    KeyEvent key;
};

// The program's key of a token of the table of named keys, looked up as the
// program is compiled: a token the table lacks (index -1) does not compile.
consteval KeyEvent Named(std::string_view token) {
    return kNamedKeys[static_cast<std::size_t>(namedKeyIndex(token))].key;
}

// The keys a PC keyboard delivers without going through a character layout.
// clang-format off
constexpr KeyboardKey kKeyboardKeys[] = {
    {SDLK_RETURN,     Named("RET")},
    {SDLK_KP_ENTER,   Named("RET")},
    {SDLK_BACKSPACE,  Named("BS")},
    {SDLK_TAB,        Named("TAB")},
    {SDLK_ESCAPE,     Named("ESC")},
    {SDLK_F1,         Named("F1")},
    {SDLK_F2,         Named("F2")},
    {SDLK_F3,         Named("F3")},
    {SDLK_F4,         Named("F4")},
    {SDLK_F5,         Named("F5")},
    {SDLK_F6,         Named("F6")},
    {SDLK_F7,         Named("F7")},
    {SDLK_F8,         Named("F8")},
    {SDLK_F9,         Named("F9")},
    {SDLK_F10,        Named("F10")},
    {SDLK_HOME,       Named("HOME")},
    {SDLK_UP,         Named("UP")},
    {SDLK_PAGEUP,     Named("PGUP")},
    {SDLK_LEFT,       Named("LEFT")},
    {SDLK_RIGHT,      Named("RIGHT")},
    {SDLK_END,        Named("END")},
    {SDLK_DOWN,       Named("DOWN")},
    {SDLK_PAGEDOWN,   Named("PGDN")},
    {SDLK_INSERT,     Named("INS")},
    {SDLK_DELETE,     Named("DEL")},
};

// With Num Lock off the keypad is a second set of cursor keys; with it on,
// its digits arrive as text input.
constexpr KeyboardKey kKeypadCursorKeys[] = {
    {SDLK_KP_7,       Named("HOME")},
    {SDLK_KP_8,       Named("UP")},
    {SDLK_KP_9,       Named("PGUP")},
    {SDLK_KP_4,       Named("LEFT")},
    {SDLK_KP_6,       Named("RIGHT")},
    {SDLK_KP_1,       Named("END")},
    {SDLK_KP_2,       Named("DOWN")},
    {SDLK_KP_3,       Named("PGDN")},
    {SDLK_KP_0,       Named("INS")},
    {SDLK_KP_PERIOD,  Named("DEL")},
};
// clang-format on

// The program's key for `sym` in `table`, if the table has it.
std::optional<KeyEvent> find(const auto& table, SDL_Keycode sym) {
    for (const KeyboardKey& k : table)
        if (k.sym == sym) return k.key;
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
    if ((ctrl && !alt && sym == SDLK_m) || sym == SDLK_AUDIOMUTE) return {Kind::ToggleMute, {}};
    // A presenter remote's "from the scene shown" (a lecture's key).
    if (sym == SDLK_F5 && shift) return {Kind::Key, Named("S-F5")};
    if (const auto key = find(kKeyboardKeys, sym)) return {Kind::Key, *key};
    if ((mod & KMOD_NUM) == 0)
        if (const auto key = find(kKeypadCursorKeys, sym)) return {Kind::Key, *key};
    // Ctrl+letter gives the control character a PC keyboard gives (text input
    // drops it). Ctrl together with Alt is AltGr on some systems: its
    // character comes as text input.
    if (ctrl && !alt && sym >= SDLK_a && sym <= SDLK_z)
        return {Kind::Key, KeyEvent{static_cast<std::uint8_t>(sym - SDLK_a + 1), 0}};
    return {};
}

std::optional<KeyEvent> nextTextKey(std::string_view utf8, std::size_t& pos) {
    while (pos < utf8.size()) {
        const auto cp = nextCodePoint(utf8, pos);
        if (!cp || *cp < 32 || *cp == 127) continue;
        const int code = displayCodeOf(*cp);
        if (code >= 0) return KeyEvent{static_cast<DisplayCode>(code), 0};
    }
    return std::nullopt;
}

}  // namespace lumiroka::desktop
