/*
 * Words a ScriptError in the language of a catalogue. The error's kind picks the entry, and
 * FillText puts the quoted token and the place, itself a filled entry, into the entry's named
 * gaps.
 */
#include "script/script_messages.h"

namespace lumiroka {

std::string scriptPlace(const Catalogue& texts, int line, std::size_t column) {
    const std::string at = std::to_string(column);
    if (line > 1) return FillText(texts.text(TextId::PageLinkLine), {{"line", std::to_string(line)}, {"column", at}});
    return FillText(texts.text(TextId::PageLinkColumn), {{"column", at}});
}

std::string scriptProblem(const Catalogue& texts, const ScriptError& e) {
    const std::string token = quoteInput(e.token);
    const std::string place = scriptPlace(texts, e.line, e.column);
    auto fill = [&](TextId id) { return FillText(texts.text(id), {{"token", token}, {"place", place}}); };
    switch (e.kind) {
    case ScriptError::Kind::UnknownToken:
        return fill(TextId::PageLinkUnknownKey);
    case ScriptError::Kind::MissingArgument:
        // One kind covers both commands, so the raw token tells whether ticks or a file name is
        // missing.
        return fill(e.token == "wait" ? TextId::PageLinkNoTicks : TextId::PageLinkNoFile);
    case ScriptError::Kind::BadTickCount:
        return fill(TextId::PageLinkBadTicks);
    case ScriptError::Kind::PastLimit:
        // The error's token is only the number, so the command goes back in front: 5 is shown as
        // "wait 5".
        return FillText(texts.text(TextId::PageLinkPastLimit),
                        {{"token", quoteInput("wait " + e.token)},
                         {"place", place},
                         {"limit", std::to_string(static_cast<long>(kMaxScriptTicks))}});
    case ScriptError::Kind::ShotRefused:
        return fill(TextId::PageLinkShot);
    }
    return {};
}

}  // namespace lumiroka
