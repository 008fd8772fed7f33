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
        if (degrees >= kLowestDeg && degrees <= kHighestDeg) {
            const int whole = static_cast<int>(degrees);
            if (whole == degrees) return sines_[static_cast<std::size_t>(whole - kLowestDeg)];
        }
        return WaveSineFormula(pi_, degrees);
    }

private:
    float pi_;
    std::array<float, kHighestDeg - kLowestDeg + 1> sines_;
};

// The table for the program's pi, built on first use and again only when pi
// changes. Fetch it once per frame, not per point.
const WaveSineTable& WaveSines(float pi);

}  // namespace lumiroka
