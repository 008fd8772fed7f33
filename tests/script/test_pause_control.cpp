// The pause control every real-clock backend keeps its program's time with.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/platform.h"
#include "script/pause_control.h"

namespace lumiroka {
namespace {

TEST(PauseControl, APauseStopsTheClockStepsMoveItAndItGoesOnFromWhereItStopped) {
    PauseControl c;
    c.start(100);
    EXPECT_EQ(c.ticksAt(110), 10);
    EXPECT_EQ(c.realOfTick(20), 120);
    EXPECT_TRUE(c.togglePause(110));
    EXPECT_EQ(c.ticksAt(600), 10);
    EXPECT_TRUE(std::isinf(c.realOfTick(11))) << "a stopped clock reaches nothing";
    c.step();
    c.step();
    EXPECT_EQ(c.ticksAt(700), 12);
    EXPECT_TRUE(c.takeStep());
    EXPECT_FALSE(c.takeStep()) << "each step is seen once";
    EXPECT_FALSE(c.togglePause(1000));
    // On from tick 12, as if the pause had not been.
    EXPECT_EQ(c.ticksAt(1003), 15);
    EXPECT_EQ(c.realOfTick(20), 1008);
    c.step();  // running: nothing
    EXPECT_EQ(c.ticksAt(1003), 15);
}

TEST(PauseControl, AStepToTheNextPictureGoesFromWaitToWaitUntilThePictureChangesOrASecondHasPassed) {
    PauseControl c;
    c.start(0);
    c.pause(5);
    EXPECT_FALSE(c.seekTo(9)) << "no step asked";
    c.stepToNextPicture(50);
    EXPECT_TRUE(c.seeking());
    EXPECT_TRUE(c.seekTo(6));
    EXPECT_EQ(c.ticksAt(60), 6);
    c.pictureChanged();
    EXPECT_FALSE(c.seekTo(9)) << "the picture changed: the step is over";
    EXPECT_EQ(c.ticksAt(60), 6);
    // A screen that waits without changing: a second of program time at most.
    c.stepToNextPicture(70);
    EXPECT_FALSE(c.seekTo(100));
    EXPECT_DOUBLE_EQ(c.ticksAt(80), 6 + kTicksPerSecond);
    EXPECT_FALSE(c.seeking());
    EXPECT_TRUE(c.paused());
}

TEST(PauseControl, AStepToTheNextPictureOfARunningProgramPausesItThere) {
    PauseControl c;
    c.start(0);
    c.stepToNextPicture(30);
    EXPECT_TRUE(c.paused());
    EXPECT_EQ(c.ticksAt(90), 30);
    EXPECT_TRUE(c.seekTo(31.5));
    c.pictureChanged();
    EXPECT_EQ(c.ticksAt(200), 31.5);
    EXPECT_FALSE(c.togglePause(200));
    EXPECT_EQ(c.ticksAt(201), 32.5);
}

}  // namespace
}  // namespace lumiroka
