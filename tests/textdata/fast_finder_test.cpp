/*
 * Tests the finder, which indexes one text and then answers FindFrom queries with ASCII letters
 * matched without case. AllHits collects every start by searching again one unit past each hit, so
 * overlapping hits are all seen. A random test checks FindFrom against CWString::Find on a
 * four-unit alphabet, and the rest cover a new finder, copying, saving and loading, and indexing
 * again.
 */
#include "textdata/fast_finder.h"

#include <gtest/gtest.h>

#include <random>

using rg_Quorvane_MingLingJi::rg_QuorvaneKuaiSuXinZhaoWenBenLei;

namespace {

// Every hit, searching again from one after each.
std::vector<int32_t> AllHits(const rg_QuorvaneKuaiSuXinZhaoWenBenLei& finder, std::u16string_view pattern) {
    std::vector<int32_t> hits;
    // Going on from at + 1 rather than past the whole hit is what counts overlaps: in "aaa", "aa"
    // is found at 0 and at 1.
    for (int32_t at = finder.FindFrom(pattern, 0); at >= 0; at = finder.FindFrom(pattern, at + 1))
        hits.push_back(at);
    return hits;
}

}  // namespace

TEST(FastFinder, FindsFoldedAndOverlappingHits) {
    rg_QuorvaneKuaiSuXinZhaoWenBenLei finder;
    finder.IndexText(u"Hello");
    // IndexText sets FoldCase to 1, where a new finder has 0.
    EXPECT_EQ(finder.FoldCase, 1);
    EXPECT_EQ(finder.IndexedLength, 5);
    struct Case {
        const char16_t* pattern;
        int32_t start;
        int32_t expected;
    };
    // A negative start counts as 0, a start at the length finds nothing, an empty pattern never
    // matches and a pattern longer than the text gives -1.
    const Case cases[] = {
        {u"hello", 0, 0}, {u"HELLO", 0, 0}, {u"lLo", 0, 2}, {u"x", 0, -1},      {u"l", 3, 3},
        {u"l", -4, 2},    {u"o", 5, -1},    {u"", 0, -1},   {u"Hello!", 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(finder.FindFrom(c.pattern, c.start), c.expected) << CWString(c.pattern).ToUtf8() << c.start;
    }

    finder.IndexText(u"aaa");
    EXPECT_EQ(AllHits(finder, u"aa"), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(AllHits(finder, u"AAAA"), (std::vector<int32_t>{}));

    // Non-ASCII letters match only themselves.
    finder.IndexText(u"Éé ÄBC äbc");
    // Only ASCII letters fold: é matches only the unit at 1, while in "Éé ÄBC äbc" äBc is found at
    // 7 and Äbc at 3 because B, b, C and c fold.
    EXPECT_EQ(AllHits(finder, u"é"), (std::vector<int32_t>{1}));
    EXPECT_EQ(AllHits(finder, u"äBc"), (std::vector<int32_t>{7}));
    EXPECT_EQ(AllHits(finder, u"Äbc"), (std::vector<int32_t>{3}));
}

TEST(FastFinder, NewFinderFindsNothing) {
    rg_QuorvaneKuaiSuXinZhaoWenBenLei finder;
    EXPECT_EQ(finder.FoldCase, 0);
    EXPECT_EQ(finder.FindFrom(u"a", 0), -1);
    finder.IndexText(u"");
    EXPECT_EQ(finder.FindFrom(u"a", 0), -1);
}

TEST(FastFinder, AgreesWithPlainSearchOnRandomTexts) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> unit(0, 3);
    const char16_t alphabet[] = u"aAb\u4E2D";
    const auto randomText = [&](int n) {
        std::u16string s;
        for (int i = 0; i < n; ++i)
            s.push_back(alphabet[unit(rng)]);
        return s;
    };
    rg_QuorvaneKuaiSuXinZhaoWenBenLei finder;
    for (int round = 0; round < 50; ++round) {
        const std::u16string text = randomText(200);
        finder.IndexText(text);
        const CWString cw(text);
        for (int p = 0; p < 20; ++p) {
            const std::u16string pattern = randomText(1 + p % 4);
            // Starts 0, 37 and so on up to 185 spread the checks over the 200-unit text.
            for (int start = 0; start <= 200; start += 37) {
                EXPECT_EQ(finder.FindFrom(pattern, start), cw.Find(pattern, start, true));
            }
        }
    }
}

TEST(FastFinder, CopiesAndCompares) {
    rg_QuorvaneKuaiSuXinZhaoWenBenLei finder;
    finder.IndexText(u"abcabc");
    // The clone stays equal only until the original indexes another text, and the cast gives it
    // the finder's FindFrom.
    auto copy = finder.Clone();
    EXPECT_TRUE(copy->Equals(finder));
    EXPECT_EQ(static_cast<rg_QuorvaneKuaiSuXinZhaoWenBenLei&>(*copy).FindFrom(u"CA", 0), 2);

    KorStream out;
    // Saving and loading through a stream must give a finder equal to the saved one that still
    // answers queries.
    finder.Save(out);
    KorStream in(out.Bytes());
    rg_QuorvaneKuaiSuXinZhaoWenBenLei loaded;
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_TRUE(loaded.Equals(finder));
    EXPECT_EQ(loaded.FindFrom(u"bc", 2), 4);

    finder.IndexText(u"abd");
    EXPECT_FALSE(copy->Equals(finder));
    // After Reset the finder equals a new one and finds nothing.
    finder.Reset();
    EXPECT_TRUE(finder.Equals(rg_QuorvaneKuaiSuXinZhaoWenBenLei()));
    EXPECT_EQ(finder.FindFrom(u"a", 0), -1);
    EXPECT_EQ(finder.ClassName(), CWString(u"rg_Quorvane_MingLingJi::rg_QuorvaneKuaiSuXinZhaoWenBenLei"));
}

TEST(FastFinder, IndexingAgainEqualsAFreshIndex) {
    // A finder that indexes one text after another keeps its buffers but
    // ends up exactly as a finder that only saw the last text.
    const std::u16string texts[] = {u"中文 and ASCII, **bold** 中文", u"", u"aAbBcC", u"x",
                                    u"中文 and ASCII, **bold** 中文"};
    rg_QuorvaneKuaiSuXinZhaoWenBenLei reused;
    for (const std::u16string& text : texts) {
        reused.IndexText(text);
        rg_QuorvaneKuaiSuXinZhaoWenBenLei fresh;
        fresh.IndexText(text);
        EXPECT_TRUE(reused.Equals(fresh));
        EXPECT_EQ(AllHits(reused, u"**"), AllHits(fresh, u"**"));
        EXPECT_EQ(AllHits(reused, u"b"), AllHits(fresh, u"b"));
    }
}
