// The one place where program text (UTF-8) meets the display's character set.
//
// The display's characters are numbered by display codes. Codes 0 to 255 are
// code page 437 (the codes below 32 name the special glyphs of the fonts,
// e.g. U+0018 is character 24); the letters and signs of Western and Central
// European languages that the code page lacks follow from code 256 on, in the
// order of the list below. New characters are only ever appended to that
// list, so that every code keeps its character.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumiroka {

using DisplayCode = std::uint16_t;

namespace display_chars {

// The Unicode characters of codes 128 to 255, sixteen per line.
// clang-format off
inline constexpr std::array<char32_t, 128> kUpperHalf = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç',  // 80
    U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù',  // 90
    U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º',  // A0
    U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖',  // B0
    U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟',  // C0
    U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫',  // D0
    U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ',  // E0
    U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈',  // F0
    U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// The characters of codes 256 on: the letters of ISO 8859-1 and ISO 8859-2
// that code page 437 lacks (with œ, Œ, Ÿ and the dotless i), then the quotes,
// dashes and spaces of French and Spanish typography. Append only.
inline constexpr std::array<char32_t, 96> kAdded = {
    // 8859-1
    U'À', U'Á', U'Â', U'Ã', U'È', U'Ê', U'Ë', U'Ì',  // 100 (256)
    U'Í', U'Î', U'Ï', U'Ð', U'Ò', U'Ó', U'Ô', U'Õ',
    U'Ø', U'Ù', U'Ú', U'Û', U'Ý', U'Þ', U'ã', U'ð',  // 110
    U'õ', U'ø', U'ý', U'þ', U'Œ', U'œ', U'Ÿ', U'ı',
    // 8859-2
    U'Ą', U'ą', U'Ă', U'ă', U'Ć', U'ć', U'Č', U'č',  // 120
    U'Ď', U'ď', U'Đ', U'đ', U'Ę', U'ę', U'Ě', U'ě',
    U'Ĺ', U'ĺ', U'Ľ', U'ľ', U'Ł', U'ł', U'Ń', U'ń',  // 130
    U'Ň', U'ň', U'Ő', U'ő', U'Ŕ', U'ŕ', U'Ř', U'ř',
    U'Ś', U'ś', U'Ş', U'ş', U'Š', U'š', U'Ţ', U'ţ',  // 140 (320)
    U'Ť', U'ť', U'Ů', U'ů', U'Ű', U'ű', U'Ź', U'ź',
    U'Ż', U'ż', U'Ž', U'ž',
    // typography
    U'‘', U'’', U'‚', U'“', U'”', U'„', U'‹', U'›',  // 154
    U'–', U'—', U'…', U'\u202F',
};
// clang-format on

// Further spellings of characters the display has: code 0xE1 serves as both
// the German sharp s and the Greek beta, 0xE6 as micro sign and mu, and 0xEA
// as Omega and the ohm sign.
struct Alias {
    char32_t cp;
    DisplayCode code;
};
inline constexpr std::array<Alias, 3> kAliases = {{
    {U'\u03B2', 0xE1},  // Greek small beta
    {U'\u03BC', 0xE6},  // Greek small mu
    {U'\u2126', 0xEA},  // ohm sign
}};

}  // namespace display_chars

// The number of display codes: every code below it stands for one character.
inline constexpr int kDisplayCodeCount = 256 + static_cast<int>(display_chars::kAdded.size());

namespace display_chars {

// Every character from U+0080 on with its code, by character, for a binary
// search (texts are looked up character by character as they are drawn).
inline constexpr auto kByCharacter = [] {
    std::array<Alias, kUpperHalf.size() + kAdded.size() + kAliases.size()> table{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) table[n++] = {kUpperHalf[i], static_cast<DisplayCode>(128 + i)};
    for (std::size_t i = 0; i < kAdded.size(); ++i) table[n++] = {kAdded[i], static_cast<DisplayCode>(256 + i)};
    for (const Alias& alias : kAliases) table[n++] = alias;
    std::sort(table.begin(), table.end(), [](const Alias& a, const Alias& b) { return a.cp < b.cp; });
    for (std::size_t i = 1; i < table.size(); ++i) {
        if (table[i].cp == table[i - 1].cp) throw "a character with two display codes";
    }
    return table;
}();

}  // namespace display_chars

// The display code of a Unicode code point, or -1 when the display has no
// such character. Code points below 128 map to themselves.
constexpr int displayCodeOf(char32_t cp) {
    if (cp < 128) return static_cast<int>(cp);
    const auto& table = display_chars::kByCharacter;
    const auto* at = std::lower_bound(table.begin(), table.end(), cp,
                                      [](const display_chars::Alias& a, char32_t c) { return a.cp < c; });
    return at != table.end() && at->cp == cp ? at->code : -1;
}

// The Unicode code point that display code `code` stands for; codes below 128
// are returned unchanged, codes from kDisplayCodeCount on give U+FFFD.
constexpr char32_t unicodeOf(DisplayCode code) {
    if (code < 128) return code;
    if (code < 256) return display_chars::kUpperHalf[code - 128];
    if (code < kDisplayCodeCount) return display_chars::kAdded[code - 256];
    return U'\uFFFD';
}

// Decodes the UTF-8 sequence of `text` at `pos` and advances `pos` past it.
// Every decode of UTF-8 in the program goes through here. A malformed
// sequence (a stray continuation byte, an overlong form, a surrogate, a code
// point past U+10FFFF, a cut-off sequence) gives nothing and advances past
// its lead byte and the continuation bytes that were in range, at least one
// byte and never into the next character.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& pos);

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0
// when it does not start with one.
std::size_t utf8SequenceLength(std::string_view text);

// Decodes the next UTF-8 sequence of `text` starting at `pos`, advances `pos`
// past it and returns its display code. Malformed sequences and characters the
// display lacks give '?' (and advance by at least one byte).
DisplayCode nextDisplayCode(std::string_view text, std::size_t& pos);

// `code` as UTF-8 text.
std::string displayCodeToUtf8(DisplayCode code);

// Number of characters (display codes) that `text` holds.
std::size_t displayLength(std::string_view text);

}  // namespace lumiroka
