#pragma once
// Timers of the UI thread that need no window.
//
// Every timer has an id that is never 0 and never handed out twice in the
// process, so a tick that arrives for an id that was killed (or that an
// owner looks up after its timer went) can never reach a later timer. The
// ticks come from the UI thread's message loop. Killing a timer, also from
// inside its own tick, drops every tick of it not yet delivered.
//
// Tests install their own IThreadTimers with services::SetThreadTimers and
// deliver ticks themselves. The GUI application installs the real one.

#include <cstdint>
#include <functional>

class QWidget;

// WM_TIMER, the message a timer procedure is called with.
inline constexpr uint32_t kTimerMessage = 0x0113;

// A timer procedure: (window, message, timer id, tick count in ms). The
// window is null for a timer without one.
using KorTimerProc = void (*)(QWidget* window, uint32_t message, uintptr_t id, uint32_t time);

class IThreadTimers {
public:
    using Tick = std::function<void(uintptr_t id)>;

    virtual ~IThreadTimers() = default;
    // Starts a timer that calls `tick` every `milliseconds` (at least 1)
    // until it is killed; returns its id.
    virtual uintptr_t Start(int32_t milliseconds, Tick tick) = 0;
    // Stops the timer; false for an id that is not running.
    virtual bool Kill(uintptr_t id) = 0;
    virtual bool IsRunning(uintptr_t id) = 0;
};

namespace services {

IThreadTimers& ThreadTimers();
// nullptr installs the default again: timers that get ids but never tick
// (there is no message loop without the GUI application).
IThreadTimers* SetThreadTimers(IThreadTimers* timers);

}  // namespace services

// The platform's calls for a timer without a window: the requested id is
// ignored and the id of the new timer is returned; `proc` is called with a
// null window. Kill answers false for an id that is not running.
uintptr_t SetThreadTimer(uintptr_t requestedId, uint32_t milliseconds, KorTimerProc proc);
bool KillThreadTimer(uintptr_t id);

// The ids handed out so far never come again.
uintptr_t NextThreadTimerId();
