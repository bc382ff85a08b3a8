/*
 * Feeds WheelSteps sequences of wheel deltas and checks the whole notches each Add returns and the
 * remainder left, at 120 units to a notch. Each case starts from a fresh wheel and ends with Reset
 * clearing the remainder.
 */
#include "framework/core/wheel_steps.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(WheelSteps, WholeNotchesInEitherDirectionWithTheRestKept) {
    struct Case {
        const char* name;
        std::vector<int32_t> deltas;
        std::vector<int32_t> steps;
        int32_t remainder;
    };
    // The cases fix these rules. A delta against the kept rest drops that rest first, and a zero
    // delta keeps it. The sum is counted wide enough for 119 + INT32_MAX = 2147483766, giving
    // 17895698 notches (× 120 = 2147483760) with 6 left. Negatives truncate toward zero, so
    // INT32_MIN leaves -8.
    const Case cases[] = {
        {"eight fine steps of 15 make a notch", {15, 15, 15, 15, 15, 15, 15, 15}, {0, 0, 0, 0, 0, 0, 0, 1}, 0},
        {"two halves", {60, 60}, {0, 1}, 0},
        {"two halves toward the user", {-60, -60}, {0, -1}, 0},
        {"119 is not yet a notch", {119}, {0}, 119},
        {"119 and 1", {119, 1}, {0, 1}, 0},
        {"one notch", {120}, {1}, 0},
        {"two notches at once", {240}, {2}, 0},
        {"three notches back", {-360}, {-3}, 0},
        {"a notch and a bit", {130, 110}, {1, 1}, 0},
        {"turning back drops the rest", {60, -60}, {0, 0}, -60},
        {"turning back takes a whole notch", {60, -60, -60}, {0, 0, -1}, 0},
        {"turning back past a notch", {100, -130}, {0, -1}, -10},
        {"turning forward again", {-90, 45, 75}, {0, 0, 1}, 0},
        {"a step back from 119", {119, -1}, {0, 0}, -1},
        {"a rest and whole notches back", {-60, 240}, {0, 2}, 0},
        {"no delta keeps the rest", {60, 0, 60}, {0, 0, 1}, 0},
        {"largest delta", {INT32_MAX}, {17895697}, 7},
        {"smallest delta", {INT32_MIN}, {-17895697}, -8},
        {"largest delta after a rest", {119, INT32_MAX}, {0, 17895698}, 6},
        {"smallest delta after a rest", {-119, INT32_MIN}, {0, -17895698}, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WheelSteps wheel;
        std::vector<int32_t> steps;
        for (int32_t delta : c.deltas)
            steps.push_back(wheel.Add(delta));
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(wheel.Remainder(), c.remainder);
        wheel.Reset();
        EXPECT_EQ(wheel.Remainder(), 0);
    }
}

}  // namespace
