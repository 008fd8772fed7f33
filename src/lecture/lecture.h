// A lecture: an ordered list of scenes (scene 8 with its Z and Ra) given
// with a presenter remote. Its keys (Page Down "weiter", Page Up "nochmals",
// F5, Shift+F5, "b" / "." and "w" / ",") are turned into the keys the program
// takes where it waits, as if they had been typed; the program cannot tell.
// Outside a lecture every key goes to the program as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/wait_place.h"
#include "texts/catalogue.h"

namespace lumiroka {

struct LectureEntry {
    int scene = 0;  // 0 .. 8 in the menu's order
    // Scene 8's values as they are typed; empty for the other scenes.
    std::string lineZ, loadRa;
    friend bool operator==(const LectureEntry&, const LectureEntry&) = default;
};

// The menu's order, scene 8 with Z = 50 and Ra = 100.
inline constexpr std::string_view kDefaultLecture = "1o 1m 2 3 4 5 6 7 8:50:100";

// Reads a lecture such as "1o 1m 2 6 8:50:100 8:50:25": entries separated by
// blanks or commas; a plain 8 is 8:50:100. Nothing, with `error` naming the
// entry and what is wrong with it in the language of `texts`, for a bad list.
std::optional<std::vector<LectureEntry>> parseLecture(std::string_view text, std::string& error,
                                                      const Catalogue& texts = GermanCatalogue());

// The menu key(s) of a scene: "1o", "1m", "2" ... "8".
std::string_view sceneKeys(int scene);
// An entry as a list writes it: "6", "8:50:100".
std::string entryText(const LectureEntry& entry);

enum class LectureScreen : std::uint8_t { Picture, Black, White };

// What Page Down does next where the program waits.
enum class LectureStep : std::uint8_t {
    None,       // nothing (a run's Page Up, the colour page, ...)
    Open,       // opens the lecture's next scene from the menu
    RunFast,    // "s" at a scene's prompt before its first run
    Finish,     // RETURN at the prompt after a run
    Stop,       // the stop key during a run
    NextScene,  // from the closing texts to the menu and the next scene
    End,        // from the closing texts of the last scene: the lecture ends
    Value,      // types Z or Ra and RETURN
    Close,      // closes a help page
    Stay,       // "n" at the quit question
};

class Lecture {
public:
    explicit Lecture(std::vector<LectureEntry> entries, bool active = false);

    struct Outcome {
        bool taken = false;           // the key was the lecture's, not the program's
        std::vector<KeyEvent> keys;   // the program's keys it stands for, typed now
    };
    // A key as it arrives, with the place the program waits at.
    Outcome press(KeyEvent key, const WaitPlace& place);

    // Keys the lecture holds until the program reaches the menu (the next
    // scene after the closing texts, whose wait drops every key typed with
    // the one that ends it). Empty elsewhere.
    bool holdsKeys() const { return held_ >= 0; }
    std::vector<KeyEvent> keysAt(const WaitPlace& place);

    bool active() const { return active_; }
    LectureScreen screen() const { return screen_; }
    int size() const { return static_cast<int>(entries_.size()); }
    // The entry shown or last opened (0 based), -1 before the first.
    int position() const { return position_; }
    const std::vector<LectureEntry>& entries() const { return entries_; }
    LectureStep nextStep(const WaitPlace& place) const;
    // The entry the next step opens or types a value of (for the status).
    int stepEntry(const WaitPlace& place) const;
    // The value a Page Down types at scene 8's line input (Z or Ra).
    std::string_view valueAt(const WaitPlace& place) const;

private:
    std::vector<KeyEvent> open(int entry);
    void start(int entry);
    void startAtScene(const WaitPlace& place);
    std::vector<KeyEvent> translate(bool forward, const WaitPlace& place);

    std::vector<LectureEntry> entries_;
    bool active_ = false;
    LectureScreen screen_ = LectureScreen::Picture;
    int position_ = -1;
    int held_ = -1;  // the entry to open at the menu, -1 for none
    // The place of the last press that typed keys: a second press there
    // before the program has moved on would act twice.
    std::optional<std::uint32_t> actedAt_;
};

}  // namespace lumiroka
