/*
 * Checks how a comma-separated font description becomes a KorFontSpec at a given DPI. The fields
 * are face first, then size in points, bold, italic, underline, strike-out and angle. It also
 * checks how points turn into pixels, with huge sizes held at the largest count, and that ToQFont
 * resolves the table's Chinese face to an installed one.
 */
#include "framework/gui/font.h"

#include <gtest/gtest.h>

#include <QFontInfo>

#include "tests/support/fakes.h"

namespace {

struct FontCase {
    const char* description;
    const char* face;
    int height;
    int weight;
    bool italic;
    bool underline;
    bool strikeOut;
    int angle;
};

TEST(FontDescription, FieldsAsTheTableSays) {
    // At 96 DPI the default GUI font is 9 pt, 12 pixels.
    const FontCase cases[] = {
        {"Arial, 9, 1", "Arial", -12, 700, false, false, false, 0},
        {"  Arial ,9 ,  1  ", "Arial", -12, 700, false, false, false, 0},
        {"Arial,9,true", "Arial", -12, 400, false, false, false, 0},
        {"Arial,9,2", "Arial", -12, 400, false, false, false, 0},
        {"Arial", "Arial", -12, 400, false, false, false, 0},
        {"Arial,0", "Arial", -12, 400, false, false, false, 0},
        {"Arial,abc", "Arial", -12, 400, false, false, false, 0},
        {"Arial,-12", "Arial", -16, 400, false, false, false, 0},
        {"微软雅黑, 11, 0, 0, 0, 0, 0", "微软雅黑", -15, 400, false, false, false, 0},
        {",11,0,1,1,1", "微软雅黑", -15, 400, true, true, true, 0},
        {"A,9,0,0,0,0,-450", "A", -12, 400, false, false, false, 3150},
        {"A,9,0,0,0,0,3600", "A", -12, 400, false, false, false, 0},
        {"A,9,0,0,0,0,7250", "A", -12, 400, false, false, false, 50},
        {"A,9,0,0,0,0,", "A", -12, 400, false, false, false, 0},
        {"A,9,0,0,0,0,10,1,1", "A", -12, 400, false, false, false, 10},
        {"", "微软雅黑", -12, 400, false, false, false, 0},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.description);
        const KorFontSpec spec = FontSpecFromDescription(W(c.description), 96);
        EXPECT_EQ(spec.face, W(c.face));
        EXPECT_EQ(spec.height, c.height);
        EXPECT_EQ(spec.weight, c.weight);
        EXPECT_EQ(spec.italic, c.italic);
        EXPECT_EQ(spec.underline, c.underline);
        EXPECT_EQ(spec.strikeOut, c.strikeOut);
        EXPECT_EQ(spec.escapement, c.angle);
        EXPECT_EQ(spec.orientation, c.angle);
        EXPECT_EQ(spec.charSet, 1);
        EXPECT_EQ(spec.quality, 2);
    }
}

TEST(FontDescription, LongFacesAreCutAndPixelsFollowTheDpi) {
    const CWString face40(40, u'x');
    // A face longer than 31 characters is cut to 31.
    EXPECT_EQ(FontSpecFromDescription(face40 + u",9", 96).face, CWString(31, u'x'));
    // trunc(|pt| x dpi / 72 + 0.5)
    EXPECT_EQ(PointsToPixels(11, 96), 15);
    // 11 pt at 120 DPI is 11 x 120 / 72 = 18.33; adding 0.5 and truncating gives 18.
    EXPECT_EQ(PointsToPixels(11, 120), 18);
    EXPECT_EQ(PointsToPixels(-9, 144), 18);
    // 11 pt at 144 DPI is 22 pixels, stored as a negative height.
    EXPECT_EQ(FontSpecFromDescription(W("A,11"), 144).height, -22);
    EXPECT_EQ(DefaultGuiFontSpec(120).height, -15);
}

TEST(FontDescription, SizesBeyondAnyScreenAreHeldAtTheLargestPixelCount) {
    struct Case {
        int64_t points;
        double dpi;
        int32_t pixels;
    };
    // 1.6e9 pt at 96 DPI is 2,133,333,333.3 pixels, still in range. Anything larger, of either
    // sign, or a DPI of 1e300, is held at INT32_MAX.
    const Case cases[] = {
        {1'600'000'000, 96, 2'133'333'333}, {1'700'000'000, 96, INT32_MAX}, {-1'700'000'000, 96, INT32_MAX},
        {INT64_MAX, 96, INT32_MAX},         {INT64_MIN, 96, INT32_MAX},     {11, 1e300, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointsToPixels(c.points, c.dpi), c.pixels) << c.points;
    EXPECT_EQ(FontSpecFromDescription(W("A,99999999999"), 96).height, -INT32_MAX);
}

TEST(FontDescription, TheChineseFaceResolvesToAnInstalledOne) {
    const QFont font = ToQFont(FontSpecFromDescription(W("微软雅黑, 11, 1, 1, 0, 0, 0"), 96));
    EXPECT_EQ(font.pixelSize(), 15);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    // QFontInfo reports the face actually used, which here must be kCjkFallbackFace.
    EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(kCjkFallbackFace));
}

}  // namespace
