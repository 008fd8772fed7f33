// What the menu pages and the scenes share: the note table's whole-hertz
// tones and the end-of-scene sequence every scene ends with.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/shell_support.h"
#include "app/start_up.h"
#include "state/prompts.h"

namespace lumiroka {
namespace {

using test::Drawn;

// Scheme 5, in force after start-up.
constexpr int kText5 = 8;

TEST(NoteTable, PlayedEntriesRoundToTheWholeHertzOfTheTunes) {
    const auto r = renderKeys("", 0, [](Platform& p) {
        App app(p);
        StartUp(app);
        const std::pair<int, int> played[] = {{0, 440}, {2, 523}, {4, 659}, {5, 698}, {6, 784}, {9, 1046}};
        for (const auto& [entry, hz] : played) EXPECT_EQ(NoteHz(app, entry), hz) << entry;
        EXPECT_EQ(NoteHz(app, 1), 494);
        EXPECT_EQ(NoteHz(app, 12), 1397);
    });
    EXPECT_TRUE(r.programEnded);
}

TEST(EndOfScene, MakerLineJingleAnyKeyDiscardsTheBurstAndDisarmsTheStopKey) {
    double returnedAt = -1;
    std::string nextKey;
    int stopHandlerRuns = 0;
    const auto r = renderKeys("wait 10 a b c wait 5 DOWN wait 5", 0, [&](Platform& p) {
        App app(p);
        StartUp(app);
        p.setTrapHandler(kTrapCursorDown, [&] { ++stopHandlerRuns; });
        p.trapOn(kTrapCursorDown);
        EndOfSceneSequence(app);
        returnedAt = p.now();
        while ((nextKey = p.pollKey()).empty()) {
        }
    });
    ASSERT_TRUE(r.programEnded);
    // The first key ends the wait while the jingle still plays (it lasts 20
    // ticks); the three keys typed together are all gone.
    EXPECT_NEAR(returnedAt, 10, 0.1);
    EXPECT_EQ(nextKey, std::string("\0P", 2));  // cursor down reaches the buffer: not trapped
    EXPECT_EQ(stopHandlerRuns, 0);
    const std::pair<int, double> jingle[] = {{523, 5}, {784, 5}, {523, 5}, {659, 5}};
    ASSERT_EQ(r.tones.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.tones[i].hz, jingle[i].first);
        EXPECT_EQ(r.tones[i].ticks, jingle[i].second);
        EXPECT_NEAR(r.tones[i].startTick, 5.0 * double(i), 1e-9);
    }
    const auto maker = Drawn(r, "ein »velmorastik\x0d« -Programm");
    ASSERT_EQ(maker.size(), 1u);
    EXPECT_EQ(maker[0].y, 466);
    EXPECT_EQ(maker[0].x, 222);
    EXPECT_EQ(maker[0].colour, kText5);
}

}  // namespace
}  // namespace lumiroka
