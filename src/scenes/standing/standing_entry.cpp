#include "scenes/scenes.h"

namespace lumiroka {

// Not built yet: the menu stays on its page.
void EnterStandingScene(App&) {}

}  // namespace lumiroka
