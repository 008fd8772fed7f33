// Scene 8's entry step: the scene background, the page, the dialogue and,
// once Z and Ra are known, the waves.
#include "scenes/framework/line_diagram.h"
#include "scenes/framework/scene_loop.h"
#include "scenes/mismatch/mismatch.h"
#include "scenes/scenes.h"

namespace lumiroka {

void EnterMismatchScene(App& app) {
    // An empty Ra starts the scene over from a cleared screen; a loop keeps
    // the stack flat however often that happens.
    for (;;) {
        MismatchOutcome outcome;
        // The stop key stays armed while a refused Ra starts the scene over,
        // so the redrawn page is inside the same catch as the dialogue.
        try {
            DrawLineDiagram(app, '8');
            DrawControlPrompt(app);
            MismatchText(app);
            outcome = MismatchInput(app);
        } catch (const StopRequested&) {
            // The stop key typed during a value: the overlay shows the values
            // the dialogue had reset.
            FinishScene(app, MismatchFinish);
            return;
        }
        switch (outcome) {
        case MismatchOutcome::Computed: MismatchLoop(app); return;
        case MismatchOutcome::Leave:
            DisarmStopKey(app);
            throw BackToMenu{};
        case MismatchOutcome::Restart: break;
        }
    }
}

}  // namespace lumiroka
