/*
 * Runs start-up and the endless menu loop on one App until ProgramEnd arrives.
 */
#include "app/program.h"

#include "app/menu.h"
#include "scenes/scenes.h"

namespace lumiroka {

void runProgram(Platform& platform) {
    App app(platform);
    try {
        StartUp(app);
        MainMenu(app, EnterScene);
    } catch (const ProgramEnd&) {
    }
}

}  // namespace lumiroka
