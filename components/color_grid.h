#pragma once
// The colour picker's grid of 30 x 30 cells and the picker's placement, as
// plain functions of sizes, so drawing, hit-testing and placing are tested
// without a window.
//
// Rows run through the hues (row 0 red, row 29 hue 240, which is grey);
// the luminance grows with row + column from black at the top-left corner to
// white on the anti-diagonal and falls back to black at the bottom-right.

#include <cstdint>

#include "components/color_conversions.h"
#include "framework/core/geometry.h"
#include "framework/gui/painter.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

inline constexpr int32_t kGridCells = 30;
inline constexpr uint32_t kGridCellPen = 0x999999;

struct ColorGridGeometry {
    int32_t gap = 0;
    double cellWidth = 0;
    double cellHeight = 0;

    // Left and top edges of a cell (column, row from 0).
    int32_t Left(int32_t column) const;
    int32_t Top(int32_t row) const;
    // The cell whose area holds the point (left < x <= left + width,
    // top <= y <= top + height; the last such cell wins); false when none.
    bool CellAt(int32_t x, int32_t y, int32_t& row, int32_t& column) const;
};

// The geometry for a canvas of that client size and a gap between cells.
ColorGridGeometry ComputeColorGridGeometry(int32_t width, int32_t height, int32_t gap);

// E, S, L of a cell at a saturation.
rg_Quorvane_MingLingJi::EslColor GridCellEsl(int32_t row, int32_t column, int32_t saturation);

// Draws one cell in its colour, grown by `enlarge` pixels on every side.
void PaintGridCell(rg_painter& canvas, const ColorGridGeometry& geometry, int32_t row, int32_t column, int32_t color,
                   int32_t enlarge);
// Paints the area a cell covers when grown by half the gap in the
// background colour, removing an enlarged drawing of it.
void EraseGridCell(rg_painter& canvas, const ColorGridGeometry& geometry, int32_t row, int32_t column,
                   uint32_t background);
// Clears the canvas and draws every cell at the saturation, none enlarged.
void PaintColorGrid(rg_painter& canvas, const ColorGridGeometry& geometry, int32_t saturation);

// Where a pop-up of that size goes next to an anchor rectangle inside a work
// area: below the anchor unless there is less room below than above, from
// the anchor's left edge unless there is less room to the right than to the
// left (then its right edges line up), then pushed inside the area. An empty
// area leaves the position as the anchor gives it. Returns the pop-up's
// rectangle.
rg_JuXingLei PlacePopupNextTo(const rg_JuXingLei& anchor, int32_t width, int32_t height, const rg_JuXingLei& workArea);

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
