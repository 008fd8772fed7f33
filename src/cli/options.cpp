/*
 * Reads a command line in one pass from left to right, matching each argument against a table
 * reached through callbacks. A value is applied as soon as it is read, so options before a mistake
 * have already taken effect when its message is returned. The language is looked up by a separate
 * scan, which needs no table. The help layout counts characters, not bytes, so that umlauts do not
 * shift the columns.
 */
#include "cli/options.h"

#include <algorithm>

#include "script/script.h"

namespace lumiroka::cli {

namespace {

std::string say(const Catalogue& texts, TextId id,
                std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    return FillText(texts.text(id), values);
}

}  // namespace

std::string readOptions(std::span<const char* const> args, std::size_t count,
                        const std::function<OptionShape(std::size_t)>& shapeOf,
                        const std::function<std::string(std::size_t, std::string_view)>& use, const Catalogue& texts,
                        std::string_view program) {
    std::vector<bool> given(count, false);
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Rewriting "-h" first makes both spellings share one entry, so "-h --help" counts as
        // given twice.
        const std::string_view arg = std::string_view(args[i]) == "-h" ? "--help" : args[i];
        const std::size_t eq = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
        const std::string_view name = arg.substr(0, eq);
        // `count` is one past the last index and stands for "no such option".
        std::size_t found = count;
        if (arg.starts_with("--"))
            for (std::size_t k = 0; k < count && found == count; ++k)
                if (shapeOf(k).name == name) found = k;
        if (found == count)
            return arg.starts_with("-")
                       ? say(texts, TextId::MessageUnknownOption, {{"option", quoteInput(name)}, {"program", program}})
                       : say(texts, TextId::MessageUnexpectedArgument,
                             {{"argument", quoteInput(name)}, {"program", program}});
        const OptionShape option = shapeOf(found);
        if (given[found]) return say(texts, TextId::MessageGivenTwice, {{"option", option.name}});
        given[found] = true;
        std::string_view value;
        if (eq != std::string_view::npos) {
            // A switch refuses even "--name=", where the text after the sign is empty.
            if (option.value.empty())
                return say(texts, TextId::MessageTakesNoValue,
                           {{"option", option.name}, {"value", quoteInput(arg.substr(eq + 1))}});
            value = arg.substr(eq + 1);
        } else if (!option.fallback.empty()) {
            // The next argument is taken only if it does not start with "-"; with fallback "2",
            // "--name 5" gives 5, while "--name --other" gives 2 and leaves "--other" for the next
            // round.
            const bool follows = i + 1 < args.size() && !std::string_view(args[i + 1]).starts_with("-");
            value = follows ? std::string_view(args[++i]) : option.fallback;
        } else if (!option.value.empty()) {
            if (i + 1 >= args.size())
                return say(texts, TextId::MessageNeedsValue, {{"option", option.name}, {"name", option.value}});
            // A required value is taken as it stands, even with a leading "-".
            value = args[++i];
        }
        if (!option.value.empty() && value.empty())
            return say(texts, TextId::MessageEmptyValue, {{"option", option.name}, {"name", option.value}});
        if (std::string mistake = use(found, value); !mistake.empty()) return mistake;
    }
    return {};
}

const Catalogue* languageAmong(std::span<const char* const> args,
                               const std::function<const Catalogue*(std::string_view)>& lookup) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // The 7 skips "--lang=". The first match decides, even if `lookup` finds nothing.
        if (arg.starts_with("--lang=")) return lookup(arg.substr(7));
        if (arg == "--lang" && i + 1 < args.size()) return lookup(args[i + 1]);
    }
    return nullptr;
}

std::size_t columns(std::string_view text) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped: "ü" has two bytes but
    // counts as 1.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string padded(std::string_view text, std::size_t width) {
    std::string s(text);
    // The min keeps the unsigned subtraction from wrapping when the text is wider than `width`.
    s.append(width - std::min(width, columns(text)), ' ');
    return s;
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t pos = 0;;) {
        const std::size_t end = text.find('\n', pos);
        // On the last line `end` is npos and substr cuts the oversized length to the rest. Empty
        // text gives one empty line.
        lines.push_back(text.substr(pos, end - pos));
        if (end == std::string_view::npos) return lines;
        pos = end + 1;
    }
}

std::string optionHelp(std::string_view head, std::string_view text, std::size_t column) {
    const std::string indented = "  " + std::string(head);
    const auto lines = linesOf(text);
    // At least two blanks must separate name and text: with column 20, a head of 16 characters
    // still fits (2 + 16 + 2), one of 17 does not.
    const bool ownLine = columns(indented) + 2 > column;
    std::string out = ownLine ? indented + "\n" : std::string();
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += padded(i == 0 && !ownLine ? std::string_view(indented) : std::string_view(), column) +
               std::string(lines[i]) + "\n";
    return out;
}

}  // namespace lumiroka::cli
