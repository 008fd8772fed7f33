// The one place where program text (UTF-8) meets the display's character set
// (code page 437).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumiroka {

// The code page 437 code of a Unicode code point, or -1 when the code page has
// no such character. Code points below 128 map to themselves (the codes below
// 32 name the special glyphs of the fonts, e.g. U+0018 is character 24).
int unicodeToCp437(char32_t cp);

// The Unicode code point that code page 437 code `code` stands for; codes below
// 128 are returned unchanged.
char32_t cp437ToUnicode(std::uint8_t code);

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
// past it and returns its code page 437 code. Malformed sequences and
// characters the code page lacks give '?' (and advance by at least one byte).
std::uint8_t nextCp437(std::string_view text, std::size_t& pos);

// `code` as UTF-8 text.
std::string cp437ToUtf8(std::uint8_t code);

// Number of characters (code page 437 codes) that `text` holds.
std::size_t cp437Length(std::string_view text);

}  // namespace lumiroka
