// The sine table must give every wave point exactly where the scenes' own
// formulas put it: a single bit off moves a point on a half pixel.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "scenes/framework/wave_sine.h"

namespace lumiroka {
namespace {

constexpr float kProgramPi = 3.1415927f;

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Given the table for the program's pi, when every angle the scenes pass is
// looked up, then each sine has the bits of the formula the scene computes:
// scenes 2 to 8 turn degrees into radians as degrees x 2 x pi / 360, the
// travelling waves as (phase + d) x 4 x pi / 360 and look up 2 (phase + d).
TEST(WaveSineTable, EveryWholeDegreeHasTheFormulasBits) {
    const WaveSineTable& sines = WaveSines(kProgramPi);
    int mismatches = 0;
    for (int d = WaveSineTable::kLowestDeg; d <= WaveSineTable::kHighestDeg; ++d) {
        const float degrees = static_cast<float>(d);
        const float expected = std::sin(degrees * 2.0f * kProgramPi / 360.0f);
        if (Bits(sines(degrees)) != Bits(expected) && ++mismatches <= 5) ADD_FAILURE() << "at " << d << " degrees";
    }
    for (int phasePlusD = 1; phasePlusD <= 359 + 599; ++phasePlusD) {
        const float x = static_cast<float>(phasePlusD);
        const float travelling = std::sin(x * 4.0f * kProgramPi / 360.0f);
        if (Bits(sines(2 * x)) != Bits(travelling) && ++mismatches <= 5)
            ADD_FAILURE() << "travelling wave at phase + d = " << phasePlusD;
    }
    EXPECT_EQ(mismatches, 0);
}

// Angles the table does not hold still get the formula's value.
TEST(WaveSineTable, OtherAnglesGoThroughTheFormula) {
    const WaveSineTable& sines = WaveSines(kProgramPi);
    for (const float degrees : {0.5f, -14.25f, WaveSineTable::kLowestDeg - 1.0f, WaveSineTable::kHighestDeg + 1.0f,
                                1e9f, -1e9f})
        EXPECT_EQ(Bits(sines(degrees)), Bits(WaveSineFormula(kProgramPi, degrees))) << degrees;
    EXPECT_TRUE(std::isnan(sines(std::nanf(""))));
}

// The reduced lookup is the lookup of the reduced angle, bit for bit, for
// every whole degree the table holds and for the angles it does not hold.
TEST(WaveSineTable, ReducedLookupIsTheLookupOfTheReducedAngle) {
    const WaveSineTable& sines = WaveSines(kProgramPi);
    int mismatches = 0;
    for (int d = WaveSineTable::kLowestDeg; d <= WaveSineTable::kHighestDeg; ++d) {
        const float degrees = static_cast<float>(d);
        if (Bits(sines.reduced(degrees)) != Bits(sines(ReducedDegrees(degrees))) && ++mismatches <= 5)
            ADD_FAILURE() << "at " << d << " degrees";
    }
    EXPECT_EQ(mismatches, 0);
    for (const float degrees : {-345.5f, 700.25f, WaveSineTable::kLowestDeg - 1.0f, WaveSineTable::kHighestDeg + 1.0f})
        EXPECT_EQ(Bits(sines.reduced(degrees)), Bits(sines(ReducedDegrees(degrees)))) << degrees;
    // The standing waves' angles land in 0 .. 360 before the lookup.
    EXPECT_EQ(Bits(sines.reduced(-15)), Bits(sines(345)));
    EXPECT_EQ(Bits(sines.reduced(960)), Bits(sines(240)));
}

// A walk gives, for every column, the lookup of its angle start + k x step,
// bit for bit: from the table for the scenes' walks (whole phases, forward
// and reflected, the travelling waves' double angles), and through the
// lookup for walks that leave the table or start between whole degrees.
TEST(SineWalk, EveryStepIsTheLookupOfItsAngle) {
    using Angle = SineWalk::Angle;
    const WaveSineTable& sines = WaveSines(kProgramPi);
    struct Case {
        float start;
        int step;
        Angle angle;
    };
    const Case cases[] = {
        {-30, +1, Angle::Reduced},   {-30, -1, Angle::Reduced},   {345, -1, Angle::Reduced},
        {359, +1, Angle::AsGiven},   {0, -1, Angle::AsGiven},     {2 * 345, 2, Angle::AsGiven},
        {0.5f, +1, Angle::Reduced},  {-14.25f, -1, Angle::AsGiven},
        {WaveSineTable::kHighestDeg - 100.0f, +1, Angle::AsGiven},  // leaves the table on the way
        {WaveSineTable::kLowestDeg + 100.0f, -1, Angle::Reduced},
    };
    for (const Case& c : cases) {
        const SineWalk walk(sines, c.start, c.step, c.angle);
        int mismatches = 0;
        for (int k = 0; k <= WaveSineTable::kWalkSteps; ++k) {
            const float degrees = c.start + static_cast<float>(k * c.step);
            const float expected = c.angle == Angle::Reduced ? sines.reduced(degrees) : sines(degrees);
            if (Bits(walk(k)) != Bits(expected) && ++mismatches <= 3)
                ADD_FAILURE() << "start " << c.start << ", step " << c.step << ", k " << k;
        }
    }
}

// A table is rebuilt when pi changes, and the program's pi gives its own again.
TEST(WaveSineTable, FollowsThePiItIsAskedFor) {
    EXPECT_EQ(Bits(WaveSines(3.0f)(90)), Bits(WaveSineFormula(3.0f, 90)));
    EXPECT_NE(Bits(WaveSines(3.0f)(90)), Bits(WaveSines(kProgramPi)(90)));
    EXPECT_EQ(Bits(WaveSines(kProgramPi)(90)), Bits(WaveSineFormula(kProgramPi, 90)));
}

}  // namespace
}  // namespace lumiroka
