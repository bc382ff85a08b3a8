/*
 * Exercises CWString and the UTF conversions: the absent mark as distinct from empty, the Find,
 * trim, substring and replace rules, ASCII-only case folding, ordering by unsigned code unit, and
 * how ill-formed UTF-8 or UTF-16 turns into U+FFFD. The last test places each sequence after ASCII
 * runs of every length from 0 to 17 and before short tails, because ASCII is copied a word at a
 * time.
 */
#include "framework/core/wstring.h"

#include <gtest/gtest.h>

#include "tests/support/fakes.h"

TEST(CWString, AbsentIsDistinctFromEmpty) {
    CWString empty;
    CWString absent = CWString::Null();
    EXPECT_FALSE(empty.IsNull());
    EXPECT_TRUE(absent.IsNull());
    // An absent string also reports empty, so IsEmpty alone cannot tell the two apart.
    EXPECT_TRUE(absent.IsEmpty());
    absent += u"x";
    EXPECT_FALSE(absent.IsNull()) << "writing a value clears the absent mark";
    CWString copy = CWString::Null();
    CWString assigned = copy;
    EXPECT_TRUE(assigned.IsNull());
}

TEST(CWString, FindFollowsTheFrameworkRules) {
    const CWString text(u"abcABCabc");
    struct Case {
        std::u16string needle;
        int start;
        bool ignoreCase;
        int expected;
    };
    // A negative start counts as 0, and a start at or past the end finds nothing. An empty needle
    // is found at the start itself, and a needle longer than the text never matches, even when
    // case is ignored.
    const Case cases[] = {
        {u"abc", 0, false, 0}, {u"abc", 1, false, 6},  {u"ABC", 0, false, 3},  {u"ABC", 4, false, -1},
        {u"ABC", 4, true, 6},  {u"abc", -5, false, 0}, {u"abc", 9, false, -1}, {u"abc", 50, false, -1},
        {u"", 4, false, 4},    {u"", 0, false, 0},     {u"cA", 0, true, 2},    {u"abcabcabcabc", 0, true, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text.Find(c.needle, c.start, c.ignoreCase), c.expected)
            << CWString(c.needle).ToUtf8() << " from " << c.start;
    }
}

TEST(CWString, CaseFoldingIsAsciiOnly) {
    CWString accented(u"É é Z z");
    EXPECT_EQ(accented.Find(u"é", 0, true), 2);
    // The search starts at 1, past the É at 0, and the é at 2 does not fold to it.
    EXPECT_EQ(accented.Find(u"É", 1, true), -1) << "É and é are different letters to an ASCII fold";
    CWString upper = accented;
    upper.MakeUpperAscii();
    EXPECT_EQ(upper, CWString(u"É é Z Z"));
    CWString lower = accented;
    lower.MakeLowerAscii();
    EXPECT_EQ(lower, CWString(u"É é z z"));
    EXPECT_TRUE(CWString(u"Hello").EqualsNoCase(u"hELLO"));
}

TEST(CWString, TrimRemovesOnlyCodesUpToSpace) {
    CWString s(u"\t\r\n x \u3000\u00A0 ");
    s.Trim();
    // Only units up to U+0020 are removed, so the ideographic space and the no-break space stay.
    EXPECT_EQ(s, CWString(u"x \u3000\u00A0"));
    CWString blanks(u" \x01\x1F ");
    // Control codes such as 0x01 and 0x1F count as blanks too.
    EXPECT_TRUE(blanks.Trim().IsEmpty());
}

TEST(CWString, SubstringsClampTheirArguments) {
    const CWString s(u"hello");
    EXPECT_EQ(s.Left(2), CWString(u"he"));
    EXPECT_EQ(s.Left(99), s);
    EXPECT_EQ(s.Left(-1), CWString());
    EXPECT_EQ(s.Mid(1, 3), CWString(u"ell"));
    EXPECT_EQ(s.Mid(3), CWString(u"lo"));
    // The start is clamped to 0 and the count of 2 is kept, so this gives the first two letters,
    // not none.
    EXPECT_EQ(s.Mid(-2, 2), CWString(u"he"));
    EXPECT_EQ(s.Mid(9), CWString());
    EXPECT_EQ(s.Right(3), CWString(u"llo"));
    EXPECT_EQ(s.Right(10), s);
}

TEST(CWString, ReplaceEveryOccurrence) {
    CWString s(u"aXbxcX");
    EXPECT_EQ(s.Replace(u"X", u"--"), 2);
    EXPECT_EQ(s, CWString(u"a--bxc--"));
    CWString t(u"aXbxc");
    // The third argument ignores case, so both X and x are removed.
    EXPECT_EQ(t.Replace(u"x", u"", true), 2);
    EXPECT_EQ(t, CWString(u"abc"));
    CWString u(u"aaa");
    // Matching resumes after each replaced span: the aa at 0 becomes a, and the scan goes on from
    // index 2, where one a is left, so there is one replacement.
    EXPECT_EQ(u.Replace(u"aa", u"a"), 1) << "replacements do not overlap";
    EXPECT_EQ(u, CWString(u"aa"));
}

TEST(CWString, OrdersByUnsignedCodeUnit) {
    EXPECT_LT(CWString(u"a"), CWString(u"b"));
    EXPECT_LT(CWString(u"Z"), CWString(u"a"));
    // As signed 16-bit values, 0xFFFF would be -1 and would sort first.
    EXPECT_LT(CWString(u"\u007F"), CWString(u"\uFFFF")) << "units above 0x7FFF are not negative";
    EXPECT_LT(CWString(u"ab"), CWString(u"abc"));
}

TEST(Utf, RoundTripsEveryKindOfCharacter) {
    // Covers the one, two, three and four byte UTF-8 forms, the last through a surrogate pair, and
    // U+FFFF at the top of the BMP.
    const std::u16string text = u"aé中\U0001F600\uFFFF";
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
    EXPECT_EQ(Utf16ToUtf8(u"中"), "\xE4\xB8\xAD");
    EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(Utf, IllFormedInputBecomesReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::u16string expected;
    };
    // Each byte that cannot start or continue a valid sequence gives its own U+FFFD, but a valid
    // prefix cut short gives a single one, as the two truncated cases show.
    const Case cases[] = {
        {"a\x80"
         "b",
         u"a\uFFFDb"},                            // stray continuation byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong "/"
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},  // overlong three-byte form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"\xE4\xB8", u"\uFFFD"},                  // truncated at the end
        {"\xE4\xB8"
         "a",
         u"\uFFFDa"},                                       // truncated before ASCII
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.expected);
}

TEST(Utf, LoneSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDC00), u'a'}),
              "\xEF\xBF\xBD"
              "a");
    // A high surrogate is followed by a full pair: only the first is replaced, and the pair still
    // encodes as one character.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)}),
              "\xEF\xBF\xBD\xF0\x9F\x98\x80");
}

TEST(Utf, SameResultWhereverTheSequenceFallsInAsciiRuns) {
    // ASCII runs are copied a word at a time: every sequence, valid or not,
    // converts the same at every offset from a word boundary and at the end.
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"\xE4\xB8\xAD", u"中"},
        {"\xE4\xB8\xAD\xE6\x96\x87\xEF\xBC\x8C", u"中文，"},
        {"\xE0\xA4\x80\xED\x9F\xBF\xEF\xBF\xBF", u"\u0900\uD7FF\uFFFF"},
        {"\xE4\xB8\xAD\xE0\x80\xAF", u"中\uFFFD\uFFFD\uFFFD"},
        {"\xE4\xB8\xAD\xF0\x9F\x98\x80\xE4\xB8\xAD", u"中\U0001F600中"},
        {"\xC3\xA9", u"é"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\x80", u"\uFFFD"},
        {"\xE4\xB8", u"\uFFFD"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"\x7F", u"\x7F"},
    };
    for (const Case& c : cases) {
        for (size_t before = 0; before <= 17; ++before) {
            for (size_t after : {0, 1, 7, 8, 9}) {
                const std::string head(before, 'h');
                const std::string tail(after, 't');
                const std::u16string wideHead(before, u'h');
                const std::u16string wideTail(after, u't');
                EXPECT_EQ(Utf8ToUtf16(head + c.utf8 + tail), wideHead + c.utf16 + wideTail) << before << " " << after;
                // Replacements do not map back to the input bytes, so the reverse direction is
                // checked only for valid cases.
                const bool valid = c.utf16.find(u'\uFFFD') == std::u16string::npos;
                if (valid) {
                    EXPECT_EQ(Utf16ToUtf8(wideHead + c.utf16 + wideTail), head + c.utf8 + tail);
                }
            }
        }
    }
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'中', u'文', char16_t(0xDC00), u'中'}),
              "\xE4\xB8\xAD\xE6\x96\x87\xEF\xBF\xBD\xE4\xB8\xAD");
    const std::u16string lone{u'a', char16_t(0xD800)};
    // A lone high surrogate comes right after an ASCII run, at every head length up to 9.
    for (size_t before = 0; before <= 9; ++before) {
        EXPECT_EQ(Utf16ToUtf8(std::u16string(before, u'x') + lone + u"yz"),
                  std::string(before, 'x') + "a\xEF\xBF\xBDyz");
    }
}
