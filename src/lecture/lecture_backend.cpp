/*
 * Puts a lecture between the program and another backend by serving a queue of lecture keys ahead
 * of the inner backend's keys. nextKey empties typed_ first, then offers each arriving key to the
 * lecture and queues what it stands for. The waiting and pumping calls also check whether a held
 * scene can be opened at the place reached. The watcher is told of changes, and lectureStatus
 * words the same state as lines of text.
 */
#include "lecture/lecture_backend.h"

#include <algorithm>

namespace lumiroka {

// True only if keys were queued. The lecture yields none before the menu is reached, so calling
// this at every wait is harmless and the entry stays held.
bool LectureBackend::takeHeldKeys() {
    if (!lecture_.holdsKeys()) return false;
    const std::vector<KeyEvent> keys = lecture_.keysAt(place());
    if (keys.empty()) return false;
    typed_.insert(typed_.end(), keys.begin(), keys.end());
    if (watcher_) watcher_->lectureChanged(lecture_, place());
    return true;
}

void LectureBackend::waitUntil(double untilTick) {
    // Returns early when keys are queued, so that the program can fetch them instead of waiting
    // out the time.
    if (!typed_.empty() || takeHeldKeys()) return;
    inner_.waitUntil(untilTick);
}

void LectureBackend::idlePoll() {
    if (!typed_.empty() || takeHeldKeys()) return;
    inner_.idlePoll();
}

int LectureBackend::pumpEvents() {
    const int interval = inner_.pumpEvents();
    // Runs after the inner pump; the result can be ignored because typed_ itself is tested below.
    takeHeldKeys();
    // Comparing serials reports each new wait once, however often events are pumped during it. A
    // wait of kind Elsewhere is neither reported nor remembered.
    if (watcher_ && lecture_.active() && place().serial != placeSeen_ && place().kind != WaitKind::Elsewhere) {
        placeSeen_ = place().serial;
        watcher_->lectureMoved(lecture_, place());
    }
    return typed_.empty() ? interval : kPumpInterval;
}

std::optional<KeyEvent> LectureBackend::nextKey() {
    // Loops because a key the lecture takes may stand for no keys at all; returning nothing then
    // would hide keys still waiting in the inner backend.
    for (;;) {
        if (!typed_.empty()) {
            // Queued keys bypass press: they are already the program's keys and must not be
            // translated again.
            const KeyEvent key = typed_.front();
            typed_.pop_front();
            return key;
        }
        const auto key = inner_.nextKey();
        if (!key) return std::nullopt;
        // takeEscape comes last because asking it may already make the watcher act. In a line
        // input Escape stays the program's.
        if (lecture_.active() && *key == KeyEvent{27, 0} && place().kind != WaitKind::LineInput && watcher_ &&
            watcher_->takeEscape())
            continue;
        Lecture::Outcome outcome = lecture_.press(*key, place());
        if (!outcome.taken) return key;
        // The next round returns the first of these: Page Down at a Z of 50 gives '5' now, '0' and
        // RETURN on later calls.
        typed_.insert(typed_.end(), outcome.keys.begin(), outcome.keys.end());
        if (watcher_) watcher_->lectureChanged(lecture_, place());
    }
}

namespace {

std::string SceneLabel(const LectureEntry& entry) {
    std::string label(sceneKeys(entry.scene));
    if (entry.scene == kMismatchScene) label += " (Z = " + entry.lineZ + " Ω, Ra = " + entry.loadRa + " Ω)";
    return label;
}

}  // namespace

std::vector<std::string> lectureStatus(const Lecture& lecture, const WaitPlace& place, const Catalogue& texts) {
    if (!lecture.active()) return {};
    const auto& entries = lecture.entries();
    const std::string count = std::to_string(lecture.size());
    std::vector<std::string> lines;
    const int at = lecture.position();
    if (at < 0)
        lines.push_back(FillText(texts.text(TextId::LectureBefore), {{"count", count}}));
    else
        lines.push_back(FillText(texts.text(TextId::LectureAt),
                                 {{"n", std::to_string(at + 1)}, {"count", count},
                                  {"scene", SceneLabel(entries[static_cast<std::size_t>(at)])}}));
    // Before the first entry this can be -1, for instance at the prompt of a scene opened by hand;
    // `next` is then null.
    const int entry = lecture.stepEntry(place);
    const LectureEntry* next =
        entry >= 0 && entry < lecture.size() ? &entries[static_cast<std::size_t>(entry)] : nullptr;
    switch (lecture.nextStep(place)) {
    case LectureStep::Open:
    case LectureStep::NextScene:
        if (next) lines.push_back(FillText(texts.text(TextId::LectureNextOpen), {{"scene", SceneLabel(*next)}}));
        break;
    case LectureStep::RunFast: lines.emplace_back(texts.text(TextId::LectureNextRun)); break;
    case LectureStep::Finish: lines.emplace_back(texts.text(TextId::LectureNextFinish)); break;
    case LectureStep::Stop: lines.emplace_back(texts.text(TextId::LectureNextStop)); break;
    case LectureStep::End: lines.emplace_back(texts.text(TextId::LectureNextEnd)); break;
    case LectureStep::Value: {
        const std::string value = (place.field == 0 ? "Z = " : "Ra = ") + std::string(lecture.valueAt(place));
        lines.push_back(FillText(texts.text(TextId::LectureNextValue), {{"value", value}}));
        break;
    }
    case LectureStep::Close: lines.emplace_back(texts.text(TextId::LectureNextClose)); break;
    case LectureStep::Stay: lines.emplace_back(texts.text(TextId::LectureNextStay)); break;
    // Only the position line is returned when a press would do nothing.
    case LectureStep::None: break;
    }
    return lines;
}

}  // namespace lumiroka
