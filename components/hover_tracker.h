#pragma once
// The mouse enter/leave tracker. An owner feeds it the mouse moves of its
// controls; the first move inside a control fires enter for it (and leave
// for the control tracked before), and a 50 ms poll of the cursor fires
// leave once the cursor is outside the tracked control. The cursor comes
// from the key-state service, so the rules run without a real pointer.

#include <cstdint>
#include <memory>

#include "components/timer_class.h"
#include "framework/gui/control.h"

namespace rg_Quorvane_MingLingJi {

// The mouse enter/leave tracker.
class rg_QuorvaneYiRuYiChuShiJianLei : public KorObject<rg_QuorvaneYiRuYiChuShiJianLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvaneYiRuYiChuShiJianLei";
    static constexpr int32_t kPollInterval = 50;
    static constexpr auto KorMembers() {
        using C = rg_QuorvaneYiRuYiChuShiJianLei;
        return std::make_tuple(&C::BottomTolerance, &C::RightTolerance, &C::m_inside, &C::m_x, &C::m_y, &C::m_cursorX,
                               &C::m_cursorY, &C::m_pollTimer, &C::m_tag, &C::m_left, &C::m_top);
    }

    // Binds the poll timer's ticks to the tracker.
    rg_QuorvaneYiRuYiChuShiJianLei();
    rg_QuorvaneYiRuYiChuShiJianLei(const rg_QuorvaneYiRuYiChuShiJianLei&) = delete;
    rg_QuorvaneYiRuYiChuShiJianLei& operator=(const rg_QuorvaneYiRuYiChuShiJianLei&) = delete;
    ~rg_QuorvaneYiRuYiChuShiJianLei() override;

    // A mouse move over `control` at (x, y) in its client coordinates;
    // 1 when tracking of the control started (enter fired), else 0.
    int32_t OnMouseMove(CKorWinControl* control, int32_t x, int32_t y);
    // 1 when (x, y) lies outside the control's outer rectangle enlarged by
    // the tolerances, else 0.
    int32_t IsOutside(int32_t x, int32_t y, const CKorWinControl* control) const;

    bool IsInside() const { return m_inside != 0; }
    CKorWinControl* TrackedControl() const { return m_control; }
    int32_t GetTag() const { return m_tag; }
    void SetTag(int32_t tag) { m_tag = tag; }
    const rg_QuorvaneShiZhongLei& PollTimer() const { return m_pollTimer; }

    // Only the tolerances and the poll timer's name are copied; a copy is idle.
    void CopyMembers(const CKorObject& other) override;

    // Pixels added to the control's height and width for the inside test.
    int32_t BottomTolerance = 0;
    int32_t RightTolerance = 0;

    // (control, control, tag).
    using Event = EventBinding<CKorWinControl*, CKorWinControl*, int32_t>;
    Event OnLeave;
    Event OnEnter;
    void SetOnLeave(Event::Callback callback, CKorEventObjectPointer* target) { OnLeave.Set(callback, target); }
    void SetOnEnter(Event::Callback callback, CKorEventObjectPointer* target) { OnEnter.Set(callback, target); }

private:
    int PollTick(CKorObject* sender);
    void Remember(CKorWinControl* control, int32_t x, int32_t y);
    // Forgets the tracked control and fires leave for it; false when the
    // tracker was destroyed by the handler.
    bool Leave();

    int32_t m_inside = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_cursorX = 0;
    int32_t m_cursorY = 0;
    rg_QuorvaneShiZhongLei m_pollTimer;
    CKorWinControl* m_control = nullptr;
    int32_t m_tag = 0;
    int32_t m_left = 0;
    int32_t m_top = 0;
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
    KorOwnEventPointer m_events;
};

}  // namespace rg_Quorvane_MingLingJi
