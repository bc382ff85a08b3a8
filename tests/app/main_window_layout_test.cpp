// The main window's resize layout as a pure function.

#include "app/main_window_layout.h"

#include <gtest/gtest.h>

#include "app/main_window_tables.h"
#include "components/dpi_scale.h"

namespace {

using namespace rg_korlin_app;
using rg_Quorvane_MingLingJi::ScaleRounded;

// Checks ComputeMainLayout, which takes the rectangles as created plus the client width, height
// and scale, and returns the moved rectangles. Designed scales one table rectangle with
// ScaleRounded. AsCreated builds the starting layout from nine of those rectangles, so every
// expected number follows from the table and the scale alone. The cases pin the resize formulas,
// the zero-size guard, unclamped negative results, and that a second pass changes nothing.
PixelRect Designed(int32_t id, double scale) {
    const MainControlSpec& s = MainControl(id);
    return {ScaleRounded(s.left, scale), ScaleRounded(s.top, scale), ScaleRounded(s.width, scale),
            ScaleRounded(s.height, scale)};
}

// Only the nine rectangles the layout moves are filled, each from its design row at the given
// scale, as the window would hold them right after creation.
MainLayout AsCreated(double scale) {
    MainLayout l;
    l.banner152 = Designed(152, scale);
    l.heading153 = Designed(153, scale);
    l.newChat155 = Designed(155, scale);
    l.chat150 = Designed(150, scale);
    l.heading157 = Designed(157, scale);
    l.settings159 = Designed(159, scale);
    l.model160 = Designed(160, scale);
    l.preset158 = Designed(158, scale);
    l.question151 = Designed(151, scale);
    return l;
}

TEST(MainWindowLayout, DesignRectanglesScaleWithRounding) {
    // 141 × 1.5 = 211.5 becomes 212 and 45 × 1.25 = 56.25 becomes 56, so ScaleRounded rounds to
    // the nearest pixel rather than truncating.
    EXPECT_EQ(Designed(150, 1.5), (PixelRect{9, 212, 1773, 576}));
    EXPECT_EQ(Designed(150, 1.0), (PixelRect{6, 141, 1182, 384}));
    EXPECT_EQ(ScaleRounded(1200, 1.25), 1500);
    EXPECT_EQ(ScaleRounded(45, 1.25), 56);
}

TEST(MainWindowLayout, FormulasAtSeveralSizes) {
    struct Case {
        double scale;
        int32_t cw, ch;
        PixelRect chat, heading157, question;
        int32_t left155, left159, left160, width158;
    };
    // The two heights split a about 80/20 with the fraction dropped: 516 gives 412 and 103, and
    // 773 gives 618 and 154. At scale 1.0 the second heading sits 12 below the chat, 141 + 412 +
    // 12 = 565. width158 is left160 minus the preset's fixed left minus 10 per unit: 673 − 516 −
    // 10 = 147, which goes to −253 unclamped at width 800.
    const Case cases[] = {
        // a = 720 - 18 - 90 - 96 = 516
        {1.0, 1200, 720, {6, 141, 1188, 412}, {6, 565, 1188, 45}, {6, 610, 1188, 103}, 958, 1075, 673, 147},
        // a = 600 - 18 - 90 - 96 = 396
        {1.0, 800, 600, {6, 141, 788, 316}, {6, 469, 788, 45}, {6, 514, 788, 79}, 558, 675, 273, -253},
        // u = 1.5: L 9, T 144, H 68, gap 15; a = 1080 - 27 - 136 - 144 = 773
        {1.5, 1800, 1080, {9, 212, 1782, 618}, {9, 848, 1782, 68}, {9, 916, 1782, 154}, 1437, 1612, 1009, 220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cw);
        const MainLayout r = ComputeMainLayout(AsCreated(c.scale), c.cw, c.ch, c.scale);
        // The banner spans the full width, and the chat heading takes the chat's width, cw minus
        // twice the left margin: 1200 − 2×6 = 1188.
        EXPECT_EQ(r.banner152.width, c.cw);
        EXPECT_EQ(r.heading153.width, c.chat.width);
        EXPECT_EQ(r.chat150, c.chat);
        EXPECT_EQ(r.heading157, c.heading157);
        EXPECT_EQ(r.question151, c.question);
        // At scale 1.0 these controls track the right edge: left155 is cw − 242, left159 is cw −
        // 125 and left160 is cw − 527.
        EXPECT_EQ(r.newChat155.left, c.left155);
        EXPECT_EQ(r.settings159.left, c.left159);
        EXPECT_EQ(r.model160.left, c.left160);
        EXPECT_EQ(r.preset158.width, c.width158);
        // Sizes of the buttons and combos stay; the preset combo keeps its left.
        EXPECT_EQ(r.newChat155.width, AsCreated(c.scale).newChat155.width);
        EXPECT_EQ(r.model160.width, AsCreated(c.scale).model160.width);
        EXPECT_EQ(r.preset158.left, AsCreated(c.scale).preset158.left);
    }
}

TEST(MainWindowLayout, NothingMovesAtAZeroClientLength) {
    const MainLayout before = AsCreated(1.0);
    // A zero width or height returns the input unchanged instead of running the formulas.
    EXPECT_EQ(ComputeMainLayout(before, 0, 700, 1.0), before);
    EXPECT_EQ(ComputeMainLayout(before, 900, 0, 1.0), before);
}

TEST(MainWindowLayout, ATinyClientGivesTheFormulasValues) {
    const MainLayout r = ComputeMainLayout(AsCreated(1.0), 10, 10, 1.0);
    // a = 10 - 18 - 90 - 96 = -194
    EXPECT_EQ(r.heading153.width, -2);
    EXPECT_EQ(r.chat150.height, -155);
    EXPECT_EQ(r.question151.height, -38);
}

TEST(MainWindowLayout, RepeatedLayoutIsStable) {
    const MainLayout once = ComputeMainLayout(AsCreated(1.0), 1000, 650, 1.0);
    // Feeding the result back in with the same size gives it again, so repeated resize handling
    // cannot drift the controls.
    EXPECT_EQ(ComputeMainLayout(once, 1000, 650, 1.0), once);
}

}  // namespace
