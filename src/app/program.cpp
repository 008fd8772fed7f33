#include "app/program.h"

#include "app/menu.h"

namespace lumiroka {

void runProgram(Platform& platform, const Catalogue& catalogue) {
    App app(platform, catalogue);
    try {
        StartUp(app);
        MainMenu(app);
    } catch (const ProgramEnd&) {
    }
}

}  // namespace lumiroka
