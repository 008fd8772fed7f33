// The key-script parser: any text either gives events in time order within
// the script limit or one message line that quotes the bad token safely; the
// streaming reader and the whole-script check agree with it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "script/script.h"

namespace {

using namespace lumiroka;

// Nothing in a message may steer a terminal: no C0 or C1 control, no DEL.
void CheckQuotable(std::string_view message) {
    for (std::size_t i = 0; i < message.size(); ++i) {
        const auto c = static_cast<unsigned char>(message[i]);
        FUZZ_CHECK(c >= 0x20 && c != 0x7F);
        FUZZ_CHECK(!(c == 0xC2 && i + 1 < message.size() && static_cast<unsigned char>(message[i + 1]) < 0xA0));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = parseScript(text, error);
    std::string checkError;
    const auto endTick = checkScript(text, checkError);
    FUZZ_CHECK(script.has_value() == endTick.has_value());
    if (!script) {
        FUZZ_CHECK(!error.empty() && error == checkError);
        CheckQuotable(error);
        // The token is cut to 40 characters, each at most four escapes long.
        FUZZ_CHECK(error.size() < 400);
        return 0;
    }
    FUZZ_CHECK(*endTick == script->endTick);
    FUZZ_CHECK(script->endTick >= 0 && script->endTick <= kMaxScriptTicks);
    double last = 0;
    ScriptReader reader(text);
    for (const ScriptEvent& e : script->events) {
        FUZZ_CHECK(e.tick >= last && e.tick <= script->endTick);
        last = e.tick;
        // A key has a character code or a scan code, never both.
        if (e.kind == ScriptEvent::Kind::Key) FUZZ_CHECK((e.key.code != 0) != (e.key.scan != 0));
        const auto streamed = reader.next();
        FUZZ_CHECK(streamed && streamed->tick == e.tick && streamed->kind == e.kind && streamed->key == e.key &&
                   streamed->path == e.path);
    }
    FUZZ_CHECK(!reader.next() && reader.error().empty());
    CheckQuotable(quoteInput(text));
    return 0;
}
