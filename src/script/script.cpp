/*
 * Turns key-script text into timed events. ScriptReader cuts the text into blank-separated tokens,
 * adds up the waits in tick_ and stamps each key or shot with the sum so far. parseScript collects
 * the events and checkScript drops them; both must look at error() once next() returns nothing,
 * because the end of the script and a bad token look alike there. The reader only views the text,
 * which must outlive it. File loading and the quoting of input for messages are here too.
 */
#include "script/script.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/platform.h"
#include "script/named_keys.h"

namespace lumiroka {

namespace {

// The cast drops the decimals: to_string of the double would give 1000000.000000.
std::string formatLimit() { return std::to_string(static_cast<long>(kMaxScriptTicks)); }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// One too large for any script is still a count (it goes past the limit; a
// huge one is infinite).
std::optional<double> parseTickCount(std::string_view s) {
    if (s.empty()) return std::nullopt;
    bool point = false, digit = false;
    for (char c : s) {
        if (c == '.' && !point) point = true;
        else if (c >= '0' && c <= '9') digit = true;
        else return std::nullopt;
    }
    if (!digit) return std::nullopt;
    // Only digits and at most one point got this far, so strtod meets no sign, exponent or hex
    // prefix. It needs the copy because a string_view need not end in a zero byte.
    return std::strtod(std::string(s).c_str(), nullptr);
}

namespace {

// A control character: C0, DEL, or C1 (U+0080 to U+009F, in UTF-8 C2 80 to
// C2 9F).
bool isControl(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) return lead < 0x20 || lead == 0x7F;
    return sequence.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(sequence[1]) <= 0x9F;
}

void appendEscaped(std::string& out, std::string_view bytes) {
    for (const char b : bytes) {
        // The escape and its closing zero take five bytes. Without the cast a negative char such
        // as 0x9B would print as \xffffff9b.
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(b));
        out += buf;
    }
}

}  // namespace

namespace {

std::string quoted(std::string_view input, std::size_t maxChars) {
    std::string out;
    std::size_t pos = 0;
    for (std::size_t chars = 0; pos < input.size(); ++chars) {
        // Tested only while input is left, so with a limit of 40 exactly 40 characters come out
        // whole and a 41st becomes the dots. An escaped character counts once, however long its
        // escape.
        if (chars == maxChars) return out + "...";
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

}  // namespace

std::string quoteInput(std::string_view input) { return quoted(input, kMaxQuotedChars); }

std::string quoteFileName(std::string_view name) { return quoted(name, std::string_view::npos); }

bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
    const auto fail = [&](const std::string& reason) {
        error = reason;
        return false;
    };
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return fail(std::strerror(errno));
    text.clear();
    char buf[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // Tested before the append, so text never grows past the limit.
        if (text.size() + n > kMaxScriptFileBytes) {
            std::fclose(f);
            return fail("larger than " + std::to_string(kMaxScriptFileBytes >> 20) + " MiB");
        }
        text.append(buf, n);
    }
    const bool readError = std::ferror(f) != 0;
    // Saved before fclose, which may change errno.
    const int err = errno;
    std::fclose(f);
    if (readError) return fail(std::strerror(err));
    return true;
}

std::optional<KeyEvent> keyOfToken(std::string_view token) {
    if (const NamedKey* named = findNamedKey(token)) return named->key;
    // One character: one UTF-8 sequence, of a printable character the code
    // page has.
    std::size_t pos = 0;
    const auto cp = nextCodePoint(token, pos);
    // A second character leaves pos short of the end, so a token such as "ab" is refused.
    if (!cp || pos != token.size()) return std::nullopt;
    const int code = displayCodeOf(*cp);
    if (code < 32) return std::nullopt;
    return KeyEvent{static_cast<DisplayCode>(code), 0};
}

std::string tokenOfKey(KeyEvent key) {
    for (const NamedKey& named : kNamedKeys)
        if (named.key == key) return std::string(named.token);
    return displayCodeToUtf8(key.code);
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
    // Nothing is left to read, so a further next() returns nothing again and the first error
    // stays.
    pos_ = text_.size();
    return std::nullopt;
}

std::optional<ScriptEvent> ScriptReader::next() {
    const auto where = [](const Token& t) {
        return "line " + std::to_string(t.line) + ", column " + std::to_string(t.column);
    };
    // A wait yields no event and goes round again: "a wait 2.5 b" gives a at tick 0 and b at tick
    // 2.5.
    for (;;) {
        const Token tok = nextToken();
        if (tok.text.empty()) return std::nullopt;
        if (tok.text != "wait" && tok.text != "shot") {
            const auto key = keyOfToken(tok.text);
            if (!key)
                return fail("unknown token '" + quoteInput(tok.text) + "' at " + where(tok),
                            ScriptError::Kind::UnknownToken, tok);
            return ScriptEvent{ScriptEvent::Kind::Key, tick_, *key, {}};
        }
        // Comes before the file name is read, so a bare "shot" is reported as refused, not as
        // lacking its argument.
        if (tok.text == "shot" && shots_ == ShotTokens::Refused)
            return fail("'shot' at " + where(tok) + " cannot be used here: only lumiroka-render takes pictures",
                        ScriptError::Kind::ShotRefused, tok);
        const Token arg = nextToken();
        if (arg.text.empty())
            return fail("'" + quoteInput(tok.text) + "' at " + where(tok) + " needs " +
                        (tok.text == "wait" ? "a number of ticks" : "a file name"),
                        ScriptError::Kind::MissingArgument, tok);
        if (tok.text == "shot")
            return ScriptEvent{ScriptEvent::Kind::Shot, tick_, {}, std::string(arg.text), tok.line, tok.column};
        const auto n = parseTickCount(arg.text);
        if (!n)
            return fail("bad tick count '" + quoteInput(arg.text) + "' after 'wait' at " + where(arg) +
                        " (expected a number such as 4 or 2.5)",
                        ScriptError::Kind::BadTickCount, arg);
        // The limit itself is allowed: at tick 999999 "wait 1" passes and "wait 2" fails. An
        // infinite count fails here as well. The error carries the number as its token but the
        // place of the "wait" before it.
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
    // A closing wait counts although it leaves no event: "a wait 5" has one event at tick 0 and
    // ends at 5.
    script.endTick = reader.tick();
    return script;
}

// The reader's default applies, so "shot FILE" passes this check even if the later run refuses
// pictures.
std::optional<double> checkScript(std::string_view text, std::string& error, ScriptError* why) {
    ScriptReader reader(text);
    while (reader.next()) {
    }
    if (!reader.error().empty()) {
        error = reader.error();
        if (why) *why = reader.why();
        return std::nullopt;
    }
    return reader.tick();
}

}  // namespace lumiroka
