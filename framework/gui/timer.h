#pragma once
// The timer control: a window that never shows and fires OnTimer every
// interval while its window exists. An interval of 0 stops it. Its ticks
// come from the window-less timers of thread_timers.h.

#include <cstdint>

#include "framework/gui/control.h"

class rg_timer : public KorObject<rg_timer, CKorWinControl> {
public:
    static constexpr const char16_t* kClassName = u"rg_timer";
    static constexpr auto KorMembers() { return std::make_tuple(&rg_timer::m_interval); }

    rg_timer();
    ~rg_timer() override;

    // Milliseconds; 0 (or less) stops the timer. Setting it again restarts it.
    void SetInterval(int32_t milliseconds);
    int32_t GetInterval() const { return m_interval; }
    bool IsRunning() const;

    EventBinding<> OnTimer;

protected:
    void AfterCreate() override;
    void BeforeDestroy() override;

private:
    void Restart();
    void Stop();
    int32_t m_interval = 0;
    uintptr_t m_tickId = 0;
};
