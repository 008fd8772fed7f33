#include "web/link_script.h"

namespace lumiroka::web {

namespace {

std::string Place(const ScriptError& e) {
    const std::string column = "Stelle " + std::to_string(e.column);
    return e.line > 1 ? "Zeile " + std::to_string(e.line) + ", " + column : column;
}

// As the render tool quotes input: control characters escaped, long tokens cut.
std::string Quoted(std::string_view token) { return "»" + quoteInput(token) + "«"; }

std::string Problem(const ScriptError& e) {
    switch (e.kind) {
    case ScriptError::Kind::UnknownToken:
        return "Unbekannte Taste " + Quoted(e.token) + " an " + Place(e) + ".";
    case ScriptError::Kind::MissingArgument:
        return "Nach " + Quoted(e.token) + " an " + Place(e) + " fehlt " +
               (e.token == "wait" ? "die Zahl der Ticks." : "der Dateiname.");
    case ScriptError::Kind::BadTickCount:
        return "Ungültige Tickzahl " + Quoted(e.token) + " nach »wait« an " + Place(e) +
               " (erwartet: eine Zahl wie 4 oder 2.5).";
    case ScriptError::Kind::PastLimit:
        return Quoted("wait " + e.token) + " an " + Place(e) + " führt über " +
               std::to_string(static_cast<long>(kMaxScriptTicks)) + " Ticks hinaus.";
    case ScriptError::Kind::ShotRefused:
        return Quoted(e.token) + " an " + Place(e) + ": Bilder speichert nur lumiroka-render.";
    }
    return {};
}

}  // namespace

std::optional<Script> parseLinkScript(std::string_view text, std::string& message) {
    std::string error;
    ScriptError why;
    auto script = parseScript(text, error, ShotTokens::Refused, &why);
    if (!script) message = "Die Tasten im Link sind fehlerhaft: " + Problem(why) + " Das Programm startet ohne sie.";
    return script;
}

}  // namespace lumiroka::web
