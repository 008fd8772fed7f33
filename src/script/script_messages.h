// What is wrong with a key script, in the words of a catalogue: the same
// sentence wherever a script comes from (lumiroka-render's --keys and
// --script, lumiroka's --keys, the page's #keys= links).
#pragma once

#include <cstddef>
#include <string>

#include "script/script.h"
#include "texts/catalogue.h"

namespace lumiroka {

// "Stelle 3" or, past the first line, "Zeile 2, Stelle 3".
std::string scriptPlace(const Catalogue& texts, int line, std::size_t column);

// The problem of a bad script: the token at fault (quoted as every message
// quotes input) and its place.
std::string scriptProblem(const Catalogue& texts, const ScriptError& error);

}  // namespace lumiroka
