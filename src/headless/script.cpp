#include "headless/script.h"

#include <cmath>
#include <cstdlib>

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

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A tick count: a non-negative decimal number.
std::optional<double> parseTicks(std::string_view s) {
    if (s.empty()) return std::nullopt;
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

}  // namespace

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
    if (code == '?' && token != "?") return std::nullopt;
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
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        tokLine = line;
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
            const std::string_view arg = next(al, ac);
            if (arg.empty()) {
                error = "'" + std::string(tok) + "' at " + where(l, c) + " needs " +
                        (tok == "wait" ? "a number of ticks" : "a file name");
                return std::nullopt;
            }
            if (tok == "wait") {
                const auto n = parseTicks(arg);
                if (!n) {
                    error = "bad tick count '" + std::string(arg) + "' after 'wait' at " + where(al, ac) +
                            " (expected a number such as 4 or 2.5)";
                    return std::nullopt;
                }
                tick += *n;
                if (tick > kMaxScriptTicks) {
                    error = "'wait " + std::string(arg) + "' at " + where(l, c) + " takes the script past " +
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
            error = "unknown token '" + std::string(tok) + "' at " + where(l, c);
            return std::nullopt;
        }
        script.events.push_back({ScriptEvent::Kind::Key, tick, *key, {}});
    }
    script.endTick = tick;
    return script;
}

}  // namespace lumiroka
