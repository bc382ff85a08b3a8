/*
 * Tests the picker's 30 by 30 colour grid and the placement of its popup. They cover the cell
 * geometry with gaps, the ESL value of each cell, the pixels painted on a canvas, repainting one
 * cell enlarged over its gap, and where a popup lands beside an anchor inside a work area. The
 * Grid fixture sizes the canvas and computes the geometry once, so each test paints and then
 * samples cell centres through that same geometry.
 */
#include "components/color_grid.h"

#include <gtest/gtest.h>

#include "framework/gui/colors.h"

namespace {

using namespace rg_QuorvaneMingLingJi_ChuangKouZuJian;
using rg_Quorvane_MingLingJi::EslColor;
using rg_Quorvane_MingLingJi::EslToRgb;

// The hidden grid canvas of a picker at its design size and UI scale 1.
constexpr int kGridWidth = 785;
constexpr int kGridHeight = 416;
// 30 gaps of 3 pixels take 90 pixels, so a cell is (785 − 90) / 30 ≈ 23.17 wide and (416 − 90) /
// 30 ≈ 10.87 high.
constexpr int kGap = 3;

struct Grid {
    Grid() {
        canvas.Move(0, 0, kGridWidth, kGridHeight);
        geometry = ComputeColorGridGeometry(kGridWidth, kGridHeight, kGap);
    }
    // Cell sizes are fractional and are truncated before halving, e.g. a width of 23.17 becomes 23
    // and then 11.
    int64_t Centre(int row, int column) const {
        return canvas.GetPixel(geometry.Left(column) + int(geometry.cellWidth) / 2,
                               geometry.Top(row) + int(geometry.cellHeight) / 2);
    }
    rg_painter canvas;
    ColorGridGeometry geometry;
};

// True when the blue, green and red bytes are equal.
bool Grey(int64_t c) { return (c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF); }

TEST(ColorGrid, GeometryOfTheDesignSize) {
    const ColorGridGeometry g = ComputeColorGridGeometry(kGridWidth, kGridHeight, kGap);
    EXPECT_DOUBLE_EQ(g.cellWidth, (785.0 - 90) / 30);
    EXPECT_DOUBLE_EQ(g.cellHeight, (416.0 - 90) / 30);
    struct Case {
        int index, left, top;
    };
    // Offsets start at 1 and are truncated. Cell 1 is at 1 + 3 + 23.17 → 27 and 1 + 3 + 10.87 →
    // 14, and cell 29 is at 1 + 87 + trunc(671.8) and 1 + 87 + trunc(315.1).
    const Case cases[] = {{0, 1, 1}, {1, 27, 14}, {29, 1 + 87 + 671, 1 + 87 + 315}};
    for (const Case& c : cases) {
        EXPECT_EQ(g.Left(c.index), c.left) << c.index;
        EXPECT_EQ(g.Top(c.index), c.top) << c.index;
    }
    int row = -1;
    int column = -1;
    ASSERT_TRUE(g.CellAt(g.Left(3) + 2, g.Top(7) + 2, row, column));
    EXPECT_EQ(row, 7);
    EXPECT_EQ(column, 3);
    // The left edge itself belongs to no cell; the gap between cells neither.
    EXPECT_FALSE(g.CellAt(g.Left(0), g.Top(0) + 2, row, column));
    EXPECT_FALSE(g.CellAt(g.Left(1) - 1, g.Top(0) + 2, row, column));
}

TEST(ColorGrid, CellColours) {
    struct Case {
        int row, column;
        EslColor esl;
    };
    // E follows the row as trunc(row × 240 / 29), e.g. row 14 gives 115 and row 28 gives 231, with
    // the corners at L 0 or 240.
    const Case cases[] = {
        {0, 0, {0, 240, 0}},       {0, 29, {0, 240, 240}},   {29, 0, {240, 240, 240}},  {29, 29, {240, 240, 0}},
        {14, 14, {115, 240, 231}}, {28, 0, {231, 240, 231}}, {20, 15, {165, 240, 191}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridCellEsl(c.row, c.column, 240), c.esl) << c.row << "," << c.column;
    // S is taken straight from the third argument.
    EXPECT_EQ(GridCellEsl(3, 4, 120).s, 120);
}

TEST(ColorGrid, DrawnAtFullSaturation) {
    Grid grid;
    PaintColorGrid(grid.canvas, grid.geometry, 240);
    EXPECT_EQ(grid.Centre(0, 0), 0x000000);
    EXPECT_EQ(grid.Centre(0, 29), 0xFFFFFF);
    EXPECT_EQ(grid.Centre(29, 0), 0xFFFFFF);
    EXPECT_EQ(grid.Centre(29, 29), 0x000000);
    EXPECT_EQ(grid.Centre(14, 14), EslToRgb(115, 240, 231));
    EXPECT_EQ(grid.Centre(0, 14), EslToRgb(0, 240, 115));
    // Row 29 is a grey ramp from white down to black.
    int64_t previous = 0x1000000;
    for (int c = 0; c < 30; ++c) {
        const int64_t pixel = grid.Centre(29, c);
        EXPECT_TRUE(Grey(pixel)) << c;
        EXPECT_LT(pixel, previous) << c;
        previous = pixel;
    }
    // Each cell has a grey frame; the gaps show the background.
    EXPECT_EQ(grid.canvas.GetPixel(grid.geometry.Left(5), grid.geometry.Top(5) + 3), kGridCellPen);
    EXPECT_EQ(grid.canvas.GetPixel(grid.geometry.Left(5) - 1, grid.geometry.Top(5) + 3), kColorButtonFace);
}

TEST(ColorGrid, EnlargedCellCoversTheGapUntilErased) {
    Grid grid;
    PaintColorGrid(grid.canvas, grid.geometry, 240);
    const int left = grid.geometry.Left(5);
    const int top = grid.geometry.Top(5);
    // An inflation of kGap / 2, one pixel, widens the cell over its gap, so the pixel left of the
    // cell shows the frame pen and the cell edge shows the fill.
    PaintGridCell(grid.canvas, grid.geometry, 5, 5, 0x123456, kGap / 2);
    EXPECT_EQ(grid.canvas.GetPixel(left - 1, top + 3), kGridCellPen);
    EXPECT_EQ(grid.canvas.GetPixel(left, top + 3), 0x123456);
    // The cell is erased to the background and then repainted at inflation 0. After that the gap
    // pixel is background again and the cell edge is the pen.
    EraseGridCell(grid.canvas, grid.geometry, 5, 5, kColorButtonFace);
    PaintGridCell(grid.canvas, grid.geometry, 5, 5, EslToRgb(GridCellEsl(5, 5, 240)), 0);
    EXPECT_EQ(grid.canvas.GetPixel(left - 1, top + 3), kColorButtonFace);
    EXPECT_EQ(grid.canvas.GetPixel(left, top + 3), kGridCellPen);
    EXPECT_EQ(grid.Centre(5, 5), EslToRgb(GridCellEsl(5, 5, 240)));
}

TEST(ColorGrid, LowerSaturationGreysTheGrid) {
    Grid grid;
    // At S 0 every sampled cell is grey, not only row 29.
    PaintColorGrid(grid.canvas, grid.geometry, 0);
    for (int r : {0, 10, 20}) {
        for (int c : {3, 9})
            EXPECT_TRUE(Grey(grid.Centre(r, c))) << r << "," << c;
    }
}

TEST(PopupPlacement, NextToTheAnchorInsideTheWorkArea) {
    struct Case {
        const char* what;
        rg_JuXingLei anchor;
        int width, height;
        rg_JuXingLei area;
        int x, y;
    };
    const rg_JuXingLei screen(0, 0, 1920, 1080);
    // Worked cases: an anchor at 700–730 with a popup 490 high goes above at 700 − 490 = 210. With
    // more room to the left the right edges meet at 1700 − 797 = 903. An oversized popup is pushed
    // in to 1920 − 1100 = 820 or 1080 − 600 = 480. An empty area puts it below the anchor.
    const Case cases[] = {
        {"more room above: above", {100, 700, 300, 730}, 797, 490, screen, 100, 210},
        {"room below: below", {100, 100, 300, 130}, 797, 490, screen, 100, 130},
        {"more room to the left: right edges meet", {1500, 100, 1700, 130}, 797, 490, screen, 903, 130},
        {"kept inside at the right", {900, 100, 920, 130}, 1100, 490, screen, 820, 130},
        {"kept inside at the bottom", {100, 500, 300, 530}, 797, 600, screen, 100, 480},
        {"kept inside at the top", {100, 540, 300, 580}, 797, 700, screen, 100, 0},
        {"work area offset by a task bar", {100, 700, 300, 730}, 797, 490, {0, 40, 1920, 1040}, 100, 210},
        {"anchor left of the work area", {-50, 100, 10, 130}, 797, 490, screen, 0, 130},
        {"no work area: below the anchor", {100, 700, 300, 730}, 797, 490, {}, 100, 730},
    };
    for (const Case& c : cases) {
        const rg_JuXingLei placed = PlacePopupNextTo(c.anchor, c.width, c.height, c.area);
        EXPECT_EQ(placed.Left, c.x) << c.what;
        EXPECT_EQ(placed.Top, c.y) << c.what;
        // Placement only moves the popup and keeps its width and height.
        EXPECT_EQ(placed.Width(), c.width) << c.what;
        EXPECT_EQ(placed.Height(), c.height) << c.what;
    }
}

}  // namespace
