#pragma once
// Scaling of lengths inside components by the DPI factor: the UI scale (at
// least 1) as it is at the first use, fixed for the rest of the run.

#include <cstdint>

namespace rg_Quorvane_MingLingJi {

class DpiFactorCache {
public:
    // The factor, fixed at the first call.
    double Factor();
    // trunc(length x factor), toward zero.
    int32_t Scale(int32_t length);

private:
    double m_factor = 0;
};

// The process's factor and the truncating scale of margins, spacings and
// line positions. Design rectangles round instead (DesignToPixels).
double GetDpiFactor();
int32_t ScaleForDpi(int32_t length);

}  // namespace rg_Quorvane_MingLingJi
