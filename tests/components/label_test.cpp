/*
 * Checks the label component in two ways: the pure function ComputeLabelLayout against tables of
 * expected positions, and the pixels a real label draws on a form. The Shown fixture gives the
 * label a font whose line height the text-size cache reports as 20, so every position is fixed: a
 * row 26 tall, a marker 4 wide, and the caption at (8, 4). Its Row and Column helpers turn pixels
 * into strings of c, l and . so a whole run of pixels is compared at once. Most tests set
 * properties before Create, and some change them afterwards to check that the label draws again.
 */
#include "components/label.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "components/text_measure.h"
#include "framework/gui/form.h"
#include "tests/components/line_height_font.h"
#include "tests/support/fakes.h"
#include "textdata/globals.h"

namespace {

using namespace rg_QuorvaneMingLingJi_ChuangKouZuJian;

// These are the colours the tests expect by default: kColor for the marker, rules and caption, and
// kLine for the dotted guide.
constexpr uint32_t kColor = 0x663399;
constexpr uint32_t kLine = 0xC0C0C0;
constexpr int kLabelWidth = 300;
constexpr int kLabelHeight = 120;

// This is the same as FontWithLineHeight but with its own base description, so it gets a separate
// cache entry.
CWString BoldFontWithLineHeight(int32_t h) { return FontWithLineHeight(h, u"微软雅黑, 12, 1, 0, 0, 0, 0"); }

struct Shown {
    Shown() {
        form.CreateInWidget(nullptr, 0, 0, 400, 300, 0);
        label.SetFont(BoldFontWithLineHeight(20));
    }
    void Create() { ASSERT_TRUE(label.CreateInContainer(form, 0, 0, kLabelWidth, kLabelHeight, 150)); }
    // Pixels are read from the drawing canvas rather than the screen.
    int64_t Pixel(int x, int y) { return label.DrawingCanvas()->GetPixel(x, y); }
    // Pixels of one column from y0 to y1 (inclusive), as c (the colour), l (the line colour) or . (other).
    std::string Column(int x, int y0, int y1, uint32_t color = kColor, uint32_t line = kLine) {
        std::string s;
        for (int y = y0; y <= y1; ++y)
            s += Code(Pixel(x, y), color, line);
        return s;
    }
    std::string Row(int y, int x0, int x1, uint32_t color = kColor) {
        std::string s;
        for (int x = x0; x <= x1; ++x)
            s += Code(Pixel(x, y), color, kLine);
        return s;
    }
    static char Code(int64_t pixel, uint32_t color, uint32_t line) {
        return pixel == color ? 'c' : pixel == line ? 'l' : '.';
    }
    // Whether any pixel of the rectangle differs from the background.
    bool Ink(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // The background is taken to be kColorButtonFace, so any other value counts as
                // ink.
                if (Pixel(x, y) != kColorButtonFace) return true;
            }
        }
        return false;
    }

    CKorWinForm form;
    rg_QuorvaneBiaoQian label;
};

TEST(LabelLayout, FollowsTheLineHeight) {
    struct Case {
        const char* name;
        int32_t marker, style, fit, captionWidth, lineMode;
        LabelLayout expected;
    };
    auto L = [](int32_t row, int32_t d, bool marker, bool bottom, bool top, int32_t topEnd, int32_t cx, int32_t cy,
                int32_t guide, int32_t gx, int32_t gTop) {
        LabelLayout l;
        l.rowHeight = row;
        l.markerWidth = d;
        l.marker = marker;
        l.bottomRule = bottom;
        l.topRule = top;
        l.topRuleEnd = topEnd;
        l.captionX = cx;
        l.captionY = cy;
        l.guide = guide;
        l.guideX = gx;
        l.guideTop = gTop;
        return l;
    };
    // With line height 20, the row is 26 and the default marker is 4. The caption x is the marker
    // width plus 4, for example 4 + 4 = 8, 0 + 4 = 4 and 9 + 4 = 13. A marker of -1 removes the
    // marker, while other negative widths fall back to 4. Styles 0, 1, 2 and 3 give the bottom
    // rule, the top rule, both, or neither. A fitted top rule ends at 8 + 50 = 58. Line mode 0
    // gives a dotted guide at half the marker width (9 / 2 = 4). Other non-negative modes give a
    // solid guide at 300 - 1 = 299 from the row's foot.
    const Case cases[] = {
        {"default marker", 0, 0, 0, 50, -1, L(26, 4, true, true, false, 300, 8, 4, -1, 0, 0)},
        {"no marker", -1, 0, 0, 50, -1, L(26, 0, false, true, false, 300, 4, 4, -1, 0, 0)},
        {"given width", 7, 1, 0, 50, -1, L(26, 7, true, false, true, 300, 11, 4, -1, 0, 0)},
        {"other negative widths", -5, 2, 0, 50, -7, L(26, 4, true, true, true, 300, 8, 4, -1, 0, 0)},
        {"fitted top rule", 0, 2, 1, 50, -1, L(26, 4, true, true, true, 58, 8, 4, -1, 0, 0)},
        {"dotted guide without marker", -1, 0, 0, 50, 0, L(26, 0, false, true, false, 300, 4, 4, 0, 0, 33)},
        {"dotted guide under the marker", 9, 0, 0, 50, 0, L(26, 9, true, true, false, 300, 13, 4, 0, 4, 33)},
        {"solid guide", 0, 3, 0, 50, 5, L(26, 4, true, false, false, 300, 8, 4, 1, 299, 26)},
    };
    for (const Case& c : cases) {
        const LabelLayout l = ComputeLabelLayout(20, c.marker, c.style, c.fit != 0, c.captionWidth, c.lineMode, 300);
        const LabelLayout& e = c.expected;
        EXPECT_EQ(l.rowHeight, e.rowHeight) << c.name;
        EXPECT_EQ(l.markerWidth, e.markerWidth) << c.name;
        EXPECT_EQ(l.marker, e.marker) << c.name;
        EXPECT_EQ(l.bottomRule, e.bottomRule) << c.name;
        EXPECT_EQ(l.topRule, e.topRule) << c.name;
        EXPECT_EQ(l.topRuleEnd, e.topRuleEnd) << c.name;
        EXPECT_EQ(l.captionX, e.captionX) << c.name;
        EXPECT_EQ(l.captionY, e.captionY) << c.name;
        EXPECT_EQ(l.guide, e.guide) << c.name;
        // guideX and guideTop are checked only when a guide is drawn, meaning guide is 0 or
        // higher.
        if (e.guide >= 0) {
            EXPECT_EQ(l.guideX, e.guideX) << c.name;
            EXPECT_EQ(l.guideTop, e.guideTop) << c.name;
        }
    }
    // Products truncate: h = 17 gives a row of 17 + 5 and a caption at 3.
    const LabelLayout odd = ComputeLabelLayout(17, 0, 0, false, 0, 0, 100);
    EXPECT_EQ(odd.rowHeight, 22);
    EXPECT_EQ(odd.markerWidth, 3);
    EXPECT_EQ(odd.captionX, 6);
    EXPECT_EQ(odd.guideTop, 22 + 6);
}

TEST(LabelLayout, SumsBeyondTheRangeAreHeldAtItsEnds) {
    struct Case {
        const char* name;
        int32_t lineHeight, marker, captionWidth, lineMode, clientWidth;
        int32_t rowHeight, topRuleEnd, captionX, guideX, guideTop;
    };
    // All cases use style 2 with a fitted top rule, so the sums of marker, gap and caption width
    // reach topRuleEnd. A sum past INT32_MAX or below INT32_MIN is held at that end, as in
    // captionX and topRuleEnd for the widest marker. Halving still applies, as INT32_MAX / 2 for
    // the guide.
    const Case cases[] = {
        {"widest marker", 20, INT32_MAX, 50, 0, 300, 26, INT32_MAX, INT32_MAX, INT32_MAX / 2, 33},
        {"widest caption", 20, 7, INT32_MAX, 0, 300, 26, INT32_MAX, 11, 3, 33},
        {"tallest line", INT32_MAX, 7, 50, 0, 300, INT32_MAX, 429496786, 429496736, 3, INT32_MAX},
        {"lowest line", INT32_MIN, 7, 50, 1, INT32_MIN, INT32_MIN, -429496672, -429496722, INT32_MIN, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LabelLayout l =
            ComputeLabelLayout(c.lineHeight, c.marker, 2, true, c.captionWidth, c.lineMode, c.clientWidth);
        EXPECT_EQ(l.rowHeight, c.rowHeight);
        EXPECT_EQ(l.topRuleEnd, c.topRuleEnd);
        EXPECT_EQ(l.captionX, c.captionX);
        EXPECT_EQ(l.guideX, c.guideX);
        EXPECT_EQ(l.guideTop, c.guideTop);
    }
    // Drawn, the widest marker fills the label's row.
    Shown s;
    s.label.SetMarkerWidth(INT32_MAX);
    s.Create();
    ASSERT_TRUE(s.label.IsDrawingReady());
    // The widest marker covers every pixel of row 5 across the label's 300 columns.
    EXPECT_EQ(s.Row(5, 0, kLabelWidth - 1), std::string(kLabelWidth, 'c'));
}

TEST(Label, DrawsTheMarkerRuleAndCaptionAtTheirPlaces) {
    Shown s;
    s.Create();
    // The positions below hold only for line height 20, so the test stops if the font cache gives
    // another.
    ASSERT_EQ(s.label.LineHeight(), 20);
    ASSERT_TRUE(s.label.IsDrawingReady());
    // Marker block 4 x 26, the rule under the row at y = 26 across the width.
    EXPECT_EQ(s.Row(0, 0, 5).substr(0, 4), "cccc");
    // Column 0 holds the marker for y 0 to 25, the bottom rule at 26, and background at 27, which
    // makes 27 c's and then a dot.
    EXPECT_EQ(s.Column(0, 0, 27), std::string(27, 'c') + ".");
    EXPECT_EQ(s.Column(3, 25, 26), "cc");
    EXPECT_EQ(s.Row(26, 0, kLabelWidth - 1), std::string(kLabelWidth, 'c'));
    EXPECT_EQ(s.Row(0, 4, kLabelWidth - 1).find('c'), std::string::npos) << "no top rule in style 0";
    // The caption starts at (8, 4): nothing between the block and it, nothing above it.
    EXPECT_FALSE(s.Ink(4, 0, 7, 25));
    EXPECT_FALSE(s.Ink(8, 0, kLabelWidth - 1, 3));
    EXPECT_TRUE(s.Ink(8, 4, 12, 25)) << "the caption's first letter";
    // The visible canvas shows the same picture.
    EXPECT_EQ(s.label.VisibleCanvas()->Image(), s.label.DrawingCanvas()->Image());
}

TEST(Label, StylesPlaceTheRules) {
    struct Case {
        int32_t style;
        bool fit;
        bool bottom;
        bool top;
    };
    const Case cases[] = {{0, false, true, false}, {1, false, false, true}, {2, false, true, true},
                          {2, true, true, true},   {1, true, false, true},  {3, false, false, false}};
    for (const Case& c : cases) {
        Shown s;
        s.label.SetStyle(c.style);
        s.label.SetFitTopRule(c.fit);
        s.Create();
        const std::string name = "style " + std::to_string(c.style) + (c.fit ? " fitted" : "");
        // Both rows start at x = 4 so that the marker, which also covers y = 0, is not read as a
        // top rule.
        EXPECT_EQ(s.Row(26, 4, kLabelWidth - 1) == std::string(kLabelWidth - 4, 'c'), c.bottom) << name;
        const std::string top = s.Row(0, 4, kLabelWidth - 1);
        if (!c.top) {
            EXPECT_EQ(top.find('c'), std::string::npos) << name;
        } else if (!c.fit) {
            EXPECT_EQ(top, std::string(kLabelWidth - 4, 'c')) << name;
        } else {
            // The top rule ends exactly where the caption ends.
            CWString description = s.label.GetFont();
            // The fitted end is the measured caption width plus the 4-pixel marker and the 4-pixel
            // gap. The rule's last pixel is at end - 1 and the pixel at end is background.
            const int32_t end =
                rg_Quorvane_MingLingJi::MeasureTextWidth(*s.label.DrawingCanvas(), s.label.GetCaption(), description) +
                4 + 4;
            ASSERT_LT(end, kLabelWidth);
            EXPECT_EQ(s.Row(0, end - 1, end), "c.") << name;
            EXPECT_EQ(top.substr(0, size_t(end - 4)), std::string(size_t(end - 4), 'c')) << name;
        }
    }
}

TEST(Label, GuideLines) {
    {
        // Mode 0 without a marker: dotted at x = 0 from 26 + 7 down.
        Shown s;
        s.label.SetMarkerWidth(-1);
        s.label.SetLineMode(0);
        s.Create();
        EXPECT_EQ(s.Column(0, 0, 25).find('c'), std::string::npos) << "no marker";
        EXPECT_FALSE(s.Ink(0, 0, 3, 3)) << "the caption moves to x = 4";
        // y 27 to 32 stay empty and the dots begin at 33. Only the first six pixels fix the
        // pattern; the rest may be only dots or gaps, with at least 40 dots over the 87 pixels.
        EXPECT_EQ(s.Column(0, 27, 32), "......");
        const std::string dots = s.Column(0, 33, kLabelHeight - 1);
        EXPECT_EQ(dots.substr(0, 6), "lll...");
        EXPECT_EQ(dots.find_first_not_of("l."), std::string::npos);
        EXPECT_GE(std::count(dots.begin(), dots.end(), 'l'), 40);
    }
    {
        // Any other mode: solid along the right edge from the row down.
        Shown s;
        s.label.SetLineMode(1);
        s.label.SetLineColor(0x00FF00);
        s.Create();
        // The solid guide fills the right column from the row's foot at 26 to the bottom, 94
        // pixels, and nothing above.
        EXPECT_EQ(s.Column(kLabelWidth - 1, 26, kLabelHeight - 1, kColor, 0x00FF00),
                  std::string(kLabelHeight - 26, 'l'));
        EXPECT_EQ(s.Column(kLabelWidth - 1, 0, 25, kColor, 0x00FF00).find('l'), std::string::npos);
        // Line colour -2 follows the colour, also when it changes later.
        s.label.SetLineColor(kSameAsNormal);
        s.label.SetColor(0x0000FF);
        // Setting the colour after creation makes the label draw again: the guide and the marker
        // at (0, 0) both take the new colour. Line mode -1 then removes the guide.
        EXPECT_EQ(s.Column(kLabelWidth - 1, 27, kLabelHeight - 1, 0x0000FF), std::string(kLabelHeight - 27, 'c'));
        EXPECT_EQ(s.Pixel(0, 0), 0x0000FF);
        s.label.SetLineMode(-1);
        EXPECT_EQ(s.Column(kLabelWidth - 1, 27, kLabelHeight - 1, 0x0000FF).find('c'), std::string::npos);
    }
}

TEST(Label, TheCaptionTakesTheTextColourOrTheColour) {
    Shown s;
    s.label.SetCaption(W("■■■■"));
    s.Create();
    auto count = [&](uint32_t color) {
        int n = 0;
        // Only the caption area is counted, from x 8 to 149 and y 4 to 25, so the marker at x < 8
        // never adds to the count.
        for (int y = 4; y < 26; ++y) {
            for (int x = 8; x < 150; ++x)
                n += s.Pixel(x, y) == color;
        }
        return n;
    };
    EXPECT_GT(count(kColor), 20);
    s.label.SetColor(0x0000FF);
    EXPECT_GT(count(0x0000FF), 20) << "text colour -2 follows the colour";
    s.label.SetTextColor(0x00AA00);
    EXPECT_GT(count(0x00AA00), 20);
    // Once the text colour is set, no pixel of the caption keeps the old colour.
    EXPECT_EQ(count(0x0000FF), 0);
}

TEST(Label, NothingIsDrawnBeforeTheFirstShowing) {
    Shown s;
    s.label.SetCaption(W("标题"));
    s.label.SetColor(0x0000FF);
    s.label.SetVisible(false);
    s.Create();
    // While hidden, the label draws nothing, even after SetStyle. The first showing draws with
    // every value set so far: colour 0x0000FF and the top rule of style 2.
    EXPECT_FALSE(s.label.IsDrawingReady());
    EXPECT_FALSE(s.Ink(0, 0, kLabelWidth - 1, kLabelHeight - 1));
    s.label.SetStyle(2);
    EXPECT_FALSE(s.Ink(0, 0, kLabelWidth - 1, kLabelHeight - 1));

    s.label.SetVisible(true);
    EXPECT_TRUE(s.label.IsDrawingReady());
    EXPECT_EQ(s.Pixel(0, 0), 0x0000FF);
    EXPECT_EQ(s.Row(0, 4, kLabelWidth - 1, 0x0000FF), std::string(kLabelWidth - 4, 'c'))
        << "drawn with the values set so far";
}

}  // namespace
