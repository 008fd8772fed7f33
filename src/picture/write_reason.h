// Why a file could not be written, in the program's language. The writers
// give their reason as the system or the picture library words it (errno's
// text, giflib's and libwebp's messages); a message turns it into the
// catalogue's words here.
#pragma once

#include <string>
#include <string_view>

#include "texts/catalogue.h"

namespace lumiroka {

// `reason` (as a writer returned it) in the words of `texts`: the common
// system errors and the GIF, WebP and PNG libraries' failures by their own
// entries, any other system error by its short name (EXDEV); a text that is
// none of these is kept as it is.
std::string reasonIn(const Catalogue& texts, std::string_view reason);

}  // namespace lumiroka
