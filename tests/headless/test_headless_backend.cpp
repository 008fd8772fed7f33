// The headless backend's virtual clock under the platform: what a bare poll
// loop sees as the clock skips ahead to the next thing it could notice.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "headless/headless_backend.h"
#include "platform/platform.h"

namespace lumiroka {
namespace {

KeyEvent Key(char c) { return KeyEvent{static_cast<std::uint8_t>(c), 0}; }

// A bare poll loop lets the headless clock run on to the next thing it could
// notice; it must see every key, snapshot and the end of the run at exactly
// the virtual time of polling one step at a time (which a loop that reads
// the clock between its polls still does).
TEST(VirtualClock, BarePollLoopsSeeKeysShotsAndTheEndAtTheSteppedTicks) {
    struct Seen {
        std::vector<double> keys, shots;
        double end = 0;
    };
    auto run = [](bool readClock) {
        Seen seen;
        HeadlessBackend backend;
        const auto p = std::make_unique<Platform>(backend);
        backend.setEndTick(40.3);
        backend.addKey(5.37, Key('a'));
        backend.addKey(5.37, Key('b'));
        backend.addKey(9, Key('c'));
        backend.addKey(31.999, Key('d'));
        for (const double t : {3.0, 7.01, 7.02, 12.5})
            backend.addSnapshot(t, [&seen, &backend](const FrameView&) { seen.shots.push_back(backend.nowTicks()); });
        try {
            for (;;) {
                if (!p->keyWaiting()) {
                    if (readClock) backend.nowTicks();
                    continue;
                }
                seen.keys.push_back(backend.nowTicks());
                p->pollKey();
            }
        } catch (const RunFinished&) {
        }
        seen.end = backend.nowTicks();
        return seen;
    };
    const Seen stepped = run(true), bare = run(false);
    ASSERT_EQ(stepped.keys.size(), 4u);
    EXPECT_EQ(bare.keys, stepped.keys);
    ASSERT_EQ(stepped.shots.size(), 4u);
    EXPECT_EQ(bare.shots, stepped.shots);
    EXPECT_EQ(bare.end, stepped.end);
}

}  // namespace
}  // namespace lumiroka
