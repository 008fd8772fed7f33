#include "script/key_script_backend.h"

#include <algorithm>

namespace lumiroka {

namespace {

// An empty poll this close before a scripted key waits for it instead of
// taking the inner backend's idle sleep, which could make it late.
constexpr double kCatchKeyTicks = 1;

}  // namespace

KeyScriptBackend::KeyScriptBackend(Backend& inner, const Script& script) : inner_(inner) {
    for (const ScriptEvent& e : script.events)
        if (e.kind == ScriptEvent::Kind::Key) script_.push_back(e);
}

void KeyScriptBackend::waitUntil(double untilTick) {
    if (keyDue()) return;
    inner_.waitUntil(script_.empty() ? untilTick : std::min(untilTick, script_.front().tick));
}

void KeyScriptBackend::idlePoll() {
    if (!script_.empty() && script_.front().tick - inner_.nowTicks() <= kCatchKeyTicks) {
        inner_.waitUntil(script_.front().tick);
        return;
    }
    inner_.idlePoll();
}

std::optional<KeyEvent> KeyScriptBackend::nextKey() {
    if (keyDue()) {
        const KeyEvent key = script_.front().key;
        script_.pop_front();
        return key;
    }
    return inner_.nextKey();
}

}  // namespace lumiroka
