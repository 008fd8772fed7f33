/*
 * Parses a link's key script with shot tokens refused; on failure the reason becomes a sentence in
 * the page's language, otherwise `message` stays untouched.
 */
#include "web/link_script.h"

#include "script/script_messages.h"

namespace lumiroka::web {

std::optional<Script> parseLinkScript(std::string_view text, const Catalogue& texts, std::string& message) {
    std::string error;
    ScriptError why;
    auto script = parseScript(text, error, ShotTokens::Refused, &why);
    if (!script) message = FillText(texts.text(TextId::PageLinkBroken), {{"problem", scriptProblem(texts, why)}});
    return script;
}

}  // namespace lumiroka::web
