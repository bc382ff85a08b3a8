/*
 * Starts, restarts and stops platform timers that need no window, for the two timer classes that
 * share WindowlessTimerState. ApplyInterval asks the platform for a timer. For the event-firing
 * class, it also enters the object in TimerRegistry under the id the platform returned, and
 * OnTimerProc finds the object to fire by looking up each tick's id there. Stop removes both the
 * platform timer and the registry entry. Copies and loads go through TakeSettings.
 */
#include "components/timer_class.h"

#include <cstdlib>
#include <ctime>
#include <mutex>

#include "textdata/globals.h"

namespace rg_Quorvane_MingLingJi {

uintptr_t RequestedTimerId() {
    EnsureRandomSeeded();
    // The random part spreads apart the ids of timers started in the same second: two timers
    // started at second t ask for t + r1 and t + r2, with r1 and r2 in 0..10000.
    return static_cast<uintptr_t>(std::time(nullptr)) + static_cast<uintptr_t>(std::rand() % 10001);
}

void WindowlessTimerState::Stop() {
    // A stopped timer has id 0, so calling Stop twice, or before any start, does nothing.
    if (m_timerId == 0) return;
    KillThreadTimer(static_cast<uintptr_t>(m_timerId));
    // Erasing under the lock means that a tick already queued for this id finds nothing in
    // OnTimerProc.
    if (m_registered) {
        std::lock_guard<rg_HuChiSuoLei> lock(TimerRegistryLock);
        TimerRegistry.map.erase(m_timerId);
    }
    m_timerId = 0;
    m_registered = false;
}

void WindowlessTimerState::ApplyInterval(int32_t milliseconds, KorTimerProc procedure, intptr_t registryValue) {
    // m_interval is stored even when below 1, so SetInterval(0) on a stopped timer returns here at
    // once, and a second SetInterval(500) starts nothing new.
    if (milliseconds == m_interval) return;
    Stop();
    m_interval = milliseconds;
    if (milliseconds < 1) return;
    const uintptr_t requested = RequestedTimerId();
    if (registryValue == 0) {
        // The id the platform returns, not the requested one, is what Stop kills and what keys the
        // registry.
        m_timerId = static_cast<intptr_t>(SetThreadTimer(requested, static_cast<uint32_t>(milliseconds), procedure));
        return;
    }
    // The lock spans the start and the entry: no tick of the new timer misses it.
    std::lock_guard<rg_HuChiSuoLei> lock(TimerRegistryLock);
    m_timerId = static_cast<intptr_t>(SetThreadTimer(requested, static_cast<uint32_t>(milliseconds), procedure));
    TimerRegistry.map[m_timerId] = registryValue;
    m_registered = true;
}

void WindowlessTimerState::TakeSettings(const CWString& name) {
    Stop();
    // Zeroing the interval lets the next SetInterval of 1 or more start a timer, even with the
    // interval that was copied or loaded.
    m_interval = 0;
    Name = name;
}

bool WindowlessTimerState::LoadSettings(KorStream& in) {
    CWString name;
    int64_t id = 0;
    int32_t interval = 0;
    // The id and interval are read only to move past them. A failed read returns false before
    // anything changes.
    if (!in.Read(name) || !in.Read(id) || !in.Read(interval)) return false;
    TakeSettings(name);
    return true;
}

rg_QuorvaneShiZhongLei::rg_QuorvaneShiZhongLei() { EnsureRandomSeeded(); }

rg_QuorvaneShiZhongLei::~rg_QuorvaneShiZhongLei() { Stop(); }

void rg_QuorvaneShiZhongLei::SetInterval(int32_t milliseconds) {
    // The object's own address is the registry value; OnTimerProc turns it back into the timer.
    ApplyInterval(milliseconds, &rg_QuorvaneShiZhongLei::OnTimerProc, reinterpret_cast<intptr_t>(this));
}

void rg_QuorvaneShiZhongLei::OnTimerProc(QWidget* /*window*/, uint32_t /*message*/, uintptr_t id, uint32_t /*time*/) {
    rg_QuorvaneShiZhongLei* timer = nullptr;
    {
        // The lock covers only the lookup, so the handler runs with the registry unlocked and may
        // stop or destroy the timer, which erases under the same lock.
        std::lock_guard<rg_HuChiSuoLei> lock(TimerRegistryLock);
        auto it = TimerRegistry.map.find(static_cast<intptr_t>(id));
        if (it == TimerRegistry.map.end()) return;
        timer = reinterpret_cast<rg_QuorvaneShiZhongLei*>(it->second);
    }
    // The handler may destroy the timer; nothing of it is touched afterwards.
    timer->OnTimer.Fire(timer);
}

void rg_QuorvaneShiZhongLei::CopyMembers(const CKorObject& other) {
    TakeSettings(static_cast<const rg_QuorvaneShiZhongLei&>(other).Name);
}

bool rg_QuorvaneShiZhongLei::LoadMembers(KorStream& in) { return LoadSettings(in); }

rg_QuorvaneShiZhongJingTaiLei::rg_QuorvaneShiZhongJingTaiLei() { EnsureRandomSeeded(); }

rg_QuorvaneShiZhongJingTaiLei::~rg_QuorvaneShiZhongJingTaiLei() { Stop(); }

void rg_QuorvaneShiZhongJingTaiLei::SetInterval(int32_t milliseconds) { ApplyInterval(milliseconds, Procedure, 0); }

void rg_QuorvaneShiZhongJingTaiLei::CopyMembers(const CKorObject& other) {
    const auto& o = static_cast<const rg_QuorvaneShiZhongJingTaiLei&>(other);
    // The procedure is copied but not started; the copy runs only after its own SetInterval.
    Procedure = o.Procedure;
    TakeSettings(o.Name);
}

bool rg_QuorvaneShiZhongJingTaiLei::LoadMembers(KorStream& in) { return LoadSettings(in); }

}  // namespace rg_Quorvane_MingLingJi
