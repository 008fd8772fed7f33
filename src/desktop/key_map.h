// How the keys of a desktop keyboard become the program's keys: characters
// from text input (any layout, mapped to the display's codes), the control keys and
// the keys without a character from key-down events.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/backend.h"

namespace lumiroka::desktop {

// What one key-down event means.
struct KeyDownAction {
    enum class Kind {
        Ignore,            // no key for the program (its character comes as text input, or it has no meaning)
        Key,               // `key` goes into the key buffer
        ToggleFullScreen,  // Alt+Enter or F11: handled by the window, never seen by the program
        ToggleScaleMode,   // Shift+F11: fit the window or whole pixels only
        SavePicture,       // F12: the picture as a PNG in the pictures folder
        ToggleRecording,   // Shift+F12: start or stop an animated GIF of the window's pictures
        TogglePause,       // Pause or Ctrl+P: stop or restart the program's clock
        StepToNextPicture, // Ctrl+Right: on until the picture changes (a running program pauses there)
        Step,              // Shift+Ctrl+Right: while paused, one tick on
        ToggleMute,        // Ctrl+M or the keyboard's mute key: the tunes silent or heard
    };
    Kind kind = Kind::Ignore;
    KeyEvent key{};
    friend bool operator==(const KeyDownAction&, const KeyDownAction&) = default;
};

// The meaning of a key-down of `sym` with the modifier state `mod`.
KeyDownAction mapKeyDown(SDL_Keycode sym, std::uint16_t mod);

// The next key of a text-input event (UTF-8) from `pos` on, advancing `pos`
// past it: one key per character, its display code. Characters the
// display lacks, control characters and malformed bytes give no key, so
// the event's keys go straight into the backend's queue as they are read;
// nothing when no key is left.
std::optional<KeyEvent> nextTextKey(std::string_view utf8, std::size_t& pos);

}  // namespace lumiroka::desktop
