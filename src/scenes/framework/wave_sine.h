// The sine the wave scenes draw with, taken from a table where that gives the
// same value.
//
// A frame computes a few thousand sines, and every angle the scenes pass is
// a whole number of degrees (phases and distances are whole, the phase step
// is 15), so a table of the scenes' own single-precision formula over the
// range they use gives every value exactly as the formula does; other angles
// still go through the formula.
#pragma once

#include <array>
#include <cmath>

namespace lumiroka {

// The scenes' formula: the angle turned into radians with the program's pi,
// all in single precision.
inline float WaveSineFormula(float pi, float degrees) { return std::sin(degrees * 2.0f * pi / 360.0f); }

// The angle brought into 0 .. 360 in fixed steps, cheap and bounded; exact
// for whole degrees. The standing-wave frames' angles, phase plus or minus a
// distance, lie in -600 .. 960.
inline float ReducedDegrees(float degrees) {
    if (degrees >= 720) degrees -= 720;
    if (degrees >= 360) degrees -= 360;
    if (degrees < -360) degrees += 720;
    if (degrees < 0) degrees += 360;
    return degrees;
}

class WaveSineTable {
public:
    // The whole degrees the table holds. Travelling waves pass twice the sum
    // of phase (0..359) and distance (1..599); scene 8 passes phase minus
    // distance unreduced.
    static constexpr int kLowestDeg = -720;
    static constexpr int kHighestDeg = 1920;

    explicit WaveSineTable(float pi);

    float pi() const { return pi_; }

    // WaveSineFormula(pi(), degrees), to the last bit.
    float operator()(float degrees) const {
        const int entry = entryOf(degrees);
        return entry >= 0 ? sines_[entry] : WaveSineFormula(pi_, degrees);
    }
    // (*this)(ReducedDegrees(degrees)), to the last bit: the reduction is
    // in the table too.
    float reduced(float degrees) const {
        const int entry = entryOf(degrees);
        return entry >= 0 ? reducedSines_[entry] : (*this)(ReducedDegrees(degrees));
    }

private:
    using Sines = std::array<float, kHighestDeg - kLowestDeg + 1>;
    // The table entry of a whole degree in range, else -1.
    static int entryOf(float degrees) {
        if (degrees >= kLowestDeg && degrees <= kHighestDeg) {
            const int whole = static_cast<int>(degrees);
            if (whole == degrees) return whole - kLowestDeg;
        }
        return -1;
    }

    float pi_;
    Sines sines_;
    Sines reducedSines_;
};

// The table for the program's pi, built on first use and again only when pi
// changes. Fetch it once per frame, not per point.
const WaveSineTable& WaveSines(float pi);

}  // namespace lumiroka
