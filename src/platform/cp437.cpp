/*
 * Decodes UTF-8 one sequence at a time and turns display codes back into UTF-8. The other readers
 * all step through nextCodePoint and share its position rule, so drawing and counting split
 * malformed text at the same places. A failed decode becomes one '?' and counts as one character.
 */
#include "platform/cp437.h"

namespace lumiroka {
namespace {

constexpr char kReplacement = '?';

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) {
        // At the end nothing is consumed, so callers looping over text must test the position
        // themselves.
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
        // E0 80 80 fails here at its second byte with only the lead consumed; the two stray bytes
        // then fail singly, giving three '?' in all.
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
    // The position moves on failure too, so the result decides; a NUL character is a valid
    // sequence of length 1.
    return nextCodePoint(text, pos) ? pos : 0;
}

DisplayCode nextDisplayCode(std::string_view text, std::size_t& pos) {
    const auto cp = nextCodePoint(text, pos);
    const int code = cp ? displayCodeOf(*cp) : -1;
    return code < 0 ? DisplayCode{kReplacement} : static_cast<DisplayCode>(code);
}

std::string displayCodeToUtf8(DisplayCode code) {
    const char32_t cp = unicodeOf(code);
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Three bytes suffice, as unicodeOf returns nothing above U+FFFF.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::size_t displayLength(std::string_view text) {
    std::size_t count = 0;
    // Ends because each call inside the text advances at least one byte.
    for (std::size_t pos = 0; pos < text.size(); ++count) nextDisplayCode(text, pos);
    return count;
}

}  // namespace lumiroka
