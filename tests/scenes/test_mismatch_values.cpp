// The characteristic values of the mismatched line and their display texts,
// without a screen.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "scenes/mismatch/mismatch.h"

namespace lumiroka {
namespace {

struct LoadRaCase {
    float ra;
    const char* text;
};

// The unit prefix follows the magnitude; just below a prefix limit the value
// rounds up out of its picture and shows the overflow form.
// clang-format off
const LoadRaCase kLoadRaCases[] = {
    {0,        "0"},
    {0.1f,     "  0.1"},
    {100,      "100.0"},
    {999.96f,  "%1000.0"},
    {1000,     "1.0k"},
    {4700,     "4.7k"},
    {9999,     "%10.0k"},
    {10000,    " 10k"},
    {47000,    " 47k"},
    {1000000,  "  1M"},
    {1e8f,     "100M"},
    // A negative Ra is a number of the frame too, with room for its sign.
    {-50,      " -50.0"},
    {-4700,    "-4.7k"},
    {-47000,   " -47k"},
    {-1e8f,    "-100M"},
};
// clang-format on

TEST(MismatchValues, LoadRaTextFollowsTheUnitPrefixTable) {
    for (const LoadRaCase& c : kLoadRaCases) EXPECT_EQ(FormatLoadRa(c.ra), c.text) << "Ra = " << c.ra;
}

TEST(MismatchValues, LargestLoadRaShowsTheOverflowFormInMegohms) {
    const std::string text = FormatLoadRa(FLT_MAX);
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.front(), '%');
    EXPECT_EQ(text.back(), 'M');
    EXPECT_EQ(text.find_first_not_of("0123456789", 1), text.size() - 1) << text;
}

struct SwrCase {
    float swr;
    const char* text;
};

// clang-format off
const SwrCase kSwrCases[] = {
    {1,          "1.00"},
    {9.5f,       "9.50"},
    {9.999999f,  "%10.00"},  // rounds out of "#.##"
    {10,         "10.0"},
    {99.9f,      "99.9"},
    {100,        " 100"},
    {9999,       "9999"},
    {10000,      "oo"},
    {2e6f,       "oo"},
    {std::numeric_limits<float>::infinity(), "oo"},
    {-2,         "%-2.00"},  // |r| above 1: negative values take "#.##" too
};
// clang-format on

TEST(MismatchValues, SwrTextFollowsTheSwrTable) {
    for (const SwrCase& c : kSwrCases) EXPECT_EQ(FormatSwr(c.swr), c.text) << "SWR = " << c.swr;
}

struct CalculationCase {
    float z, ra;
    float r, swr, uRueck, uMax, uMin;
};

constexpr float kInf = std::numeric_limits<float>::infinity();

// clang-format off
const CalculationCase kCalculationCases[] = {
    {.z = 50,   .ra = 100,  .r = 1.0f / 3, .swr = 2,    .uRueck = 10.0f / 3, .uMax = 40.0f / 3, .uMin = 20.0f / 3},
    {.z = 50,   .ra = 50,   .r = 0,        .swr = 1,    .uRueck = 0,         .uMax = 10,        .uMin = 10},
    {.z = 50,   .ra = 0,    .r = -1,       .swr = kInf, .uRueck = 10,        .uMax = 20,        .uMin = 0},
    {.z = 100,  .ra = 50,   .r = -1.0f / 3, .swr = 2,   .uRueck = 10.0f / 3, .uMax = 40.0f / 3, .uMin = 20.0f / 3},
    // A negative Ra: |r| above 1, the same formulas.
    {.z = 50,   .ra = -20,  .r = -7.0f / 3, .swr = -2.5f, .uRueck = 70.0f / 3, .uMax = 100.0f / 3, .uMin = -40.0f / 3},
    // Sum or difference beyond single precision: the ratio still holds.
    {.z = 1e38f, .ra = 3e38f, .r = 0.5f,   .swr = 3,    .uRueck = 5,         .uMax = 15,        .uMin = 5},
    {.z = 2e38f, .ra = -3e38f, .r = 5,     .swr = -1.5f, .uRueck = 50,       .uMax = 60,        .uMin = -40},
};
// clang-format on

void ExpectClose(float actual, float expected, const char* what, const CalculationCase& c) {
    if (std::isinf(expected)) {
        EXPECT_EQ(actual, expected) << what << " for Z " << c.z << ", Ra " << c.ra;
        return;
    }
    EXPECT_NEAR(actual, expected, 1e-5f * std::max(1.0f, std::fabs(expected)))
        << what << " for Z " << c.z << ", Ra " << c.ra;
}

TEST(MismatchValues, CalculationGivesReflectionSwrAndVoltages) {
    for (const CalculationCase& c : kCalculationCases) {
        MismatchValues v;
        v.lineZ = c.z;
        v.loadRa = c.ra;
        CalculateMismatch(v);
        ExpectClose(v.reflR, c.r, "r", c);
        ExpectClose(v.reflAbs, std::fabs(c.r), "|r|", c);
        ExpectClose(v.swr, c.swr, "SWR", c);
        ExpectClose(v.uRueck, c.uRueck, "Urück", c);
        ExpectClose(v.uMax, c.uMax, "Umax", c);
        ExpectClose(v.uMin, c.uMin, "Umin", c);
    }
}

}  // namespace
}  // namespace lumiroka
