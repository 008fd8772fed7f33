// lumiroka: the program in a desktop window.
#define SDL_MAIN_HANDLED

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/program.h"
#include "desktop/command_line.h"
#include "desktop/key_script_backend.h"
#include "desktop/sdl_backend.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    using namespace lumiroka;
    std::string error, warning;
    const auto line = desktop::parseCommandLine({argv + std::min(argc, 1), argv + argc}, error);
    if (!line) {
        std::fprintf(stderr, "lumiroka: %s\n", error.c_str());
        return 2;
    }
    if (line->action == desktop::CommandLine::Action::ShowHelp) {
        std::fputs(desktop::helpText().c_str(), stdout);
        return 0;
    }
    if (line->action == desktop::CommandLine::Action::ShowVersion) {
        std::fputs(desktop::versionText().c_str(), stdout);
        return 0;
    }
    // SDL hands the window title (UTF-8, with its dash) to the window system
    // through the character set of the locale: only a UTF-8 one keeps it.
    // Only the character type is set: numbers are read and written the
    // program's own way.
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    auto backend = desktop::SdlBackend::open("Lumiroka – Darstellung von fortlaufenden und stehenden Wellen", error,
                                             warning, line->window);
    if (!backend) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
    // With the title set, the character type goes back to plain C. SDL 2.26
    // takes the text of a key from X11 in the locale's character set and
    // then converts it from Latin-1 to UTF-8: in a UTF-8 locale it converts
    // text that is UTF-8 already, garbles every umlaut and reads past the end
    // of its buffer. In the C locale X11 hands it Latin-1, which is all a
    // German keyboard types that the code page has (ä ö ü ß ° µ ...).
    std::setlocale(LC_CTYPE, "C");
    desktop::KeyScriptBackend typed(*backend, line->keys);
    try {
        Platform platform(typed);
        runProgram(platform);
    } catch (const ProgramEnd&) {
        // A window closed before the program's own end handling was reached.
    }
    backend->finish();
    return 0;
}
