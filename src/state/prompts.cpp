/*
 * Prompts for a key with a blinking mark and closes a scene, all through the app's Platform. The
 * colours and the note table in App must be filled first, as both start at zero.
 */
#include "state/prompts.h"

#include <cmath>

#include "state/text_items.h"

namespace lumiroka {

int NoteHz(const App& app, int entry) {
    return static_cast<int>(std::nearbyint(app.noteTable[static_cast<std::size_t>(entry)]));
}

std::string ReadKeyWithBlinkingMark(App& app, int y, int x, int ColourRoles::*markRole,
                                    int ColourRoles::*altRole) {
    Platform& p = app.platform;
    const ColourRoles& c = app.colours;
    for (;;) {
        std::string key = p.pollKey();
        p.drawText(y, x, c.*markRole, FontId::F31, 0, "?");
        p.delay(0.2);
        // Drawing the same glyph in the background colour erases it before the other one appears.
        p.drawText(y, x, c.cBg, FontId::F31, 0, "?");
        p.drawText(y, x, c.*altRole, FontId::F31, 0, "¿");
        p.delay(0.2);
        p.drawText(y, x, c.cBg, FontId::F31, 0, "¿");
        // A key pressed after this cycle's poll is picked up by the next one, so it returns only
        // when that cycle ends.
        if (!key.empty()) return key;
    }
}

void DrawMakerLine(App& app) { DrawTextItems(app, std::span(&kMakerLine, 1)); }

void PlayEndJingle(App& app) {
    for (const int entry : {2, 6, 2, 4}) app.platform.playTone(NoteHz(app, entry), 5);
}

void EndOfSceneSequence(App& app) {
    Platform& p = app.platform;
    DrawMakerLine(app);
    PlayEndJingle(app);
    {
        const PlaceScope place(p, SceneWaitPlace(app, WaitKind::Closing));
        while (!p.keyWaiting()) {
        }
    }
    // The key that ended the wait and any typed after it must not reach the
    // menu.
    while (!p.pollKey().empty()) {
    }
    p.trapOff(kTrapCursorDown);
}

}  // namespace lumiroka
