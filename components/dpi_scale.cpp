#include "components/dpi_scale.h"

#include <cmath>
#include <cstdint>

#include "framework/core/services.h"

namespace rg_Quorvane_MingLingJi {

double DpiFactorCache::Factor() {
    if (m_factor == 0) {
        m_factor = UiScale();
        if (m_factor < 1) m_factor = 1;
    }
    return m_factor;
}

int32_t DpiFactorCache::Scale(int32_t length) {
    const double scaled = std::trunc(length * Factor());
    // Lengths far beyond any screen saturate instead of wrapping.
    if (scaled >= 2147483647.0) return INT32_MAX;
    if (scaled <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

namespace {
DpiFactorCache& ProcessFactor() {
    static DpiFactorCache factor;
    return factor;
}
}  // namespace

double GetDpiFactor() { return ProcessFactor().Factor(); }
int32_t ScaleForDpi(int32_t length) { return ProcessFactor().Scale(length); }

}  // namespace rg_Quorvane_MingLingJi
