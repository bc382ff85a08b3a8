/*
 * Integer geometry for the combo box: row height, visible rows, handle and text positions, where
 * the opened list goes, which row a point hits, which rows are drawn, and how the wheel moves the
 * choice. The rowHeight the other functions take is the kind ComboRowHeight returns, and
 * ComboOpenTop reads a ComputeComboListPlacement result.
 */
#include "components/combo_layout.h"

#include <algorithm>

#include "framework/core/saturate.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

// Sums and differences are taken in 64 bits; a result beyond the 32-bit
// range is held at its nearest end.

int32_t ComboRowHeight(int32_t pictureHeight, int32_t lineHeight, int32_t padding) {
    // Heights 16 and 20 with padding 4 give 24; a large negative padding still yields 1.
    return std::max(1, ClampToInt32(int64_t(std::max(pictureHeight, lineHeight)) + padding));
}

int32_t ComboVisibleRows(int32_t listHeight, int32_t padding, int32_t rowHeight) {
    // This keeps the division from running by zero.
    if (rowHeight < 1) rowHeight = 1;
    // Height 100, padding 4, row 24 gives (100 - 2) / 24 = 4 rows.
    return std::max(0, ClampToInt32((int64_t(listHeight) - padding / 2) / rowHeight));
}

int32_t ComboHandleLeft(int32_t clientWidth, int32_t closedHeight, bool hideHandle) {
    const int64_t h = closedHeight;
    // Width 200, closed height 24: shown gives 200 - 3 - 6 = 191, and hidden gives 200 + 3 - 1 =
    // 202.
    return ClampToInt32(hideHandle ? clientWidth + h / 8 - 1 : clientWidth - h / 8 - h / 4);
}

ComboListPlacement ComputeComboListPlacement(int64_t itemCount, int32_t rowHeight, int32_t padding,
                                             int32_t closedHeight, int32_t top, int32_t parentHeight) {
    ComboListPlacement p;
    // A negative count counts as zero, and a row height below 1 as 1.
    const int64_t wanted = std::max<int64_t>(0, itemCount) * std::max(1, rowHeight) + padding;
    const int64_t below = int64_t(parentHeight) - top;  // room from the combo's top to the parent's bottom
    const int64_t h = closedHeight;
    int64_t height = 0;
    if (wanted + h <= below) {
        height = wanted;
    } else if (below > h + top) {
        height = below - h;
    } else {
        p.opensUp = true;
        // Never above the parent's top.
        height = std::min<int64_t>(wanted, top);
    }
    p.height = static_cast<int32_t>(std::clamp<int64_t>(height, 0, INT32_MAX));
    return p;
}

int32_t ComboOpenTop(int32_t top, const ComboListPlacement& placement) {
    // Opening upward moves the combo's top up by the list height.
    return placement.opensUp ? top - placement.height : top;
}

int32_t ComboRowAt(int32_t y, int32_t padding, int32_t closedHeight, bool opensUp, int32_t listHeight,
                   int32_t rowHeight, int32_t topIndex) {
    // A downward list has the closed part above its rows, so that height is skipped. Example: y
    // 60, padding 4, closed 24, row 24 gives e = 34, which is row 1 past topIndex.
    const int64_t e = int64_t(y) - padding / 2 - (opensUp ? 0 : closedHeight);
    if (e < 0 || (opensUp && e > listHeight)) return -1;
    return ClampToInt32(e / std::max(1, rowHeight) + topIndex);
}

ComboRowRange ComboDrawnRows(int32_t topIndex, int32_t visible, int32_t count) {
    ComboRowRange r;
    r.first = std::max(0, topIndex);
    // The range runs to topIndex + visible, which is visible + 1 rows when the count allows; count
    // 0 gives last -1.
    r.last = std::min<int64_t>(int64_t(topIndex) + visible, int64_t(count) - 1);
    return r;
}

int32_t ComboTopToShow(int32_t current, int32_t topIndex, int32_t visible) {
    if (current < topIndex) return current;
    if (int64_t(current) > int64_t(topIndex) + visible - 1) {
        // Current 12 with 5 visible rows gives top 8, which makes current the last visible row.
        const int64_t top = int64_t(current) - visible + 1;
        return top == -1 ? topIndex : ClampToInt32(top);
    }
    return topIndex;
}

int32_t ComboFieldTextLeft(int32_t pictureWidth, int32_t captionWidth, int32_t padding) {
    int64_t c = 0;
    if (pictureWidth >= 1) c = int64_t(pictureWidth) + 2 * int64_t(padding);
    // Picture 16, caption 40, padding 3 gives 22 + 43 = 65; without a picture it gives 40 + 6 =
    // 46.
    if (captionWidth > 0) c += int64_t(captionWidth) + (pictureWidth < 1 ? 2 * int64_t(padding) : padding);
    return ClampToInt32(c);
}

int32_t ComboWheelIndex(int32_t current, int32_t d, int32_t count) {
    if (count <= 0) return -1;
    // An out-of-range current counts as none.
    if (current < 0 || current >= count) current = -1;
    // From none, d 1 gives -2, which wraps to the last item, and d -1 gives 0. A large step clamps
    // to an end rather than wrapping by modulo: count 5, current 1, d 3 gives 4.
    int32_t i = current - d;
    if (i < 0) i = count - 1;
    if (i > count - 1) i = 0;
    return i;
}

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
