// What the screens draw or clear beside a text after the text is drawn: the
// finish overlays' pointer lines beside their names, the strip the repeat
// prompt clears over the start of the run prompt, the close's strip and the
// maker line after "to the menu", the distances' mark beside scene 8's
// shares. A text fits its room only where none of these cuts it or comes
// within a pixel of the box its ink takes. Measured with the
// display's own fonts and lines at the places the drawing code uses, for any
// language's texts.
#pragma once

#include <string>
#include <vector>

#include "texts/catalogue.h"

namespace lumiroka {

struct TextClash {
    TextId id{};        // the entry to change
    std::string fault;  // where and what is wrong, and what to do
};

// Every clash of the language's texts with what is drawn or cleared after
// them; none for a language whose screens show every text whole and clear.
std::vector<TextClash> TextClashes(const Catalogue& texts);

}  // namespace lumiroka
