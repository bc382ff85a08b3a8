/*
 * Checks the text form of the font object. ParseBoolText accepts only a few spellings. FromText
 * and ToText read and write a comma-separated face, size, bold, italic, underline, strikeout and
 * angle. Each parsed case is also written out and read back into an object that must Equals the
 * first.
 */
#include "components/font_object.h"

#include <gtest/gtest.h>

#include "tests/support/fakes.h"

namespace {

using namespace rg_Quorvane_MingLingJi;

TEST(ParseBoolText, Table) {
    struct Case {
        CWString text;
        int32_t expected;
    };
    // Only true in any letter case, 真 or 1 gives 1, after trimming spaces and tabs. yes, 2, 真的,
    // blank text and null text all give 0.
    const Case cases[] = {
        {W("  TRUE \t"), 1},   {W("真"), 1},  {W("1"), 1},   {W("True"), 1}, {W("假"), 0},
        {W("false"), 0},       {W("0"), 0},   {W("yes"), 0}, {W(""), 0},     {W("   "), 0},
        {CWString::Null(), 0}, {W(" 1 "), 1}, {W("2"), 0},   {W("真的"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.ToUtf8());
        EXPECT_EQ(ParseBoolText(c.text), c.expected);
    }
}

TEST(FontObject, FromTextAndToText) {
    struct Case {
        const char* description;
        const char* face;
        int32_t size, bold, italic, underline, strikeout, angle;
        const char* text;
    };
    // Fields are trimmed, and missing fields become 0. Fields after the seventh are ignored. Size
    // keeps its leading digits, so 10pt gives 10 and x gives 0. The four flag fields follow the
    // boolean rule, while the angle keeps values such as 900 and -450.
    const Case cases[] = {
        {"Arial,12,1", "Arial", 12, 1, 0, 0, 0, 0, "Arial, 12, 1, 0, 0, 0, 0"},
        {"微软雅黑, 11, 0, 0, 0, 0, 0", "微软雅黑", 11, 0, 0, 0, 0, 0, "微软雅黑, 11, 0, 0, 0, 0, 0"},
        {" 宋体 , 9 , true , 真 , 1 , 1 , 900 , 5, 6", "宋体", 9, 1, 1, 1, 1, 900, "宋体, 9, 1, 1, 1, 1, 900"},
        {"Tahoma, x, no, , 0, false, -450", "Tahoma", 0, 0, 0, 0, 0, -450, "Tahoma, 0, 0, 0, 0, 0, -450"},
        {"", "", 0, 0, 0, 0, 0, 0, ", 0, 0, 0, 0, 0, 0"},
        {"Courier, 10pt", "Courier", 10, 0, 0, 0, 0, 0, "Courier, 10, 0, 0, 0, 0, 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        rg_QuorvaneZiTiLei1 font;
        font.FromText(W(c.description));
        EXPECT_EQ(font.Face, W(c.face));
        EXPECT_EQ(font.Size, c.size);
        EXPECT_EQ(font.Bold, c.bold);
        EXPECT_EQ(font.Italic, c.italic);
        EXPECT_EQ(font.Underline, c.underline);
        EXPECT_EQ(font.Strikeout, c.strikeout);
        EXPECT_EQ(font.Angle, c.angle);
        EXPECT_EQ(font.ToText(), W(c.text));
        // What ToText writes reads back to the same object.
        rg_QuorvaneZiTiLei1 again;
        again.FromText(font.ToText());
        EXPECT_TRUE(again.Equals(font));
    }
    // A default-constructed font writes this face and size with every flag and the angle at 0.
    EXPECT_EQ(rg_QuorvaneZiTiLei1().ToText(), W("微软雅黑, 11, 0, 0, 0, 0, 0"));
}

}  // namespace
