/*
 * Gathers SDL's preferred locales as names like "de_AT" or "de", the fallback beside the
 * environment's variables when a catalogue is chosen.
 */
#include "desktop/language.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace lumiroka::desktop {

const Catalogue& preferredCatalogue() {
    std::vector<std::string> preferred;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the array with an entry whose language is null.
        for (const SDL_Locale* l = locales; l->language; ++l)
            preferred.push_back(std::string(l->language) + (l->country ? "_" + std::string(l->country) : ""));
        SDL_free(locales);
    }
    // These views point into `preferred`, which must stay unchanged while they are used.
    const std::vector<std::string_view> fallback(preferred.begin(), preferred.end());
    return PreferredCatalogue([](const char* name) -> const char* { return std::getenv(name); }, fallback);
}

}  // namespace lumiroka::desktop
