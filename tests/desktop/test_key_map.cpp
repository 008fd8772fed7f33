// What the desktop keyboard gives the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/key_map.h"
#include "platform/platform.h"

namespace lumiroka::desktop {
namespace {

using Kind = KeyDownAction::Kind;

// A key is either a character, with its code and scan 0, or a special key, with code 0 and its
// scan code: Key(13) is Return, Key(0, 59) is F1.
constexpr KeyDownAction Key(std::uint8_t code, std::uint8_t scanCode = 0) { return {Kind::Key, {code, scanCode}}; }
constexpr KeyDownAction kToggle{Kind::ToggleFullScreen, {}};
// No kind is named, so this takes the defaults of KeyDownAction; the rows that expect nothing from
// a key down rely on them.
constexpr KeyDownAction kIgnore{};
constexpr KeyDownAction kSave{Kind::SavePicture, {}};
constexpr KeyDownAction kRecord{Kind::ToggleRecording, {}};
constexpr KeyDownAction kPause{Kind::TogglePause, {}};
constexpr KeyDownAction kStep{Kind::Step, {}};
constexpr KeyDownAction kNextPicture{Kind::StepToNextPicture, {}};
constexpr KeyDownAction kScaleMode{Kind::ToggleScaleMode, {}};
constexpr KeyDownAction kMute{Kind::ToggleMute, {}};

// The modifier bits are SDL's, in which the left and right Shift, Ctrl and Alt differ, so a row
// can try either side. The name serves only the failure message.
struct KeyDownCase {
    const char* name;
    SDL_Keycode sym;
    std::uint16_t mod;
    KeyDownAction expected;
};

// A key that also types a character must give kIgnore here, or the character would arrive twice,
// once as a key and once as text. So keypad 2 is cursor down only without Num Lock, and a letter
// with Ctrl and Alt together gives nothing. Ctrl with a letter gives its place in the alphabet, C
// 3 and Z 26, except for letters that command the window, such as P and M. Shift picks a second
// meaning for some keys: F5 goes from 63 to 88, and F11 from full screen to the scaling mode, even
// with Alt held.
TEST(KeyMap, KeyDownsGiveControlCharactersScanCodesOrWindowCommands) {
    // clang-format off
    const KeyDownCase cases[] = {
        {"Return",                 SDLK_RETURN,    KMOD_NONE,   Key(13)},
        {"keypad Enter",           SDLK_KP_ENTER,  KMOD_NONE,   Key(13)},
        {"Shift+Return",           SDLK_RETURN,    KMOD_LSHIFT, Key(13)},
        {"Backspace",              SDLK_BACKSPACE, KMOD_NONE,   Key(8)},
        {"Tab",                    SDLK_TAB,       KMOD_NONE,   Key(9)},
        {"Escape",                 SDLK_ESCAPE,    KMOD_NONE,   Key(27)},
        {"F1",                     SDLK_F1,        KMOD_NONE,   Key(0, 59)},
        {"F2",                     SDLK_F2,        KMOD_NONE,   Key(0, 60)},
        {"F5",                     SDLK_F5,        KMOD_NONE,   Key(0, 63)},
        {"Shift+F5",               SDLK_F5,        KMOD_LSHIFT, Key(0, 88)},
        {"F10",                    SDLK_F10,       KMOD_NONE,   Key(0, 68)},
        {"Home",                   SDLK_HOME,      KMOD_NONE,   Key(0, 71)},
        {"cursor up",              SDLK_UP,        KMOD_NONE,   Key(0, 72)},
        {"Page Up",                SDLK_PAGEUP,    KMOD_NONE,   Key(0, 73)},
        {"cursor left",            SDLK_LEFT,      KMOD_NONE,   Key(0, 75)},
        {"cursor right",           SDLK_RIGHT,     KMOD_NONE,   Key(0, 77)},
        {"End",                    SDLK_END,       KMOD_NONE,   Key(0, 79)},
        {"cursor down",            SDLK_DOWN,      KMOD_NONE,   Key(0, 80)},
        {"Page Down",              SDLK_PAGEDOWN,  KMOD_NONE,   Key(0, 81)},
        {"Insert",                 SDLK_INSERT,    KMOD_NONE,   Key(0, 82)},
        {"Delete",                 SDLK_DELETE,    KMOD_NONE,   Key(0, 83)},
        {"keypad 2, Num Lock off", SDLK_KP_2,      KMOD_NONE,   Key(0, 80)},
        {"keypad 7, Num Lock off", SDLK_KP_7,      KMOD_NONE,   Key(0, 71)},
        {"keypad ., Num Lock off", SDLK_KP_PERIOD, KMOD_NONE,   Key(0, 83)},
        {"keypad 2, Num Lock on",  SDLK_KP_2,      KMOD_NUM,    kIgnore},  // its "2" comes as text
        {"Ctrl+C",                 SDLK_c,         KMOD_LCTRL,  Key(3)},
        {"Ctrl+Z",                 SDLK_z,         KMOD_RCTRL,  Key(26)},
        {"AltGr+Q as Ctrl+Alt",    SDLK_q,         KMOD_LCTRL | KMOD_RALT, kIgnore},  // "@" comes as text
        {"plain letter",           SDLK_a,         KMOD_NONE,   kIgnore},  // comes as text
        {"Shift alone",            SDLK_LSHIFT,    KMOD_LSHIFT, kIgnore},
        {"F12",                    SDLK_F12,       KMOD_NONE,   kSave},
        {"Shift+F12",              SDLK_F12,       KMOD_RSHIFT, kRecord},
        {"Pause",                  SDLK_PAUSE,     KMOD_NONE,   kPause},
        {"Ctrl+P",                 SDLK_p,         KMOD_LCTRL,  kPause},
        {"Ctrl+Shift+P",           SDLK_p,         KMOD_LCTRL | KMOD_LSHIFT, kPause},
        {"AltGr+P as Ctrl+Alt",    SDLK_p,         KMOD_LCTRL | KMOD_RALT, kIgnore},  // a character comes as text
        {"Ctrl+O",                 SDLK_o,         KMOD_LCTRL,  Key(15)},
        {"Ctrl+M",                 SDLK_m,         KMOD_RCTRL,  kMute},
        {"the keyboard's mute key", SDLK_AUDIOMUTE, KMOD_NONE,  kMute},
        {"AltGr+M as Ctrl+Alt",    SDLK_m,         KMOD_LCTRL | KMOD_RALT, kIgnore},
        {"Ctrl+cursor right",      SDLK_RIGHT,     KMOD_RCTRL,  kNextPicture},
        {"Shift+Ctrl+cursor right", SDLK_RIGHT,    KMOD_RCTRL | KMOD_LSHIFT, kStep},
        {"Ctrl+cursor left",       SDLK_LEFT,      KMOD_LCTRL,  Key(0, 75)},
        {"Alt+Return",             SDLK_RETURN,    KMOD_LALT,   kToggle},
        {"AltGr+Return",           SDLK_RETURN,    KMOD_RALT,   kToggle},
        {"Alt+keypad Enter",       SDLK_KP_ENTER,  KMOD_LALT,   kToggle},
        {"F11",                    SDLK_F11,       KMOD_NONE,   kToggle},
        {"Shift+F11",              SDLK_F11,       KMOD_LSHIFT, kScaleMode},
        {"Alt+Shift+F11",          SDLK_F11,       KMOD_LSHIFT | KMOD_LALT, kScaleMode},
    };
    // clang-format on
    for (const auto& c : cases) {
        const KeyDownAction got = mapKeyDown(c.sym, c.mod);
        // The casts make the values print as numbers; a stream would print a byte as a character.
        EXPECT_EQ(got, c.expected) << c.name << ": kind " << static_cast<int>(got.kind) << " code " << int(got.key.code)
                                   << " scan " << int(got.key.scan);
    }
}

// Two steps are tested as one: mapKeyDown turns the SDL key into a scan code, and trapNumberOf
// turns that into the trap. F1 goes by 59 to 1 and F10 by 68 to 10, but the cursor keys have gaps
// between their scan codes, 72, 75, 77 and 80 for traps 11 to 14, so one fixed offset can't serve
// them.
TEST(KeyMap, EveryKeyWithATrapReachesItsTrapNumber) {
    // The traps of the program are found by scan code: F1..F10 are 1..10,
    // the cursor keys 11..14.
    const std::pair<SDL_Keycode, int> cases[] = {
        {SDLK_F1, 1}, {SDLK_F2, 2}, {SDLK_F10, 10}, {SDLK_UP, 11}, {SDLK_LEFT, 12}, {SDLK_RIGHT, 13}, {SDLK_DOWN, 14},
    };
    for (auto [sym, trap] : cases) EXPECT_EQ(trapNumberOf(mapKeyDown(sym, KMOD_NONE).key.scan), trap) << sym;
}

// An empty list of codes means that the text gives no key at all.
struct TextCase {
    const char* text;
    std::vector<DisplayCode> codes;
};

// Characters that the display lacks and broken UTF-8 are passed over without ending the text:
// "x€y" still gives x and y. After a lead byte without its continuation, reading resumes at the
// very next byte, so "\xC3(" keeps its bracket.
TEST(KeyMap, TextInputBecomesDisplayCodes) {
    const TextCase cases[] = {
        {"a", {97}},
        {"Z", {90}},
        {" ", {32}},
        {"ä", {0x84}},
        {"Ä", {0x8E}},
        {"ö", {0x94}},
        {"Ö", {0x99}},
        {"ü", {0x81}},
        {"Ü", {0x9A}},
        {"ß", {0xE1}},
        {"µ", {0xE6}},
        {"°", {0xF8}},
        {"é", {0x82}},
        {"ő", {static_cast<DisplayCode>(displayCodeOf(U'ő'))}},  // past code page 437
        {"Łœ", {static_cast<DisplayCode>(displayCodeOf(U'Ł')), static_cast<DisplayCode>(displayCodeOf(U'œ'))}},
        {"1,5e3", {'1', ',', '5', 'e', '3'}},  // a composed text gives one key per character
        {"€", {}},                             // not on the display
        {"x€y", {'x', 'y'}},
        {"\x01", {}},                          // control characters never come as text
        {"\x7F", {}},
        {"\xC3", {}},                          // a sequence cut short
        {"\xC3(", {'('}},
        {"\xC0\xAF", {}},                      // an overlong "/"
        {"\xED\xA0\x80", {}},                  // a surrogate
    };
    for (const auto& c : cases) {
        std::vector<DisplayCode> got;
        // The loop has no step of its own: nextTextKey moves pos past what it has read, skipped
        // characters included, and an empty result ends the loop.
        for (std::size_t pos = 0; const auto k = nextTextKey(c.text, pos);) {
            // Scan 0 marks a character, as opposed to the special keys of mapKeyDown, which have
            // code 0 and a scan code.
            EXPECT_EQ(k->scan, 0) << c.text;
            got.push_back(k->code);
        }
        EXPECT_EQ(got, c.codes) << c.text;
    }
}

}  // namespace
}  // namespace lumiroka::desktop
