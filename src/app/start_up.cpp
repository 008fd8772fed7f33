/*
 * Fills in the tone table, pi and colours before opening the canvas.
 */
#include "app/start_up.h"

#include "app/colour_page.h"

namespace lumiroka {

void StartUp(App& app) {
    app.noteTable = kNoteTable;
    app.pi = 3.1415927f;
    ApplyColourScheme(app, 5);
    app.platform.initGraphics();
}

}  // namespace lumiroka
