// lumiroka: the program in a desktop window.
#define SDL_MAIN_HANDLED

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/program.h"
#include "desktop/command_line.h"
#include "desktop/language.h"
#include "desktop/sdl_backend.h"
#include "desktop/text_locale.h"
#include "lecture/lecture_backend.h"
#include "platform/platform.h"
#include "script/key_script_backend.h"

int main(int argc, char** argv) {
    using namespace lumiroka;
    std::string error, warning;
    const auto line =
        desktop::parseCommandLine({argv + std::min(argc, 1), argv + argc}, error, desktop::preferredCatalogue());
    if (!line) {
        std::fprintf(stderr, "lumiroka: %s\n", error.c_str());
        return 2;
    }
    if (line->action == desktop::CommandLine::Action::ShowHelp) {
        const Catalogue& texts = line->catalogue ? *line->catalogue : desktop::preferredCatalogue();
        std::fputs(desktop::helpText(texts).c_str(), stdout);
        return 0;
    }
    if (line->action == desktop::CommandLine::Action::ShowVersion) {
        std::fputs(desktop::versionText().c_str(), stdout);
        return 0;
    }
    const Catalogue& texts = line->catalogue ? *line->catalogue : desktop::preferredCatalogue();
    // The window is made with its title in a UTF-8 character type, the keys
    // are read in plain C (see text_locale.h).
    desktop::useTitleLocale();
    auto backend = desktop::SdlBackend::open(std::string(texts.text(TextId::WindowTitle)), error, warning, line->window, texts);
    if (!backend) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
    desktop::useKeyLocale();
    KeyScriptBackend typed(*backend, line->keys);
    // The lecture's keys are taken after the script's, so a script can give
    // a lecture too.
    Lecture lecture(line->lecture, line->lectureAtStart);
    LectureBackend lectureKeys(typed, lecture, backend.get());
    try {
        Platform platform(lectureKeys);
        lectureKeys.follow(platform.place());
        backend->follow(platform.place());
        backend->lectureChanged(lecture, platform.place());
        runProgram(platform, texts);
    } catch (const ProgramEnd&) {
        // A window closed before the program's own end handling was reached.
    }
    backend->finish();
    return 0;
}
