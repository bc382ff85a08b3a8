#include "components/dpi_scale.h"

#include <gtest/gtest.h>

#include "tests/support/fakes.h"

namespace {

using rg_Quorvane_MingLingJi::DpiFactorCache;

TEST(ScaleForDpi, TruncatesTowardZero) {
    struct Case {
        double dpi;
        int32_t length;
        int32_t expected;
    };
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
    EXPECT_EQ(factor.Scale(100), 125);
    dpi.dpi = 192;
    EXPECT_EQ(factor.Scale(100), 125);
    EXPECT_DOUBLE_EQ(factor.Factor(), 1.25);
}

}  // namespace
