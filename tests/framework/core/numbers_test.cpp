/*
 * Tests the number helpers against fixed tables, and tests SplitText's options. ExpectNumberRules
 * holds the tables and runs twice: once as is, and once under a German locale whose decimal comma
 * would change printf and strtod. The helpers must give the same results both times.
 */
#include "framework/core/numbers.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "framework/core/split.h"
#include "tests/support/fakes.h"

namespace {

void ExpectNumberRules() {
    struct TextCase {
        double value;
        const char16_t* text;
    };
    // DoubleToText keeps 15 significant digits and prints magnitudes up to 1e-6 as 0. It uses E
    // notation below 1e-4 and for large values: 0.0001 stays plain, 0.00001 becomes 1E-05.
    const TextCase texts[] = {
        {0.7, u"0.7"},
        {3000, u"3000"},
        {1e20, u"1E+20"},
        {0.0000009, u"0"},
        {-0.000001, u"0"},
        {0.0000011, u"1.1E-06"},
        {-2.5, u"-2.5"},
        {1.0 / 3, u"0.333333333333333"},
        {123456789012345678.0, u"1.23456789012346E+17"},
        {0.0001, u"0.0001"},
        {0.00001, u"1E-05"},
    };
    for (const auto& c : texts)
        EXPECT_EQ(DoubleToText(c.value), CWString(c.text)) << c.value;

    struct IntCase {
        const char16_t* text;
        int32_t value;
    };
    // LeadingInteger skips leading whitespace and accepts a sign only directly before digits. It
    // stops at the first non-digit and clamps to the int32 range; text with no digits gives 0.
    const IntCase ints[] = {
        {u"42", 42},
        {u"  -17abc", -17},
        {u"+8", 8},
        {u"1.2", 1},
        {u"0.2", 0},
        {u"", 0},
        {u"   ", 0},
        {u"abc", 0},
        {u"- 5", 0},
        {u"\t\n12", 12},
        {u"99999999999", 2147483647},
        {u"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : ints)
        EXPECT_EQ(LeadingInteger(c.text), c.value) << CWString(c.text).ToUtf8();

    struct RealCase {
        const char16_t* text;
        double value;
    };
    // LeadingReal reads the longest leading number. An exponent without digits is dropped, so "3e"
    // and "3e+" give 3, and a comma ends the number, so "1,5" gives 1.
    const RealCase reals[] = {
        {u"0.85", 0.85}, {u" 1.5x", 1.5}, {u"-2", -2}, {u"3e2", 300}, {u"3e", 3}, {u"3e+", 3},       {u".5", 0.5},
        {u"5.", 5},      {u"1,5", 1},     {u"", 0},    {u".", 0},     {u"  ", 0}, {u"-.25e1", -2.5},
    };
    for (const auto& c : reals)
        EXPECT_DOUBLE_EQ(LeadingReal(c.text), c.value) << CWString(c.text).ToUtf8();
}

}  // namespace

TEST(Numbers, FollowTheCLocaleRules) { ExpectNumberRules(); }

TEST(Numbers, IgnoreACommaDecimalLocale) {
    LocaleGuard german("de_DE.UTF-8");
    if (!german.active) GTEST_SKIP() << "de_DE.UTF-8 is not installed (make deps generates it)";
    char probe[16];
    // The probe confirms that the locale really took effect before the rules run again under it.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the locale really uses a decimal comma";
    ExpectNumberRules();
}

TEST(SplitText, TrimsAndDropsOnRequest) {
    const CWString text(u" a ,b,, c ");
    auto plain = SplitText(text, u",");
    ASSERT_EQ(plain.GetCount(), 4);
    EXPECT_EQ(plain[0], CWString(u" a "));
    // The empty field between the two adjacent commas is kept as an empty string.
    EXPECT_EQ(plain[2], CWString());

    auto trimmed = SplitText(text, u",", true);
    ASSERT_EQ(trimmed.GetCount(), 4);
    EXPECT_EQ(trimmed[3], CWString(u"c"));

    auto dropped = SplitText(text, u",", true, true);
    ASSERT_EQ(dropped.GetCount(), 3);
    EXPECT_EQ(dropped[2], CWString(u"c"));

    EXPECT_EQ(SplitText(CWString(u"a\r\nb"), u"\r\n").GetCount(), 2);
    // An empty text splits into one empty field, unless empty fields are dropped.
    EXPECT_EQ(SplitText(CWString(), u",").GetCount(), 1);
    EXPECT_EQ(SplitText(CWString(), u",", false, true).GetCount(), 0);

    // SplitTextByChars splits on any single one of the given characters.
    auto chars = SplitTextByChars(CWString(u"a b\tc"), u" \t");
    ASSERT_EQ(chars.GetCount(), 3);
    EXPECT_EQ(chars[1], CWString(u"b"));
}
