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
        if (e.kind == ScriptEvent::Kind::Key) keys_.add(e.tick, e.key);
}

void KeyScriptBackend::waitUntil(double untilTick) {
    if (keyDue()) return;
    inner_.waitUntil(std::min(untilTick, keys_.nextTick()));
}

void KeyScriptBackend::idlePoll() {
    if (keyDue()) return;
    if (keys_.nextTick() - inner_.nowTicks() <= kCatchKeyTicks) {
        inner_.waitUntil(keys_.nextTick());
        return;
    }
    inner_.idlePoll();
}

std::optional<KeyEvent> KeyScriptBackend::nextKey() {
    if (keyDue()) return keys_.take();
    return inner_.nextKey();
}

}  // namespace lumiroka
