#pragma once
// Design units (pixels at 96 DPI) in pixels. Two rules turn them into
// pixels, and every caller uses one of them:
// - rounded, trunc(units x scale + 0.5): where controls and windows are made
//   and how large by default (design rectangles and design sizes), at the
//   UI scale as it is now;
// - truncated, trunc(units x scale): margins, spacings and line positions
//   inside components and windows; ScaleForDpi takes the DPI factor, the UI
//   scale as it was at its first use, fixed for the rest of the run.

#include <cstdint>

class CKorWinControl;

namespace rg_Quorvane_MingLingJi {

// The rounded rule: trunc(units x scale + 0.5).
int32_t ScaleRounded(int32_t units, double scale);
// The truncated rule: trunc(units x scale), toward zero. Both rules
// saturate at the 32-bit limits instead of wrapping.
int32_t ScaleTruncated(int32_t units, double scale);

// The rounded rule at the UI scale.
int32_t DesignToPixels(int32_t designUnits);

class DpiFactorCache {
public:
    // The factor, fixed at the first call.
    double Factor();
    // The truncated rule at the factor.
    int32_t Scale(int32_t length);

private:
    double m_factor = 0;
};

// The process's factor and the truncated rule at it.
double GetDpiFactor();
int32_t ScaleForDpi(int32_t length);

// A rectangle in design units.
struct DesignRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Creates the control's window inside parent at the rectangle, each value
// by the rounded rule; false when the framework refused.
bool CreateAtDesignRect(CKorWinControl& control, CKorWinControl& parent, const DesignRect& rect, int32_t id);

// Where a child sits, in design units, and its control id.
struct ChildSpot {
    DesignRect rect;
    int32_t id = 0;
};

inline bool CreateChild(CKorWinControl& control, CKorWinControl& parent, const ChildSpot& spot) {
    return CreateAtDesignRect(control, parent, spot.rect, spot.id);
}

}  // namespace rg_Quorvane_MingLingJi
