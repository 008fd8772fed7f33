// Keys of a script typed into the program as it runs on another backend: each
// key arrives when that backend's clock reaches the key's tick, as if it had
// been typed then. Everything else is the other backend's.
#pragma once

#include <algorithm>
#include <deque>

#include "platform/backend.h"
#include "script/script.h"

namespace lumiroka {

class KeyScriptBackend : public Backend {
public:
    // Takes the key events of `script` (it holds no others on the desktop).
    KeyScriptBackend(Backend& inner, const Script& script);

    double nowTicks() override { return inner_.nowTicks(); }
    void waitUntil(double untilTick) override;
    void idlePoll() override;
    // The script's keys fall due on the other backend's clock, at any moment.
    int pumpEvents() override {
        const int interval = inner_.pumpEvents();
        return script_.empty() ? interval : std::min(interval, kPumpInterval);
    }
    std::optional<KeyEvent> nextKey() override;
    void present(const FrameView& frame) override { inner_.present(frame); }
    void queueTone(int hz, double startTick, double ticks) override { inner_.queueTone(hz, startTick, ticks); }

private:
    bool keyDue() { return !script_.empty() && script_.front().tick <= inner_.nowTicks(); }

    Backend& inner_;
    std::deque<ScriptEvent> script_;  // keys not yet arrived, by tick
};

}  // namespace lumiroka
