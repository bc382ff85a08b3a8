#pragma once
// Waiting while the window messages keep being handled.

#include <cstdint>

#include "framework/core/boxed.h"

namespace rg_Quorvane_MingLingJi {

// Waits the given milliseconds in passes of 10 ms, dispatching pending
// messages after each; returns early when the stop flag (read every pass)
// holds true or the program is quitting. 0 ms or less returns at once.
void DelayWithMessages(const rg_LuoJiXingLei& stop, int64_t milliseconds);

}  // namespace rg_Quorvane_MingLingJi
