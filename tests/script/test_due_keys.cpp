// The due-key queue all time lines share: keys arrive in tick order, keys of
// one tick in the order added, and only once the time has reached them.
#include <gtest/gtest.h>

#include <string>

#include "script/due_keys.h"

namespace lumiroka {
namespace {

std::string Taken(DueKeys& keys) {
    std::string out;
    while (const auto key = keys.take()) out += static_cast<char>(key->code);
    return out;
}

TEST(DueKeys, ArriveByTickThenInOrderAddedAndOnlyWhenDue) {
    DueKeys keys;
    keys.add(5, {'c', 0});
    keys.add(2, {'a', 0});
    keys.add(5, {'d', 0});
    keys.add(2, {'b', 0});
    EXPECT_EQ(keys.nextTick(), 2);
    EXPECT_EQ(keys.lastTick(), 5);
    EXPECT_EQ(keys.size(), 4u);

    keys.deliver(1.999);
    EXPECT_FALSE(keys.anyArrived());
    EXPECT_EQ(Taken(keys), "");

    keys.deliver(2);  // a key is due at its very tick
    EXPECT_EQ(keys.size(), 4u);
    EXPECT_EQ(Taken(keys), "ab");
    keys.add(5, {'e', 0});  // after those already at tick 5
    keys.deliver(100);
    EXPECT_FALSE(keys.anyPending());
    EXPECT_EQ(Taken(keys), "cde");
    EXPECT_EQ(keys.size(), 0u);
    EXPECT_GT(keys.nextTick(), 1e300);
    EXPECT_LT(keys.lastTick(), -1e300);
}

TEST(DueKeys, HeldKeysStayOffTheTimeLineUntilReleasedTogether) {
    DueKeys keys;
    keys.add(3, {'a', 0});
    keys.hold({'x', 0});
    keys.hold({'y', 0});
    keys.add(4, {'b', 0});  // the time line goes on while keys are held
    EXPECT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys.lastTick(), 4);
    keys.deliver(1e9);
    EXPECT_FALSE(keys.anyPending());
    EXPECT_EQ(Taken(keys), "ab");
    EXPECT_EQ(keys.size(), 2u);

    keys.add(10, {'c', 0});
    keys.release(7);
    EXPECT_EQ(keys.nextTick(), 7);
    EXPECT_EQ(keys.lastTick(), 10);
    keys.deliver(7);
    EXPECT_EQ(Taken(keys), "xy");
    keys.deliver(10);
    EXPECT_EQ(Taken(keys), "c");
    keys.release(20);  // nothing held: nothing joins
    EXPECT_EQ(keys.size(), 0u);
}

}  // namespace
}  // namespace lumiroka
