#include "texts/catalogue.h"

#include <algorithm>
#include <cctype>

namespace lumiroka {
namespace {

// Written by the build from po/*.po, each in the order of catalogue_de.inc:
// kTranslations, one catalogue per PO file, and kTextKept: the entries with
// their texts. The page's program keeps only those its code names (the
// browser build lists its sources); the other programs keep every one.
#include "texts/catalogue_translations.inc"

// clang-format off
// An entry left out has no name either.
constexpr TextRoom kRooms[] = {
#define TEXT(screen, name, face, spacing, room, anchors, german)                                   \
    {kTextKept[static_cast<std::size_t>(TextId::screen##name)] ? #screen : "",                   \
     kTextKept[static_cast<std::size_t>(TextId::screen##name)] ? #name : "", TextFace::face, spacing, room, anchors},
#include "texts/catalogue_de.inc"
#undef TEXT
};

// Each text an array of its own: entries of the same text keep their own
// addresses, so that a drawn text names its entry (EntryOfText).
namespace german {
#define TEXT(screen, name, face, spacing, room, anchors, german) constexpr char screen##name[] = german;
#include "texts/catalogue_de.inc"
#undef TEXT
}  // namespace german

constexpr CatalogueEntry kGerman[] = {
#define TEXT(screen, name, face, spacing, room, anchors, text)                                      \
    {kTextKept[static_cast<std::size_t>(TextId::screen##name)]                                    \
         ? std::string_view(german::screen##name, sizeof german::screen##name - 1) : std::string_view()},
#include "texts/catalogue_de.inc"
#undef TEXT
};

// clang-format on

static_assert(std::size(kRooms) == kTextCount);
static_assert(std::size(kTextKept) == kTextCount);
static_assert(std::size(kGerman) == kTextCount);

constexpr Catalogue kGermanCatalogue{
    .language = Language::German, .code = "de", .source = "src/texts/catalogue_de.inc", .entries = kGerman};

constexpr auto kProgramCatalogues = [] {
    std::array<const Catalogue*, 1 + std::size(kTranslations)> all{&kGermanCatalogue};
    for (std::size_t i = 0; i < std::size(kTranslations); ++i) all[i + 1] = &kTranslations[i];
    return all;
}();

constexpr bool EveryTableIsComplete() {
    for (const Catalogue& c : kTranslations)
        if (c.entries.size() != kTextCount) return false;
    return true;
}
static_assert(EveryTableIsComplete(), "a PO file's table and catalogue_de.inc disagree");

// A locale's language ("pt" of "pt_BR.UTF-8") and its language with
// territory ("pt_BR"), lower case and upper case as PO files are named.
std::pair<std::string, std::string> LanguageAndTerritory(std::string_view locale) {
    const std::size_t end = locale.find_first_of("_-.@");
    std::string language(locale.substr(0, end));
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string territory;
    if (end != std::string_view::npos && locale[end] != '.' && locale[end] != '@') {
        const std::size_t stop = locale.find_first_of(".@", end + 1);
        territory = language + "_" + std::string(locale.substr(end + 1, stop - end - 1));
        for (std::size_t i = language.size() + 1; i < territory.size(); ++i)
            territory[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(territory[i])));
    }
    return {language, territory};
}

}  // namespace

const Catalogue& GermanCatalogue() { return kGermanCatalogue; }
const Catalogue& EnglishCatalogue() { return *CatalogueForCode("en"); }
std::span<const Catalogue* const> ProgramCatalogues() { return kProgramCatalogues; }

char Catalogue::yesKey() const { return text(TextId::QuitYesKey).empty() ? 'j' : text(TextId::QuitYesKey)[0]; }

std::string LanguageCodes(std::string_view separator) {
    std::string codes;
    for (const Catalogue* c : kProgramCatalogues) {
        if (!codes.empty()) codes += separator;
        codes += c->code;
    }
    return codes;
}

const Catalogue* CatalogueForCode(std::string_view code) {
    for (const Catalogue* c : kProgramCatalogues)
        if (c->code == code) return c;
    return nullptr;
}

const TextRoom& RoomOf(TextId id) { return kRooms[static_cast<std::size_t>(id)]; }

std::string EntryName(TextId id) {
    const TextRoom& r = RoomOf(id);
    return std::string(r.screen) + "." + std::string(r.name);
}

std::optional<TextId> EntryOfText(const Catalogue& catalogue, std::string_view text) {
    if (text.empty()) return std::nullopt;
    // The entry the text was taken from, where two have the same text.
    for (std::size_t i = 0; i < kTextCount; ++i)
        if (catalogue.entries[i].text.data() == text.data() && catalogue.entries[i].text.size() == text.size())
            return static_cast<TextId>(i);
    for (std::size_t i = 0; i < kTextCount; ++i)
        if (catalogue.entries[i].text == text) return static_cast<TextId>(i);
    return std::nullopt;
}

std::string FillText(std::string_view pattern,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    std::string out;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        const std::size_t open = pattern.find('{', pos);
        const std::size_t close = open == std::string_view::npos ? open : pattern.find('}', open);
        if (close == std::string_view::npos) break;
        out.append(pattern.substr(pos, open - pos));
        const std::string_view name = pattern.substr(open + 1, close - open - 1);
        const auto* found = values.begin();
        while (found != values.end() && found->first != name) ++found;
        if (found != values.end())
            out.append(found->second);
        else
            out.append(pattern.substr(open, close - open + 1));
        pos = close + 1;
    }
    out.append(pattern.substr(pos));
    return out;
}

const Catalogue* CatalogueOfLocale(std::string_view locale) {
    const auto [language, territory] = LanguageAndTerritory(locale);
    if (language.empty()) return nullptr;
    if (!territory.empty())
        if (const Catalogue* c = CatalogueForCode(territory)) return c;
    return CatalogueForCode(language);
}

const Catalogue& PreferredCatalogue(const char* (*getenv)(const char*), std::span<const std::string_view> fallback) {
    auto set = [getenv](const char* variable) -> std::string_view {
        const char* value = getenv(variable);
        return value ? std::string_view(value) : std::string_view();
    };
    std::string_view locale;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = set(variable);
        if (!locale.empty()) break;
    }
    // The C library ignores LANGUAGE where the locale is C or POSIX, and so
    // does the program: those give the untranslated texts, German.
    if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return kGermanCatalogue;
    // LANGUAGE is a list of languages to try in turn ("fr_CA:fr:en"); where
    // none of them is the program's, gettext shows the untranslated texts.
    const std::string_view list = set("LANGUAGE");
    if (!locale.empty() && !list.empty()) {
        for (std::size_t pos = 0; pos <= list.size();) {
            const std::size_t end = std::min(list.find(':', pos), list.size());
            if (const Catalogue* c = CatalogueOfLocale(list.substr(pos, end - pos))) return *c;
            pos = end + 1;
        }
        return kGermanCatalogue;
    }
    if (!locale.empty()) {
        const Catalogue* c = CatalogueOfLocale(locale);
        return c ? *c : kGermanCatalogue;
    }
    for (std::string_view preferred : fallback)
        if (const Catalogue* c = CatalogueOfLocale(preferred)) return *c;
    return kGermanCatalogue;
}

}  // namespace lumiroka
