// lumiroka: the program in a desktop window.
#define SDL_MAIN_HANDLED

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/program.h"
#include "desktop/sdl_backend.h"
#include "platform/platform.h"

int main() {
    using namespace lumiroka;
    // SDL hands the window title (UTF-8, with its dash) to the window system
    // through the character set of the locale: only a UTF-8 one keeps it.
    // Only the character type is set: numbers are read and written the
    // program's own way.
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    std::string error, warning;
    auto backend = desktop::SdlBackend::open("Lumiroka – Darstellung von fortlaufenden und stehenden Wellen", error,
                                             warning);
    if (!backend) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
    try {
        Platform platform(*backend);
        runProgram(platform);
    } catch (const ProgramEnd&) {
        // A window closed before the program's own end handling was reached.
    }
    backend->finish();
    return 0;
}
