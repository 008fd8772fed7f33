// The pseudo-language of lumiroka-render: every English text a third longer
// and with accented letters of the code page, so that a look at the screens
// shows every text that does not come from the catalogue (it stays plain)
// and every place that cannot grow.
#pragma once

#include "texts/catalogue.h"

namespace lumiroka {

const Catalogue& PseudoCatalogue();

}  // namespace lumiroka
