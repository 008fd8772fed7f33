#include "desktop/text_locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <string>

namespace lumiroka::desktop {
namespace {

// The name of the chosen UTF-8 character type, once chosen.
std::string& titleLocaleName() {
    static std::string name;
    return name;
}

}  // namespace

void useTitleLocale() {
    std::string& name = titleLocaleName();
    if (!name.empty()) {
        std::setlocale(LC_CTYPE, name.c_str());
        return;
    }
    // Only the character type: numbers are read and written the program's
    // own way.
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    if (const char* chosen = std::setlocale(LC_CTYPE, nullptr)) name = chosen;
}

void useKeyLocale() { std::setlocale(LC_CTYPE, "C"); }

}  // namespace lumiroka::desktop
