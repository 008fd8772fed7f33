/*
 * Flattens the named-key table into tab- and newline-separated text, skipping keys whose browser
 * name is empty, such as F5.
 */
#include "script/named_keys.h"

namespace lumiroka {

std::string browserKeyTable() {
    std::string table;
    for (const NamedKey& k : kNamedKeys) {
        if (k.browserKey.empty()) continue;
        table += k.browserKey;
        table += '\t';
        table += k.token;
        table += '\n';
    }
    return table;
}

}  // namespace lumiroka
