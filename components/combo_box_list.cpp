// The combo box's list: its geometry and scroll bar, its placement above or
// below the field (in the top-level window while open), opening and closing.

#include "components/combo_box.h"

#include <QWidget>
#include <algorithm>

#include "components/color_picker.h"
#include "components/combo_box_internal.h"
#include "components/dpi_scale.h"
#include "framework/core/services.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

using combo_box_detail::FlagScope;
using rg_Quorvane_MingLingJi::ScaleForDpi;

// --- Geometry ---

int32_t rg_QuorvaneZuGeKuang1::Padding() const {
    // A padding of a million pixels already puts every row out of any
    // window; holding it there keeps the drawing's sums of positions, rows
    // and paddings inside 32 bits.
    constexpr int32_t kFar = int32_t{1} << 20;
    return std::clamp(ScaleForDpi(m_rowPadding), -kFar, kFar);
}

// The row height is derived from the tallest picture, the font's line height and the padding.
int32_t rg_QuorvaneZuGeKuang1::RowHeight() const { return ComboRowHeight(PictureHeight(), LineHeight(), Padding()); }

int32_t rg_QuorvaneZuGeKuang1::VisibleRows() const { return ComboVisibleRows(m_listHeight, Padding(), RowHeight()); }

// The handle's left edge is measured on the hidden canvas's width and the closed height; hiding
// the handle is passed on to ComboHandleLeft.
int32_t rg_QuorvaneZuGeKuang1::HandleLeft() const {
    return ComboHandleLeft(m_canvas.GetClientWidth(), m_closedHeight, m_hideHandle != 0);
}

// The width is zero unless the bar exists, has a window and is shown, so rows and swatches span
// the full width otherwise.
int32_t rg_QuorvaneZuGeKuang1::ScrollBarWidthShown() const {
    return m_bar && m_bar->IsCreated() && m_bar->GetVisible() ? m_bar->GetWidth() : 0;
}

// The bar object is built once, hidden and bound to this component's handlers. Its window is made
// only once the component has one: along the right edge, below the field row, at least 1 high, and
// raised above the canvases. A call made before that builds only the object, and a later call
// makes the window.
rg_QuorvaneGunDongTiao1& rg_QuorvaneZuGeKuang1::ListScrollBar() {
    if (!m_bar) {
        m_bar = std::make_unique<rg_QuorvaneGunDongTiao1>();
        rg_QuorvaneGunDongTiao1& bar = *m_bar;
        bar.SetVertical(true);
        bar.MeasureTrack();
        bar.SetVisible(false);
        CKorEventObjectPointer* self = OwnEvents();
        bar.OnPositionChanged.Bind<&rg_QuorvaneZuGeKuang1::BarPositionChanged>(self);
        bar.OnPressed.Bind<&rg_QuorvaneZuGeKuang1::BarPressed>(self);
        bar.OnDragFinished.Bind<&rg_QuorvaneZuGeKuang1::BarDragFinished>(self);
    }
    if (!m_bar->IsCreated() && IsCreated()) {
        const int32_t width = DesignToPixels(kListScrollBarWidth);
        m_bar->CreateInContainer(*this, std::max(0, GetClientWidth() - width - 1), m_closedHeight, width,
                                 std::max(1, GetClientHeight() - m_closedHeight), kFirstChildId + 4);
        m_bar->BringToTop();
    }
    return *m_bar;
}

int rg_QuorvaneZuGeKuang1::BarPositionChanged(CKorObject* /*sender*/, int position) {
    // Bar positions start at 1 and rows at 0, so position 1 shows row 0. A move made while
    // painting defers the redraw to RedrawAll's next pass instead of nesting one.
    m_topIndex = position - 1;
    if (m_bar && m_bar->GetVisible()) {
        if (m_painting)
            m_redrawDue = true;
        else
            RedrawAll();
    }
    return 0;
}

int rg_QuorvaneZuGeKuang1::BarPressed(CKorObject* /*sender*/, int, int, int) {
    // While the bar is pressed or dragged, m_busy keeps PollTick from closing the list.
    m_busy = 1;
    return 0;
}

int rg_QuorvaneZuGeKuang1::BarDragFinished(CKorObject* /*sender*/) {
    m_busy = 0;
    return 0;
}

// kOwnTop means the component's current top; PlacePopup passes the top it will have in the root
// window. The parent widget's content height (0 without a parent) limits the placement. The height
// and the direction are stored for Paint, OnListMouseMove and PlacePopup.
int32_t rg_QuorvaneZuGeKuang1::ComputeListHeight(int32_t top) {
    if (top == kOwnTop) top = GetTop();
    QWidget* w = Window();
    QWidget* parent = w ? w->parentWidget() : nullptr;
    const int32_t parentHeight = parent ? parent->contentsRect().height() : 0;
    const ComboListPlacement p =
        ComputeComboListPlacement(ItemCount(), RowHeight(), Padding(), m_closedHeight, top, parentHeight);
    m_listHeight = p.height;
    m_opensUp = p.opensUp ? 1 : 0;
    return m_listHeight;
}

// The method acts on open or closed transitions only, comparing the state against m_listWasOpen.
void rg_QuorvaneZuGeKuang1::PlacePopup() {
    const bool changed = m_listOpen != m_listWasOpen;
    m_listWasOpen = m_listOpen;
    QWidget* w = Window();
    if (!w) return;
    const int32_t h = m_closedHeight;
    // With both a parent and a root window, opening saves the closed rectangle and moves the
    // component into the root at the same spot, shifted by the parent's content origin. It then
    // recomputes the list there and grows the component. Closing returns the component to the
    // parent at the saved rectangle and fires OnListClosed.
    if (m_rootWindow && m_parentWindow) {
        if (!changed) return;
        if (m_listOpen) {
            const int32_t left = GetLeft();
            const int32_t top = GetTop();
            m_closedRect = rg_JuXingLei(left, top, left + GetWidth(), top + GetHeight());
            const QPoint parentOrigin =
                m_parentWindow->mapTo(m_rootWindow.data(), m_parentWindow->contentsRect().topLeft());
            const QPoint offset = parentOrigin - m_rootWindow->contentsRect().topLeft();
            // m_suppressResize is set for the duration of the component's own reparenting and
            // moves, and FlagScope clears it on every exit.
            FlagScope suppress(m_suppressResize);
            SetParentWindow(m_rootWindow.data(), left + offset.x(), top + offset.y());
            ComputeListHeight(top + offset.y());
            // When the list opens upward, the top rises by the list height. For example, a top of
            // 100 with a list 80 high moves to 20, with a height of h + 80.
            Move(left + offset.x(), (m_opensUp ? top - m_listHeight : top) + offset.y(), -1, h + m_listHeight);
            BringToTop();
        } else {
            {
                FlagScope suppress(m_suppressResize);
                SetParentWindow(m_parentWindow.data(), m_closedRect.Left, m_closedRect.Top);
                Move(m_closedRect.Left, m_closedRect.Top, -1, h);
            }
            OnListClosed.Fire(this);
        }
        return;
    }
    if (changed && m_listOpen) {
        ComputeListHeight(GetTop());
        if (m_opensUp) {
            FlagScope suppress(m_suppressResize);
            Move(-1, GetTop() - m_listHeight, -1, h + m_listHeight);
        }
    } else if (changed && m_opensUp) {
        FlagScope suppress(m_suppressResize);
        // Closing an upward list lowers the top by the same m_listHeight that opening raised it,
        // so that value must not change while the list is open.
        Move(-1, GetTop() + m_listHeight, -1, h);
    }
    if (m_listOpen) BringToTop();
}

// --- Opening and closing ---

void rg_QuorvaneZuGeKuang1::TogglePopup() {
    // m_listOpen is set before OnListOpening fires, and a non-zero answer cancels the opening. A
    // positive colour mode locates the chosen row only with Control held. Colour mode 0 locates it
    // when m_locateOnOpen is 1. The editable modes first choose the item whose text equals the
    // typed text.
    const std::shared_ptr<const bool> alive = LifeToken();
    if (!m_listOpen) {
        m_listOpen = 1;
        if (OnListOpening.Fire(this) != 0) {
            if (*alive) m_listOpen = 0;
            return;
        }
        if (!*alive) return;
        bool locate = false;
        if (m_colourMode > 0)
            locate = IsKeyDown(vk::kControl);
        else if (m_colourMode == 0)
            locate = m_locateOnOpen == 1;
        if (locate) {
            if (m_mode != 2) {
                const CWString typed = m_edit.GetText();
                for (size_t i = 0; i < m_items.size(); ++i) {
                    if (m_items[i].Text == typed) {
                        if (static_cast<int32_t>(i) != CurrentIndex()) SelectIndex(static_cast<int32_t>(i));
                        break;
                    }
                }
                if (!*alive) return;
            }
            const int32_t c = CurrentIndex();
            if (c >= 0) {
                // PlacePopup runs first so that VisibleRows reads the new list height.
                PlacePopup();
                const int32_t v = VisibleRows();
                const int32_t top = ComboTopToShow(c, m_topIndex, v);
                // The bar is made here when the list will need one, so that
                // the first opening shows the chosen item too.
                if (top != m_topIndex && (m_bar || ItemCount() > v) && IsCreated()) {
                    rg_QuorvaneGunDongTiao1& bar = ListScrollBar();
                    bar.SetMaximum(std::max(1, ItemCount() - v + 1));
                    bar.SetPosition(top + 1);
                    // The bar may limit the position to its maximum, so the top row is read back
                    // from the bar.
                    m_topIndex = bar.GetPosition() - 1;
                }
            }
        } else if ((m_colourMode > 0 || (m_colourMode == 0 && m_locateOnOpen == 2)) && m_bar) {
            m_bar->SetPosition(1);
            m_topIndex = m_bar->GetPosition() - 1;
        }
        RedrawAll();
    } else {
        // Closing chooses the hovered row only if it exists and is choosable; otherwise it only
        // redraws. In colour mode, item 0 runs the picker at the current value, where -1 restores
        // the custom colour's item. Any other item's value becomes the custom colour.
        m_listOpen = 0;
        const int32_t i = m_hoverIndex;
        if (!HasItem(i) || !m_items[static_cast<size_t>(i)].IsChoosable()) {
            RedrawAll();
        } else {
            SelectIndex(i);
            if (!*alive) return;
            if (m_colourMode <= 0) {
                if (m_mode == 1) {
                    OnEditItemChosen.Fire(this);
                } else {
                    // Queued messages run before the handler, and they may destroy the component,
                    // hence the life check that follows.
                    ProcessPendingMessages();
                    if (!*alive) return;
                    OnItemChosen.Fire(this);
                }
            } else if (CurrentIndex() != 0) {
                m_customColour = ItemValue(CurrentIndex());
                ProcessPendingMessages();
                if (!*alive) return;
                OnColorChosen.Fire(this);
            } else {
                const int32_t chosen = PickColour(CurrentValue());
                if (!*alive) return;
                if (chosen != -1) {
                    SelectByValue(chosen);
                    ProcessPendingMessages();
                    if (!*alive) return;
                    OnColorChosen.Fire(this);
                } else {
                    SelectByValue(m_customColour);
                }
            }
            if (!*alive) return;
        }
    }
    // After closing, focus returns to the visible canvas if the component held it.
    if (m_hasFocus && !m_listOpen) m_view.SetFocus();
}

int32_t rg_QuorvaneZuGeKuang1::PickColour(int32_t colour) {
    rg_QuorvaneYanSeXuanZeChuangKouLei picker;
    return picker.ShowModal(this, colour);
}

void rg_QuorvaneZuGeKuang1::CloseWithoutChoice() {
    // No row is chosen and no choice event fires.
    m_listOpen = 0;
    if (m_hasFocus) m_view.SetFocus();
    RedrawAll();
}
}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
