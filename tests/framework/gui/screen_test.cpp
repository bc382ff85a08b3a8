/*
 * Checks the screen service: the Qt one reports a non-empty work area and gives a far-off point
 * the nearest screen's area. A test can install a fixed one-screen fake, which ScreenWorkAreaAt
 * uses only while the ScopedService lives.
 */
#include "framework/gui/screen.h"

#include <gtest/gtest.h>

#include "tests/support/fakes.h"

namespace {

class OneScreen : public IScreens {
public:
    rg_JuXingLei area{0, 0, 1920, 1040};
    rg_JuXingLei WorkAreaAt(int32_t, int32_t) override { return area; }
};

TEST(Screens, TheRealScreenHasAWorkArea) {
    const rg_JuXingLei area = QtScreens().WorkAreaAt(10, 10);
    EXPECT_GT(area.Width(), 0);
    EXPECT_GT(area.Height(), 0);
    // A point far off every screen takes the nearest one.
    EXPECT_EQ(QtScreens().WorkAreaAt(-100000, -100000), area);
}

TEST(Screens, TestsInstallTheirOwn) {
    OneScreen fake;
    {
        ScopedService<IScreens> installed(&services::SetScreens, &fake);
        EXPECT_EQ(ScreenWorkAreaAt(5000, 5000), fake.area);
    }
    // Once the scope closes, the installed service is no longer the fake.
    EXPECT_NE(&services::Screens(), static_cast<IScreens*>(&fake));
}

}  // namespace
