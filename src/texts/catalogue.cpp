/*
 * Builds the text tables by including one entry list under different TEXT macros, so a TextId
 * indexes the rooms and the entries of each language alike. Look-ups hand out references and
 * pointers into this constant data. The remaining functions fill {name} places in a pattern and
 * choose a language from the environment.
 */
#include "texts/catalogue.h"

namespace lumiroka {
namespace {

// clang-format off
constexpr TextRoom kRooms[] = {
#define TEXT(screen, name, face, spacing, room, anchors, german) \
    {#screen, #name, TextFace::face, spacing, room, anchors},
#include "texts/catalogue_de.inc"
#undef TEXT
};

// Only the text is set, so the anchors keep their default of -1 and Catalogue::anchor() returns
// nothing for German.
constexpr CatalogueEntry kGerman[] = {
#define TEXT(screen, name, face, spacing, room, anchors, german) {german},
#include "texts/catalogue_de.inc"
#undef TEXT
};

// Written by the build from po/en.po, in the order of catalogue_de.inc.
constexpr CatalogueEntry kEnglish[] = {
#include "texts/catalogue_en.inc"
};
// clang-format on

static_assert(std::size(kRooms) == kTextCount);
static_assert(std::size(kGerman) == kTextCount);
// Compares counts only; the order must agree as well, since one id indexes all three tables.
static_assert(std::size(kEnglish) == kTextCount, "po/en.po and catalogue_de.inc disagree");

constexpr Catalogue kGermanCatalogue{.language = Language::German, .code = "de", .entries = kGerman};
constexpr Catalogue kEnglishCatalogue{.language = Language::English, .code = "en", .entries = kEnglish};
constexpr const Catalogue* kProgramCatalogues[] = {&kGermanCatalogue, &kEnglishCatalogue};

}  // namespace

const Catalogue& GermanCatalogue() { return kGermanCatalogue; }
const Catalogue& EnglishCatalogue() { return kEnglishCatalogue; }
std::span<const Catalogue* const> ProgramCatalogues() { return kProgramCatalogues; }

const Catalogue* CatalogueForCode(std::string_view code) {
    for (const Catalogue* c : kProgramCatalogues)
        if (c->code == code) return c;
    return nullptr;
}

// Enumerators count up from 0 in list order, so the id is the index; it is not range-checked.
const TextRoom& RoomOf(TextId id) { return kRooms[static_cast<std::size_t>(id)]; }

std::string EntryName(TextId id) {
    const TextRoom& r = RoomOf(id);
    return std::string(r.screen) + "." + std::string(r.name);
}

std::string FillText(std::string_view pattern,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    std::string out;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        const std::size_t open = pattern.find('{', pos);
        // Without an opening or a closing brace this is npos, and the rest of the pattern is
        // copied unchanged after the loop.
        const std::size_t close = open == std::string_view::npos ? open : pattern.find('}', open);
        if (close == std::string_view::npos) break;
        out.append(pattern.substr(pos, open - pos));
        const std::string_view name = pattern.substr(open + 1, close - open - 1);
        const auto* found = values.begin();
        while (found != values.end() && found->first != name) ++found;
        // Inserted values are not searched for braces again. With a = 5 alone, "{a} V{b}" becomes
        // "5 V{b}".
        if (found != values.end())
            out.append(found->second);
        else
            out.append(pattern.substr(open, close - open + 1));
        pos = close + 1;
    }
    out.append(pattern.substr(pos));
    return out;
}

Language LanguageOfLocale(std::string_view locale) {
    // "en", "en_GB.UTF-8", "en-US", "en@euro"; not "eo" nor "enx".
    if (locale.size() >= 2 && (locale[0] == 'e' || locale[0] == 'E') && (locale[1] == 'n' || locale[1] == 'N') &&
        (locale.size() == 2 || locale[2] == '_' || locale[2] == '-' || locale[2] == '.' || locale[2] == '@'))
        return Language::English;
    return Language::German;
}

Language PreferredLanguage(const char* (*getenv)(const char*), std::string_view fallback) {
    // Treats unset and empty variables alike, and keeps a null pointer out of string_view.
    auto set = [getenv](const char* variable) -> std::string_view {
        const char* value = getenv(variable);
        return value ? std::string_view(value) : std::string_view();
    };
    std::string_view locale;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = set(variable);
        if (!locale.empty()) break;
    }
    // LANGUAGE is a list ("en_GB:de") whose first entry wins; the C library
    // ignores it where the locale is C or POSIX, and so does the program.
    const bool plainC = locale == "C" || locale == "POSIX" || locale.starts_with("C.");
    const std::string_view list = set("LANGUAGE");
    // With no locale set at all, LANGUAGE still counts. With LANG=C.UTF-8 and LANGUAGE=en it is
    // passed over, and the result is German.
    if (!list.empty() && !plainC) {
        // Without a colon find gives npos and substr takes the whole list. An empty first entry,
        // as in ":en", falls through to the locale.
        const std::string_view first = list.substr(0, list.find(':'));
        if (!first.empty()) return LanguageOfLocale(first);
    }
    return LanguageOfLocale(locale.empty() ? fallback : locale);
}

}  // namespace lumiroka
