// The desktop program's language when --lang does not name one.
#pragma once

#include "texts/catalogue.h"

namespace lumiroka::desktop {

// The catalogue of the user's language preference: the locale variables,
// then SDL's preferred locales (PreferredCatalogue in texts/catalogue.h).
const Catalogue& preferredCatalogue();

}  // namespace lumiroka::desktop
