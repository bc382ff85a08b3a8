/*
 * Waits in 10 ms sleeps, dispatching pending messages after each, until the time passes, the stop
 * flag is set or the program quits. Elapsed time counts whole milliseconds from the clock's
 * microseconds, and it is checked before the flag, so 0 ms returns even while the flag is set.
 */
#include "components/delay.h"

#include "framework/core/services.h"

namespace rg_Quorvane_MingLingJi {

void DelayWithMessages(const rg_LuoJiXingLei& stop, int64_t milliseconds) {
    IClock& clock = services::Clock();
    const int64_t start = clock.NowMicroseconds() / 1000;
    const auto elapsed = [&] { return clock.NowMicroseconds() / 1000 - start; };
    if (elapsed() >= milliseconds) return;
    for (;;) {
        if (stop.Value || QuitRequested()) return;
        clock.SleepMilliseconds(10);
        ProcessPendingMessages();
        if (elapsed() >= milliseconds) return;
    }
}

}  // namespace rg_Quorvane_MingLingJi
