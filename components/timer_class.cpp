#include "components/timer_class.h"

#include <cstdlib>
#include <ctime>
#include <mutex>

#include "textdata/globals.h"

namespace rg_Quorvane_MingLingJi {

uintptr_t RequestedTimerId() {
    EnsureRandomSeeded();
    return static_cast<uintptr_t>(std::time(nullptr)) + static_cast<uintptr_t>(std::rand() % 10001);
}

rg_QuorvaneShiZhongLei::rg_QuorvaneShiZhongLei() { EnsureRandomSeeded(); }

rg_QuorvaneShiZhongLei::~rg_QuorvaneShiZhongLei() { Stop(); }

void rg_QuorvaneShiZhongLei::Stop() {
    if (m_timerId == 0) return;
    KillThreadTimer(static_cast<uintptr_t>(m_timerId));
    {
        std::lock_guard<rg_HuChiSuoLei> lock(TimerRegistryLock);
        TimerRegistry.map.erase(m_timerId);
    }
    m_timerId = 0;
}

void rg_QuorvaneShiZhongLei::SetInterval(int32_t milliseconds) {
    if (milliseconds == m_interval) return;
    Stop();
    m_interval = milliseconds;
    if (milliseconds < 1) return;
    const uintptr_t requested = RequestedTimerId();
    std::lock_guard<rg_HuChiSuoLei> lock(TimerRegistryLock);
    m_timerId = static_cast<intptr_t>(
        SetThreadTimer(requested, static_cast<uint32_t>(milliseconds), &rg_QuorvaneShiZhongLei::OnTimerProc));
    TimerRegistry.map[m_timerId] = reinterpret_cast<intptr_t>(this);
}

void rg_QuorvaneShiZhongLei::OnTimerProc(QWidget* /*window*/, uint32_t /*message*/, uintptr_t id, uint32_t /*time*/) {
    rg_QuorvaneShiZhongLei* timer = nullptr;
    {
        std::lock_guard<rg_HuChiSuoLei> lock(TimerRegistryLock);
        auto it = TimerRegistry.map.find(static_cast<intptr_t>(id));
        if (it == TimerRegistry.map.end()) return;
        timer = reinterpret_cast<rg_QuorvaneShiZhongLei*>(it->second);
    }
    // The handler may destroy the timer; nothing of it is touched afterwards.
    timer->OnTimer.Fire(timer);
}

void rg_QuorvaneShiZhongLei::CopyMembers(const CKorObject& other) {
    Stop();
    m_interval = 0;
    Name = static_cast<const rg_QuorvaneShiZhongLei&>(other).Name;
}

bool rg_QuorvaneShiZhongLei::LoadMembers(KorStream& in) {
    CWString name;
    int64_t id = 0;
    int32_t interval = 0;
    if (!in.Read(name) || !in.Read(id) || !in.Read(interval)) return false;
    // A stored id names no timer of this run.
    Stop();
    m_interval = 0;
    Name = name;
    return true;
}

rg_QuorvaneShiZhongJingTaiLei::rg_QuorvaneShiZhongJingTaiLei() { EnsureRandomSeeded(); }

rg_QuorvaneShiZhongJingTaiLei::~rg_QuorvaneShiZhongJingTaiLei() { Stop(); }

void rg_QuorvaneShiZhongJingTaiLei::Stop() {
    if (m_timerId == 0) return;
    KillThreadTimer(static_cast<uintptr_t>(m_timerId));
    m_timerId = 0;
}

void rg_QuorvaneShiZhongJingTaiLei::SetInterval(int32_t milliseconds) {
    if (milliseconds == m_interval) return;
    Stop();
    m_interval = milliseconds;
    if (milliseconds < 1) return;
    m_timerId =
        static_cast<intptr_t>(SetThreadTimer(RequestedTimerId(), static_cast<uint32_t>(milliseconds), Procedure));
}

void rg_QuorvaneShiZhongJingTaiLei::CopyMembers(const CKorObject& other) {
    Stop();
    m_interval = 0;
    const auto& o = static_cast<const rg_QuorvaneShiZhongJingTaiLei&>(other);
    Procedure = o.Procedure;
    Name = o.Name;
}

bool rg_QuorvaneShiZhongJingTaiLei::LoadMembers(KorStream& in) {
    CWString name;
    int64_t id = 0;
    int32_t interval = 0;
    if (!in.Read(name) || !in.Read(id) || !in.Read(interval)) return false;
    Stop();
    m_interval = 0;
    Name = name;
    return true;
}

}  // namespace rg_Quorvane_MingLingJi
