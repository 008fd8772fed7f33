// The command line of `lumiroka`. It is read before any window opens, so
// --help, --version and every mistake are answered without a display.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "desktop/window_options.h"
#include "script/script.h"

namespace lumiroka::desktop {

struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion };
    Action action = Action::Run;
    WindowOptions window;
    // Keys typed into the program at their ticks; empty when none were given.
    Script keys;
};

// Reads the arguments after the program name, in order: --help and --version
// end the reading where they stand, the last of a repeated option wins. On a
// mistake returns nothing and sets `error` to one line without the program's
// name.
std::optional<CommandLine> parseCommandLine(std::span<const char* const> args, std::string& error);

// What --help and --version print (ending in a newline).
std::string helpText();
std::string versionText();

}  // namespace lumiroka::desktop
