#include "app/program.h"

#include "app/menu.h"
#include "scenes/scenes.h"

namespace lumiroka {

void runProgram(Platform& platform, const Catalogue& catalogue) {
    App app(platform, catalogue);
    try {
        StartUp(app);
        MainMenu(app, EnterScene);
    } catch (const ProgramEnd&) {
    }
}

}  // namespace lumiroka
