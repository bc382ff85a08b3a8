/*
 * Lays out the 30 x 30 colour grid from a canvas size and a gap, maps points to cells and cells to
 * E, S, L, paints and erases single cells, and places the pop-up inside a work area.
 * ComputeColorGridGeometry yields the sizes that Left and Top turn into edges, so painting,
 * erasing and hit-testing all share one set of edges. None of these functions keeps state between
 * calls.
 */
#include "components/color_grid.h"

#include <algorithm>

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

using rg_Quorvane_MingLingJi::EslColor;
using rg_Quorvane_MingLingJi::EslToRgb;

namespace {

// 240 / 29 as the double the grid's hues and luminances are stepped by.
constexpr double kGridStep = 240.0 / 29;

}  // namespace

int32_t ColorGridGeometry::Left(int32_t column) const {
    // Cells sit one gap apart, plus the truncated sum of their widths, offset by half a gap: gap
    // 2, width 17.5, column 3 gives 6 + 52 + 1 = 59.
    return gap * column + static_cast<int32_t>(column * cellWidth) + gap / 2;
}

int32_t ColorGridGeometry::Top(int32_t row) const {
    return gap * row + static_cast<int32_t>(row * cellHeight) + gap / 2;
}

bool ColorGridGeometry::CellAt(int32_t x, int32_t y, int32_t& row, int32_t& column) const {
    bool found = false;
    // The loops do not stop at a match, so where a gap of 0 lets cells share an edge, the higher
    // row or column is the one returned.
    for (int32_t r = 0; r < kGridCells; ++r) {
        const int32_t top = Top(r);
        if (!(top <= y && y <= top + cellHeight)) continue;
        for (int32_t c = 0; c < kGridCells; ++c) {
            const int32_t left = Left(c);
            if (left < x && x <= left + cellWidth) {
                row = r;
                column = c;
                found = true;
            }
        }
    }
    return found;
}

ColorGridGeometry ComputeColorGridGeometry(int32_t width, int32_t height, int32_t gap) {
    ColorGridGeometry g;
    g.gap = gap;
    // A width of 557 with gap 2 gives (557 - 60) / 30, about 16.57 pixels per cell.
    g.cellWidth = static_cast<double>(width - kGridCells * gap) / kGridCells;
    g.cellHeight = static_cast<double>(height - kGridCells * gap) / kGridCells;
    return g;
}

EslColor GridCellEsl(int32_t row, int32_t column, int32_t saturation) {
    const int32_t hue = static_cast<int32_t>(row * kGridStep);
    // A luminance over 240 is folded back: row 20, column 20 gives 331, which becomes 149.
    int32_t luminance = static_cast<int32_t>((row + column) * kGridStep);
    if (luminance > 240) luminance = 480 - luminance;
    return {hue, saturation, luminance};
}

void PaintGridCell(rg_painter& canvas, const ColorGridGeometry& geometry, int32_t row, int32_t column, int32_t color,
                   int32_t enlarge) {
    const int32_t left = geometry.Left(column);
    const int32_t top = geometry.Top(row);
    canvas.SetPenStyle(KorPenStyle::Solid);
    canvas.SetPenWidth(1);
    canvas.SetFillStyle(KorFillStyle::Solid);
    canvas.SetPenColor(kGridCellPen);
    // Only the low 24 bits reach the brush, so a top byte in the colour has no effect.
    canvas.SetBrushColor(static_cast<uint32_t>(color) & 0xFFFFFF);
    canvas.DrawRectangle(left - enlarge, top - enlarge, left + static_cast<int32_t>(geometry.cellWidth) + enlarge,
                         top + static_cast<int32_t>(geometry.cellHeight) + enlarge);
}

void EraseGridCell(rg_painter& canvas, const ColorGridGeometry& geometry, int32_t row, int32_t column,
                   uint32_t background) {
    const int32_t left = geometry.Left(column);
    const int32_t top = geometry.Top(row);
    // Half the gap on each side covers a cell drawn with enlarge up to gap / 2; pen and brush both
    // take the background, so the outline goes too.
    const int32_t half = geometry.gap / 2;
    canvas.SetPenStyle(KorPenStyle::Solid);
    canvas.SetPenWidth(1);
    canvas.SetFillStyle(KorFillStyle::Solid);
    canvas.SetPenColor(background);
    canvas.SetBrushColor(background);
    canvas.DrawRectangle(left - half, top - half, left + static_cast<int32_t>(geometry.cellWidth) + half,
                         top + static_cast<int32_t>(geometry.cellHeight) + half);
}

void PaintColorGrid(rg_painter& canvas, const ColorGridGeometry& geometry, int32_t saturation) {
    canvas.Clear();
    for (int32_t r = 0; r < kGridCells; ++r) {
        for (int32_t c = 0; c < kGridCells; ++c)
            PaintGridCell(canvas, geometry, r, c, EslToRgb(GridCellEsl(r, c, saturation)), 0);
    }
}

rg_JuXingLei PlacePopupNextTo(const rg_JuXingLei& anchor, int32_t width, int32_t height, const rg_JuXingLei& workArea) {
    const bool area = workArea.Width() > 0 && workArea.Height() > 0;
    // The room and the positions are 64-bit so that the sums below cannot overflow for rectangles
    // near the int32 ends.
    const int64_t roomBelow = int64_t(workArea.Bottom) - anchor.Bottom;
    const int64_t roomAbove = int64_t(anchor.Top) - workArea.Top;
    const int64_t roomRight = int64_t(workArea.Right) - anchor.Left;
    const int64_t roomLeft = int64_t(anchor.Right) - workArea.Left;
    // An anchor spanning 680-700 in an area spanning 0-768 has 68 below and 680 above, so the
    // pop-up goes above with its bottom at 680.
    int64_t y = area && roomBelow < roomAbove ? int64_t(anchor.Top) - height : anchor.Bottom;
    int64_t x = area && roomRight < roomLeft ? int64_t(anchor.Right) - width : anchor.Left;
    if (area) {
        x = std::max<int64_t>(x, workArea.Left);
        // The right-edge push comes after the left one, so a pop-up wider than the area ends up
        // lined up with the area's right edge; height and bottom work the same way.
        if (x + width > workArea.Right) x = int64_t(workArea.Right) - width;
        y = std::max<int64_t>(y, workArea.Top);
        if (y + height > workArea.Bottom) y = int64_t(workArea.Bottom) - height;
    }
    const auto left = static_cast<int32_t>(x);
    const auto top = static_cast<int32_t>(y);
    return rg_JuXingLei(left, top, left + width, top + height);
}

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
