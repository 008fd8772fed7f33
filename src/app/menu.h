// The main menu: its page, its blinking prompt, the second key after "1" and
// the dispatch to the scenes, the colour page, the help pages and the quit
// question.
#pragma once

#include <string_view>

#include "state/app_state.h"
#include "state/text_items.h"

namespace lumiroka {

// A routine that runs the scene `app.scene` from its entry step through the
// end-of-scene sequence and returns when the menu is to be drawn again.
using SceneEntry = void (*)(App& app);

// The main menu: never returns (the quit question ends the program by
// throwing ProgramEnd). Each pass of its loop is one visit from the menu
// entry point; BackToMenu thrown anywhere below starts the next pass. A scene
// chosen is entered through `enterScene`.
[[noreturn]] void MainMenu(App& app, SceneEntry enterScene);

// Takes secondKey after "1" with its own prompt in row 4.
void ReadSecondKey(App& app);

// Every text of the menu page and of the colour page in its lower panel is
// ordinary text in font 31, spacing 1: a catalogue entry, or a key, which is
// the same in every language.
constexpr TextItem MenuText(int y, int x, TextId id) {
    return {.y = y, .x = x, .role = &ColourRoles::cText, .font = FontId::F31, .spacing = 1, .id = id};
}
constexpr TextItem MenuKey(int y, int x, std::string_view key) {
    return {.y = y, .x = x, .role = &ColourRoles::cText, .font = FontId::F31, .spacing = 1, .glyph = key};
}

}  // namespace lumiroka
