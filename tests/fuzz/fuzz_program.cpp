// The whole program driven by a fuzzed key script for a few thousand ticks:
// each input byte is one key from the program's keys and a wait before the
// next. Nothing may crash, hang or trip a sanitizer, whatever is pressed.
#include <array>
#include <cstddef>
#include <cstdint>

#include "app/program.h"
#include "headless/headless_backend.h"
#include "platform/platform.h"

namespace {

using namespace lumiroka;

// clang-format off
constexpr std::array<KeyEvent, 32> kKeys = {{
    {'1', 0}, {'o', 0}, {'m', 0}, {'2', 0}, {'3', 0}, {'4', 0}, {'5', 0}, {'6', 0},
    {'7', 0}, {'8', 0}, {'9', 0}, {'f', 0}, {'c', 0}, {'s', 0}, {'w', 0}, {'l', 0},
    {13, 0},  {27, 0},  {8, 0},   {'n', 0}, {'j', 0}, {'0', 0}, {'E', 0}, {'.', 0},
    {'-', 0}, {',', 0}, {' ', 0}, {'"', 0},
    {0, scan::F1}, {0, scan::F2}, {0, scan::Down}, {0, scan::Left},
}};
// clang-format on
constexpr std::array<double, 8> kWaits = {0, 0.25, 1, 2, 5, 10, 20, 40};
constexpr double kMaxTicks = 3000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HeadlessBackend backend;
    double tick = 0;
    for (std::size_t i = 0; i < size && tick < kMaxTicks; ++i) {
        backend.addKey(tick, kKeys[data[i] & 31]);
        tick += kWaits[data[i] >> 5];
    }
    backend.setEndTick(tick + 40);
    Platform platform(backend);
    try {
        runProgram(platform);
    } catch (const RunFinished&) {
    } catch (const ProgramEnd&) {
    }
    return 0;
}
