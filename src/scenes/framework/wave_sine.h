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

    // Where the sines of start, start + step, ... start + kWalkSteps x step
    // lie in the table, one entry every `step`: null unless start is a
    // whole degree and the walk stays in the table.
    static constexpr int kWalkSteps = 599;
    const float* walk(float start, int step, bool reduce) const {
        const int first = entryOf(start);
        if (first < 0 || entryOf(start + static_cast<float>(kWalkSteps * step)) < 0) return nullptr;
        return (reduce ? reducedSines_.data() : sines_.data()) + first;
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

// The sines a frame reads column after column: of start + k x step degrees
// for k = 0 .. kWalkSteps (a column's distance from the line end), as the
// table gives them, reduced into 0 .. 360 first or not. Each is one load
// where the walk lies in the table (the program's phases are whole
// degrees); other walks go through the lookup one angle at a time. For a
// whole start, start + k x step is exact, so it does not matter in which
// order a scene adds its phase, distance and step.
class SineWalk {
public:
    enum class Angle { AsGiven, Reduced };
    SineWalk(const WaveSineTable& table, float start, int step, Angle angle)
        : table_(table),
          start_(start),
          step_(step),
          reduce_(angle == Angle::Reduced),
          entries_(table.walk(start, step, reduce_)) {}

    float operator()(int k) const { return entries_ ? entries_[k * step_] : lookUp(k); }

private:
    float lookUp(int k) const {
        const float degrees = start_ + static_cast<float>(k * step_);
        return reduce_ ? table_.reduced(degrees) : table_(degrees);
    }

    const WaveSineTable& table_;
    float start_;
    int step_;
    bool reduce_;
    const float* entries_;
};

// The table for the program's pi, built on first use and again only when pi
// changes. Fetch it once per frame, not per point.
const WaveSineTable& WaveSines(float pi);

}  // namespace lumiroka
