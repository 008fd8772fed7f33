// The program's time line under the user's hand: pause, the two steps and
// keys typed meanwhile, and a wake-up far too late, on a real clock that a
// scripted user acts on while the program waits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "script/program_time.h"

namespace lumiroka {
namespace {

constexpr double kSecond = kTicksPerSecond;

struct Act {
    enum class Kind { Pause, Step, StepTick, Type, Busy };
    double real;  // when the user acts (a busy page: when it starts)
    Kind kind;
    double until = 0;  // Busy: the page answers no timer until then
    char key = 'x';
};

// What the program does: waits for a tick and shows a new picture there, or
// waits in a key-poll loop for a key.
struct Step {
    double waitFor;  // NaN: a key
};
constexpr double kKey = std::numeric_limits<double>::quiet_NaN();

// Where a step of the program ended: its time, the real clock's, and for a
// key the key and the tick it joined the time line at.
struct Ended {
    double tick;
    double real;
    char key = 0;
    double joined = 0;
};

// Nothing would ever wake the program.
struct Stuck {};

class UserClock : public TimeSource {
public:
    UserClock(std::vector<Act> acts, bool skipsGaps) : acts_(std::move(acts)), skipsGaps_(skipsGaps) {}

    double ticks() override { return real_; }
    // The user's next act before the timer ends the wait, else the timer.
    void wait(double untilReal) override {
        if (next_ < acts_.size() && acts_[next_].real <= untilReal) {
            const Act& a = acts_[next_++];
            real_ = std::max(real_, a.real);
            act(a);
            return;
        }
        if (std::isinf(untilReal) && untilReal > 0) throw Stuck{};
        real_ = std::max(real_, untilReal);
    }
    bool skipsGaps() const override { return skipsGaps_; }
    void keyJoined(double tick, KeyEvent) override { joined_.push_back(tick); }

    std::vector<Ended> run(const std::vector<Step>& steps) {
        std::vector<Ended> ended;
        for (const Step& s : steps) {
            if (!std::isnan(s.waitFor)) {
                time.waitUntil(s.waitFor);
                time.pictureChanged();
                ended.push_back({time.now(), real_});
                continue;
            }
            std::optional<KeyEvent> key;
            while (!(key = time.nextKey())) time.idlePoll();
            ended.push_back({time.now(), real_, static_cast<char>(key->code), joined_.at(keysTaken_++)});
        }
        return ended;
    }

    ProgramTime time{*this};

private:
    void act(const Act& a) {
        switch (a.kind) {
        case Act::Kind::Pause: time.togglePause(); break;
        case Act::Kind::Step: time.stepToNextPicture(); break;
        case Act::Kind::StepTick: time.stepOneTick(); break;
        case Act::Kind::Type: time.type({static_cast<std::uint16_t>(a.key), 0}); break;
        case Act::Kind::Busy: real_ = std::max(real_, a.until); break;
        }
    }

    std::vector<Act> acts_;
    std::size_t next_ = 0;
    bool skipsGaps_;
    double real_ = 0;
    std::vector<double> joined_;
    std::size_t keysTaken_ = 0;
};

using K = Act::Kind;

struct Case {
    const char* name;
    std::vector<Act> acts;
    std::vector<Step> steps;
    std::vector<Ended> expected;
    bool skipsGaps = true;
};

// A key-poll loop notices a key within a poll step of its tick.
constexpr double kNear = kIdlePollTicks + 1e-9;
// The first tick of the key grid from `t` on.
double Grid(double t) { return std::ceil(t * 1024) / 1024; }

TEST(ProgramTimeHold, PauseStepsKeysAndGapsMoveTheProgramsClockAsTheUserAsks) {
    const std::vector<Step> frames = {{10}, {20}, {30}};
    const Case cases[] = {
        {"untouched, the program's clock is the real one", {}, frames, {{10, 10}, {20, 20}, {30, 30}}},
        {"a pause holds the clock, which goes on from where it stopped",
         {{5, K::Pause}, {50, K::Pause}}, frames, {{10, 55}, {20, 65}, {30, 75}}},
        {"a step ends the wait at once and stays paused at the new picture",
         {{5, K::Pause}, {40, K::Step}, {100, K::Pause}}, frames, {{10, 40}, {20, 110}, {30, 120}}},
        {"a step on a running program pauses it at its next picture",
         {{5, K::Step}, {60, K::Pause}}, frames, {{10, 5}, {20, 70}, {30, 80}}},
        {"one tick a step, and a one-tick step on a running program pauses it where it is",
         {{3, K::StepTick}, {20, K::StepTick}, {21, K::StepTick}, {50, K::Pause}}, frames,
         {{10, 55}, {20, 65}, {30, 75}}},
        {"a step over a wait with no new picture goes a second on at most",
         {{12, K::Pause}, {20, K::Step}, {100, K::Pause}}, {{10}, {50}},
         {{10, 10}, {50, 100 + 50 - (12 + kSecond)}}},
        {"a wake-up more than a second late goes on from the wait's tick",
         {{5, K::Busy, 40}}, frames, {{10, 40}, {20, 50}, {30, 60}}},
        {"a wake-up less than a second late is caught up with",
         {{5, K::Busy, 25}}, frames, {{10, 25}, {20, 25}, {30, 30}}},
        {"a clock that skips no gaps catches up with any",
         {{5, K::Busy, 40}}, frames, {{10, 40}, {20, 40}, {30, 40}}, false},
        {"a key typed while running joins the time line at once",
         {{15, K::Type}}, {{10}, {kKey}}, {{10, 10}, {15, 15, 'x', 15}}},
        {"keys typed during a pause join in order when it ends, at the tick it stopped at",
         {{12, K::Pause}, {20, K::Type, 0, 'x'}, {21, K::Type, 0, 'y'}, {50, K::Pause}}, {{10}, {kKey}, {kKey}},
         {{10, 10}, {12, 50, 'x', 12}, {12, 50, 'y', 12}}},
        {"at a screen that waits for a key a step goes a second on; the key typed after it joins at the end",
         {{12, K::Pause}, {20, K::Step}, {30, K::Type}, {60, K::Pause}}, {{10}, {kKey}},
         {{10, 10}, {Grid(12 + kSecond), 60, 'x', Grid(12 + kSecond)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserClock clock(c.acts, c.skipsGaps);
        const std::vector<Ended> ended = clock.run(c.steps);
        ASSERT_EQ(ended.size(), c.expected.size());
        for (std::size_t i = 0; i < ended.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            EXPECT_NEAR(ended[i].tick, c.expected[i].tick, kNear);
            EXPECT_NEAR(ended[i].real, c.expected[i].real, kNear);
            EXPECT_EQ(ended[i].key, c.expected[i].key);
            if (c.expected[i].key) {
                EXPECT_EQ(ended[i].joined, c.expected[i].joined);
            }
        }
    }
}

}  // namespace
}  // namespace lumiroka
