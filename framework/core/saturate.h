#pragma once
// Conversions to 32 bits that hold a value beyond the range at its nearest
// end, for positions and sizes worked out in wider arithmetic.

#include <algorithm>
#include <cstdint>

constexpr int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Truncated towards zero; not-a-number gives 0.
constexpr int32_t TruncateToInt32(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}
