// The web page's program time line, on a simulated page: a real clock that
// wakes the program late, drawing that takes real time, keys typed at real
// moments. Whatever the page's timing, the program must show the pictures
// and queue the tones that lumiroka-render gives for the keys at the ticks
// the time line gave them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "headless/render_run.h"
#include "picture/animation.h"
#include "picture/capture_name.h"
#include "platform/platform.h"
#include "script/script.h"
#include "script/program_time.h"
#include "web/recording.h"

namespace lumiroka::web {
namespace {

// How late the simulated browser is.
struct PageTiming {
    const char* name;
    double maxLateTicks;  // a wait ends up to this much after its tick
    double drawTicks;     // real time the program spends between two looks at its clock
};

struct TypedKey {
    double realTick;
    const char* token;
};

struct Present {
    double tick;
    std::uint64_t picture;
    friend bool operator==(const Present&, const Present&) = default;
};

struct Tone {
    double start;
    int hz;
    double ticks;
    friend bool operator==(const Tone&, const Tone&) = default;
};

// The run ends when the simulated page's clock passes its end.
struct PageClosed {};

std::uint64_t PictureHash(const FrameView& f) {
    std::uint64_t h = 1469598103934665603ull ^ static_cast<std::uint64_t>(f.background);
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) h = (h ^ f.indices[i]) * 1099511628211ull;
    return h;
}

// A page whose clock moves by the program's drawing and by late wake-ups
// (from a fixed pseudo-random sequence), and whose keys are typed at their
// real ticks while the program waits, as a browser delivers them.
class SimulatedPage : public TimeSource, public Backend {
public:
    // The token of a press on the page's Aufnahme among the typed keys.
    static constexpr const char* kRecordPress = "Aufnahme";

    SimulatedPage(const PageTiming& timing, std::vector<TypedKey> keys, double endTick)
        : timing_(timing), keys_(std::move(keys)), end_(endTick) {
        recorded_.real = &real_;
    }

    // TimeSource
    double ticks() override { return real_; }
    void wait(double untilTick) override {
        ++waits_;
        recording_.waiting(untilTick);
        waitingFor_ = untilTick;
        const double wake = untilTick + lateness();
        if (next_ < keys_.size() && keys_[next_].realTick < wake) {
            real_ = std::max(real_, keys_[next_].realTick);
            typeKey(keys_[next_++]);
            return;
        }
        if (std::isinf(wake) || wake > end_) throw PageClosed{};
        real_ = std::max(real_, wake);
    }

    void keyJoined(double tick, KeyEvent) override { joined_ = tick; }

    // Backend
    double nowTicks() override {
        real_ += timing_.drawTicks;
        return time_.now();
    }
    void waitUntil(double untilTick) override { time_.waitUntil(untilTick); }
    void idlePoll() override { time_.idlePoll(); }
    int pumpEvents() override { return kPumpInterval; }
    std::optional<KeyEvent> nextKey() override { return time_.nextKey(); }
    void present(const FrameView& frame) override {
        time_.observe();
        presents_.push_back({time_.now(), PictureHash(frame)});
        recording_.presented(frame, time_.now());
        shown_.assign(frame);
        lag_ = std::max(lag_, real_ - time_.now());
    }
    void queueTone(int hz, double startTick, double ticks) override {
        time_.observe();
        tones_.push_back({startTick, hz, ticks});
    }

    // The keys as the page records them: a key script for lumiroka-render.
    std::string script() const {
        std::string out;
        double at = 0;
        for (const auto& [tick, token] : stamped_) {
            char wait[64];
            std::snprintf(wait, sizeof wait, "wait %.10f ", tick - at);
            out += wait + token + ' ';
            at = tick;
        }
        return out;
    }

    ProgramTime time_{*this};
    std::vector<Present> presents_;
    std::vector<Tone> tones_;
    std::vector<std::pair<double, std::string>> stamped_;
    double lag_ = 0;  // how far the program fell behind the real clock, at most
    int waits_ = 0;
    // What the page's recording hands its recorder: the recorder's frames.
    struct Recorded : RecordingOutput, AnimationSink {
        std::unique_ptr<AnimationRecorder> recorder;
        double from = 0, end = -1, realAtEnd = -1, longestEnd = -1;
        const double* real = nullptr;
        std::vector<std::array<double, 3>> frames;  // picture hash, start and end cs
        void starts(double fromTick, double untilTick) override {
            from = fromTick;
            longestEnd = untilTick;
            recorder = std::make_unique<AnimationRecorder>(*this, fromTick);
        }
        void picture(const FrameView& frame, double tick) override { recorder->frame(frame, tick); }
        void ends(double tick) override {
            end = tick;
            realAtEnd = *real;
            recorder->finish(tick);
        }
        std::string add(const Picture& p, int startCs, int endCs) override {
            frames.push_back({static_cast<double>(PictureHash(p.view())), double(startCs), double(endCs)});
            return {};
        }
        std::string finish() override { return {}; }
    } recorded_;
    PageRecording recording_{recorded_};

private:
    double lateness() {
        seed_ = seed_ * 6364136223846793005ull + 1442695040888963407ull;
        return timing_.maxLateTicks * static_cast<double>(seed_ >> 11) / 9007199254740992.0;
    }
    void typeKey(const TypedKey& k) {
        if (std::string(k.token) == kRecordPress) {
            // The page's Aufnahme, as WebBackend::toggleRecording does it.
            const double tick = time_.mark();
            if (recording_.recording()) {
                recording_.stop(tick);
                recording_.waiting(waitingFor_);
            } else {
                recording_.start(shown_.view(), tick);
            }
            return;
        }
        ASSERT_EQ(time_.type(*keyOfToken(k.token)), ProgramTime::Typed::Joined);
        stamped_.emplace_back(joined_, k.token);
    }

    Picture shown_{std::vector<std::uint8_t>(kScreenWidth * kScreenHeight), 0};
    double waitingFor_ = 0;
    double joined_ = -1;  // the tick the last typed key joined at
    PageTiming timing_;
    std::vector<TypedKey> keys_;
    std::size_t next_ = 0;
    double end_;
    double real_ = 0;
    std::uint64_t seed_ = 12345;
};

// Runs the program on a simulated page until its clock passes `endTick`.
void RunOnPage(SimulatedPage& page) {
    Platform platform(page);
    try {
        runProgram(platform);
    } catch (const PageClosed&) {
    } catch (const ProgramEnd&) {
    }
}

// lumiroka-render's presents and tones for the page's keys, up to the tick
// the page's program reached.
void ExpectSameAsRender(SimulatedPage& page, const std::string& what) {
    const double end = page.time_.now();
    std::vector<Present> presents;
    std::vector<Tone> tones;
    RenderSinks sinks;
    sinks.present = [&](const FrameView& f, double tick) { presents.push_back({tick, PictureHash(f)}); };
    sinks.tone = [&](const ToneRecord& t) { tones.push_back({t.startTick, t.hz, t.ticks}); };
    const std::string script = page.script();
    std::string error;
    ASSERT_TRUE(checkScript(script, error)) << error;
    renderScriptText(script, end, 0, sinks);

    ASSERT_EQ(page.presents_.size(), presents.size()) << what << ", keys: " << script;
    for (std::size_t i = 0; i < presents.size(); ++i)
        ASSERT_EQ(page.presents_[i], presents[i]) << what << ": present " << i << " at tick " << page.presents_[i].tick
                                                  << " (lumiroka-render: " << presents[i].tick << "), keys: " << script;
    EXPECT_EQ(page.tones_, tones) << what;
}

// A session such as the page tests type: the menu, a fast run in scene 2
// stopped and the help page opened during the next, the colour page, scene
// 8's line input with a burst of keys faster than the program echoes them.
const std::vector<TypedKey> kSession = {
    {6.3, "2"},    {36.1, "s"},  {75.2, "s"},  {83.7, "F1"}, {93.05, "x"}, {133.4, "RET"}, {163.2, "x"},
    {183.9, "f"},  {203.5, "c"}, {233.6, "8"}, {258.0, "1"}, {258.01, "2"}, {258.02, "."},  {258.03, "5"},
    {258.04, "RET"}, {266.6, "ä"}, {266.61, "BS"}, {266.62, "7"}, {266.63, "RET"},
};

TEST(ProgramTimeLine, PicturesAndTonesEqualRenderForTheStampedKeysWhateverThePageTiming) {
    const PageTiming cases[] = {
        {.name = "a punctual page", .maxLateTicks = 0, .drawTicks = 0},
        {.name = "a page waking up to 5 ms late", .maxLateTicks = 0.09, .drawTicks = 0.0005},
        {.name = "a busy machine", .maxLateTicks = 1.5, .drawTicks = 0.004},
    };
    for (const PageTiming& timing : cases) {
        SimulatedPage page(timing, kSession, 300);
        RunOnPage(page);
        ASSERT_EQ(page.stamped_.size(), kSession.size()) << timing.name;
        EXPECT_GT(page.presents_.size(), 100u) << timing.name;
        ExpectSameAsRender(page, timing.name);
        EXPECT_GT(page.tones_.size(), 3u) << timing.name;
        if (timing.drawTicks > 0.001) {
            EXPECT_GT(page.lag_, 1.0) << timing.name << ": the program never fell behind";
        }
    }
}

TEST(ProgramTimeLine, ProgramTimeNeverRunsAheadOfTheRealClockAndKeysJoinAfterIt) {
    SimulatedPage page({.name = "late", .maxLateTicks = 0.5, .drawTicks = 0.001}, kSession, 300);
    struct Watch : Backend {
        SimulatedPage& page;
        double worstLead = -1;
        explicit Watch(SimulatedPage& p) : page(p) {}
        double nowTicks() override {
            const double t = page.nowTicks();
            worstLead = std::max(worstLead, t - page.ticks());
            return t;
        }
        void waitUntil(double u) override { page.waitUntil(u); }
        void idlePoll() override { page.idlePoll(); }
        int pumpEvents() override { return page.pumpEvents(); }
        std::optional<KeyEvent> nextKey() override { return page.nextKey(); }
        void present(const FrameView& f) override { page.present(f); }
        void queueTone(int hz, double s, double t) override { page.queueTone(hz, s, t); }
    } watch(page);
    Platform platform(watch);
    try {
        runProgram(platform);
    } catch (const PageClosed&) {
    }
    EXPECT_LE(watch.worstLead, 0.0);
    // Each key after the one before and on the grid, and never before the
    // moment it was typed.
    for (std::size_t i = 0; i < page.stamped_.size(); ++i) {
        const double tick = page.stamped_[i].first;
        EXPECT_EQ(std::fmod(tick, ProgramTime::kKeyTickGrid), 0.0) << i;
        EXPECT_GE(tick, kSession[i].realTick) << i;
        if (i > 0) {
            EXPECT_GE(tick, page.stamped_[i - 1].first) << i;
        }
    }
}

TEST(ProgramTimeLine, AHelpPageOpenedAtTheTickAWaitEndsSleepsUntilItsKey) {
    // The help page polls for its closing key in a bare loop: the page must
    // not wake the browser for it. F1 comes at the very tick at which a wait
    // of the menu's prompt ends.
    SimulatedPage page({.name = "punctual", .maxLateTicks = 0, .drawTicks = 0},
                       {{8, "F1"}, {2000.4, "x"}}, 2010);
    RunOnPage(page);
    ExpectSameAsRender(page, "help page at the menu for 2000 ticks");
    EXPECT_LT(page.waits_, 40) << "waits while the help page was open";
}

// The page's recording equals the animation lumiroka-render makes for the
// keys up to its end, from its start (--from).
void ExpectRecordingSameAsRender(const SimulatedPage& page, const std::string& what) {
    const auto& recorded = page.recorded_;
    std::vector<std::array<double, 3>> rendered;
    struct Collect : AnimationSink {
        std::vector<std::array<double, 3>>* out;
        std::string add(const Picture& p, int startCs, int endCs) override {
            out->push_back({static_cast<double>(PictureHash(p.view())), double(startCs), double(endCs)});
            return {};
        }
        std::string finish() override { return {}; }
    } collect;
    collect.out = &rendered;
    AnimationRecorder recorder(collect, recorded.from);
    std::string script;
    double at = 0;
    for (const auto& [tick, token] : page.stamped_) {
        if (tick > recorded.end) break;
        char wait[64];
        std::snprintf(wait, sizeof wait, "wait %.10f ", tick - at);
        script += wait + token + ' ';
        at = tick;
    }
    char wait[64];
    std::snprintf(wait, sizeof wait, "wait %.10f", recorded.end - at);
    script += wait;
    RenderSinks sinks;
    sinks.present = [&](const FrameView& f, double tick) { recorder.frame(f, tick); };
    std::string error;
    const auto endTick = checkScript(script, error);
    ASSERT_TRUE(endTick) << error;
    ASSERT_EQ(*endTick, recorded.end) << what << ": " << script;
    recorder.finish(renderScriptText(script, *endTick, 0, sinks).endTick);
    ASSERT_FALSE(rendered.empty()) << what;
    EXPECT_EQ(rendered.back()[2], centisecondsAt(recorded.end - recorded.from)) << what;
    EXPECT_EQ(recorded.frames, rendered) << what << ", keys: " << script << " --from " << recorded.from;
}

// The page's recording is the animation lumiroka-render makes for the keys
// up to its end, from its start (--from): pictures the program presents
// after the stop press at ticks up to the end still belong to it, and it is
// written as soon as nothing more can come, also while the program waits
// for a key only.
TEST(PageRecording, EqualsTheRenderAnimationFromItsStartToItsEndWhateverThePageTiming) {
    const char* rec = SimulatedPage::kRecordPress;
    struct Case {
        const char* what;
        PageTiming timing;
        std::vector<TypedKey> keys;
        double closeTick;
    };
    const Case cases[] = {
        {"a fast run, punctual page", {"punctual", 0, 0}, {{6.3, "2"}, {30.2, rec}, {36.1, "s"}, {70.05, rec}}, 80},
        {"a fast run on a busy machine, stopped while the program is behind",
         {"busy", 1.5, 0.004},
         {{6.3, "2"}, {30.2, rec}, {36.1, "s"}, {52.7, rec}, {52.71, "DOWN"}},
         80},
        // The key typed at the moment of the stop joins the time line
        // after the end: the recording is already written.
        {"stopped at the help page, which waits for a key only, and a key typed at once",
         {"late", 0.09, 0.0005},
         {{8, "F1"}, {20.5, rec}, {60.3, rec}, {60.3, "x"}},
         90},
    };
    for (const Case& c : cases) {
        SimulatedPage page(c.timing, c.keys, c.closeTick);
        RunOnPage(page);
        const auto& recorded = page.recorded_;
        ASSERT_GE(recorded.end, recorded.from) << c.what << ": the recording was not written";
        EXPECT_LT(recorded.realAtEnd, c.keys.back().realTick + 2) << c.what << ": written late";
        if (std::string(c.keys.back().token) != rec) {
            EXPECT_GT(page.stamped_.back().first, recorded.end) << c.what << ": the last key joined before the end";
        }
        ExpectRecordingSameAsRender(page, c.what);
    }
}

// A recording is kMaxRecordingSeconds long at most, as on the desktop: a
// picture presented after that ends it there, and where none comes (a page
// that waits for a key only) the page's stop press after it does.
TEST(PageRecording, EndsAtItsLongestLength) {
    const char* rec = SimulatedPage::kRecordPress;
    const double longest = kMaxRecordingSeconds * kTicksPerSecond;
    struct Case {
        const char* what;
        std::vector<TypedKey> keys;
        double closeTick;
    };
    const Case cases[] = {
        {"the menu's blinking prompt", {{6.2, rec}}, 6.2 + longest + 30},
        {"the help page, stopped by the page a while after", {{8, "F1"}, {20.5, rec}, {20.5 + longest + 3.7, rec}},
         20.5 + longest + 10},
    };
    for (const Case& c : cases) {
        SimulatedPage page({"late", 0.09, 0.0005}, c.keys, c.closeTick);
        RunOnPage(page);
        const auto& recorded = page.recorded_;
        ASSERT_GE(recorded.end, recorded.from) << c.what << ": the recording was not written";
        EXPECT_EQ(recorded.longestEnd, recorded.from + longest) << c.what << ": what the page was told";
        EXPECT_EQ(recorded.end, recorded.from + longest) << c.what;
        ExpectRecordingSameAsRender(page, c.what);
    }
}

}  // namespace
}  // namespace lumiroka::web
