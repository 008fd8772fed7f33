#include "app/program.h"

#include "app/menu.h"

namespace lumiroka {

void runProgram(Platform& platform) {
    App app(platform);
    try {
        StartUp(app);
        MainMenu(app);
    } catch (const ProgramEnd&) {
    }
}

}  // namespace lumiroka
