/*
 * Tests rg_painter drawing onto its own QImage, with or without a window, checked pixel by pixel:
 * rectangles, lines, ellipses, rounded rectangles, bitmaps and text. Canvas makes a
 * background-filled canvas, Style sets the test colours and pen, and Row turns a run of pixels
 * into letters. ShowsTheWindowOf compares a small canvas with part of a larger one, so a shape cut
 * by the canvas edge can be checked against the same shape drawn whole. Many cases push
 * coordinates and pen widths to the ends of the 32-bit range and expect only what lies on the
 * canvas to be drawn.
 */
#include "framework/gui/painter.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <climits>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "framework/gui/form.h"
#include "tests/support/fakes.h"

namespace {

// Three distinct colours, so Row can tell background, pen and fill pixels apart.
constexpr uint32_t kBack = 0x102030;
constexpr uint32_t kPen = 0x0000FF;
constexpr uint32_t kFill = 0x00FF00;

// A canvas without a window: drawing works on its picture all the same.
rg_painter Canvas(int w, int h) {
    // Move sizes the picture and Clear fills it with kBack. The canvas is returned by value, and
    // later tests compare against copies that carry their picture.
    rg_painter canvas;
    canvas.SetBackColor(kBack);
    canvas.Move(0, 0, w, h);
    canvas.Clear();
    return canvas;
}

// Pen and fill colours of the tests, and a pen of the style and width given.
void Style(rg_painter& canvas, KorPenStyle pen, int32_t width) {
    // Each test shape is drawn with kPen outlines and kFill insides, so Row can read which part a
    // pixel belongs to.
    canvas.SetPenColor(kPen);
    canvas.SetBrushColor(kFill);
    canvas.SetPenStyle(pen);
    canvas.SetPenWidth(width);
}

// Whether small shows what large shows in the window of small's size that
// starts at (offset, offset).
testing::AssertionResult ShowsTheWindowOf(const rg_painter& small, const rg_painter& large, int offset) {
    // Takes the part of large with small's size at (offset, offset). A whole-image match settles
    // the comparison quickly; otherwise the loop names the first differing pixel.
    const QImage window = large.Image().copy(offset, offset, small.Image().width(), small.Image().height());
    if (small.Image() == window) return testing::AssertionSuccess();
    for (int y = 0; y < small.Image().height(); ++y) {
        for (int x = 0; x < small.Image().width(); ++x) {
            if (small.GetPixel(x, y) != large.GetPixel(x + offset, y + offset))
                return testing::AssertionFailure() << "pixel " << x << "," << y;
        }
    }
    return testing::AssertionSuccess();
}

// The row y of the picture as one letter per pixel: b back, p pen, f fill, ? other.
std::string Row(const rg_painter& canvas, int y, int from, int to) {
    // Both from and to are included, so Row(c, y, 0, 8) gives nine letters.
    std::string s;
    for (int x = from; x <= to; ++x) {
        const int64_t c = canvas.GetPixel(x, y);
        s += c == kBack ? 'b' : c == kPen ? 'p' : c == kFill ? 'f' : '?';
    }
    return s;
}

TEST(Painter, RectangleLeavesOutItsRightAndBottomEdges) {
    rg_painter canvas = Canvas(10, 10);
    canvas.SetPenColor(kPen);
    canvas.SetBrushColor(kFill);
    // The rectangle covers x 2 to 6 and y 2 to 5. The pen outlines it and the fill is inside, with
    // right column 7 and bottom row 6 left out.
    canvas.DrawRectangle(2, 2, 7, 6);
    EXPECT_EQ(Row(canvas, 1, 0, 8), "bbbbbbbbb");
    EXPECT_EQ(Row(canvas, 2, 0, 8), "bbpppppbb");
    EXPECT_EQ(Row(canvas, 3, 0, 8), "bbpfffpbb");
    EXPECT_EQ(Row(canvas, 5, 0, 8), "bbpppppbb");
    EXPECT_EQ(Row(canvas, 6, 0, 8), "bbbbbbbbb");

    // No fill: the inside stays; reversed corners give the same rectangle.
    rg_painter hollow = Canvas(10, 10);
    hollow.SetPenColor(kPen);
    hollow.SetFillStyle(KorFillStyle::None);
    hollow.DrawRectangle(7, 6, 2, 2);
    EXPECT_EQ(Row(hollow, 3, 0, 8), "bbpbbbpbb");
    EXPECT_EQ(Row(hollow, 5, 0, 8), "bbpppppbb");

    // Without a pen the filled area is a pixel smaller each way.
    rg_painter nopen = Canvas(10, 10);
    nopen.SetPenStyle(KorPenStyle::Null);
    nopen.SetBrushColor(kFill);
    // With the pen off, the fill spans only x 2 to 5 and y 2 to 4.
    nopen.DrawRectangle(2, 2, 7, 6);
    EXPECT_EQ(Row(nopen, 2, 0, 8), "bbffffbbb");
    EXPECT_EQ(Row(nopen, 4, 0, 8), "bbffffbbb");
    EXPECT_EQ(Row(nopen, 5, 0, 8), "bbbbbbbbb");
}

TEST(Painter, EllipsesStayInsideTheirRectangleAndSmoothTheirEdge) {
    struct Case {
        bool antialiased;
        bool fill;
    };
    for (const Case c : {Case{false, true}, Case{true, true}, Case{true, false}}) {
        SCOPED_TRACE(testing::Message() << c.antialiased << c.fill);
        rg_painter canvas = Canvas(24, 24);
        canvas.SetPenColor(kPen);
        canvas.SetBrushColor(kFill);
        canvas.SetFillStyle(c.fill ? KorFillStyle::Solid : KorFillStyle::None);
        // The ellipse's box runs from (2, 2) to (22, 22) with 22 left out, so rows and columns 0,
        // 1, 22 and 23 must stay background.
        canvas.DrawEllipse(2, 2, 22, 22, c.antialiased);
        EXPECT_EQ(canvas.GetPixel(12, 12), c.fill ? int64_t(kFill) : int64_t(kBack));
        // Nothing outside the rectangle, the corners of it untouched.
        for (int i = 0; i < 24; ++i) {
            for (int edge : {0, 1, 22, 23}) {
                EXPECT_EQ(canvas.GetPixel(i, edge), int64_t(kBack)) << i << "," << edge;
                EXPECT_EQ(canvas.GetPixel(edge, i), int64_t(kBack)) << edge << "," << i;
            }
        }
        EXPECT_EQ(canvas.GetPixel(3, 3), int64_t(kBack));
        // The outline crosses the middle row near both sides.
        const std::string row = Row(canvas, 12, 2, 21);
        EXPECT_NE(row.find_first_not_of('b'), std::string::npos);
        // On the middle row, the first pixel that is not background lies at x 2 or 3, within one
        // pixel of the box's left side.
        EXPECT_LE(row.find_first_not_of('b'), 1u) << row;
        // Smoothing leaves blended pixels (neither back, pen nor fill) on the outline.
        bool blended = false;
        for (int y = 2; y < 22; ++y)
            blended = blended || Row(canvas, y, 2, 21).find('?') != std::string::npos;
        // Blended '?' pixels are expected exactly when the ellipse is antialiased.
        EXPECT_EQ(blended, c.antialiased);
    }
}

TEST(Bitmap, BrightnessShiftClampsChannelsAndKeepsAlpha) {
    struct Case {
        QRgb pixel;
        int32_t offset;
        QRgb expected;
    };
    const Case cases[] = {
        {qRgba(10, 100, 250, 255), 20, qRgba(30, 120, 255, 255)},
        {qRgba(10, 100, 250, 128), -20, qRgba(0, 80, 230, 128)},
        {qRgba(0, 0, 0, 255), 300, qRgba(255, 255, 255, 255)},  // offset clamped to 255
        {qRgba(200, 200, 200, 0), -999, qRgba(0, 0, 0, 0)},
        {qRgba(1, 2, 3, 255), 0, qRgba(1, 2, 3, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        QImage image(2, 1, QImage::Format_ARGB32);
        image.fill(QColor::fromRgba(c.pixel));
        // Each colour channel moves by the offset and is held within 0 to 255, while alpha stays
        // as it was. A bitmap with nothing in it stays empty.
        const rg_WeiTuDuiXiangLei shifted = rg_WeiTuDuiXiangLei(image).BrightnessShifted(c.offset);
        ASSERT_EQ(shifted.Width(), 2);
        EXPECT_EQ(shifted.Image().convertToFormat(QImage::Format_ARGB32).pixel(1, 0), c.expected);
    }
    EXPECT_TRUE(rg_WeiTuDuiXiangLei().BrightnessShifted(10).IsEmpty());
}

TEST(Bitmap, BmpBytesDecodeToTheSamePixels) {
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgb(x * 50, y * 80, 7));
    }
    const rg_WeiTuDuiXiangLei bitmap(image);
    const CKorMem bytes = bitmap.ToBmpBytes();
    ASSERT_GT(bytes.size(), 2u);
    // A BMP starts with "BM". Byte 28 is the bits-per-pixel field of the standard header, 24 here,
    // and reading the bytes back gives the same 5 x 3 pixels.
    EXPECT_EQ(bytes.data()[0], 'B');
    EXPECT_EQ(bytes.data()[1], 'M');
    EXPECT_EQ(static_cast<uint8_t>(bytes.data()[28]), 24) << "bits per pixel";
    const rg_WeiTuDuiXiangLei back = BitmapFromBytes(bytes);
    ASSERT_EQ(back.Width(), 5);
    ASSERT_EQ(back.Height(), 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(back.Image().pixel(x, y), image.pixel(x, y));
    }
    EXPECT_TRUE(rg_WeiTuDuiXiangLei().ToBmpBytes().IsEmpty());
}

TEST(Painter, LinesLeaveOutTheirEndPoint) {
    rg_painter canvas = Canvas(10, 4);
    canvas.SetPenColor(kPen);
    canvas.DrawLine(1, 1, 6, 1);
    // The line from x 1 to 6 covers 1 to 5. The vertical line from y 3 up to 0 covers 3 to 1 and
    // leaves 0 untouched.
    EXPECT_EQ(Row(canvas, 1, 0, 7), "bpppppbb");
    canvas.DrawLine(8, 3, 8, 0);
    EXPECT_EQ(canvas.GetPixel(8, 3), kPen);
    EXPECT_EQ(canvas.GetPixel(8, 1), kPen);
    EXPECT_EQ(canvas.GetPixel(8, 0), kBack);

    // A dotted pen: three on, three off.
    rg_painter dotted = Canvas(14, 2);
    dotted.SetPenColor(kPen);
    dotted.SetPenStyle(KorPenStyle::Dot);
    dotted.DrawLine(0, 0, 14, 0);
    // The line of length 14 covers 0 to 13, so the pattern shows twice and the third "on" run is
    // cut after two pixels.
    EXPECT_EQ(Row(dotted, 0, 0, 13), "pppbbbpppbbbpp");
    // Drawing outside the picture is clipped, not an error.
    dotted.DrawLine(-5, -5, 30, 30);
}

// Whether two canvases of one size hold the same picture.
bool SamePicture(const rg_painter& a, const rg_painter& b) { return a.Image() == b.Image(); }

TEST(Painter, ShapesCutByTheCanvasKeepTheirPixelsAndDashes) {
    // Drawn on a small canvas, a shape shows what the same shape shows in
    // that window of a canvas large enough to hold all of it.
    struct Case {
        const char* name;
        KorPenStyle pen;
        int width;
        std::function<void(rg_painter&, int, int)> draw;
    };
    const Case cases[] = {
        {"steep dotted line", KorPenStyle::Dot, 1,
         [](rg_painter& c, int x, int y) { c.DrawLine(x - 30, y - 90, x + 17, y + 60); }},
        {"flat dash-dot line", KorPenStyle::DashDot, 1,
         [](rg_painter& c, int x, int y) { c.DrawLine(x + 80, y + 9, x - 70, y + 2); }},
        {"dotted rectangle", KorPenStyle::Dot, 1,
         [](rg_painter& c, int x, int y) { c.DrawRectangle(x - 37, y - 41, x + 23, y + 13); }},
        {"thick line", KorPenStyle::Solid, 3,
         [](rg_painter& c, int x, int y) { c.DrawLine(x - 99, y - 20, x + 99, y + 30); }},
        {"thick rectangle", KorPenStyle::Solid, 4,
         [](rg_painter& c, int x, int y) { c.DrawRectangle(x - 99, y + 3, x + 99, y + 12); }},
        {"round rectangle", KorPenStyle::Solid, 1,
         [](rg_painter& c, int x, int y) { c.DrawRoundRect(x - 99, y - 2, x + 15, y + 99, 9, 9); }},
        {"round rectangle with corners of less than no size", KorPenStyle::Solid, 1,
         [](rg_painter& c, int x, int y) { c.DrawRoundRect(x - 99, y + 2, x + 15, y + 99, -9, -9); }},
    };
    // The large canvas is 24 + 2 x 120 by 16 + 2 x 120. Its window at (120, 120) is therefore as
    // big as small, and each shape, shifted by 120, lies in it whole.
    constexpr int kOffset = 120;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rg_painter small = Canvas(24, 16);
        rg_painter large = Canvas(264, 256);
        Style(small, c.pen, c.width);
        Style(large, c.pen, c.width);
        c.draw(small, 0, 0);
        c.draw(large, kOffset, kOffset);
        // Matching pixels show that cutting keeps every pixel position and dash phase. The second
        // check makes sure the shape is not blank on the small canvas.
        EXPECT_TRUE(ShowsTheWindowOf(small, large, kOffset));
        EXPECT_FALSE(SamePicture(small, Canvas(24, 16))) << "something shows";
    }

    // Rounded rectangles with a one-pixel pen, each side inside, on an edge,
    // a pixel or three beyond it or far beyond it: cut on every side and
    // corner. Corners of no size, less or one pixel are square or nearly;
    // five-pixel ones are cut down to the narrowest shapes.
    constexpr int kW = 12;
    constexpr int kH = 8;
    constexpr int kRoom = 40;
    // From and to along one axis, every pair of the given positions.
    const auto spans = [](std::initializer_list<int> at) {
        std::vector<std::pair<int, int>> all;
        for (auto from = at.begin(); from != at.end(); ++from) {
            for (auto to = from; to != at.end(); ++to)
                all.emplace_back(*from, *to);
        }
        return all;
    };
    const auto across = spans({-30, -3, -1, 0, 2, kW - 2, kW, kW + 3, kW + 30});
    const auto down = spans({-30, -3, -1, 0, 2, kH - 2, kH, kH + 3, kH + 30});
    const std::pair<int, int> corners[] = {{0, 0}, {-4, -4}, {1, 1}, {5, 5}};
    rg_painter small = Canvas(kW, kH);
    rg_painter large = Canvas(kW + 2 * kRoom, kH + 2 * kRoom);
    const rg_painter blank = Canvas(kW, kH);
    Style(small, KorPenStyle::Solid, 1);
    Style(large, KorPenStyle::Solid, 1);
    int drawn = 0;
    int shown = 0;
    // 2 fills x 4 corner sizes x 45 x 45 spans give 16200 shapes. Each is drawn on freshly cleared
    // canvases, with the large one shifted by kRoom, and ASSERT stops at the first mismatch.
    for (const KorFillStyle fill : {KorFillStyle::Solid, KorFillStyle::None}) {
        small.SetFillStyle(fill);
        large.SetFillStyle(fill);
        for (const auto& [cw, ch] : corners) {
            for (const auto& [l, r] : across) {
                for (const auto& [t, b] : down) {
                    small.Clear();
                    large.Clear();
                    small.DrawRoundRect(l, t, r, b, cw, ch);
                    large.DrawRoundRect(l + kRoom, t + kRoom, r + kRoom, b + kRoom, cw, ch);
                    ASSERT_TRUE(ShowsTheWindowOf(small, large, kRoom))
                        << l << "," << t << "," << r << "," << b << " corners " << cw << "," << ch
                        << (fill == KorFillStyle::None ? " unfilled" : "");
                    ++drawn;
                    shown += !SamePicture(small, blank);
                }
            }
        }
    }
    // Guards against a sweep in which nearly every shape missed the canvas and passed without
    // showing anything.
    EXPECT_GT(shown, drawn / 3) << "of " << drawn << ", a good part shows";
}

TEST(Painter, ShapesReachingTheEndsOfTheCoordinateRangeDrawWhatShows) {
    // Each extreme shape against a modest one that shows the same on a
    // 40 x 30 canvas. The work is bounded by the canvas, not the shape.
    struct Case {
        const char* name;
        KorPenStyle pen;
        int width;
        std::function<void(rg_painter&)> extreme;
        std::function<void(rg_painter&)> modest;
    };
    // Each modest shape keeps what the extreme one shows on the 40 x 30 canvas. For the nearly
    // flat line, INT_MAX / 1000 is 2147483, a slope of about 1 in 1000, as in (0, 0) to (1000, 1).
    // The dotted modest line starts at -2 because the 6-step pattern sees INT_MIN, -2^31, as -2.
    const Case cases[] = {
        {"wide rectangle", KorPenStyle::Solid, 1, [](rg_painter& c) { c.DrawRectangle(0, 0, 1 << 26, 23); },
         [](rg_painter& c) { c.DrawRectangle(0, 0, 45, 23); }},
        {"widest rectangle", KorPenStyle::Solid, 1, [](rg_painter& c) { c.DrawRectangle(0, 0, INT_MAX, 23); },
         [](rg_painter& c) { c.DrawRectangle(0, 0, 45, 23); }},
        {"rectangle round the canvas", KorPenStyle::Solid, 1,
         [](rg_painter& c) { c.DrawRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
         [](rg_painter& c) { c.DrawRectangle(-5, -5, 45, 35); }},
        {"filled without a pen", KorPenStyle::Null, 1,
         [](rg_painter& c) { c.DrawRectangle(INT_MIN, 4, INT_MAX, INT_MAX); },
         [](rg_painter& c) { c.DrawRectangle(-5, 4, 45, 35); }},
        {"thick rectangle", KorPenStyle::Solid, 3, [](rg_painter& c) { c.DrawRectangle(INT_MIN, 5, INT_MAX, 20); },
         [](rg_painter& c) { c.DrawRectangle(-10, 5, 50, 20); }},
        // 2^31 is 2 more than a multiple of the dot pattern's 6 steps.
        {"dotted line keeps its phase", KorPenStyle::Dot, 1, [](rg_painter& c) { c.DrawLine(INT_MIN, 3, INT_MAX, 3); },
         [](rg_painter& c) { c.DrawLine(-2, 3, 50, 3); }},
        {"diagonal", KorPenStyle::Solid, 1, [](rg_painter& c) { c.DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
         [](rg_painter& c) { c.DrawLine(-6, -6, 60, 60); }},
        {"nearly flat", KorPenStyle::Solid, 1, [](rg_painter& c) { c.DrawLine(0, 0, INT_MAX, INT_MAX / 1000); },
         [](rg_painter& c) { c.DrawLine(0, 0, 1000, 1); }},
        {"steep and upwards", KorPenStyle::Solid, 1, [](rg_painter& c) { c.DrawLine(5, INT_MAX, 5, INT_MIN); },
         [](rg_painter& c) { c.DrawLine(5, 40, 5, -5); }},
        {"thick line", KorPenStyle::Solid, 3, [](rg_painter& c) { c.DrawLine(INT_MIN, 10, INT_MAX, 10); },
         [](rg_painter& c) { c.DrawLine(-10, 10, 60, 10); }},
        {"round rectangle", KorPenStyle::Solid, 1, [](rg_painter& c) { c.DrawRoundRect(0, 0, INT_MAX, 20, 5, 5); },
         [](rg_painter& c) { c.DrawRoundRect(0, 0, 60, 20, 5, 5); }},
        {"round rectangle with corners wider than any canvas", KorPenStyle::Solid, 1,
         [](rg_painter& c) { c.DrawRoundRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX); },
         [](rg_painter& c) { c.DrawRoundRect(-60, -60, 100, 90, 8, 8); }},
        {"round rectangle round the canvas", KorPenStyle::Solid, 2,
         [](rg_painter& c) { c.DrawRoundRect(INT_MIN, 3, INT_MAX, INT_MAX, 8, 8); },
         [](rg_painter& c) { c.DrawRoundRect(-30, 3, 70, 60, 8, 8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rg_painter extreme = Canvas(40, 30);
        rg_painter modest = Canvas(40, 30);
        Style(extreme, c.pen, c.width);
        Style(modest, c.pen, c.width);
        c.extreme(extreme);
        c.modest(modest);
        // Equal pictures show that only the visible part is drawn. The second check shows that
        // something visible was drawn at all.
        EXPECT_TRUE(SamePicture(extreme, modest));
        EXPECT_FALSE(SamePicture(extreme, Canvas(40, 30))) << "something shows";
    }
}

TEST(Painter, ThickRectanglesOfNoSizeBesideTheCanvasShowOnlyWhatTheyReach) {
    // Far beyond the canvas, nothing shows.
    struct Far {
        int32_t left, top, right, bottom;
    };
    const Far far[] = {
        {1000, 5, 1000, 6},           {75, 5, 76, 6},     {INT_MAX - 1, 5, INT_MAX, 6}, {-1000, 5, -1000, 6},
        {INT_MIN, 5, INT_MIN + 1, 6}, {5, 1000, 6, 1000}, {5, INT_MIN, 6, INT_MIN + 1},
    };
    // A pen of 3 around a rectangle of no size lying from 75 onward on a 60-pixel-wide canvas, or
    // out at the ends of the range, leaves the canvas blank.
    for (const Far& f : far) {
        SCOPED_TRACE(testing::Message() << f.left << "," << f.top << "," << f.right << "," << f.bottom);
        rg_painter canvas = Canvas(60, 30);
        canvas.SetPenColor(kPen);
        canvas.SetPenWidth(3);
        canvas.DrawRectangle(f.left, f.top, f.right, f.bottom);
        EXPECT_TRUE(SamePicture(canvas, Canvas(60, 30)));
    }
    // Near it, the canvas shows what a canvas large enough for the whole
    // shape shows in that window: the joins reach out about twice the pen.
    constexpr int kOffset = 100;
    for (const int pen : {3, 6}) {
        // Rectangles of no width or no height are swept from -30 to 90, both across and down. 2
        // pens x 121 positions x 2 directions make 484 comparisons against the shifted large
        // canvas.
        for (int at = -30; at <= 90; ++at) {
            for (const bool across : {false, true}) {
                SCOPED_TRACE(testing::Message() << "pen " << pen << " at " << at << (across ? " across" : ""));
                rg_painter small = Canvas(60, 30);
                rg_painter large = Canvas(60 + 2 * kOffset, 30 + 2 * kOffset);
                Style(small, KorPenStyle::Solid, pen);
                Style(large, KorPenStyle::Solid, pen);
                const auto draw = [&](rg_painter& c, int shift) {
                    if (across)
                        c.DrawRectangle(5 + shift, at + shift, 6 + shift, at + shift);
                    else
                        c.DrawRectangle(at + shift, 5 + shift, at + shift, 6 + shift);
                };
                draw(small, 0);
                draw(large, kOffset);
                ASSERT_TRUE(ShowsTheWindowOf(small, large, kOffset));
            }
        }
    }
}

TEST(Painter, PensWiderThanTheWidestAreDrawnAsTheWidest) {
    // The widest pen drawn is 2^28 pixels; a wider one looks the same.
    constexpr int32_t kWidest = 1 << 28;
    struct Case {
        const char* name;
        int32_t pen;
        std::function<void(rg_painter&)> draw;
        bool blank = false;
    };
    const Case cases[] = {
        {"rectangle round the canvas", 1 << 30,
         [](rg_painter& c) { c.DrawRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX); }},
        {"rectangle whose pen reaches in", INT_MAX,
         [](rg_painter& c) { c.DrawRectangle(-(1 << 27) + 5, INT_MIN, INT_MAX, INT_MAX); }},
        {"line whose pen reaches in", INT_MAX,
         [](rg_painter& c) { c.DrawLine(INT_MIN, -(1 << 27) + 5, INT_MAX, -(1 << 27) + 5); }},
        {"line too far for the widest pen", INT_MAX,
         [](rg_painter& c) { c.DrawLine(INT_MIN, -(1 << 29) - 5, INT_MAX, -(1 << 29) - 5); }, true},
        {"round rectangle whose pen reaches in", INT_MAX,
         [](rg_painter& c) { c.DrawRoundRect(-(1 << 27) + 5, INT_MIN, INT_MAX, INT_MAX, 8, 8); }},
        {"ellipse round the canvas", 1 << 30,
         [](rg_painter& c) { c.DrawEllipse(-(1 << 30), -(1 << 30), 1 << 30, 1 << 30); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rg_painter wide = Canvas(200, 40);
        rg_painter widest = Canvas(200, 40);
        // Each case is drawn once with its own pen and once with kWidest, and the two pictures
        // must match.
        for (const auto& [canvas, pen] : {std::pair{&wide, c.pen}, std::pair{&widest, kWidest}}) {
            Style(*canvas, KorPenStyle::Solid, pen);
            c.draw(*canvas);
        }
        EXPECT_TRUE(SamePicture(wide, widest)) << Row(wide, 0, 0, 9) << " " << Row(widest, 0, 0, 9);
        // Only the line lying 2^29 + 5 above the canvas is blank: half the widest pen, 2^27, does
        // not reach that far.
        EXPECT_EQ(SamePicture(widest, Canvas(200, 40)), c.blank);
    }
    // What the widest pen draws, stated.
    rg_painter canvas = Canvas(200, 40);
    canvas.SetPenColor(kPen);
    canvas.SetBrushColor(kFill);
    canvas.SetPenWidth(INT_MAX);
    canvas.DrawRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    // With the widest pen the outline still lies 2^27 pixels around edges far off the canvas, so
    // the whole canvas shows fill.
    EXPECT_EQ(Row(canvas, 0, 0, 199), std::string(200, 'f'));
    EXPECT_EQ(Row(canvas, 39, 0, 199), std::string(200, 'f'));
    canvas.DrawLine(INT_MIN, -(1 << 27) + 5, INT_MAX, -(1 << 27) + 5);
    // The line at -(2^27) + 5 has a half width of 2^27 and so reaches down to y 5. Rows 0 to 4
    // take the pen colour and row 5 keeps the fill.
    EXPECT_EQ(Row(canvas, 4, 0, 199), std::string(200, 'p'));
    EXPECT_EQ(Row(canvas, 5, 0, 199), std::string(200, 'f'));
}

TEST(Painter, EmptyRectanglesWithoutAPenDrawNothing) {
    struct Case {
        int32_t left, top, right, bottom;
    };
    // Without a pen, rectangles of zero or one pixel in width or height fill nothing, since the
    // fill is a pixel smaller each way. Reversed and zero-height spans across the whole range
    // count too.
    const Case cases[] = {
        {3, 3, 3, 30},
        {3, 3, 30, 3},
        {3, 3, 4, 30},
        {3, 3, 30, 4},
        {3, 3, 3, 3},
        {30, 30, 3, 30},
        {INT_MIN, 3, INT_MAX, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        rg_painter canvas = Canvas(40, 40);
        canvas.SetPenStyle(KorPenStyle::Null);
        canvas.SetBrushColor(kFill);
        canvas.DrawRectangle(c.left, c.top, c.right, c.bottom);
        EXPECT_TRUE(SamePicture(canvas, Canvas(40, 40)));
    }
}

TEST(Painter, EllipsesAndTextAtTheEndsOfTheRange) {
    rg_painter canvas = Canvas(40, 30);
    canvas.SetPenColor(kPen);
    canvas.SetBrushColor(kFill);
    // The canvas lies in the middle of this ellipse: all of it is inside.
    canvas.DrawEllipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(canvas.GetPixel(0, 0), kFill);
    EXPECT_EQ(canvas.GetPixel(39, 29), kFill);
    // Ellipses and text beyond the canvas leave it as it is.
    const rg_painter filled = canvas;
    canvas.DrawEllipse(INT_MAX - 10, 0, INT_MAX, 20);
    canvas.DrawEllipse(0, INT_MIN, 20, INT_MIN + 10);
    canvas.OutputText(W("字"), 0, INT_MAX);
    canvas.OutputText(W("字"), INT_MIN, INT_MIN);
    EXPECT_TRUE(SamePicture(canvas, filled));
}

TEST(Painter, BitmapsBlendByAlphaOrLeaveOutAKeyColour) {
    rg_painter canvas = Canvas(6, 2);
    QImage picture(3, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, ColorFromRef(kPen).rgb());
    picture.setPixel(1, 0, ColorFromRef(0xFFFFFF).rgb());
    picture.setPixel(2, 0, ColorFromRef(kFill).rgb());
    const rg_WeiTuDuiXiangLei bitmap(picture);
    // Given the white value negated, DrawBitmap leaves out the white middle pixel. The row reads
    // pen, background, fill, then the untouched column 3.
    canvas.DrawBitmap(bitmap, 0, 0, 0, 0, -int32_t(0xFFFFFF));
    EXPECT_EQ(Row(canvas, 0, 0, 3), "pbfb");
    // Stretched to twice the width, copied as it is.
    canvas.DrawBitmap(bitmap, 0, 1, 6, 1);
    // Stretched to 6 x 1, each picture pixel covers two columns. White is drawn here, since no key
    // colour is given.
    EXPECT_EQ(canvas.GetPixel(2, 1), 0xFFFFFF);
    EXPECT_EQ(Row(canvas, 1, 0, 1), "pp");

    QImage alpha(1, 1, QImage::Format_ARGB32);
    alpha.setPixel(0, 0, qRgba(0, 0, 255, 0));
    canvas.DrawBitmap(rg_WeiTuDuiXiangLei(alpha), 5, 0);
    EXPECT_EQ(canvas.GetPixel(5, 0), kBack) << "a transparent pixel leaves the canvas as it was";
}

TEST(Painter, APictureStretchedFarBeyondTheCanvasShowsWhereItLies) {
    QImage picture(3, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, ColorFromRef(kPen).rgb());
    picture.setPixel(1, 0, ColorFromRef(0xFFFFFF).rgb());
    picture.setPixel(2, 0, ColorFromRef(kFill).rgb());
    const rg_WeiTuDuiXiangLei bitmap(picture);
    struct Case {
        int32_t x, y, width, height;
        const char* row;
    };
    // At 3000000 wide, each picture pixel spans 1000000 columns, so columns 0 to 5 fall in the
    // first pixel and read as pen. Starting at -2500000, they map to 2500000 and up, inside the
    // third pixel, which is fill. Starting at 3 with width INT32_MAX, columns 0 to 2 stay
    // background and 3 to 5 show the first pixel.
    const Case cases[] = {
        {0, 0, 3000000, 1000000, "pppppp"},
        {-2500000, -5, 3000000, 1000000, "ffffff"},
        {3, 0, INT32_MAX, INT32_MAX, "bbbppp"},
    };
    for (const Case& c : cases) {
        rg_painter canvas = Canvas(6, 2);
        canvas.DrawBitmap(bitmap, c.x, c.y, c.width, c.height);
        EXPECT_EQ(Row(canvas, 1, 0, 5), c.row) << c.x << "," << c.y;
    }
}

TEST(Painter, CanvasesCopyAndKeepTheirPictureWhenResized) {
    rg_painter source = Canvas(4, 4);
    source.SetPenColor(kPen);
    source.DrawLine(0, 0, 4, 0);
    rg_painter target = Canvas(6, 6);
    target.DrawPainter(source, 1, 1);
    // The source's top row, pen from x 0 to 3, lands in row 1 from x 1 to 4.
    EXPECT_EQ(Row(target, 1, 0, 5), "bppppb");
    const rg_WeiTuDuiXiangLei captured = target.CaptureBitmap();
    EXPECT_EQ(captured.Width(), 6);

    // Growing keeps what was drawn and fills the new part with the background.
    target.Move(-1, -1, 8, 3);
    EXPECT_EQ(target.Image().width(), 8);
    EXPECT_EQ(target.Image().height(), 3);
    // Moving to (-1, -1) keeps the drawing at its old pixel positions. The two new columns, 6 and
    // 7, are background.
    EXPECT_EQ(Row(target, 1, 0, 7), "bppppbbb");
}

TEST(Painter, TheWindowShowsThePictureAndFollowsItsSize) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 200, 100, 0));
    rg_painter canvas;
    canvas.SetVisible(false);
    ASSERT_TRUE(canvas.CreateInContainer(form, 5, 5, 40, 30, 101));
    // The picture takes the size given at creation even while the canvas is hidden.
    EXPECT_EQ(canvas.Image().size(), QSize(40, 30));
    // Resized while hidden, the picture follows.
    canvas.Move(0, 0, 50, 20);
    EXPECT_EQ(canvas.Image().size(), QSize(50, 20));
    canvas.Clear(kFill);
    canvas.SetVisible(true);
    form.Window()->show();
    const QImage shown = canvas.Window()->grab().toImage();
    // grab renders the shown window, which must carry the picture filled with kFill.
    EXPECT_EQ(RefFromColor(QColor(shown.pixel(10, 10))), kFill);
}

TEST(Painter, TextIsDrawnAndMeasuredWithoutAWindow) {
    rg_painter canvas = Canvas(60, 30);
    canvas.SetFontText(W("微软雅黑, 11, 0, 0, 0, 0, 0"));
    const rg_CheCunLei extent = canvas.TextExtent(W("岚aA屿"));
    EXPECT_GT(extent.Width, 20);
    EXPECT_GE(extent.Height, 15);
    // An empty string measures 0 wide. Measuring and drawing here need no window.
    EXPECT_EQ(canvas.TextExtent(CWString()).Width, 0);
    canvas.SetTextColor(kPen);
    canvas.OutputText(W("岚aA屿"), 2, 2);
    int inked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            inked += canvas.GetPixel(x, y) != kBack;
    // Text in the pen colour must leave more than 20 pixels that are not background.
    EXPECT_GT(inked, 20);
    EXPECT_EQ(Row(canvas, 0, 0, 59), std::string(60, 'b')) << "the text starts at its top";
}

}  // namespace
