/*
 * Turns design units into pixels by a rounded or a truncated rule. The truncated rule uses the
 * process's DpiFactorCache, held in one function-local static, whose factor is read once and then
 * kept for the whole run.
 */
#include "components/dpi_scale.h"

#include <cmath>
#include <cstdint>

#include "framework/core/saturate.h"
#include "framework/core/services.h"
#include "framework/gui/control.h"

namespace rg_Quorvane_MingLingJi {

namespace {

DpiFactorCache& ProcessFactor() {
    static DpiFactorCache factor;
    return factor;
}

}  // namespace

// For example, 15 units at 1.25 give 18.75 + 0.5 = 19.25, which becomes 19. The truncated rule
// gives 18.
int32_t ScaleRounded(int32_t units, double scale) { return TruncateToInt32(std::trunc(units * scale + 0.5)); }

int32_t ScaleTruncated(int32_t units, double scale) { return TruncateToInt32(std::trunc(units * scale)); }

int32_t DesignToPixels(int32_t designUnits) { return ScaleRounded(designUnits, UiScale()); }

double DpiFactorCache::Factor() {
    // A factor of 0 means not read yet. Scales below 1 are raised to 1, so this factor never
    // shrinks a length.
    if (m_factor == 0) {
        m_factor = UiScale();
        if (m_factor < 1) m_factor = 1;
    }
    return m_factor;
}

int32_t DpiFactorCache::Scale(int32_t length) { return ScaleTruncated(length, Factor()); }

double GetDpiFactor() { return ProcessFactor().Factor(); }
int32_t ScaleForDpi(int32_t length) { return ProcessFactor().Scale(length); }

bool CreateAtDesignRect(CKorWinControl& control, CKorWinControl& parent, const DesignRect& rect, int32_t id) {
    return control.CreateInContainer(parent, DesignToPixels(rect.left), DesignToPixels(rect.top),
                                     DesignToPixels(rect.width), DesignToPixels(rect.height), id);
}

}  // namespace rg_Quorvane_MingLingJi
