#include "app/program.h"

namespace lumiroka {

void runProgram(Platform& p) {
    try {
        p.initGraphics();
        p.setColours(8, 63);
        p.fillBox(0, 0, 639, 16, 15);
        p.drawBox(0, 0, 639, 479, 8);
        p.drawText(2, 70, 8, FontId::F31, 1, " >>>>>        Darstellung von fortlaufenden und stehenden Wellen          <<<<< ");
        for (;;) {
            p.locateCursor(10, 76);
            p.printText("?", true);
            p.delay(0.2);
            p.locateCursor(10, 76);
            p.printText("¿", true);
            p.delay(0.2);
            if (p.pollKey() == "\r") p.endProgram();
        }
    } catch (const ProgramEnd&) {
    }
}

}  // namespace lumiroka
