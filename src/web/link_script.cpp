/*
 * Parses a key script from a page link and turns a parse failure into a message in the page's
 * language. parseLinkScript hands the parser's error record to Problem, which picks a sentence by
 * its kind and fills in the position that Place words; the result goes into one outer sentence.
 */
#include "web/link_script.h"

namespace lumiroka::web {

namespace {

std::string Place(const Catalogue& texts, const ScriptError& e) {
    const std::string column = std::to_string(e.column);
    // An error on the first line is placed by its column alone.
    if (e.line > 1)
        return FillText(texts.text(TextId::PageLinkLine), {{"line", std::to_string(e.line)}, {"column", column}});
    return FillText(texts.text(TextId::PageLinkColumn), {{"column", column}});
}

std::string Problem(const Catalogue& texts, const ScriptError& e) {
    // As the render tool quotes input: control characters escaped, long tokens cut.
    const std::string token = quoteInput(e.token);
    const std::string place = Place(texts, e);
    auto fill = [&](TextId id) { return FillText(texts.text(id), {{"token", token}, {"place", place}}); };
    switch (e.kind) {
    case ScriptError::Kind::UnknownToken:
        return fill(TextId::PageLinkUnknownKey);
    case ScriptError::Kind::MissingArgument:
        // One error kind covers two cases: wait lacks its ticks, and any other token is reported
        // as lacking a file.
        return fill(e.token == "wait" ? TextId::PageLinkNoTicks : TextId::PageLinkNoFile);
    case ScriptError::Kind::BadTickCount:
        return fill(TextId::PageLinkBadTicks);
    case ScriptError::Kind::PastLimit:
        // The token is joined to its wait before quoting, so that escaping and cutting apply to
        // the whole.
        return FillText(texts.text(TextId::PageLinkPastLimit),
                        {{"token", quoteInput("wait " + e.token)},
                         {"place", place},
                         {"limit", std::to_string(static_cast<long>(kMaxScriptTicks))}});
    case ScriptError::Kind::ShotRefused:
        return fill(TextId::PageLinkShot);
    }
    return {};
}

}  // namespace

std::optional<Script> parseLinkScript(std::string_view text, const Catalogue& texts, std::string& message) {
    std::string error;
    ScriptError why;
    auto script = parseScript(text, error, ShotTokens::Refused, &why);
    // On success message keeps whatever the caller had in it.
    if (!script) message = FillText(texts.text(TextId::PageLinkBroken), {{"problem", Problem(texts, why)}});
    return script;
}

}  // namespace lumiroka::web
