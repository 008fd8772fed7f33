#include "desktop/command_line.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "lumiroka_version.h"
#include "picture/scale.h"
#include "script/script_messages.h"

namespace lumiroka::desktop {

namespace {

// The language of the messages while the command line is read.
const Catalogue* gTexts = &GermanCatalogue();

std::string say(TextId id, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    return FillText(gTexts->text(id), values);
}

std::string badValue(std::string_view option, const std::string& what, std::string_view value) {
    return say(TextId::MessageBadValue, {{"option", option}, {"what", what}, {"value", quoteInput(value)}});
}

// A whole number from 1 up; numbers too large for an int stay too large.
std::optional<int> parseScale(std::string_view text) {
    // Digits only, so "+3", "-1", "2.5" and " 3" are all refused.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long long value = 0;
    // Capping after each digit keeps the product far inside long long, so no length of input
    // overflows: "99999999999" ends as the largest int instead of wrapping.
    for (char c : text) value = std::min<long long>(value * 10 + (c - '0'), std::numeric_limits<int>::max());
    // "0" and "000" are refused here, while "03" passes as 3.
    if (value == 0) return std::nullopt;
    return static_cast<int>(value);
}

// The menu keys that choose scene `name`, or nothing for no scene.
std::optional<std::vector<char>> sceneKeys(std::string_view name) {
    // "1m" becomes the keys '1' and 'm'; the other scenes take a single key.
    if (name == "1o" || name == "1m") return std::vector<char>{'1', name[1]};
    if (name.size() == 1 && name[0] >= '2' && name[0] <= '8') return std::vector<char>{name[0]};
    return std::nullopt;
}

// The first of --help and --version given is what the program does.
void ShowFirst(CommandLine& c, CommandLine::Action action) {
    if (c.action == CommandLine::Action::Run) c.action = action;
}

struct Option {
    std::string_view name;
    std::string_view value = {};  // the value's name in the help; empty for a switch
    // The value may be left out (the next argument is another option, or
    // none follows): the option gets `fallback` then.
    std::string_view fallback = {};
    TextId help{};                // what it does, in the catalogue (lines after the first start with '\n')
    // Applies the option; returns the mistake, or an empty text.
    std::string (*apply)(CommandLine&, std::string_view value) = nullptr;
};

// clang-format off
constexpr Option kOptions[] = {
    {.name = "--fullscreen", .help = TextId::UsageFullScreen,
     .apply = [](CommandLine& c, std::string_view) { c.window.fullScreen = true; return std::string(); }},
    {.name = "--scale", .value = "N",
     .help = TextId::UsageScale,
     .apply = [](CommandLine& c, std::string_view v) {
         const auto scale = parseScale(v);
         if (!scale) return badValue("--scale", say(TextId::MessageWholeNumberUp, {{"min", "1"}}), v);
         c.window.scale = *scale;
         c.window.scaleAsGiven = quoteInput(v);
         return std::string();
     }},
    {.name = "--pixel-perfect",
     .help = TextId::UsagePixelPerfect,
     .apply = [](CommandLine& c, std::string_view) { c.window.scaleMode = view::ScaleMode::WholePixels; return std::string(); }},
    {.name = "--scene", .value = "S",
     .help = TextId::UsageScene,
     .apply = [](CommandLine& c, std::string_view v) {
         if (!sceneKeys(v)) return badValue("--scene", say(TextId::MessageOneOf, {{"choices", "1o 1m 2 3 4 5 6 7 8"}}), v);
         c.scene = std::string(v);
         return std::string();
     }},
    {.name = "--mute", .help = TextId::UsageMute,
     .apply = [](CommandLine& c, std::string_view) { c.window.mute = true; return std::string(); }},
    {.name = "--lecture", .value = "[LIST]", .fallback = kDefaultLecture,
     .help = TextId::UsageLecture,
     .apply = [](CommandLine& c, std::string_view v) {
         std::string error;
         auto entries = parseLecture(v, error, *gTexts);
         if (!entries) return "--lecture: " + error;
         c.lecture = std::move(*entries);
         c.lectureAtStart = true;
         return std::string();
     }},
    {.name = "--capture-scale", .value = "N",
     .help = TextId::UsageCaptureScale,
     .apply = [](CommandLine& c, std::string_view v) {
         const auto scale = parseScale(v);
         if (!scale || *scale < kMinPictureScale || *scale > kMaxPictureScale)
             return badValue("--capture-scale",
                             say(TextId::MessageWholeNumberRange, {{"min", std::to_string(kMinPictureScale)},
                                                                   {"max", std::to_string(kMaxPictureScale)}}),
                             v);
         c.window.captureScale = *scale;
         return std::string();
     }},
    {.name = "--keys", .value = "SCRIPT",
     .help = TextId::UsageKeys,
     .apply = [](CommandLine& c, std::string_view v) {
         std::string error;
         ScriptError why;
         auto script = parseScript(v, error, ShotTokens::Refused, &why);
         if (!script) return "--keys: " + scriptProblem(*gTexts, why);
         c.keys = std::move(*script);
         return std::string();
     }},
    {.name = "--lang", .value = "LANG",
     .help = TextId::UsageLang,
     .apply = [](CommandLine& c, std::string_view v) {
         c.catalogue = CatalogueForCode(v);
         if (c.catalogue) return std::string();
         return badValue("--lang", say(TextId::MessageOneOf, {{"choices", LanguageCodes(" ")}}), v);
     }},
    {.name = "--help", .help = TextId::UsageHelp,
     .apply = [](CommandLine& c, std::string_view) { ShowFirst(c, CommandLine::Action::ShowHelp); return std::string(); }},
    {.name = "--version", .help = TextId::UsageVersion,
     .apply = [](CommandLine& c, std::string_view) { ShowFirst(c, CommandLine::Action::ShowVersion); return std::string(); }},
};
// clang-format on

// The key tables of the help: where the keys work, and lines of the keys, a
// tab, what they do.
struct KeyHelp {
    TextId where;
    TextId keys;
};

constexpr KeyHelp kKeys[] = {
    {TextId::UsageWhereMenu, TextId::UsageKeysMenu},
    {TextId::UsageWhereScenes, TextId::UsageKeysScenes},
    {TextId::UsageWhereScene8, TextId::UsageKeysScene8},
    {TextId::UsageWhereEverywhere, TextId::UsageKeysEverywhere},
    {TextId::UsageWhereWindow, TextId::UsageKeysWindow},
    {TextId::UsageWhereLecture, TextId::UsageKeysLecture},
};

using cli::columns;
using cli::linesOf;
using cli::padded;

// A key table line: the keys, and what they do (after the tab).
std::pair<std::string_view, std::string_view> keysAndWhat(std::string_view line) {
    const std::size_t tab = line.find('\t');
    // Without a tab the whole line is description and its keys column stays blank.
    if (tab == std::string_view::npos) return {std::string_view(), line};
    return {line.substr(0, tab), line.substr(tab + 1)};
}

}  // namespace

std::optional<CommandLine> parseCommandLine(std::span<const char* const> args, std::string& error,
                                            const Catalogue& messages) {
    // "lumiroka --bogus --lang en": the mistake in the language asked for.
    const Catalogue* asked = cli::languageAmong(args, CatalogueForCode);
    gTexts = asked ? asked : &messages;
    CommandLine line;
    line.lecture = *parseLecture(kDefaultLecture, error, *gTexts);
    error = cli::readOptions(args, std::span<const Option>(kOptions), line, *gTexts, "lumiroka");
    if (!error.empty()) return std::nullopt;
    // The scene's menu keys come first, typed at the start.
    if (const auto keys = sceneKeys(line.scene)) {
        std::vector<ScriptEvent> typed;
        for (char k : *keys) typed.push_back({ScriptEvent::Kind::Key, 0, KeyEvent{static_cast<std::uint8_t>(k), 0}, {}});
        line.keys.events.insert(line.keys.events.begin(), typed.begin(), typed.end());
    }
    return line;
}

std::string helpText(const Catalogue& texts) {
    std::string text = std::string(texts.text(TextId::UsageSynopsis)) + "\n" +
                       std::string(texts.text(TextId::UsageAbout)) + "\n\n" +
                       std::string(texts.text(TextId::UsageOptions)) + "\n";
    constexpr std::size_t kOptionColumn = 20;
    for (const Option& o : kOptions) {
        std::string head(o.name);
        if (!o.value.empty()) head += " " + std::string(o.value);
        // The languages are the program's catalogues, one per PO file.
        text += cli::optionHelp(head, FillText(texts.text(o.help), {{"codes", LanguageCodes(", ")}}), kOptionColumn);
    }
    text += "\n" + std::string(texts.text(TextId::UsageKeysHeading)) + "\n";
    std::size_t whereWidth = 0, keysWidth = 0;
    for (const KeyHelp& k : kKeys) {
        whereWidth = std::max(whereWidth, columns(texts.text(k.where)));
        for (std::string_view line : linesOf(texts.text(k.keys)))
            keysWidth = std::max(keysWidth, columns(keysAndWhat(line).first));
    }
    for (const KeyHelp& k : kKeys) {
        std::string_view where = texts.text(k.where);
        for (std::string_view line : linesOf(texts.text(k.keys))) {
            const auto [keys, what] = keysAndWhat(line);
            text += "  " + padded(where, whereWidth + 2) + padded(keys, keysWidth + 2) + std::string(what) + "\n";
            where = {};
        }
    }
    text += std::string(texts.text(TextId::UsageClosing)) + "\n";
    return text;
}

std::string versionText() { return "lumiroka " + std::string(kLumirokaVersion) + "\n"; }

}  // namespace lumiroka::desktop
