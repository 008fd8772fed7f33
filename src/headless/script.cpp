/*
 * Turns key scripts into timed events and loads them from disk. parseScript walks the text once:
 * "wait" moves a running tick forward, and keys and shots are stored with the tick reached so far,
 * so event times never decrease. keyOfToken and parseTicks judge single tokens and report a bad
 * one by an empty result, which parseScript turns into a message with its place. Text from the
 * user goes through quoteInput before it enters a message, which keeps control characters and
 * broken UTF-8 out of it.
 */
#include "headless/script.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/platform.h"

namespace lumiroka {

namespace {

// The key's first value is a character code and its second a scan code. Keys without a character
// have code 0, so RET is {13, 0} while F1 is {0, scan::F1}.
struct NamedKey {
    std::string_view name;
    KeyEvent key;
};

// clang-format off
constexpr NamedKey kNamedKeys[] = {
    {"RET",   {13, 0}},           {"ESC",   {27, 0}},
    {"BS",    {8, 0}},            {"TAB",   {9, 0}},
    {"SPACE", {32, 0}},
    {"F1",    {0, scan::F1}},     {"F2",    {0, scan::F2}},
    {"F3",    {0, scan::F3}},     {"F4",    {0, scan::F4}},
    {"F5",    {0, scan::F5}},     {"F6",    {0, scan::F6}},
    {"F7",    {0, scan::F7}},     {"F8",    {0, scan::F8}},
    {"F9",    {0, scan::F9}},     {"F10",   {0, scan::F10}},
    {"UP",    {0, scan::Up}},     {"DOWN",  {0, scan::Down}},
    {"LEFT",  {0, scan::Left}},   {"RIGHT", {0, scan::Right}},
    {"HOME",  {0, scan::Home}},   {"END",   {0, scan::End}},
    {"PGUP",  {0, scan::PageUp}}, {"PGDN",  {0, scan::PageDown}},
    {"INS",   {0, scan::Insert}}, {"DEL",   {0, scan::Delete}},
};
// clang-format on

std::string formatLimit() { return std::to_string(static_cast<long>(kMaxScriptTicks)); }

// Unlike std::isspace this does not depend on the locale, and it takes the bytes of UTF-8 text,
// which can be negative as char.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A tick count: a non-negative decimal number.
std::optional<double> parseTicks(std::string_view s) {
    if (s.empty()) return std::nullopt;
    bool point = false, digit = false;
    // The form is checked before the conversion because strtod alone would also take signs,
    // exponents, hex, "inf" and "nan".
    for (char c : s) {
        if (c == '.' && !point) point = true;
        else if (c >= '0' && c <= '9') digit = true;
        else return std::nullopt;
    }
    // "5." and ".5" pass, a lone "." does not.
    if (!digit) return std::nullopt;
    const double v = std::strtod(std::string(s).c_str(), nullptr);
    // A long enough row of digits overflows to infinity. The limit itself is still accepted.
    if (!std::isfinite(v) || v > kMaxScriptTicks) return std::nullopt;
    return v;
}

// The length of the well-formed UTF-8 sequence at the start of `s`, 0 when
// it does not start with one (stray continuation bytes, overlong forms,
// surrogates, code points past U+10FFFF, cut-off sequences).
std::size_t utf8SequenceLength(std::string_view s) {
    // Past the end this gives 0, which is no continuation byte, so a cut-off sequence fails in
    // cont without a length check of its own.
    const auto byte = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const auto cont = [&](std::size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return byte(k) >= lo && byte(k) <= hi;
    };
    const unsigned lead = byte(0);
    if (lead < 0x80) return 1;
    // C0 and C1 are left out as leads: they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) return cont(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After E0 a second byte below A0 would be overlong; after ED one above 9F would be a
        // surrogate, as in ED A0 80 for U+D800.
        const unsigned lo = lead == 0xE0 ? 0xA0 : 0x80, hi = lead == 0xED ? 0x9F : 0xBF;
        return cont(1, lo, hi) && cont(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // F0 90 starts at U+10000, below which the form is overlong; F4 8F ends at U+10FFFF.
        const unsigned lo = lead == 0xF0 ? 0x90 : 0x80, hi = lead == 0xF4 ? 0x8F : 0xBF;
        return cont(1, lo, hi) && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
}

// A control character: C0, DEL, or C1 (U+0080 to U+009F, in UTF-8 C2 80 to
// C2 9F).
bool isControl(std::string_view sequence) {
    // Needs a non-empty, well-formed sequence; quoteInput tests for length 0 first.
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) return lead < 0x20 || lead == 0x7F;
    return sequence.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(sequence[1]) <= 0x9F;
}

void appendEscaped(std::string& out, std::string_view bytes) {
    for (const char b : bytes) {
        char buf[8];
        // Without the cast a negative char would be widened and print as eight hex digits. U+009B
        // becomes \xc2\x9b.
        std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(b));
        out += buf;
    }
}

}  // namespace

std::string quoteInput(std::string_view input) {
    std::string out;
    std::size_t pos = 0;
    for (std::size_t chars = 0; pos < input.size(); ++chars) {
        // The limit counts input characters, not bytes or escapes. It is tested only while input
        // is left, so a text of exactly kMaxQuotedChars gets no dots.
        if (chars == kMaxQuotedChars) return out + "...";
        const std::size_t len = utf8SequenceLength(input.substr(pos));
        // A byte that starts no well-formed sequence counts as one character.
        const std::string_view sequence = input.substr(pos, len == 0 ? 1 : len);
        if (len == 0 || isControl(sequence))
            appendEscaped(out, sequence);
        else
            out += sequence;
        pos += sequence.size();
    }
    return out;
}

bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
    const auto fail = [&](const std::string& reason) {
        error = "cannot read script " + quoteInput(path) + ": " + reason;
        return false;
    };
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return fail(std::strerror(errno));
    text.clear();
    char buf[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // Tested before appending, so the text never grows past the limit and a file of exactly
        // that size is accepted.
        if (text.size() + n > kMaxScriptFileBytes) {
            std::fclose(f);
            return fail("larger than " + std::to_string(kMaxScriptFileBytes >> 20) + " MiB");
        }
        text.append(buf, n);
    }
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart. errno
    // is kept because fclose may change it.
    const bool readError = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (readError) return fail(std::strerror(err));
    return true;
}

// Names are matched first and exactly, so "F1" is a key while "f1" goes on as text and fails for
// having two characters.
std::optional<KeyEvent> keyOfToken(std::string_view token) {
    for (const auto& k : kNamedKeys)
        if (k.name == token) return k.key;
    std::size_t pos = 0;
    if (token.empty()) return std::nullopt;
    // One character: one UTF-8 sequence that the code page has.
    const unsigned char lead = static_cast<unsigned char>(token[0]);
    // Only the lead byte sets the expected length here; the token must have just that many bytes
    // before nextCp437 decodes it.
    const std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (len == 0 || token.size() != len) return std::nullopt;
    const std::uint8_t code = nextCp437(token, pos);
    if (pos != token.size()) return std::nullopt;
    // A '?' is taken as the mark of a character the code page lacks, unless the token is "?"
    // itself.
    if (code == '?' && token != "?") return std::nullopt;
    // Codes below 32 would act as control keys, such as 13 for RET; those are reached by name
    // only.
    if (code < 32) return std::nullopt;
    return KeyEvent{code, 0};
}

std::optional<Script> parseScript(std::string_view text, std::string& error) {
    Script script;
    double tick = 0;
    std::size_t i = 0;
    int line = 1;
    std::size_t lineStart = 0;
    // The next token with its line and column, or an empty view at the end.
    auto next = [&](int& tokLine, std::size_t& tokColumn) {
        while (i < text.size() && isBlank(text[i])) {
            // Lines are counted only here, since a token cannot contain a newline.
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        tokLine = line;
        // Columns count bytes from 1. In "wait 4\n  X" lineStart becomes 7 and X stands at 9, so
        // its column is 3.
        tokColumn = start - lineStart + 1;
        return text.substr(start, i - start);
    };
    auto where = [](int l, std::size_t c) {
        return "line " + std::to_string(l) + ", column " + std::to_string(c);
    };
    for (;;) {
        int l = 0;
        std::size_t c = 0;
        const std::string_view tok = next(l, c);
        if (tok.empty()) break;
        if (tok == "wait" || tok == "shot") {
            int al = 0;
            std::size_t ac = 0;
            // The argument is whatever token follows, even on a later line, so a file name cannot
            // contain blanks.
            const std::string_view arg = next(al, ac);
            if (arg.empty()) {
                error = "'" + quoteInput(tok) + "' at " + where(l, c) + " needs " +
                        (tok == "wait" ? "a number of ticks" : "a file name");
                return std::nullopt;
            }
            if (tok == "wait") {
                const auto n = parseTicks(arg);
                if (!n) {
                    error = "bad tick count '" + quoteInput(arg) + "' after 'wait' at " + where(al, ac) +
                            " (expected a number such as 4 or 2.5)";
                    return std::nullopt;
                }
                tick += *n;
                // parseTicks limits one wait, this limits the sum: two waits of 600000 each pass
                // there, but the second stops here.
                if (tick > kMaxScriptTicks) {
                    error = "'wait " + quoteInput(arg) + "' at " + where(l, c) + " takes the script past " +
                            formatLimit() + " ticks";
                    return std::nullopt;
                }
            } else {
                script.events.push_back({ScriptEvent::Kind::Shot, tick, {}, std::string(arg)});
            }
            continue;
        }
        const auto key = keyOfToken(tok);
        if (!key) {
            error = "unknown token '" + quoteInput(tok) + "' at " + where(l, c);
            return std::nullopt;
        }
        // Keys with no wait between them share a tick; their place in the list keeps their order.
        script.events.push_back({ScriptEvent::Kind::Key, tick, *key, {}});
    }
    // Waits after the last event count too: "A wait 5" has one event at 0 and ends at 5.
    script.endTick = tick;
    return script;
}

}  // namespace lumiroka
