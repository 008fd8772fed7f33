#include "desktop/key_map.h"

#include "platform/cp437.h"
#include "platform/platform.h"

namespace lumiroka::desktop {

namespace {

struct NamedKey {
    SDL_Keycode sym;
    KeyEvent key;
};

constexpr KeyEvent Char(std::uint8_t code) { return KeyEvent{code, 0}; }
constexpr KeyEvent Scan(std::uint8_t scanCode) { return KeyEvent{0, scanCode}; }

// The keys a PC keyboard delivers without going through a character layout.
// clang-format off
constexpr NamedKey kNamedKeys[] = {
    {SDLK_RETURN,    Char(13)},
    {SDLK_KP_ENTER,  Char(13)},
    {SDLK_BACKSPACE, Char(8)},
    {SDLK_TAB,       Char(9)},
    {SDLK_ESCAPE,    Char(27)},
    {SDLK_F1,        Scan(scan::F1)},
    {SDLK_F2,        Scan(scan::F2)},
    {SDLK_F3,        Scan(scan::F3)},
    {SDLK_F4,        Scan(scan::F4)},
    {SDLK_F5,        Scan(scan::F5)},
    {SDLK_F6,        Scan(scan::F6)},
    {SDLK_F7,        Scan(scan::F7)},
    {SDLK_F8,        Scan(scan::F8)},
    {SDLK_F9,        Scan(scan::F9)},
    {SDLK_F10,       Scan(scan::F10)},
    {SDLK_HOME,      Scan(scan::Home)},
    {SDLK_UP,        Scan(scan::Up)},
    {SDLK_PAGEUP,    Scan(scan::PageUp)},
    {SDLK_LEFT,      Scan(scan::Left)},
    {SDLK_RIGHT,     Scan(scan::Right)},
    {SDLK_END,       Scan(scan::End)},
    {SDLK_DOWN,      Scan(scan::Down)},
    {SDLK_PAGEDOWN,  Scan(scan::PageDown)},
    {SDLK_INSERT,    Scan(scan::Insert)},
    {SDLK_DELETE,    Scan(scan::Delete)},
};

// With Num Lock off the keypad is a second set of cursor keys; with it on,
// its digits arrive as text input.
constexpr NamedKey kKeypadCursorKeys[] = {
    {SDLK_KP_7,      Scan(scan::Home)},
    {SDLK_KP_8,      Scan(scan::Up)},
    {SDLK_KP_9,      Scan(scan::PageUp)},
    {SDLK_KP_4,      Scan(scan::Left)},
    {SDLK_KP_6,      Scan(scan::Right)},
    {SDLK_KP_1,      Scan(scan::End)},
    {SDLK_KP_2,      Scan(scan::Down)},
    {SDLK_KP_3,      Scan(scan::PageDown)},
    {SDLK_KP_0,      Scan(scan::Insert)},
    {SDLK_KP_PERIOD, Scan(scan::Delete)},
};
// clang-format on

const NamedKey* find(const auto& table, SDL_Keycode sym) {
    for (const NamedKey& k : table)
        if (k.sym == sym) return &k;
    return nullptr;
}

// Decodes one UTF-8 sequence at `pos`; malformed input gives -1 and moves on
// by one byte.
long nextCodePoint(std::string_view s, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(s[pos++]);
    int extra = 0;
    long cp = 0;
    if (lead < 0x80) return lead;
    if (lead >= 0xC2 && lead <= 0xDF) { extra = 1; cp = lead & 0x1F; }
    else if (lead >= 0xE0 && lead <= 0xEF) { extra = 2; cp = lead & 0x0F; }
    else if (lead >= 0xF0 && lead <= 0xF4) { extra = 3; cp = lead & 0x07; }
    else return -1;
    const std::size_t start = pos;
    for (int i = 0; i < extra; ++i) {
        if (pos >= s.size() || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80) {
            pos = start;
            return -1;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[pos++]) & 0x3F);
    }
    constexpr long kMinOfLength[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinOfLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    return cp;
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
    if (const NamedKey* k = find(kNamedKeys, sym)) return {Kind::Key, k->key};
    if ((mod & KMOD_NUM) == 0)
        if (const NamedKey* k = find(kKeypadCursorKeys, sym)) return {Kind::Key, k->key};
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
        const long cp = nextCodePoint(utf8, pos);
        if (cp < 32 || cp == 127) continue;
        const int code = unicodeToCp437(static_cast<char32_t>(cp));
        if (code >= 0) keys.push_back(Char(static_cast<std::uint8_t>(code)));
    }
    return keys;
}

}  // namespace lumiroka::desktop
