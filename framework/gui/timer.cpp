/*
 * Drives the timer control from window-less thread timers: Restart kills any earlier timer and
 * starts one only while the window exists and the interval is positive, and Stop zeroes the id so
 * IsRunning and later kills see no timer.
 */
#include "framework/gui/timer.h"

#include "framework/gui/thread_timers.h"

rg_timer::rg_timer() { m_visible = false; }

rg_timer::~rg_timer() {
    Stop();
    DestroyWindow();
}

void rg_timer::SetInterval(int32_t milliseconds) {
    m_interval = milliseconds;
    Restart();
}

bool rg_timer::IsRunning() const { return m_tickId != 0 && services::ThreadTimers().IsRunning(m_tickId); }

void rg_timer::AfterCreate() {
    m_visible = false;
    Restart();
}

void rg_timer::BeforeDestroy() { Stop(); }

void rg_timer::Stop() {
    if (m_tickId == 0) return;
    services::ThreadTimers().Kill(m_tickId);
    m_tickId = 0;
}

void rg_timer::Restart() {
    Stop();
    if (m_interval <= 0 || !IsCreated()) return;
    // A tick is only delivered while the timer still runs, so `this` is alive.
    m_tickId = services::ThreadTimers().Start(m_interval, [this](uintptr_t) {
        KorDispatchGuard guard;
        OnTimer.Fire(this);
    });
}
