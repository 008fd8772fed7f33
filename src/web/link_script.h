// Deep links: the page's URL fragment "#keys=SCRIPT" holds a key script in
// the token syntax of lumiroka-render, typed into the program from its start.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "script/script.h"
#include "texts/catalogue.h"

namespace lumiroka::web {

// The keys of a link's script (already URL-decoded). A bad script gives
// nothing and `message`, sentences in the language of `texts` for the page
// that name the token at fault and its place. A page takes no pictures:
// "shot" is refused as it is by the desktop program's --keys.
std::optional<Script> parseLinkScript(std::string_view text, const Catalogue& texts, std::string& message);

}  // namespace lumiroka::web
