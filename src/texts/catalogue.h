// The text catalogue: every text the program shows, as named entries grouped
// by screen, in each language the program speaks. German is the source
// (catalogue_de.inc); the other languages are made at build time from their
// PO files (po/*.po). Everything here is constant data: a look-up is an index
// into a table, and no text is built while the program draws.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace lumiroka {

// Entry names are screen + name of catalogue_de.inc: TextId::MenuTitle.
enum class TextId : std::uint16_t {
#define TEXT(screen, name, face, spacing, room, anchors, german) screen##name,
#include "texts/catalogue_de.inc"
#undef TEXT
};

constexpr std::size_t kTextCount = 0
#define TEXT(screen, name, face, spacing, room, anchors, german) +1
#include "texts/catalogue_de.inc"
#undef TEXT
    ;

// How an entry is drawn: one of the fonts, the text cells, or not on the
// display at all (the window's and the page's words).
enum class TextFace : std::uint8_t { F31, F32, F35, Cells, Free };

// What the screen gives an entry, and its name for translators.
struct TextRoom {
    std::string_view screen;
    std::string_view name;
    TextFace face = TextFace::Free;
    int spacing = 0;
    int room = 0;     // pixels, characters for Cells, 0 for Free
    int anchors = 0;  // the '|' marks a translation carries
};

constexpr int kMaxAnchors = 2;

// One text of one language. The anchors are the byte offsets in `text` where
// a translation's '|' marks stood: where glyphs drawn into the text go.
struct CatalogueEntry {
    std::string_view text;
    std::array<std::int16_t, kMaxAnchors> anchors{-1, -1};
    int line = 0;         // of the entry in its PO file (0 for German and for none)
    bool german = false;  // not translated yet, fuzzy, or of an older German text: German stands in
};

// German, the source; a language of a PO file; the pseudo-language.
enum class Language : std::uint8_t { German, Translation, Pseudo };

struct Catalogue {
    Language language = Language::German;
    std::string_view code;    // "de", "en", "pseudo": the PO file's name
    std::string_view source;  // "po/en.po"; empty for German
    std::span<const CatalogueEntry> entries;

    std::string_view text(TextId id) const { return entries[static_cast<std::size_t>(id)].text; }
    // The byte offset of anchor `k` in the text, or nothing where the language
    // places its glyphs by measured coordinates (German).
    std::optional<int> anchor(TextId id, int k) const {
        const int a = entries[static_cast<std::size_t>(id)].anchors[static_cast<std::size_t>(k)];
        return a < 0 ? std::nullopt : std::optional<int>(a);
    }
    // The letter that answers the quit question with yes ('j', 'y').
    char yesKey() const;
};

const Catalogue& GermanCatalogue();
// The catalogue of po/en.po, which the pseudo-language and the menu entry's
// own words are made from.
const Catalogue& EnglishCatalogue();
// The catalogues of the program: German, then one per PO file (po/*.po) in
// the order of their codes.
std::span<const Catalogue* const> ProgramCatalogues();
// The program's catalogue for a language code ("de", "en"), one added by
// AddCatalogue too; nothing for any other code.
const Catalogue* CatalogueForCode(std::string_view code);

// The web page's program carries German only and reads each other language
// from a file the page fetches when it is chosen (po_catalogue.py language
// writes its table in this packed form): the catalogue of `packed`, kept
// for the rest of the run and found by CatalogueForCode from then on (a
// code added before gives its catalogue again). Nothing, with `error`
// saying what is wrong, for a table of another catalogue (other entries or
// another order) or a damaged one.
const Catalogue* AddCatalogue(std::string_view packed, std::string& error);
// The program's language codes, German first, joined by `separator`
// ("de|en|fr").
std::string LanguageCodes(std::string_view separator);

const TextRoom& RoomOf(TextId id);
// "Menu.Title": the entry's name in PO files and test messages.
std::string EntryName(TextId id);
// The entry of `catalogue` whose text `text` is: the entry it was taken from
// (a view of its catalogue text), else the first of that text; nothing for
// a number, a glyph, a text put together.
std::optional<TextId> EntryOfText(const Catalogue& catalogue, std::string_view text);

// `pattern` with each {name} replaced by its value; unknown names stay.
std::string FillText(std::string_view pattern,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> values);

// The program's catalogue a locale name asks for ("en_GB.UTF-8", "fr-CA",
// "pt_BR", "de_AT"): the one of its language and territory, else of its
// language; nothing for a language the program does not have (nor for C and
// POSIX).
const Catalogue* CatalogueOfLocale(std::string_view locale);

// The program's language from the user's preference, as gettext chooses:
// the locale of messages (LC_ALL, LC_MESSAGES, LANG, the first set and not
// empty); unless that is C or POSIX, the first language of LANGUAGE's list
// ("fr:en:de") that the program has, and German where LANGUAGE lists none
// of them; without any of these, the first of `fallback` (SDL's preferred
// locales, say) that the program has. German for C, POSIX and every
// language it does not have. `getenv` is passed in so that tests can give
// their own environment.
const Catalogue& PreferredCatalogue(const char* (*getenv)(const char*),
                                    std::span<const std::string_view> fallback = {});

}  // namespace lumiroka
