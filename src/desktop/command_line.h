// The command line of `lumiroka`. It is read before any window opens, so
// --help, --version and every mistake are answered without a display.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "desktop/window_options.h"
#include "lecture/lecture.h"
#include "script/script.h"
#include "texts/catalogue.h"

namespace lumiroka::desktop {

struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion };
    Action action = Action::Run;
    WindowOptions window;
    // Keys typed into the program at their ticks (a scene's menu keys
    // first); empty when none were given.
    Script keys;
    // The language --lang named; nothing: the user's preference.
    const Catalogue* catalogue = nullptr;
    // The scene to start in (1o, 1m, 2 ... 8), or empty.
    std::string scene;
    // The lecture F5 gives (--lecture's list, else the default one), and
    // whether it runs from the start.
    std::vector<LectureEntry> lecture;
    bool lectureAtStart = false;
};

// Reads the arguments after the program name, every one of them: a mistake
// after --help or --version is a mistake too, and the first of those two
// given is the action. An option given twice, or with an empty value, is a
// mistake. On a mistake returns nothing and sets `error` to one line
// without the program's name, in the language of a well-formed --lang among
// the arguments, else of `messages`.
std::optional<CommandLine> parseCommandLine(std::span<const char* const> args, std::string& error,
                                            const Catalogue& messages = GermanCatalogue());

// What --help (in the language of `texts`) and --version print, ending in a
// newline.
std::string helpText(const Catalogue& texts);
std::string versionText();

}  // namespace lumiroka::desktop
