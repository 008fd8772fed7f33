#include "app/program.h"

#include "app/menu.h"
#include "app/start_up.h"
#include "scenes/scenes.h"

namespace lumiroka {

void runProgram(Platform& platform, const Catalogue& catalogue) {
    App app(platform, catalogue);
    // The text log names each text by its entry, in the run's language.
    platform.setTextNamer([&catalogue](std::string_view text) {
        const auto id = EntryOfText(catalogue, text);
        return id ? EntryName(*id) : std::string();
    });
    try {
        StartUp(app);
        MainMenu(app, EnterScene);
    } catch (const ProgramEnd&) {
    }
}

}  // namespace lumiroka
