/*
 * Tracks which control the mouse is over. OnMouseMove starts tracking a control when a move lands
 * inside it, first firing leave for the control tracked before and then enter. While a control is
 * tracked, the poll timer estimates the cursor's client position from the remembered client point
 * plus how far the cursor has moved on screen since then. PollTick fires leave once that point
 * falls outside. m_alive lets Leave tell whether a leave handler destroyed the tracker.
 */
#include "components/hover_tracker.h"

#include "framework/core/services.h"

namespace rg_Quorvane_MingLingJi {

rg_QuorvaneYiRuYiChuShiJianLei::rg_QuorvaneYiRuYiChuShiJianLei() {
    // Ticks reach PollTick through m_events, which the destructor detaches.
    m_pollTimer.OnTimer.Bind<&rg_QuorvaneYiRuYiChuShiJianLei::PollTick>(m_events.For(this));
}

rg_QuorvaneYiRuYiChuShiJianLei::~rg_QuorvaneYiRuYiChuShiJianLei() {
    // A tick already on its way finds no receiver.
    m_events.Detach();
    m_pollTimer.SetInterval(0);
}

void rg_QuorvaneYiRuYiChuShiJianLei::CopyMembers(const CKorObject& other) {
    const auto& o = static_cast<const rg_QuorvaneYiRuYiChuShiJianLei&>(other);
    m_pollTimer.SetInterval(0);
    m_control = nullptr;
    m_inside = 0;
    BottomTolerance = o.BottomTolerance;
    RightTolerance = o.RightTolerance;
    m_pollTimer.Name = o.m_pollTimer.Name;
}

int32_t rg_QuorvaneYiRuYiChuShiJianLei::IsOutside(int32_t x, int32_t y, const CKorWinControl* control) const {
    // Only the right and bottom edges get tolerances, so any x below 0 is outside. For example,
    // width 100 and RightTolerance 5 give right 104: x 104 is inside and x 105 is outside.
    if (!control || x < 0) return 1;
    // Tolerances may reach either end of the 32-bit range.
    const int64_t right = int64_t{control->GetWidth()} + RightTolerance - 1;
    const int64_t bottom = int64_t{control->GetHeight()} + BottomTolerance - 1;
    const bool inside = x <= right && y >= 0 && y <= bottom;
    return inside ? 0 : 1;
}

void rg_QuorvaneYiRuYiChuShiJianLei::Remember(CKorWinControl* control, int32_t x, int32_t y) {
    m_left = control->GetLeft();
    m_top = control->GetTop();
    m_x = x;
    m_y = y;
    const ScreenPoint cursor = services::KeyState().CursorPosition();
    m_cursorX = cursor.x;
    m_cursorY = cursor.y;
}

bool rg_QuorvaneYiRuYiChuShiJianLei::Leave() {
    CKorWinControl* control = m_control;
    m_control = nullptr;
    m_inside = 0;
    // The weak copy is taken before the handler runs. If the handler deletes the tracker, m_alive
    // is freed and alive expires.
    const std::weak_ptr<const bool> alive = m_alive;
    OnLeave.Fire(this, control, control, m_tag);
    return !alive.expired();
}

int32_t rg_QuorvaneYiRuYiChuShiJianLei::OnMouseMove(CKorWinControl* control, int32_t x, int32_t y) {
    if (!control) return 0;
    // While a control is tracked, further moves over it start no new enter.
    if (m_pollTimer.IsRunning() && control == m_control) {
        // The control moved under a resting cursor: start measuring anew.
        if (control->GetLeft() != m_left || control->GetTop() != m_top) Remember(control, x, y);
        return 0;
    }
    if (IsOutside(x, y, control)) return 0;
    m_pollTimer.SetInterval(0);
    // If the leave handler destroyed the tracker, no member is touched after it.
    if (m_control && !Leave()) return 0;
    Remember(control, x, y);
    m_control = control;
    m_tag = 0;
    m_pollTimer.SetInterval(kPollInterval);
    m_inside = 1;
    OnEnter.Fire(this, control, control, 0);
    return 1;
}

int rg_QuorvaneYiRuYiChuShiJianLei::PollTick(CKorObject* sender) {
    if (sender != &m_pollTimer || !m_control) return 0;
    const ScreenPoint cursor = services::KeyState().CursorPosition();
    // For example, remembered point (10,5) with the cursor at (300,200) on screen, followed by a
    // cursor at (320,200), gives (30,5).
    const int32_t x = m_x + cursor.x - m_cursorX;
    const int32_t y = m_y + cursor.y - m_cursorY;
    if (!IsOutside(x, y, m_control)) return 0;
    m_pollTimer.SetInterval(0);
    Leave();
    return 0;
}

}  // namespace rg_Quorvane_MingLingJi
