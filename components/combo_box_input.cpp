// The combo box's mouse, keyboard, focus, wheel and hover handling.

#include "components/combo_box.h"

#include "components/open_address.h"
#include "framework/core/services.h"
#include "framework/gui/clipboard.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

namespace {

constexpr int32_t kPollInterval = 50;

}  // namespace

void rg_QuorvaneZuGeKuang1::OpenLink() {
    const int32_t c = CurrentIndex();
    if (m_linkMode == 0 || c < 0) return;
    const CWString address = LinkAddress(m_items[static_cast<size_t>(c)].Text, m_linkMode);
    if (address.IsEmpty()) return;
    rg_Quorvane_MingLingJi::OpenAddress(address, CWString());
}

int rg_QuorvaneZuGeKuang1::CanvasLeftDown(CKorObject* /*sender*/, int x, int y, int keyFlags) {
    // OnMouseDown handlers may destroy the component; the life token then reads false and no
    // member is touched afterwards.
    const std::shared_ptr<const bool> alive = LifeToken();
    OnMouseDown.Fire(this, x, y, keyFlags);
    if (!*alive) return 0;
    // m_busy marks a press that began inside the component, so PollTick does not treat the held
    // button as a click elsewhere; m_pressed lets only a release that follows such a press act.
    m_busy = 1;
    m_pressed = 1;
    return 0;
}

// With the list open, a release closes it, and TogglePopup then chooses the hovered row if there
// is one. Left of the handle (less the padding), OnFieldClick answering 1 cancels the opening, and
// an empty list stays shut unless m_allowEmptyOpen is set. A release on the handle opens even an
// empty list.
int rg_QuorvaneZuGeKuang1::CanvasLeftUp(CKorObject* /*sender*/, int x, int /*y*/, int /*keyFlags*/) {
    m_busy = 0;
    if (!m_pressed) return 0;
    m_pressed = 0;
    if (m_listOpen) {
        TogglePopup();
        return 0;
    }
    if (x < HandleLeft() - Padding()) {
        const std::shared_ptr<const bool> alive = LifeToken();
        if (OnFieldClick.Fire(this) == 1 || !*alive) return 0;
        if (m_items.empty() && !m_allowEmptyOpen) return 0;
    }
    TogglePopup();
    return 0;
}

int rg_QuorvaneZuGeKuang1::CanvasDoubleClick(CKorObject* /*sender*/, int /*x*/, int /*y*/, int /*keyFlags*/) {
    const std::shared_ptr<const bool> alive = LifeToken();
    if (m_listOpen) TogglePopup();
    if (*alive) OnDoubleClick.Fire(this);
    return 0;
}

// The list closes first. In list-only mode a right release opens the chosen item's link; in the
// other modes it hands the clipboard's text to SelectByText.
int rg_QuorvaneZuGeKuang1::CanvasRightUp(CKorObject* /*sender*/, int /*x*/, int /*y*/, int /*keyFlags*/) {
    const std::shared_ptr<const bool> alive = LifeToken();
    if (m_listOpen) TogglePopup();
    if (!*alive) return 0;
    if (m_mode == 2)
        OpenLink();
    else
        SelectByText(GetClipboardText());
    if (*alive) OnRightClick.Fire(this);
    return 0;
}

int rg_QuorvaneZuGeKuang1::CanvasMouseMoved(CKorObject* /*sender*/, int x, int y, int keyFlags) {
    OnListMouseMove(x, y, keyFlags);
    return 0;
}

int rg_QuorvaneZuGeKuang1::CanvasGotFocus(CKorObject* /*sender*/) {
    m_hasFocus = 1;
    return 0;
}

int rg_QuorvaneZuGeKuang1::CanvasLostFocus(CKorObject* /*sender*/) {
    // Closing here chooses no row, unlike closing through TogglePopup.
    m_hasFocus = 0;
    m_listOpen = 0;
    RedrawAll();
    return 0;
}

int rg_QuorvaneZuGeKuang1::EditLeftDown(CKorObject* /*sender*/, int, int, int) {
    m_busy = 1;
    return 0;
}

int rg_QuorvaneZuGeKuang1::EditLeftUp(CKorObject* /*sender*/, int, int, int) {
    m_busy = 0;
    return 0;
}

int rg_QuorvaneZuGeKuang1::EditTextChanged(CKorObject* /*sender*/) {
    // Only editable combos that are not in a colour mode report typing.
    if (m_mode == 1 && m_colourMode == 0) OnTextChanged.Fire(this);
    return 0;
}

int rg_QuorvaneZuGeKuang1::EditKeyDown(CKorObject* /*sender*/, int key, int flags) {
    OnEditKeyDown.Fire(this, key, flags);
    return 0;
}

int rg_QuorvaneZuGeKuang1::EditKeyUp(CKorObject* /*sender*/, int key, int flags) {
    OnEditKeyUp.Fire(this, key, flags);
    return 0;
}

// The poll runs only after HoverLeft starts it while the list is open. A left button held down
// with no press of the component's own stops the poll and closes the list without a choice, so a
// click elsewhere dismisses it. A released button clears m_busy, so a drag that ended outside does
// not block the next check.
int rg_QuorvaneZuGeKuang1::PollTick(CKorObject* /*sender*/) {
    IsKeyDown(vk::kLeftButton);
    const bool down = IsKeyDown(vk::kLeftButton);
    if (down && !m_busy) {
        m_poll.SetInterval(0);
        if (m_listOpen) CloseWithoutChoice();
    } else if (!down) {
        m_busy = 0;
    }
    return 0;
}

int rg_QuorvaneZuGeKuang1::CanvasWheel(CKorObject* /*sender*/, int steps, int /*keyFlags*/) {
    MouseWheel(steps);
    return 0;
}

// Each wheel event moves by one, whatever the step count. While the list's bar is shown, a
// positive step lowers its position, and so shows earlier rows. Otherwise the choice changes only
// with the pointer over the field; ComboWheelIndex gives the next index, and a negative answer
// changes nothing.
void rg_QuorvaneZuGeKuang1::MouseWheel(int32_t steps) {
    if (steps == 0) return;
    const int32_t d = steps > 0 ? 1 : -1;
    if (m_bar && m_bar->IsCreated() && m_bar->GetVisible()) {
        m_bar->SetPosition(m_bar->GetPosition() - d);
        return;
    }
    if (!m_mouseOverField || m_items.empty()) return;
    const int32_t i = ComboWheelIndex(CurrentIndex(), d, ItemCount());
    if (i < 0) return;
    const std::shared_ptr<const bool> alive = LifeToken();
    SelectIndex(i);
    if (*alive) OnItemChosen.Fire(this);
}

int rg_QuorvaneZuGeKuang1::HoverLeave(CKorObject* /*sender*/, CKorWinControl* /*control*/, CKorWinControl* /*same*/,
                                      int32_t /*tag*/) {
    HoverLeft();
    return 0;
}

int rg_QuorvaneZuGeKuang1::QueueEvent(CKorObject* /*sender*/) {
    RedrawAll();
    return 0;
}

// Hover state is cleared in full. While the list is open, the poll starts so that a later click
// outside can close it.
void rg_QuorvaneZuGeKuang1::HoverLeft() {
    m_mouseOverField = 0;
    m_mouseOverHandle = 0;
    m_hoverIndex = -1;
    m_lastHoverIndex = -1;
    RedrawAll();
    if (m_listOpen) m_poll.SetInterval(kPollInterval);
}

// The hovered row comes from ComboRowAt, using the field height, the direction, the list height,
// the row height and the top row. A redraw happens only when the hovered row, the field hover or
// the handle hover changes. m_hover answering 1 marks the pointer over the field and stops the
// poll.
void rg_QuorvaneZuGeKuang1::OnListMouseMove(int32_t x, int32_t y, int32_t keyFlags) {
    const int32_t h = m_closedHeight;
    m_hoverIndex = ComboRowAt(y, Padding(), h, m_opensUp != 0, m_listHeight, RowHeight(), m_topIndex);
    bool due = false;
    if (m_hoverIndex != m_lastHoverIndex) {
        m_lastHoverIndex = m_hoverIndex;
        due = true;
    }
    const std::shared_ptr<const bool> alive = LifeToken();
    if (m_hover.OnMouseMove(this, x, y) == 1) {
        if (!*alive) return;
        m_mouseOverField = 1;
        due = true;
        m_poll.SetInterval(0);
    }
    if (!*alive) return;
    // The handle area lies right of HandleLeft and within the field row, which sits at the bottom
    // of the component when the list opens upward.
    const bool overHandle = x >= HandleLeft() && (m_opensUp ? y > GetClientHeight() - h : y < h);
    if (overHandle != (m_mouseOverHandle != 0)) {
        m_mouseOverHandle = overHandle ? 1 : 0;
        RedrawAll();
    } else if (due) {
        RedrawAll();
    }
    if (*alive) OnMouseMove.Fire(this, x, y, keyFlags);
}

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
