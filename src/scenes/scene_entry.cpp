/*
 * Picks the entry step by app.scene, which the standing families read again to choose their table
 * row.
 */
#include "scenes/scenes.h"

namespace lumiroka {

void EnterScene(App& app) {
    // Without a default, an unlisted scene returns at once, undrawn.
    switch (app.scene) {
    case SceneId::S1o:
    case SceneId::S1m: EnterTravellingScene(app); break;
    case SceneId::S2:
    case SceneId::S3:
    case SceneId::S4:
    case SceneId::S5: EnterStandingScene(app); break;
    case SceneId::S6:
    case SceneId::S7: EnterStandingPairScene(app); break;
    case SceneId::S8: EnterMismatchScene(app); break;
    }
}

}  // namespace lumiroka
