/*
 * Picks the text catalogue from environment variables, handing over SDL's first preferred locale
 * as fallback.
 */
#include "desktop/language.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace lumiroka::desktop {

const Catalogue& preferredCatalogue() {
    std::string fallback;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // Copied because SDL_free releases the strings with the list.
        if (locales[0].language) fallback = locales[0].language;
        SDL_free(locales);
    }
    const Language language = PreferredLanguage([](const char* name) -> const char* { return std::getenv(name); }, fallback);
    // Any result but English gives German.
    return language == Language::English ? EnglishCatalogue() : GermanCatalogue();
}

}  // namespace lumiroka::desktop
