/*
 * Pins the two rounding rules that turn design units into pixels, the UI scale behind
 * DesignToPixels, and DpiFactorCache, which truncates and keeps the factor it first reads. The
 * cases fit a scale of the fake's DPI divided by 96, never below 1. Results past the 32-bit range
 * are clamped to its ends, so INT32_MAX x 2 stays INT32_MAX.
 */
#include "components/dpi_scale.h"

#include <gtest/gtest.h>

#include "tests/support/fakes.h"

namespace {

using rg_Quorvane_MingLingJi::DesignToPixels;
using rg_Quorvane_MingLingJi::DpiFactorCache;
using rg_Quorvane_MingLingJi::ScaleRounded;
using rg_Quorvane_MingLingJi::ScaleTruncated;

TEST(DesignScale, TheRoundedAndTheTruncatedRule) {
    struct Case {
        int32_t units;
        double scale;
        int32_t rounded;
        int32_t truncated;
    };
    // Halves split the rules: 141 x 1.5 = 211.5 rounds to 212 but truncates to 211. For negatives,
    // -4.5 rounds up to -4, which is the same as truncating toward zero.
    const Case cases[] = {
        {6, 1.5, 9, 9},
        {141, 1.5, 212, 211},
        {1182, 1.5, 1773, 1773},
        {1200, 1.25, 1500, 1500},
        {45, 1.25, 56, 56},
        {7, 1.5, 11, 10},
        {5, 1.25, 6, 6},
        {-3, 1.5, -4, -4},
        {-5, 1.5, -7, -7},
        {13, 1.0, 13, 13},
        {INT32_MAX, 2.0, INT32_MAX, INT32_MAX},
        {INT32_MIN, 2.0, INT32_MIN, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " x " << c.scale);
        EXPECT_EQ(ScaleRounded(c.units, c.scale), c.rounded);
        EXPECT_EQ(ScaleTruncated(c.units, c.scale), c.truncated);
    }
}

TEST(DesignScale, DesignToPixelsRoundsAtTheUiScaleAsItIsNow) {
    FixedDpi dpi(144);
    ScopedService<IUiScale> scale(&services::SetUiScale, &dpi);
    EXPECT_EQ(DesignToPixels(6), 9);
    EXPECT_EQ(DesignToPixels(141), 212);
    EXPECT_EQ(DesignToPixels(1182), 1773);
    dpi.dpi = 120;
    EXPECT_EQ(DesignToPixels(45), 56);
    dpi.dpi = 72;
    EXPECT_EQ(DesignToPixels(141), 141) << "the UI scale is at least 1";
}

TEST(ScaleForDpi, TruncatesTowardZero) {
    struct Case {
        double dpi;
        int32_t length;
        int32_t expected;
    };
    // At 72 dpi the factor stays at 1, so 9 remains 9. At 144 dpi, -3 x 1.5 = -4.5 truncates to -4
    // and 5 x 1.5 = 7.5 to 7.
    const Case cases[] = {
        {120, 5, 6}, {144, -3, -4}, {144, 5, 7}, {96, 13, 13}, {120, -5, -6}, {72, 9, 9}, {192, INT32_MAX, INT32_MAX}};
    for (const Case& c : cases) {
        FixedDpi dpi(c.dpi);
        ScopedService<IUiScale> scale(&services::SetUiScale, &dpi);
        DpiFactorCache factor;
        EXPECT_EQ(factor.Scale(c.length), c.expected) << c.dpi << " " << c.length;
    }
}

TEST(ScaleForDpi, TheFactorIsFixedAtFirstUse) {
    FixedDpi dpi(120);
    ScopedService<IUiScale> scale(&services::SetUiScale, &dpi);
    DpiFactorCache factor;
    // The factor 1.25 is read on this first call, and the later change to 192 dpi does not reach
    // this cache.
    EXPECT_EQ(factor.Scale(100), 125);
    dpi.dpi = 192;
    EXPECT_EQ(factor.Scale(100), 125);
    EXPECT_DOUBLE_EQ(factor.Factor(), 1.25);
}

}  // namespace
