// lumiroka on a web page: the program runs from the page's start until the
// quit question, then the page offers to start it again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/program.h"
#include "lecture/lecture_backend.h"
#include "platform/platform.h"
#include "script/named_keys.h"
#include "web/link_script.h"
#include "web/page_crossings.h"
#include "web/page_view.h"
#include "web/web_backend.h"

namespace {

using namespace lumiroka;

std::string TakeText(char* raw) {
    const std::string text = raw;
    std::free(raw);
    return text;
}

const Catalogue& PageCatalogue() {
    const Catalogue* texts = CatalogueForCode(TakeText(jsLanguage()));
    return texts ? *texts : GermanCatalogue();
}

// The page's side of a lecture: its blank screen and its status.
class PageLectureWatcher : public LectureWatcher {
public:
    explicit PageLectureWatcher(const Catalogue& texts) : texts_(texts) {}
    void lectureChanged(const Lecture& lecture, const WaitPlace& place) override {
        jsLecture(static_cast<int>(lecture.screen()), Lines(lecture, place).c_str());
    }
    void lectureMoved(const Lecture& lecture, const WaitPlace& place) override {
        jsLectureMoved(Lines(lecture, place).c_str());
    }

private:
    std::string Lines(const Lecture& lecture, const WaitPlace& place) const {
        std::string lines;
        for (const std::string& line : lectureStatus(lecture, place, texts_)) lines += (lines.empty() ? "" : "\n") + line;
        return lines;
    }

    const Catalogue& texts_;
};

// The link's lecture, or the default one (which the page's button starts)
// with `given` false; a bad list is said as a bad link's keys are.
std::vector<LectureEntry> TakeLecture(const Catalogue& texts, bool& given) {
    const std::string text = TakeText(jsTakeLectureText());
    std::string message;
    given = false;
    if (!text.empty()) {
        if (auto entries = parseLecture(text, message, texts)) {
            given = true;
            return *entries;
        }
        jsShowLinkError(message.c_str());
    }
    return *parseLecture(kDefaultLecture, message, texts);
}

Script TakeLinkScript(const Catalogue& texts) {
    char* raw = jsTakeLinkText();
    std::uint32_t length = 0;
    std::memcpy(&length, raw, sizeof length);
    const std::string text(raw + sizeof length, length);
    std::free(raw);
    if (text.empty()) return {};
    std::string message;
    if (auto script = web::parseLinkScript(text, texts, message)) return *script;
    jsShowLinkError(message.c_str());
    return {};
}

}  // namespace

int main() {
    jsUseNamedKeys(browserKeyTable().c_str());
    for (;;) {
        const Catalogue& texts = PageCatalogue();
        const Script link = TakeLinkScript(texts);
        bool lectureGiven = false;
        std::vector<LectureEntry> entries = TakeLecture(texts, lectureGiven);
        jsRunStarts(kTicksPerSecond);
        bool restarted = false;
        {
            web::WebBackend backend(link);
            // The page's Vortrag button types F5, as the desktop's key.
            Lecture lecture(std::move(entries), lectureGiven);
            PageLectureWatcher watcher(texts);
            LectureBackend lectureKeys(backend, lecture, &watcher);
            Platform platform(lectureKeys);
            lectureKeys.follow(platform.place());
            watcher.lectureChanged(lecture, platform.place());
            platform.setTextLog([](const TextRecord& r) { jsText(r.tick, r.y, r.x, r.text.c_str(), r.name.c_str()); });
            try {
                runProgram(platform, texts);
            } catch (const ProgramEnd&) {
            } catch (const web::RestartRun&) {
                restarted = true;
            }
        }
        if (!restarted) jsAwaitRestart();
    }
}
