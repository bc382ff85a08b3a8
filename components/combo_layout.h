#pragma once
// Geometry of the combo box as plain functions of sizes, so that layout,
// list placement and hit-testing are known without a window. All lengths
// are pixels; divisions truncate toward zero. The formulas are worked in
// 64 bits, and a result past the 32-bit range is held at its nearest end.

#include <cstdint>

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

// Height of one list row: max(picture height, line height) + padding; at
// least 1.
int32_t ComboRowHeight(int32_t pictureHeight, int32_t lineHeight, int32_t padding);

// Rows that fit a list of that height: (listHeight - padding / 2) / row
// height, never negative.
int32_t ComboVisibleRows(int32_t listHeight, int32_t padding, int32_t rowHeight);

// Left edge of the drop handle; with the handle hidden, where the edit box
// may run to (just past the right edge).
int32_t ComboHandleLeft(int32_t clientWidth, int32_t closedHeight, bool hideHandle);

struct ComboListPlacement {
    int32_t height = 0;
    bool opensUp = false;
};

// The opened list's height and direction for a combo of closed height H
// whose top lies at `top` in a parent client area `parentHeight` high:
// all rows (rows x row height + padding) below when they fit; else down to
// the parent's bottom when there is more room below than above; else up,
// no higher than the combo's top. The list never reaches past the parent's
// top or bottom, however many rows there are, and its height is never
// negative.
ComboListPlacement ComputeComboListPlacement(int64_t itemCount, int32_t rowHeight, int32_t padding,
                                             int32_t closedHeight, int32_t top, int32_t parentHeight);

// Where the combo goes in its parent (or the top-level window) while open.
int32_t ComboOpenTop(int32_t top, const ComboListPlacement& placement);

// The list row under a point y of the visible canvas, -1 above the list
// (or below an upward list); not limited to the item count.
int32_t ComboRowAt(int32_t y, int32_t padding, int32_t closedHeight, bool opensUp, int32_t listHeight,
                   int32_t rowHeight, int32_t topIndex);

// The rows drawn for a list showing `visible` rows from `topIndex`: first
// to last inclusive, inside 0..count-1 (last < first when none).
struct ComboRowRange {
    int32_t first = 0;
    int32_t last = -1;
};
ComboRowRange ComboDrawnRows(int32_t topIndex, int32_t visible, int32_t count);

// The top row that brings `current` into a list of `visible` rows that now
// starts at `topIndex`.
int32_t ComboTopToShow(int32_t current, int32_t topIndex, int32_t visible);

// Left edge of the edit box area: after the icon column (W + 2p) and the
// caption (its width + p, or + 2p without icons).
int32_t ComboFieldTextLeft(int32_t pictureWidth, int32_t captionWidth, int32_t padding);

// The index the wheel selects: one step from the current item (-1 none) by
// d (1 away from the user), wrapping at both ends; -1 without items.
int32_t ComboWheelIndex(int32_t current, int32_t d, int32_t count);

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
