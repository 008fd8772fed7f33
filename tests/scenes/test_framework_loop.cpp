// The scene loop shared by every scene: prompt, runs, phase and label
// bookkeeping, the stop key and the common close.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/help_pages.h"
#include "scenes/framework/scene_loop.h"
#include "test_framework_support.h"

namespace lumiroka {
namespace {

using namespace test;

// --- AdvancePhase -------------------------------------------------------

struct Fixture {
    HeadlessBackend backend;
    Platform platform{backend};
    App app{platform};
};

struct PhaseCase {
    float phaseBefore;
    float phaseAfter, fwdEnd, reflEnd;
};
// clang-format off
constexpr PhaseCase kPhaseCases[] = {
    {0,   15,  165, 195},
    {150, 165, 15,  345},
    {165, 180, 0,   0},    // both end angles at their wrap point
    {180, 195, 345, 15},
    {330, 345, 195, 165},
    {345, 0,   180, 180},  // 345 + 15 gives 0, never 360
};
// clang-format on

TEST(AdvancePhase, PhaseAndEndAnglesStayInTheirRanges) {
    for (const PhaseCase& pc : kPhaseCases) {
        Fixture f;
        f.app.anim.phaseDeg = pc.phaseBefore;
        AdvancePhase(f.app);
        EXPECT_EQ(f.app.anim.phaseStep, 15) << pc.phaseBefore;
        EXPECT_EQ(f.app.anim.phaseDeg, pc.phaseAfter) << pc.phaseBefore;
        EXPECT_EQ(f.app.anim.fwdEndAngle, pc.fwdEnd) << pc.phaseBefore;
        EXPECT_EQ(f.app.anim.reflEndAngle, pc.reflEnd) << pc.phaseBefore;
    }
}

struct MarkCase {
    SceneId scene;
    float before;
    float after, prev;
};
// clang-format off
constexpr MarkCase kForwardMarkCases[] = {
    {SceneId::S1o, 63,  78,  63},
    {SceneId::S1o, 519, 534, 519},
    {SceneId::S1o, 520, 185, 520},  // erased where it was drawn last
    {SceneId::S2,  528, 185, 528},
    {SceneId::S8,  519, 534, 519},
    {SceneId::S1m, 429, 444, 429},
    {SceneId::S1m, 430, 85,  430},
    {SceneId::S1m, 520, 85,  520},
};
// clang-format on

TEST(AdvancePhase, ForwardLabelsWrapByTheSceneRule) {
    for (const MarkCase& mc : kForwardMarkCases) {
        Fixture f;
        f.app.scene = mc.scene;
        f.app.anim.fwdMarkX = mc.before;
        AdvancePhase(f.app);
        EXPECT_EQ(f.app.anim.fwdMarkX, mc.after) << static_cast<int>(mc.scene) << " from " << mc.before;
        EXPECT_EQ(f.app.anim.fwdMarkPrevX, mc.prev) << static_cast<int>(mc.scene) << " from " << mc.before;
    }
}

TEST(AdvancePhase, LeftwardLabelsWrapAtTheirOwnLimits) {
    struct Case {
        float before, min, reset;
        float after, prev;
    };
    const Case cases[] = {
        {300, 200, 500, 285, 300},
        {216, 200, 500, 201, 216},
        {215, 200, 500, 500, 215},  // reaching the limit itself restarts
        {100, 200, 450, 450, 100},
    };
    for (const Case& c : cases) {
        Fixture f;
        AnimationState& a = f.app.anim;
        a.reflMarkX = c.before, a.reflMarkMin = c.min, a.reflMarkReset = c.reset;
        // The second set with the same numbers shifted, so a mix-up shows.
        a.refl2MarkX = c.before + 1, a.refl2MarkMin = c.min + 1, a.refl2MarkReset = c.reset + 1;
        AdvancePhase(f.app);
        EXPECT_EQ(a.reflMarkX, c.after) << c.before;
        EXPECT_EQ(a.reflMarkPrevX, c.prev) << c.before;
        EXPECT_EQ(a.refl2MarkX, c.after + 1) << c.before;
        EXPECT_EQ(a.refl2MarkPrevX, c.prev + 1) << c.before;
    }
}

// --- the loop on a probe scene -----------------------------------------

// What the probe scene's hooks saw.
struct FrameCall {
    double tick;
    float phaseDeg;
    int frameCounter;
};
struct Seen {
    std::vector<FrameCall> frames;
    std::vector<std::string> extrasKeys;
    int finishes = 0;
    float phaseAtFinish = -1;
};
Seen seen;

void ProbeFrame(App& app) {
    seen.frames.push_back({app.platform.now(), app.anim.phaseDeg, app.anim.frameCounter});
    // A row of its own per frame, drawn pixel by pixel, so that a frame cut
    // short shows where.
    const int row = 100 + static_cast<int>(seen.frames.size());
    for (int x = 100; x < 400; ++x) app.platform.setPixel(x, row, 1);
}
void ProbeExtras(App& app) { seen.extrasKeys.push_back(app.anim.controlKey); }
void ProbeFinish(App& app) {
    ++seen.finishes;
    seen.phaseAtFinish = app.anim.phaseDeg;
    app.platform.drawText(300, 100, app.colours.cHigh, FontId::F32, 1, "probe finish");
}
constexpr SceneHooks kProbeHooks{.frame = ProbeFrame, .loopExtras = ProbeExtras, .finish = ProbeFinish};

RenderResult RunProbeScene(const std::string& keys, double tail = 40) {
    seen = Seen{};
    return RunWithApp(SceneId::S2, keys, tail, [](App& app) {
        app.anim.phaseStep = 0;
        app.anim.phaseDeg = 0;
        RunSceneLoop(app, kProbeHooks);
    });
}

// Frames drawn after an AdvancePhase: the phase differs from the frame before.
int RunFrames() {
    int n = 0;
    for (std::size_t i = 1; i < seen.frames.size(); ++i)
        if (seen.frames[i].phaseDeg != seen.frames[i - 1].phaseDeg) ++n;
    return n;
}

struct LoopCase {
    const char* keys;
    int runFrames;
    int standingFrames;
    std::vector<std::string> extrasKeys;
    int repeatLabels;
    const char* what;
};

TEST(SceneLoop, KeysAtThePromptGiveRunsLabelsAndExtras) {
    const std::string left{'\0', 75};
    const LoopCase cases[] = {
        {"RET", 0, 1, {}, 1, "RETURN at the first prompt"},
        {"s wait 60 RET", 24, 2, {"s"}, 2, "one fast run"},
        {"l wait 250 RET", 24, 2, {"l"}, 2, "one slow run"},
        {"S SPACE LEFT wait 30 RET", 0, 4, {"S", " ", left}, 4, "keys that start no run"},
        {"s wait 12 s s wait 150 RET", 72, 4, {"s", "s", "s"}, 4, "keys typed during a run"},
        {"s wait 15 DOWN", -1, 1, {}, 0, "stop key during a run"},
        {"wait 10 DOWN", 0, 1, {}, 0, "stop key at the prompt"},
        {"s wait 60 s wait 15 DOWN", -1, 2, {"s"}, 1, "stop key during the second run"},
    };
    for (const LoopCase& lc : cases) {
        SCOPED_TRACE(lc.what);
        const RenderResult r = RunProbeScene(lc.keys);
        const int runFrames = RunFrames();
        if (lc.runFrames >= 0) {
            EXPECT_EQ(runFrames, lc.runFrames);
        } else {
            // Cut short: fewer frames than full runs, and not a whole one more.
            EXPECT_GT(runFrames % 24, 0);
        }
        EXPECT_EQ(static_cast<int>(seen.frames.size()) - runFrames, lc.standingFrames);
        EXPECT_EQ(seen.extrasKeys, lc.extrasKeys);
        EXPECT_EQ(static_cast<int>(Drawn(r, "Lauf wiederholen :").size()), lc.repeatLabels);
        EXPECT_EQ(seen.finishes, 1);
        EXPECT_EQ(seen.phaseAtFinish, seen.frames.back().phaseDeg);
    }
}

TEST(SceneLoop, CloseFollowsTheFinishAndHandsOverToTheEndOfScene) {
    for (const char* keys : {"RET", "wait 10 DOWN", "s wait 15 DOWN"}) {
        SCOPED_TRACE(keys);
        const RenderResult r = RunProbeScene(std::string(keys) + " wait 40 x");
        std::vector<std::string> order;
        for (const TextRecord& t : r.texts) {
            if (t.text == "probe finish") order.push_back("finish");
            if (t.text == "<┘ = zum Menü") order.push_back("close");
            if (t.text.starts_with("ein »velmorastik")) order.push_back("maker line");
        }
        EXPECT_EQ(order, (std::vector<std::string>{"finish", "close", "maker line"}));
        const auto close = Drawn(r, "<┘ = zum Menü");
        ASSERT_EQ(close.size(), 1u);
        EXPECT_EQ(close[0].y, 466);
        EXPECT_EQ(close[0].x, 5);
        EXPECT_EQ(close[0].colour, kSchemeFive.cPrompt);
        // The prompt strip up to x 550 was cleared in cBg, no further.
        EXPECT_EQ(r.pixel(392, 472), IndexOf(kSchemeFive.cBg));
        EXPECT_EQ(r.pixel(550, 478), IndexOf(kSchemeFive.cBg));
        EXPECT_EQ(r.pixel(551, 478), 0);
        // The key after the close ends the scene.
        EXPECT_TRUE(r.programEnded);
    }
}

TEST(SceneLoop, RunsPauseAfterEachFrame) {
    struct Case {
        const char* keys;
        double ticksPerFrame;
    };
    for (const Case c : {Case{"s wait 60 RET", 1}, Case{"l wait 250 RET", 9}}) {
        SCOPED_TRACE(c.keys);
        RunProbeScene(c.keys);
        ASSERT_GE(seen.frames.size(), 25u);
        for (std::size_t i = 2; i <= 24; ++i) {
            EXPECT_EQ(seen.frames[i].frameCounter, static_cast<int>(i));
            EXPECT_EQ(seen.frames[i].tick - seen.frames[i - 1].tick, c.ticksPerFrame) << i;
        }
        // A run advances the phase by a whole turn.
        EXPECT_EQ(seen.frames[24].phaseDeg, 0);
        EXPECT_EQ(seen.frames[23].phaseDeg, 345);
    }
}

TEST(SceneLoop, PromptBlinksBothQuestionMarksAtItsPlace) {
    const RenderResult r = RunProbeScene("wait 20 RET");
    const auto marks = Drawn(r, "?");
    const auto inverted = Drawn(r, "¿");
    ASSERT_GE(marks.size(), 4u);
    ASSERT_EQ(marks.size(), inverted.size());
    for (const auto* list : {&marks, &inverted})
        for (std::size_t i = 0; i < list->size(); ++i) {
            const TextRecord& t = (*list)[i];
            EXPECT_EQ(t.y, 466);
            EXPECT_EQ(t.x, 410);
            EXPECT_EQ(t.spacing, 0);
            // Drawn in cHigh, then erased in cBg.
            EXPECT_EQ(t.colour, i % 2 == 0 ? kSchemeFive.cHigh : kSchemeFive.cBg) << i;
        }
    // "?" and "¿" take 0.2 s each.
    EXPECT_NEAR(inverted[0].tick - marks[0].tick, 4, 0.05);
}

TEST(SceneLoop, HelpKeyDuringARunLetsTheRunGoOnWhereItWas) {
    seen = Seen{};
    const RenderResult r = RunWithApp(SceneId::S2, "s wait 15 F1 wait 40 x wait 60 RET", 40, [](App& app) {
        app.platform.setTrapHandler(kTrapF1, [&app] { ShowProgramNotes(app); });
        app.platform.trapOn(kTrapF1);
        RunSceneLoop(app, kProbeHooks);
    });
    EXPECT_EQ(RunFrames(), 24);
    // Every frame of the run follows the one before by 15 degrees, and one
    // pause is as long as the help page stood.
    double longest = 0;
    for (std::size_t i = 2; i <= 24; ++i) {
        EXPECT_EQ(std::fmod(seen.frames[i].phaseDeg - seen.frames[i - 1].phaseDeg + 360, 360.0f), 15) << i;
        longest = std::max(longest, seen.frames[i].tick - seen.frames[i - 1].tick);
    }
    EXPECT_GE(longest, 30);
    EXPECT_EQ(seen.finishes, 1);
}

TEST(SceneLoop, StopKeyInsideAFrameEndsTheRunThere) {
    // The stop key pressed while the third frame of a run (the fourth frame
    // drawn, row 104) is being drawn: that frame keeps what it drew, and
    // nothing after the press is drawn.
    seen = Seen{};
    PumpWatchingBackend backend;
    Platform platform(backend);
    App app(platform);
    PrepareForScene(app, SceneId::S2);
    backend.addKey(0, KeyEvent{'s', 0});
    bool pressed = false;
    backend.onPump = [&](PumpWatchingBackend& b) {
        if (!pressed && seen.frames.size() == 4 && platform.canvas().pixel(100, 104) == 1) {
            b.pressNow(kCursorDown);
            pressed = true;
        }
    };
    backend.setEndTick(200);
    try {
        RunSceneLoop(app, kProbeHooks);
    } catch (const RunFinished&) {
    }
    ASSERT_TRUE(pressed);
    EXPECT_EQ(seen.frames.size(), 4u);
    EXPECT_EQ(seen.finishes, 1);
    EXPECT_EQ(seen.phaseAtFinish, 45);
    EXPECT_EQ(app.anim.frameCounter, 3);
    const Picture pic = Take(platform);
    int drawn = 0;
    for (int x = 100; x < 400; ++x) drawn += pic.pixel(x, 104) == 1;
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, 300);
    // The frames before are whole.
    EXPECT_EQ(pic.pixel(399, 103), 1);
}

// --- the stop key itself -----------------------------------------------

TEST(StopKey, InterruptsWhileArmedAndIsAnOrdinaryKeyOtherwise) {
    Fixture f;
    ArmStopKey(f.app);
    f.backend.addKey(0, kCursorDown);
    EXPECT_THROW(f.platform.pollKey(), StopRequested);
    DisarmStopKey(f.app);
    f.backend.addKey(0, kCursorDown);
    EXPECT_EQ(f.platform.pollKey(), (std::string{'\0', 80}));
}

TEST(StopKey, ASecondPressWhileDisarmingIsSwallowed) {
    Fixture f;
    ArmStopKey(f.app);
    // An empty poll: the next operation, the one that switches the trap
    // off, takes the keys that arrived.
    EXPECT_EQ(f.platform.pollKey(), "");
    f.backend.addKey(0, kCursorDown);
    EXPECT_NO_THROW(DisarmStopKey(f.app));
    // Taken by the trap, not left for the menu.
    EXPECT_EQ(f.platform.pollKey(), "");
}

TEST(StopKey, AfterTheFinishItLeadsBackLikeAnyKey) {
    seen = Seen{};
    const RenderResult r = RunProbeScene("RET wait 30 DOWN", 60);
    EXPECT_TRUE(r.programEnded);
    EXPECT_EQ(seen.finishes, 1);
    EXPECT_LT(r.endTick, 50);
}

}  // namespace
}  // namespace lumiroka
