#pragma once
// Window-less timers on a simulated clock: nothing ticks until a test
// advances the time, and then the due ticks come in time order (ties by
// id). Install with ScopedService<IThreadTimers>(&services::SetThreadTimers, &timers).

#include <algorithm>
#include <cstdint>
#include <map>

#include "framework/gui/thread_timers.h"

class FakeThreadTimers : public IThreadTimers {
public:
    struct Entry {
        int32_t interval;
        int64_t due;
        Tick tick;
    };

    uintptr_t Start(int32_t milliseconds, Tick tick) override {
        const uintptr_t id = NextThreadTimerId();
        const int32_t interval = std::max(1, milliseconds);
        running[id] = Entry{interval, now + interval, std::move(tick)};
        ++started;
        return id;
    }
    bool Kill(uintptr_t id) override { return running.erase(id) != 0; }
    bool IsRunning(uintptr_t id) override { return running.count(id) != 0; }

    // Moves the clock on, delivering every tick that falls due on the way.
    void Advance(int64_t milliseconds) {
        const int64_t end = now + milliseconds;
        for (;;) {
            auto next = running.end();
            for (auto it = running.begin(); it != running.end(); ++it) {
                if (it->second.due <= end && (next == running.end() || it->second.due < next->second.due)) next = it;
            }
            if (next == running.end()) break;
            now = next->second.due;
            next->second.due += next->second.interval;
            Deliver(next->first);
        }
        now = end;
    }

    void Deliver(uintptr_t id) {
        auto it = running.find(id);
        if (it == running.end()) return;
        const Tick tick = it->second.tick;  // the tick may kill its own timer
        ++delivered;
        tick(id);
    }

    // The timer's tick as the platform queued it: delivered later, it runs
    // even when the timer was killed in between.
    Tick RawTick(uintptr_t id) {
        auto it = running.find(id);
        return it == running.end() ? Tick() : it->second.tick;
    }

    int64_t now = 0;
    int started = 0;
    int delivered = 0;
    std::map<uintptr_t, Entry> running;
};
