// The programs' command lines, read by one table of options each: every
// argument is read (a mistake after --help is a mistake too), each option
// at most once, "--name value" or "--name=value", "-h" for "--help", a switch
// takes no value, and an option whose value may be left out gets its
// fallback. The first mistake ends the reading, as one line in the language
// of the messages' catalogue, naming the option and the value as typed.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "texts/catalogue.h"

namespace lumiroka::cli {

// What the reader needs of an option of a program's table.
struct OptionShape {
    std::string_view name;      // "--scale"
    std::string_view value;     // the value's name ("N"); empty for a switch
    std::string_view fallback;  // what a value left out becomes; empty: it must be given
};

// Reads `args` (the arguments after the program's name). `shapeOf(i)` is
// option i of `count`; `use(i, value)` applies it and returns its mistake
// (empty: none). Returns the first mistake, or an empty text.
std::string readOptions(std::span<const char* const> args, std::size_t count,
                        const std::function<OptionShape(std::size_t)>& shapeOf,
                        const std::function<std::string(std::size_t, std::string_view)>& use, const Catalogue& texts,
                        std::string_view program);

// The same over a program's table: entries with `name`, `value`, `fallback`
// and `apply(target, value)`.
template <class Entry, class Target>
std::string readOptions(std::span<const char* const> args, std::span<const Entry> table, Target& target,
                        const Catalogue& texts, std::string_view program) {
    return readOptions(
        args, table.size(), [&](std::size_t i) { return OptionShape{table[i].name, table[i].value, table[i].fallback}; },
        [&](std::size_t i, std::string_view value) { return table[i].apply(target, std::string(value)); }, texts,
        program);
}

// The catalogue that a well-formed "--lang CODE" or "--lang=CODE" among
// `args` names through `lookup`, so that a mistake anywhere on the line is
// said in the language asked for; nothing when none does.
const Catalogue* languageAmong(std::span<const char* const> args,
                               const std::function<const Catalogue*(std::string_view)>& lookup);

// Characters of a UTF-8 text, as a terminal's columns count them.
std::size_t columns(std::string_view text);

// `text` with blanks after it to `width` columns.
std::string padded(std::string_view text, std::size_t width);

// The lines of a text ("a\nb": "a", "b").
std::vector<std::string_view> linesOf(std::string_view text);

// An option's lines in a help: its name (and value's name) in front,
// `text` beside it from column `column` on, its further lines under it. A
// name too long for its column stands on a line of its own.
std::string optionHelp(std::string_view head, std::string_view text, std::size_t column);

}  // namespace lumiroka::cli
