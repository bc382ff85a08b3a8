/*
 * Tests the text measuring helpers. MeasureTextWidth and MeasureTextHeight look sizes up in the
 * shared TextSizeCache, keyed by the font description and the text. MeasureTextLines splits a text
 * into lines and appends each line's width and height to the caller's arrays. Because the cache is
 * shared, each test compares only against sizes it measured itself.
 */
#include "components/text_measure.h"

#include <gtest/gtest.h>

#include "framework/gui/form.h"
#include "tests/support/fakes.h"

namespace {

using namespace rg_Quorvane_MingLingJi;

TEST(TextMeasure, AnEmptyDescriptionBecomesTheDefaultForWidthsOnly) {
    rg_painter canvas;
    canvas.SetFontText(CWString(kDefaultFontDescription));
    CWString description;
    // An empty description is filled in with kDefaultFontDescription, and the caller's string
    // receives it.
    const int32_t width = MeasureTextWidth(canvas, W("宽度"), description);
    EXPECT_EQ(description, CWString(kDefaultFontDescription));
    EXPECT_GT(width, 0);

    const CWString empty;
    const int before = TextSizeCache.FontIndex.GetCount();
    // The height call keeps the empty description as it is, so the empty string gets a font index
    // of its own.
    MeasureTextHeight(canvas, W("宽度"), empty);
    EXPECT_TRUE(TextSizeCache.FontIndex.Contains(empty)) << "the empty text is a font of its own";
    // The per-font width and height tables always grow together.
    EXPECT_EQ(TextSizeCache.Widths.size(), TextSizeCache.Heights.size());
    // The count may stay the same, because the empty key can already be indexed from an earlier
    // measurement.
    EXPECT_GE(TextSizeCache.FontIndex.GetCount(), before);
}

TEST(TextMeasure, ATextMeasuredBeforeItsWindowExistsKeepsItsRealSize) {
    const CWString description = W("微软雅黑, 14, 1, 0, 0, 0, 0");
    rg_painter canvas;
    canvas.SetFontText(description);
    CWString d = description;
    // The canvas has no window yet, but the size measured here must already be the real one.
    const int32_t early = MeasureTextWidth(canvas, W("岚aA屿 early"), d);
    const int32_t height = MeasureTextHeight(canvas, W("岚aA屿 early"), d);
    EXPECT_GT(early, 0);
    EXPECT_GT(height, 0);

    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 200, 100, 0));
    ASSERT_TRUE(canvas.CreateInContainer(form, 0, 0, 100, 50, 101));
    EXPECT_EQ(MeasureTextWidth(canvas, W("岚aA屿 early"), d), early);
    // The width cached before the window existed must equal what the live canvas reports for the
    // same text.
    EXPECT_EQ(canvas.TextExtent(W("岚aA屿 early")).Width, early) << "the cached size is the measured one";
}

TEST(TextMeasure, TheCacheAnswersByDescriptionAndText) {
    rg_painter small;
    small.SetFontText(W("Arial, 8"));
    rg_painter large;
    large.SetFontText(W("Arial, 30"));
    CWString key = W("cache-key-font");
    // The key, not the canvas's font, decides the cache entry, so the large canvas below gets the
    // small canvas's width back.
    const int32_t first = MeasureTextWidth(small, W("same text"), key);
    // Another canvas under the same description gets the cached size.
    EXPECT_EQ(MeasureTextWidth(large, W("same text"), key), first);
    CWString other = W("cache-key-font ");
    // The trailing space makes a new key, so the 30-point canvas really measures the text, and it
    // comes out wider.
    EXPECT_GT(MeasureTextWidth(large, W("same text"), other), first) << "descriptions compare exactly";
    EXPECT_EQ(TextKey(W("same text")), TextKey(W("same text")));
    // TextKey is repeatable and tells letter case apart.
    EXPECT_NE(TextKey(W("same text")), TextKey(W("same texT")));
}

TEST(TextMeasure, EveryCarriageReturnAndLineFeedEndsALine) {
    rg_painter canvas;
    canvas.SetFontText(W("微软雅黑, 12, 0, 0, 0, 0, 0"));
    CWString description = W("微软雅黑, 12, 0, 0, 0, 0, 0");
    rg_WenBenShuZuLei lines;
    rg_ZhengShuShuZuLei widths;
    rg_ZhengShuShuZuLei heights;
    int32_t total = 0;
    // In "a\r\nbbb" the carriage return and the line feed each end a line, giving "a", an empty
    // line and "bbb". The empty line has zero width but a full line height, and the widest line is
    // "bbb".
    const int32_t widest = MeasureTextLines(canvas, description, lines, widths, heights, total, W("a\r\nbbb"));
    ASSERT_EQ(lines.GetCount(), 3);
    EXPECT_EQ(lines[1], CWString());
    ASSERT_EQ(widths.GetCount(), 3);
    ASSERT_EQ(heights.GetCount(), 3);
    EXPECT_EQ(widths[1], 0);
    EXPECT_GT(heights[1], 0);
    EXPECT_EQ(total, heights[0] + heights[1] + heights[2]);
    EXPECT_EQ(widest, widths[2]);

    // An empty text measures the lines already there, adding to what it got.
    const int32_t again = MeasureTextLines(canvas, description, lines, widths, heights, total, CWString());
    EXPECT_EQ(again, widest);
    // The arrays are appended to, not cleared, so three more entries follow the first three.
    EXPECT_EQ(widths.GetCount(), 6);
    // The total likewise accumulates, so it doubles.
    EXPECT_EQ(total, 2 * (heights[0] + heights[1] + heights[2]));

    rg_WenBenShuZuLei none;
    int32_t zero = 5;
    // With no lines and an empty text, it returns 0 and leaves the total and the arrays untouched.
    EXPECT_EQ(MeasureTextLines(canvas, description, none, widths, heights, zero, CWString()), 0);
    EXPECT_EQ(zero, 5);
    EXPECT_EQ(widths.GetCount(), 6);
}

}  // namespace
