/*
 * Adds wheel deltas into a signed remainder and drops it on reversal. For example, 150 from zero
 * returns 1 and keeps 30.
 */
#include "framework/core/wheel_steps.h"

int32_t WheelSteps::Add(int32_t delta) {
    if ((delta < 0 && m_remainder > 0) || (delta > 0 && m_remainder < 0)) m_remainder = 0;
    const int64_t total = int64_t{m_remainder} + delta;
    m_remainder = static_cast<int32_t>(total % kNotch);
    return static_cast<int32_t>(total / kNotch);
}
