/*
 * Turns script text into key and shot events on a tick time line, and words the errors for bad
 * input. ScriptReader cuts the text into blank-separated tokens and yields one event per call;
 * parseScript collects these and checkScript drops them. A wait yields no event but moves the
 * reader's tick, which stamps the events after it. End and error both come back as no event, so
 * callers must look at error() once the reader stops.
 */
#include "script/script.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/platform.h"

namespace lumiroka {

namespace {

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

// A fixed set rather than std::isspace, which depends on the locale and must not be given a
// negative char.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A tick count: a non-negative decimal number.
std::optional<double> parseTicks(std::string_view s) {
    if (s.empty()) return std::nullopt;
    // Only digits and one point get through, so strtod sees no sign, exponent or "inf": "2.5",
    // ".5" and "4." pass, "1e3" and "." do not.
    bool point = false, digit = false;
    for (char c : s) {
        if (c == '.' && !point) point = true;
        else if (c >= '0' && c <= '9') digit = true;
        else return std::nullopt;
    }
    if (!digit) return std::nullopt;
    const double v = std::strtod(std::string(s).c_str(), nullptr);
    if (!std::isfinite(v) || v > kMaxScriptTicks) return std::nullopt;
    return v;
}

// The length of the well-formed UTF-8 sequence at the start of `s`, 0 when
// it does not start with one (stray continuation bytes, overlong forms,
// surrogates, code points past U+10FFFF, cut-off sequences).
std::size_t utf8SequenceLength(std::string_view s) {
    // Past the end this gives 0, which lies below every continuation range, so cut-off sequences
    // fail without a length check. `s` must not be empty: its lead would read as 0 and count as
    // one byte.
    const auto byte = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const auto cont = [&](std::size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return byte(k) >= lo && byte(k) <= hi;
    };
    const unsigned lead = byte(0);
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return cont(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // The second byte's range narrows for two leads: E0 80 would be overlong, and ED A0 would
        // begin the surrogates at U+D800.
        const unsigned lo = lead == 0xE0 ? 0xA0 : 0x80, hi = lead == 0xED ? 0x9F : 0xBF;
        return cont(1, lo, hi) && cont(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // Likewise F0 needs at least 90 to be no overlong form, and F4 at most 8F to stay within
        // U+10FFFF.
        const unsigned lo = lead == 0xF0 ? 0x90 : 0x80, hi = lead == 0xF4 ? 0x8F : 0xBF;
        return cont(1, lo, hi) && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
}

// A control character: C0, DEL, or C1 (U+0080 to U+009F, in UTF-8 C2 80 to
// C2 9F).
bool isControl(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) return lead < 0x20 || lead == 0x7F;
    return sequence.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(sequence[1]) <= 0x9F;
}

void appendEscaped(std::string& out, std::string_view bytes) {
    for (const char b : bytes) {
        char buf[8];
        // Without the cast a signed char would be widened with its sign, and C2 would print as
        // ffffffc2.
        std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(b));
        out += buf;
    }
}

}  // namespace

std::string quoteInput(std::string_view input) {
    std::string out;
    std::size_t pos = 0;
    for (std::size_t chars = 0; pos < input.size(); ++chars) {
        // Checked only while input remains, so exactly kMaxQuotedChars characters get no dots. The
        // count is of input characters: U+0085 is one, though it is written as \xc2\x85.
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
        // Tested before the append, so `text` never exceeds the limit and a file of exactly that
        // size passes. After a failure `text` may hold the part already read.
        if (text.size() + n > kMaxScriptFileBytes) {
            std::fclose(f);
            return fail("larger than " + std::to_string(kMaxScriptFileBytes >> 20) + " MiB");
        }
        text.append(buf, n);
    }
    // fread returns 0 at the end and on an error alike. errno is saved first because fclose may
    // change it.
    const bool readError = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (readError) return fail(std::strerror(err));
    return true;
}

// Names are matched first and exactly, in capitals. Other tokens must be a single character: "F12"
// fails because 'F' calls for one byte and the token has three.
std::optional<KeyEvent> keyOfToken(std::string_view token) {
    for (const auto& k : kNamedKeys)
        if (k.name == token) return k.key;
    std::size_t pos = 0;
    if (token.empty()) return std::nullopt;
    // One character: one UTF-8 sequence that the code page has.
    const unsigned char lead = static_cast<unsigned char>(token[0]);
    const std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (len == 0 || token.size() != len) return std::nullopt;
    const std::uint8_t code = nextCp437(token, pos);
    if (pos != token.size()) return std::nullopt;
    // A '?' from any token but "?" itself is taken to mean that the character has no code.
    if (code == '?' && token != "?") return std::nullopt;
    if (code < 32) return std::nullopt;
    return KeyEvent{code, 0};
}

ScriptReader::Token ScriptReader::nextToken() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) {
        if (text_[pos_] == '\n') {
            ++line_;
            lineStart_ = pos_ + 1;
        }
        ++pos_;
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !isBlank(text_[pos_])) ++pos_;
    return {text_.substr(start, pos_ - start), line_, start - lineStart_ + 1};
}

std::optional<ScriptEvent> ScriptReader::fail(std::string message, ScriptError::Kind kind, const Token& at) {
    error_ = std::move(message);
    why_ = ScriptError{kind, std::string(at.text), at.line, at.column};
    // Moving to the end makes later calls of next() find no token, so the first error stays in
    // place.
    pos_ = text_.size();
    return std::nullopt;
}

std::optional<ScriptEvent> ScriptReader::next() {
    const auto where = [](const Token& t) {
        return "line " + std::to_string(t.line) + ", column " + std::to_string(t.column);
    };
    // Loops because a wait produces nothing to return; only a key, a shot, the end or an error
    // leaves it.
    for (;;) {
        const Token tok = nextToken();
        if (tok.text.empty()) return std::nullopt;
        if (tok.text != "wait" && tok.text != "shot") {
            const auto key = keyOfToken(tok.text);
            if (!key)
                return fail("unknown token '" + quoteInput(tok.text) + "' at " + where(tok),
                            ScriptError::Kind::UnknownToken, tok);
            // Keys without a wait between them share a tick: "A wait 4 B wait 2.5 C" gives 0, 4
            // and 6.5.
            return ScriptEvent{ScriptEvent::Kind::Key, tick_, *key, {}};
        }
        // Comes before the argument is read, so a refused "shot" at the end of the script is
        // reported as refused, not as lacking a file name.
        if (tok.text == "shot" && shots_ == ShotTokens::Refused)
            return fail("'shot' at " + where(tok) + " cannot be used here: only lumiroka-render takes pictures",
                        ScriptError::Kind::ShotRefused, tok);
        // The next token is the argument whatever it says, even on a later line: "shot RET" names
        // a file RET.
        const Token arg = nextToken();
        if (arg.text.empty())
            return fail("'" + quoteInput(tok.text) + "' at " + where(tok) + " needs " +
                        (tok.text == "wait" ? "a number of ticks" : "a file name"),
                        ScriptError::Kind::MissingArgument, tok);
        if (tok.text == "shot") return ScriptEvent{ScriptEvent::Kind::Shot, tick_, {}, std::string(arg.text)};
        const auto n = parseTicks(arg.text);
        if (!n)
            return fail("bad tick count '" + quoteInput(arg.text) + "' after 'wait' at " + where(arg) +
                        " (expected a number such as 4 or 2.5)",
                        ScriptError::Kind::BadTickCount, arg);
        // parseTicks bounds one wait, this bounds the sum: after "wait 600000" a second one is
        // refused, while exactly kMaxScriptTicks passes. The error carries the number's text but
        // the place of "wait".
        if (tick_ + *n > kMaxScriptTicks)
            return fail("'wait " + quoteInput(arg.text) + "' at " + where(tok) + " takes the script past " +
                        formatLimit() + " ticks",
                        ScriptError::Kind::PastLimit, {arg.text, tok.line, tok.column});
        tick_ += *n;
    }
}

std::optional<Script> parseScript(std::string_view text, std::string& error, ShotTokens shots, ScriptError* why) {
    Script script;
    ScriptReader reader(text, shots);
    while (auto e = reader.next()) script.events.push_back(std::move(*e));
    if (!reader.error().empty()) {
        error = reader.error();
        if (why) *why = reader.why();
        return std::nullopt;
    }
    // Trailing waits count: "A wait 5" ends at 5 although its last event is at 0.
    script.endTick = reader.tick();
    return script;
}

std::optional<double> checkScript(std::string_view text, std::string& error) {
    ScriptReader reader(text);
    while (reader.next()) {
    }
    if (!reader.error().empty()) {
        error = reader.error();
        return std::nullopt;
    }
    return reader.tick();
}

}  // namespace lumiroka
