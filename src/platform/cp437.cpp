#include "platform/cp437.h"

#include <array>

namespace lumiroka {
namespace {

// The Unicode characters of codes 128 to 255, sixteen per line.
// clang-format off
constexpr std::array<char32_t, 128> kUpperHalf = {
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
// clang-format on

// Further spellings of characters the code page has: code 0xE1 serves as
// both the German sharp s and the Greek beta, 0xE6 as micro sign and mu, and
// 0xEA as Omega and the ohm sign.
struct Alias {
    char32_t cp;
    std::uint8_t code;
};
constexpr std::array<Alias, 3> kAliases = {{
    {U'\u03B2', 0xE1},  // Greek small beta
    {U'\u03BC', 0xE6},  // Greek small mu
    {U'\u2126', 0xEA},  // ohm sign
}};

constexpr char kReplacement = '?';

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

int unicodeToCp437(char32_t cp) {
    if (cp < 128) return static_cast<int>(cp);
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] == cp) return static_cast<int>(128 + i);
    }
    for (const Alias& alias : kAliases) {
        if (alias.cp == cp) return alias.code;
    }
    return -1;
}

char32_t cp437ToUnicode(std::uint8_t code) {
    return code < 128 ? char32_t{code} : kUpperHalf[code - 128];
}

std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) {
        pos = text.size();
        return std::nullopt;
    }
    const auto lead = static_cast<unsigned char>(text[pos]);
    ++pos;
    if (lead < 0x80) return lead;

    // Length of the sequence and the range its first continuation byte must
    // lie in (this excludes overlong forms, surrogates and values past
    // U+10FFFF).
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return std::nullopt;  // continuation byte or invalid lead byte
    }

    for (int i = 1; i < length; ++i) {
        if (pos >= text.size()) return std::nullopt;  // cut off
        const auto byte = static_cast<unsigned char>(text[pos]);
        const bool inRange = i == 1 ? (byte >= low && byte <= high) : isContinuation(byte);
        if (!inRange) return std::nullopt;  // the byte starts the next character
        cp = (cp << 6) | (byte & 0x3F);
        ++pos;
    }
    return cp;
}

std::size_t utf8SequenceLength(std::string_view text) {
    std::size_t pos = 0;
    return nextCodePoint(text, pos) ? pos : 0;
}

std::uint8_t nextCp437(std::string_view text, std::size_t& pos) {
    const auto cp = nextCodePoint(text, pos);
    const int code = cp ? unicodeToCp437(*cp) : -1;
    return code < 0 ? kReplacement : static_cast<std::uint8_t>(code);
}

std::string cp437ToUtf8(std::uint8_t code) {
    const char32_t cp = cp437ToUnicode(code);
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::size_t cp437Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) nextCp437(text, pos);
    return count;
}

}  // namespace lumiroka
