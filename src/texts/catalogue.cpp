#include "texts/catalogue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <memory>
#include <vector>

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

// The order of the entries: FNV-1a of "Screen.Name\n" for each, as
// po_catalogue.py puts it into a packed table.
constexpr std::uint32_t kEntryFingerprint = [] {
    std::uint32_t h = 2166136261u;
    auto add = [&h](std::string_view name) {
        for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    };
#define TEXT(screen, name, face, spacing, room, anchors, german) add(#screen "." #name "\n");
#include "texts/catalogue_de.inc"
#undef TEXT
    return h;
}();

// A catalogue read from a packed table, with the bytes its entries view.
struct AddedCatalogue {
    std::string code;
    std::string bytes;
    std::vector<CatalogueEntry> entries;
    Catalogue catalogue;
};

std::vector<std::unique_ptr<AddedCatalogue>>& AddedCatalogues() {
    static std::vector<std::unique_ptr<AddedCatalogue>> added;
    return added;
}

// Reads the packed table's fields one by one; `failed` once one was not
// what it should be.
class PackedReader {
public:
    explicit PackedReader(std::string_view text) : text_(text) {}
    bool failed() const { return failed_; }
    bool atEnd() const { return pos_ == text_.size(); }
    // A field up to the next blank or newline, which `end` must be.
    std::string_view field(char end) {
        if (!failed_) start_ = pos_;
        const std::size_t stop = text_.find_first_of(" \n", pos_);
        if (failed_ || stop == std::string_view::npos || text_[stop] != end) return fail();
        const std::string_view f = text_.substr(pos_, stop - pos_);
        pos_ = stop + 1;
        return f;
    }
    template <class Number>
    Number number(char end, Number low, Number high) {
        const std::string_view f = field(end);
        Number n{};
        const auto [stop, problem] = std::from_chars(f.data(), f.data() + f.size(), n);
        if (f.empty() || problem != std::errc() || stop != f.data() + f.size() || n < low || n > high) fail();
        return n;
    }
    // `length` bytes and the newline after them.
    std::string_view bytes(std::size_t length) {
        if (!failed_) start_ = pos_;
        if (failed_ || text_.size() - pos_ < length + 1 || text_[pos_ + length] != '\n') return fail();
        const std::string_view b = text_.substr(pos_, length);
        pos_ += length + 1;
        return b;
    }
    // Where the field read last (the one that failed) begins.
    std::size_t offset() const { return start_; }

private:
    std::string_view fail() {
        failed_ = true;
        return {};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t start_ = 0;
    bool failed_ = false;
};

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
    for (const auto& added : AddedCatalogues())
        if (added->code == code) return &added->catalogue;
    return nullptr;
}

const Catalogue* AddCatalogue(std::string_view packed, std::string& error) {
    auto added = std::make_unique<AddedCatalogue>();
    // The entries view the bytes: they are copied once, here.
    added->bytes = std::string(packed);
    PackedReader in(added->bytes);
    const bool marked = in.field(' ') == "lumiroka-texts";
    added->code = std::string(in.field(' '));
    const std::string_view fingerprint = in.field(' ');
    const auto count = in.number<std::size_t>('\n', 0, 100000);
    if (!marked || in.failed() || added->code.empty()) {
        error = "not a table of texts";
        return nullptr;
    }
    char expected[9];
    const std::uint32_t wanted = kEntryFingerprint;
    for (int k = 0; k < 8; ++k) expected[k] = "0123456789abcdef"[(wanted >> (28 - 4 * k)) & 0xF];
    expected[8] = '\0';
    if (fingerprint != expected || count != kTextCount) {
        error = "the texts of " + added->code + " are of another version of the program";
        return nullptr;
    }
    if (const Catalogue* known = CatalogueForCode(added->code)) return known;
    added->entries.resize(kTextCount);
    for (CatalogueEntry& e : added->entries) {
        for (auto& a : e.anchors) a = in.number<std::int16_t>(' ', -1, 10000);
        e.line = in.number<int>(' ', 0, 1000000);
        e.german = in.number<int>(' ', 0, 1) == 1;
        e.text = in.bytes(in.number<std::size_t>('\n', 0, added->bytes.size()));
        if (in.failed()) {
            error = "the texts of " + added->code + " are damaged at byte " + std::to_string(in.offset());
            return nullptr;
        }
    }
    if (!in.atEnd()) {
        error = "the texts of " + added->code + " go on after their last entry";
        return nullptr;
    }
    added->catalogue = Catalogue{.language = Language::Translation, .code = added->code, .source = {},
                                 .entries = added->entries};
    AddedCatalogues().push_back(std::move(added));
    return &AddedCatalogues().back()->catalogue;
}

// Enumerators count up from 0 in list order, so the id is the index; it is not range-checked.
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
