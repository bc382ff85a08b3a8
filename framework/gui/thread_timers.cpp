/*
 * Hands out timer ids from one process-wide counter and sends timer calls to an installable
 * IThreadTimers, by default one that records ids as running but never ticks.
 */
#include "framework/gui/thread_timers.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

#include "framework/core/services.h"

uintptr_t NextThreadTimerId() {
    static std::atomic<uintptr_t> next{1};
    // Relaxed order is enough since only uniqueness matters; starting at 1 keeps 0 from ever being
    // an id.
    return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {

// Without a message loop nothing ticks; ids are still unique.
class SilentThreadTimers final : public IThreadTimers {
public:
    uintptr_t Start(int32_t, Tick) override {
        const uintptr_t id = NextThreadTimerId();
        std::lock_guard<std::mutex> lock(m_lock);
        m_running.insert(id);
        return id;
    }
    bool Kill(uintptr_t id) override {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_running.erase(id) != 0;
    }
    bool IsRunning(uintptr_t id) override {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_running.count(id) != 0;
    }

private:
    std::mutex m_lock;
    std::set<uintptr_t> m_running;
};

struct TimerSlot {
    SilentThreadTimers silent;
    // An atomic pointer lets SetThreadTimers swap implementations while others read it.
    std::atomic<IThreadTimers*> current{&silent};
};

TimerSlot& Slot() {
    static TimerSlot slot;
    return slot;
}

}  // namespace

namespace services {

IThreadTimers& ThreadTimers() { return *Slot().current.load(); }

IThreadTimers* SetThreadTimers(IThreadTimers* timers) {
    return Slot().current.exchange(timers ? timers : &Slot().silent);
}

}  // namespace services

uintptr_t SetThreadTimer(uintptr_t /*requestedId*/, uint32_t milliseconds, KorTimerProc proc) {
    // Clamps into int32_t: 0 becomes 1, 0xFFFFFFFF becomes 0x7FFFFFFF.
    const int32_t interval = static_cast<int32_t>(std::clamp<uint32_t>(milliseconds, 1, 0x7FFFFFFF));
    return services::ThreadTimers().Start(interval, [proc](uintptr_t id) {
        if (proc) proc(nullptr, kTimerMessage, id, services::Clock().TickCount());
    });
}

// Id 0 is never issued, so it answers false without asking the service.
bool KillThreadTimer(uintptr_t id) { return id != 0 && services::ThreadTimers().Kill(id); }
