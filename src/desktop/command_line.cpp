#include "desktop/command_line.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

#include "lumiroka_version.h"

namespace lumiroka::desktop {

namespace {

constexpr std::string_view kSeeHelp = " (lumiroka --help lists the options)";

// A piece of the user's input inside a message.
std::string quoted(std::string_view text) { return "'" + quoteInput(text) + "'"; }

// A whole number from 1 up; numbers too large for an int stay too large.
std::optional<int> parseScale(std::string_view text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long long value = 0;
    for (char c : text) value = std::min<long long>(value * 10 + (c - '0'), std::numeric_limits<int>::max());
    if (value == 0) return std::nullopt;
    return static_cast<int>(value);
}

// The menu keys that choose scene `name`, or nothing for no scene.
std::optional<std::vector<char>> sceneKeys(std::string_view name) {
    if (name == "1o" || name == "1m") return std::vector<char>{'1', name[1]};
    if (name.size() == 1 && name[0] >= '2' && name[0] <= '8') return std::vector<char>{name[0]};
    return std::nullopt;
}

struct Option {
    std::string_view name;
    std::string_view value = {};  // the value's name in the help; empty for a switch
    std::string_view help = {};   // lines after the first start with '\n'
    // Applies the option; returns the mistake, or an empty text.
    std::string (*apply)(CommandLine&, std::string_view value) = nullptr;
};

// clang-format off
constexpr Option kOptions[] = {
    {.name = "--fullscreen", .help = "start in full screen (Alt+Enter or F11 switch back)",
     .apply = [](CommandLine& c, std::string_view) { c.window.fullScreen = true; return std::string(); }},
    {.name = "--scale", .value = "N",
     .help = "show every pixel of the picture N x N times (default: the\nlargest whole number that fits the screen)",
     .apply = [](CommandLine& c, std::string_view v) {
         const auto scale = parseScale(v);
         if (!scale) return "--scale needs a whole number from 1 up, not " + quoted(v);
         c.window.scale = *scale;
         c.window.scaleAsGiven = quoteInput(v);
         return std::string();
     }},
    {.name = "--pixel-perfect",
     .help = "show every pixel of the picture as a whole number of screen\npixels (default: fill the window or screen as far as 4:3\nallows, at any factor; Shift+F11 switches)",
     .apply = [](CommandLine& c, std::string_view) { c.window.scaleMode = view::ScaleMode::WholePixels; return std::string(); }},
    {.name = "--scene", .value = "S",
     .help = "start in scene S (1o, 1m, 2 ... 8), as if it had been\nchosen in the main menu",
     .apply = [](CommandLine& c, std::string_view v) {
         if (!sceneKeys(v)) return "--scene needs one of 1o 1m 2 3 4 5 6 7 8, not " + quoted(v);
         c.scene = std::string(v);
         return std::string();
     }},
    {.name = "--mute", .help = "play no sound (the program keeps its timing)",
     .apply = [](CommandLine& c, std::string_view) { c.window.mute = true; return std::string(); }},
    {.name = "--keys", .value = "SCRIPT",
     .help = "type the keys of SCRIPT into the program as it starts, each\n"
             "at its tick, in the token syntax of lumiroka-render: a\n"
             "character, RET, ESC, BS, TAB, SPACE, F1 ... F10, UP, DOWN,\n"
             "LEFT, RIGHT, HOME, END, PGUP, PGDN, INS, DEL, and wait N\n"
             "(N ticks of 1/18.2065 s)",
     .apply = [](CommandLine& c, std::string_view v) {
         std::string error;
         auto script = parseScript(v, error, ShotTokens::Refused);
         if (!script) return "--keys: " + error;
         c.keys = std::move(*script);
         return std::string();
     }},
    {.name = "--lang", .value = "de|en",
     .help = "the program's language (default: the user's language\npreference, English for en, German otherwise)",
     .apply = [](CommandLine& c, std::string_view v) {
         c.catalogue = CatalogueForCode(v);
         return c.catalogue ? std::string() : "--lang needs de or en, not " + quoted(v);
     }},
    {.name = "--help", .help = "(or -h) show this help and exit",
     .apply = [](CommandLine& c, std::string_view) { c.action = CommandLine::Action::ShowHelp; return std::string(); }},
    {.name = "--version", .help = "show the version and exit",
     .apply = [](CommandLine& c, std::string_view) { c.action = CommandLine::Action::ShowVersion; return std::string(); }},
};
// clang-format on

struct KeyHelp {
    std::string_view where;  // empty: the same as the line above
    std::string_view keys;
    std::string_view what;
};

// clang-format off
constexpr KeyHelp kKeys[] = {
    {"Main menu",  "1, then o / m",    "travelling wave without / with attenuation"},
    {"",           "2 ... 8",          "the standing-wave and mismatch scenes"},
    {"",           "9",                "draw the menu again"},
    {"",           "f",                "colour selection (RETURN, c, f, s, w: a scheme)"},
    {"",           "RETURN",           "quit question: j, J or RETURN quit with a tune,"},
    {"",           "",                 "n or N go back, any other key quits at once"},
    {"Scenes",     "s / l",            "one period of 24 frames, fast / slow"},
    {"",           "cursor down",      "stop a run (goes to the closing texts)"},
    {"",           "RETURN",           "closing texts; then any key returns to the menu"},
    {"Scene 8",    "digits . E",       "type Z and Ra; Backspace, cursor left delete,"},
    {"",           "",                 "Escape clears the field, RETURN ends it"},
    {"Everywhere", "F1 / F2",          "program notes / printing notes (any key closes)"},
    {"Window",     "Alt+Enter or F11", "full screen on and off"},
    {"",           "F12",              "save the picture (PNG) in the pictures folder"},
    {"",           "Shift+F12",        "start / stop recording an animated GIF there"},
    {"",           "Pause or Ctrl+P",  "stop / restart the program's time"},
    {"",           "Shift+F11",        "fill the window / whole pixels only"},
    {"",           "Ctrl+Right",       "while stopped: on to the next picture"},
    {"",           "Shift+Ctrl+Right", "while stopped: one tick on"},
};
// clang-format on

const Option* findOption(std::string_view name) {
    for (const Option& o : kOptions)
        if (o.name == name) return &o;
    return nullptr;
}

std::string padded(std::string_view text, std::size_t width) {
    std::string s(text);
    s.resize(std::max(width, s.size()), ' ');
    return s;
}

}  // namespace

std::optional<CommandLine> parseCommandLine(std::span<const char* const> args, std::string& error) {
    CommandLine line;
    // Every option may be given once, whatever it sets.
    bool given[std::size(kOptions)] = {};
    for (std::size_t i = 0; i < args.size(); ++i) {
        // -h is --help.
        const std::string_view arg = std::string_view(args[i]) == "-h" ? "--help" : args[i];
        // "--scale=3" is the same as "--scale 3".
        const std::size_t eq = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
        const std::string_view name = arg.substr(0, eq);
        const Option* option = arg.starts_with("--") ? findOption(name) : nullptr;
        if (!option) {
            error = (arg.starts_with("-") ? "unknown option " : "unexpected argument ") + quoted(name) +
                    std::string(kSeeHelp);
            return std::nullopt;
        }
        if (given[option - kOptions]) {
            error = std::string(option->name) + " given twice";
            return std::nullopt;
        }
        given[option - kOptions] = true;
        std::string_view value;
        if (eq != std::string_view::npos) {
            if (option->value.empty()) {
                error = std::string(option->name) + " takes no value";
                return std::nullopt;
            }
            value = arg.substr(eq + 1);
        } else if (!option->value.empty()) {
            if (i + 1 >= args.size()) {
                error = std::string(option->name) + " needs a value: " + std::string(option->name) + " " +
                        std::string(option->value);
                return std::nullopt;
            }
            value = args[++i];
        }
        if (!option->value.empty() && value.empty()) {
            error = std::string(option->name) + " needs a value, not an empty one: " + std::string(option->name) +
                    " " + std::string(option->value);
            return std::nullopt;
        }
        error = option->apply(line, value);
        if (!error.empty()) return std::nullopt;
        if (line.action != CommandLine::Action::Run) break;
    }
    // The scene's menu keys come first, typed at the start.
    if (const auto keys = sceneKeys(line.scene)) {
        std::vector<ScriptEvent> typed;
        for (char k : *keys) typed.push_back({ScriptEvent::Kind::Key, 0, KeyEvent{static_cast<std::uint8_t>(k), 0}, {}});
        line.keys.events.insert(line.keys.events.begin(), typed.begin(), typed.end());
    }
    return line;
}

std::string helpText() {
    std::string text =
        "Usage: lumiroka [OPTION]...\n"
        "Shows how radio-frequency waves run along a two-wire line: a German,\n"
        "keyboard-driven lesson in a window of 640 x 480 pixels and 16 colours.\n"
        "\nOptions:\n";
    constexpr std::size_t kOptionColumn = 20;
    for (const Option& o : kOptions) {
        std::string head = "  " + std::string(o.name);
        if (!o.value.empty()) head += " " + std::string(o.value);
        std::string help(o.help);
        for (std::size_t at = 0; (at = help.find('\n', at)) != std::string::npos; at += kOptionColumn + 1)
            help.insert(at + 1, std::string(kOptionColumn, ' '));
        text += padded(head, kOptionColumn) + help + "\n";
    }
    text += "\nKeys:\n";
    std::size_t whereWidth = 0, keysWidth = 0;
    for (const KeyHelp& k : kKeys) {
        whereWidth = std::max(whereWidth, k.where.size());
        keysWidth = std::max(keysWidth, k.keys.size());
    }
    for (const KeyHelp& k : kKeys)
        text += "  " + padded(k.where, whereWidth + 2) + padded(k.keys, keysWidth + 2) + std::string(k.what) + "\n";
    text +=
        "The window's keys never reach the program. Closing the window ends the\n"
        "program at once.\n"
        "\nExit status: 0 when the program ends, 1 without a display, 2 for a mistake\n"
        "on the command line. Pictures without a display: lumiroka-render.\n";
    return text;
}

std::string versionText() { return "lumiroka " + std::string(kLumirokaVersion) + "\n"; }

}  // namespace lumiroka::desktop
