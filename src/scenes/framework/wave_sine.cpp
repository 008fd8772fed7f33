#include "scenes/framework/wave_sine.h"

#include <memory>

namespace lumiroka {

WaveSineTable::WaveSineTable(float pi) : pi_(pi) {
    // Computed at run time with the very call the formula makes, so the
    // table holds what the formula gives on this machine.
    for (int d = kLowestDeg; d <= kHighestDeg; ++d)
        sines_[static_cast<std::size_t>(d - kLowestDeg)] = WaveSineFormula(pi, static_cast<float>(d));
    // From the entries above, or the formula for what reduces outside them.
    for (int d = kLowestDeg; d <= kHighestDeg; ++d)
        reducedSines_[static_cast<std::size_t>(d - kLowestDeg)] = (*this)(ReducedDegrees(static_cast<float>(d)));
}

const WaveSineTable& WaveSines(float pi) {
    static std::unique_ptr<WaveSineTable> table;
    if (!table || table->pi() != pi) table = std::make_unique<WaveSineTable>(pi);
    return *table;
}

}  // namespace lumiroka
