/*
 * Reads a lecture list into entries and turns presenter keys into the keys the program takes where
 * it waits. parseLecture splits the text and leaves each token to ParseEntry. At run time press
 * decides whether a key belongs to the lecture, and translate picks the program's keys from the
 * kind of wait. Two pieces of state tie the presses together: held_ parks an entry until keysAt
 * releases it at the menu, and actedAt_ remembers the wait already answered. nextStep tells,
 * without changing anything, what a forward press would do.
 */
#include "lecture/lecture.h"

#include <algorithm>
#include <array>

#include "platform/platform.h"
#include "platform/text.h"
#include "script/script.h"

namespace lumiroka {

namespace {

// clang-format off
constexpr std::array<std::string_view, kSceneCount> kSceneKeys = {
    "1o", "1m", "2", "3", "4", "5", "6", "7", "8",
};
// clang-format on

constexpr KeyEvent kPageDown{0, scan::PageDown};
constexpr KeyEvent kPageUp{0, scan::PageUp};
constexpr KeyEvent kF5{0, scan::F5};
constexpr KeyEvent kShiftF5{0, scan::ShiftF5};
constexpr KeyEvent kReturn{13, 0};
constexpr KeyEvent kStopKey{0, scan::Down};
// Closes a help page and goes nowhere else.
constexpr KeyEvent kAnyKey{' ', 0};

// Kept as text because the values are typed character by character; valueAt hands out views of
// these literals.
constexpr std::string_view kDefaultLineZ = "50";
constexpr std::string_view kDefaultLoadRa = "100";
// Longer values would not fit the input field.
constexpr std::size_t kMaxValueLength = 16;

KeyEvent CharKey(char c) { return {static_cast<std::uint8_t>(c), 0}; }

// The index in the table is the scene number: "1o" is 0, "1m" is 1 and "8" is 8. A bare "1"
// matches nothing and gives -1.
int SceneOfKeys(std::string_view keys) {
    for (std::size_t i = 0; i < kSceneKeys.size(); ++i)
        if (kSceneKeys[i] == keys) return static_cast<int>(i);
    return -1;
}

// What is wrong with a value of scene 8 as a lecture types it, nothing when
// nothing is.
std::optional<TextId> ValueFault(std::string_view value) {
    // An empty value would pass the character loop below, so it needs a test of its own.
    if (value.empty()) return TextId::MessageLectureValueEmpty;
    if (value.size() > kMaxValueLength) return TextId::MessageLectureValueLong;
    // A decimal comma does not get this far: parseLecture splits at commas, so "8:2,5:100" arrives
    // as "8:2" and is refused for its missing second value.
    for (const char c : value)
        if (!(c >= '0' && c <= '9') && c != '.' && c != 'E' && c != 'e' && c != '+' && c != '-')
            return TextId::MessageLectureValueNoNumber;
    return std::nullopt;
}

// Fills two texts, one inside the other: `name` goes into the reason, and the reason into the
// entry message. `place` counts from 1.
std::string EntryError(const Catalogue& texts, std::size_t place, std::string_view token, TextId what,
                       std::string_view name = {}) {
    return FillText(texts.text(TextId::MessageLectureEntry),
                    {{"n", std::to_string(place)},
                     {"entry", quoteInput(token)},
                     {"what", FillText(texts.text(what), {{"name", name}})}});
}

std::optional<LectureEntry> ParseEntry(std::string_view token, std::size_t place, std::string& error,
                                       const Catalogue& texts) {
    // Without a colon this is npos, and substr(0, npos) then yields the whole token as the scene.
    const std::size_t colon = token.find(':');
    const int scene = SceneOfKeys(token.substr(0, colon));
    if (scene < 0) {
        error = EntryError(texts, place, token, TextId::MessageLectureNotAScene);
        return std::nullopt;
    }
    LectureEntry entry;
    entry.scene = scene;
    // Set before the colon is looked at, so that a plain "8" can return at once as 8:50:100.
    // Entries of other scenes keep both strings empty.
    if (scene == kMismatchScene) {
        entry.lineZ = kDefaultLineZ;
        entry.loadRa = kDefaultLoadRa;
    }
    if (colon == std::string_view::npos) return entry;
    if (scene != kMismatchScene) {
        error = EntryError(texts, place, token, TextId::MessageLectureOnlyScene8);
        return std::nullopt;
    }
    const std::string_view values = token.substr(colon + 1);
    const std::size_t second = values.find(':');
    // Exactly one colon must remain after the scene's: "50:100" passes, "50" and "50:100:1" do
    // not. "50:" passes here too and is then refused for its empty Ra.
    if (second == std::string_view::npos || values.find(':', second + 1) != std::string_view::npos) {
        error = EntryError(texts, place, token, TextId::MessageLectureTwoValues);
        return std::nullopt;
    }
    entry.lineZ = values.substr(0, second);
    entry.loadRa = values.substr(second + 1);
    for (const auto& [name, value] : {std::pair{"Z", &entry.lineZ}, std::pair{"Ra", &entry.loadRa}}) {
        if (const auto fault = ValueFault(*value)) {
            error = EntryError(texts, place, token, *fault, name);
            return std::nullopt;
        }
    }
    // The scene leaves for the menu at Z = 0 and refuses Ra = -Z.
    const float z = parseNumber(entry.lineZ), ra = parseNumber(entry.loadRa);
    // Z = 0 is reported first when both conditions hold, as in "8:0:0"; "8:50:-50" fails on the
    // sum alone.
    if (z == 0 || z + ra == 0) {
        error = EntryError(texts, place, token, z == 0 ? TextId::MessageLectureZeroZ : TextId::MessageLectureNoReflection);
        return std::nullopt;
    }
    return entry;
}

}  // namespace

std::optional<std::vector<LectureEntry>> parseLecture(std::string_view text, std::string& error,
                                                      const Catalogue& texts) {
    std::vector<LectureEntry> entries;
    std::size_t pos = 0;
    auto separator = [](char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; };
    while (pos < text.size()) {
        while (pos < text.size() && separator(text[pos])) ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && !separator(text[pos])) ++pos;
        // Separators at the end of the text leave no token behind them; stopping here keeps them
        // from being read as an empty entry.
        if (start == pos) break;
        // Every token before this one gave an entry, so size() + 1 is its place in the list. The
        // first bad entry ends the parse and the entries read so far are dropped.
        auto entry = ParseEntry(text.substr(start, pos - start), entries.size() + 1, error, texts);
        if (!entry) return std::nullopt;
        entries.push_back(std::move(*entry));
    }
    if (entries.empty()) {
        error = texts.text(TextId::MessageLectureNoScene);
        return std::nullopt;
    }
    return entries;
}

// at() throws std::out_of_range for a scene outside 0 .. 8.
std::string_view sceneKeys(int scene) { return kSceneKeys.at(static_cast<std::size_t>(scene)); }

// The values are written as they were typed, so the text can be parsed back to an equal entry; a
// plain "8" comes out as "8:50:100".
std::string entryText(const LectureEntry& entry) {
    std::string text(sceneKeys(entry.scene));
    if (entry.scene == kMismatchScene) text += ":" + entry.lineZ + ":" + entry.loadRa;
    return text;
}

Lecture::Lecture(std::vector<LectureEntry> entries, bool active) : entries_(std::move(entries)), active_(active) {}

// `entry` may be -1, for before the first. Clearing actedAt_ lets the next press act even at a
// wait that was already answered. No keys are typed here.
void Lecture::start(int entry) {
    active_ = true;
    screen_ = LectureScreen::Picture;
    position_ = entry;
    held_ = -1;
    actedAt_.reset();
}

void Lecture::startAtScene(const WaitPlace& place) {
    // The scene's first entry; before the first one for a scene the lecture
    // lacks (and at the menu).
    int entry = -1;
    for (int i = 0; i < size() && entry < 0; ++i)
        if (entries_[static_cast<std::size_t>(i)].scene == place.scene) entry = i;
    start(entry);
}

// `entry` must be a valid index, as it is used unchecked. Moves the position at once and returns
// one key per character, so "1o" becomes '1' and 'o'.
std::vector<KeyEvent> Lecture::open(int entry) {
    position_ = entry;
    std::vector<KeyEvent> keys;
    for (const char c : sceneKeys(entries_[static_cast<std::size_t>(entry)].scene)) keys.push_back(CharKey(c));
    return keys;
}

// Releases the held entry once, and only at the menu. Recording the menu's serial makes a further
// page key at this same wait do nothing, where it would otherwise open yet another scene.
std::vector<KeyEvent> Lecture::keysAt(const WaitPlace& place) {
    if (held_ < 0 || place.kind != WaitKind::Menu) return {};
    const int entry = held_;
    held_ = -1;
    actedAt_ = place.serial;
    return open(entry);
}

// The returned view may point into entries_, so it must not outlive the lecture. Field 0 is Z, any
// other is Ra.
std::string_view Lecture::valueAt(const WaitPlace& place) const {
    // A scene 8 opened by hand gets the default lecture's values.
    const bool own = position_ >= 0 && entries_[static_cast<std::size_t>(position_)].scene == kMismatchScene;
    const LectureEntry* entry = own ? &entries_[static_cast<std::size_t>(position_)] : nullptr;
    return place.field == 0 ? (entry ? entry->lineZ : kDefaultLineZ) : (entry ? entry->loadRa : kDefaultLoadRa);
}

// An empty result means that nothing was typed; press then leaves the wait open for another press.
std::vector<KeyEvent> Lecture::translate(bool forward, const WaitPlace& place) {
    switch (place.kind) {
    case WaitKind::Menu:
        if (forward) return position_ + 1 < size() ? open(position_ + 1) : std::vector<KeyEvent>{};
        // Back at the menu opens the entry before the last opened one: from position 3 it opens 2,
        // from 0 it opens 0 again. Before the first entry it does nothing.
        return position_ >= 0 ? open(std::max(position_ - 1, 0)) : std::vector<KeyEvent>{};
    case WaitKind::ScenePrompt:
        // lastSpeed 0 stands for no run yet. After a run, forward leaves with RETURN and back
        // types the same speed key again.
        if (place.lastSpeed == 0) return {CharKey(forward ? 's' : 'l')};
        return {forward ? kReturn : CharKey(place.lastSpeed)};
    case WaitKind::Running:
        if (forward) return {kStopKey};
        return {};
    case WaitKind::Closing:
        // Back repeats the current scene, with -1 raised to entry 0; forward holds the next one
        // or, after the last, ends the lecture. RETURN ends the closing texts in all three cases,
        // and a held entry is opened later by keysAt.
        if (!forward)
            held_ = std::max(position_, 0);
        else if (position_ + 1 < size())
            held_ = position_ + 1;
        else
            active_ = false;
        return {kReturn};
    case WaitKind::LineInput: {
        // Both directions type the value: Z = 50 becomes '5', '0' and RETURN.
        std::vector<KeyEvent> keys;
        for (const char c : valueAt(place)) keys.push_back(CharKey(c));
        keys.push_back(kReturn);
        return keys;
    }
    case WaitKind::Help: return {kAnyKey};
    case WaitKind::Quit: return {CharKey('n')};
    case WaitKind::Elsewhere: return {};
    }
    return {};
}

Lecture::Outcome Lecture::press(KeyEvent key, const WaitPlace& place) {
    if (!active_) {
        // F5 opens entry 0 at once only if the program is at the menu; elsewhere the lecture just
        // becomes active. actedAt_ is set after start(), which clears it.
        if (key == kF5) {
            start(-1);
            if (place.kind != WaitKind::Menu) return {true, {}};
            actedAt_ = place.serial;
            return {true, open(0)};
        }
        if (key == kShiftF5) {
            startAtScene(place);
            return {true, {}};
        }
        return {};
    }
    // Tested ahead of the line input rule, so F5 ends the lecture there as well. Dropping held_
    // keeps the menu from opening a scene afterwards.
    if (key == kF5) {
        active_ = false;
        screen_ = LectureScreen::Picture;
        held_ = -1;
        return {true, {}};
    }
    const bool forward = key == kPageDown, back = key == kPageUp;
    // In a line input every character is typed as the program expects.
    if (place.kind == WaitKind::LineInput && !forward && !back) return {};
    // Must come after the line input test, or the "." of a typed number would blank the screen.
    if (key.scan == 0 && (key.code == 'b' || key.code == '.' || key.code == 'w' || key.code == ',')) {
        const LectureScreen blank = key.code == 'b' || key.code == '.' ? LectureScreen::Black : LectureScreen::White;
        // The same key again restores the picture, while 'w' on a black screen turns it white.
        screen_ = screen_ == blank ? LectureScreen::Picture : blank;
        return {true, {}};
    }
    if (!forward && !back && key != kShiftF5) return {};
    // Any presenter key first brings the picture back.
    if (screen_ != LectureScreen::Picture) {
        screen_ = LectureScreen::Picture;
        return {true, {}};
    }
    if (key == kShiftF5) {
        startAtScene(place);
        return {true, {}};
    }
    // The press is swallowed, not passed on. Of two quick Page Downs at a prompt the first types
    // 's'; the second still sees the same serial and types nothing.
    if (actedAt_ && *actedAt_ == place.serial) return {true, {}};
    std::vector<KeyEvent> keys = translate(forward, place);
    // A press without keys does not use up the wait: after a Page Up during a run, Page Down can
    // still stop it.
    if (!keys.empty()) actedAt_ = place.serial;
    return {true, std::move(keys)};
}

// Follows the forward branches of translate case by case; a change to one has to be made in the
// other, or the status announces a step that the key does not take.
LectureStep Lecture::nextStep(const WaitPlace& place) const {
    if (!active_) return LectureStep::None;
    switch (place.kind) {
    case WaitKind::Menu: return position_ + 1 < size() ? LectureStep::Open : LectureStep::None;
    case WaitKind::ScenePrompt: return place.lastSpeed == 0 ? LectureStep::RunFast : LectureStep::Finish;
    case WaitKind::Running: return LectureStep::Stop;
    case WaitKind::Closing: return position_ + 1 < size() ? LectureStep::NextScene : LectureStep::End;
    case WaitKind::LineInput: return LectureStep::Value;
    case WaitKind::Help: return LectureStep::Close;
    case WaitKind::Quit: return LectureStep::Stay;
    case WaitKind::Elsewhere: return LectureStep::None;
    }
    return LectureStep::None;
}

int Lecture::stepEntry(const WaitPlace& place) const {
    const LectureStep step = nextStep(place);
    // nextStep gives these two steps only when position_ + 1 is below size(), so the result is a
    // valid index. The other steps return position_, which may be -1.
    if (step == LectureStep::Open || step == LectureStep::NextScene) return position_ + 1;
    return position_;
}

}  // namespace lumiroka
