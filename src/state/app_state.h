// The program-wide state of one program run. Scene routines read and write it
// as screen scripts do; nothing of it is global, so a process can run the
// program many times (the tests and the render tool do).
#pragma once

#include <array>
#include <string>

#include "platform/platform.h"
#include "texts/catalogue.h"

namespace lumiroka {

// The colour roles: every drawing call names one of these, never a colour.
struct ColourRoles {
    int cText = 0;
    int cBg = 0;
    int cBar = 0;
    int cHigh = 0;
    int cAxis = 0;
    int cUfwd = 0;
    int cUref = 0;
    int cUsum = 0;
    int cIfwd = 0;
    int cIref = 0;
    int cIsum = 0;
    int cPrompt = 0;
    int cBlinkAlt = 0;
};

enum class SceneId { S1o, S1m, S2, S3, S4, S5, S6, S7, S8 };

// The animation state all scenes share. Single precision, as every wave
// formula of the program is.
struct AnimationState {
    float phaseDeg = 0;
    float phaseStep = 0;
    float fwdEndAngle = 0;
    float reflEndAngle = 0;
    float fwdMarkX = 0;
    float fwdMarkPrevX = 0;
    float reflMarkX = 0;
    float reflMarkPrevX = 0;
    float refl2MarkX = 0;
    float refl2MarkPrevX = 0;
    float reflMarkMin = 0;
    float reflMarkReset = 0;
    float refl2MarkMin = 0;
    float refl2MarkReset = 0;
    int frameCounter = 0;
    std::string controlKey;
};

// The values of the mismatch scene; they live for the whole run and each
// entry into the scene overwrites them.
struct MismatchValues {
    float lineZ = 0;
    float loadRa = 0;
    float reflR = 0;
    float reflAbs = 0;
    float swr = 0;
    float uHin = 10;
    float uRueck = 0;
    float uMax = 0;
    float uMin = 0;
    std::string lineZText, loadRaText, reflRText, reflAbsText, swrText, uHinText, uRueckText, uMaxText, uMinText;
};

// What a scene supplies to the shared scene loop.
struct App;
struct SceneHooks {
    void (*frame)(App&) = nullptr;       // draws one frame from the current state
    void (*loopExtras)(App&) = nullptr;  // after a prompt key other than RETURN
    void (*finish)(App&) = nullptr;      // the closing drawing, before the common close
    // What the loop draws before each prompt; the frame routine when unset.
    // Scenes 6 to 8 draw their picture there without the readout, which
    // their loop extras keep current.
    void (*picture)(App&) = nullptr;
};

struct App {
    explicit App(Platform& platform, const Catalogue& catalogue = GermanCatalogue())
        : platform(platform), texts(&catalogue) {}

    Platform& platform;
    // The language of every text the program shows.
    const Catalogue* texts;
    ColourRoles colours;
    std::array<float, 14> noteTable{};
    float pi = 0;
    std::string menuKey;
    std::string secondKey;
    SceneId scene = SceneId::S1o;
    AnimationState anim;
    MismatchValues mismatch;
    // The routines of the scene that runs.
    SceneHooks sceneHooks;
    // The speed key of the shown scene's last run ('s' or 'l'), 0 before it.
    char lastRunSpeed = 0;
};

// The place of a wait in the scene shown, for publishing it.
inline WaitPlace SceneWaitPlace(const App& app, WaitKind kind) {
    return {.kind = kind, .scene = static_cast<int>(app.scene), .lastSpeed = app.lastRunSpeed};
}

// "Go to the menu entry point" from deep inside a screen: caught by the main
// menu loop, so a visit to the menu never grows the stack.
struct BackToMenu {};

// The stop key (cursor down) pressed while a scene runs or waits at its
// prompt: caught by the scene loop, which goes to the finish step.
struct StopRequested {};

}  // namespace lumiroka
