#pragma once
// Deleting windows only where nothing still uses them.
//
// Every handler may wait while messages are handled (a request, a delay, a
// modal box), and a message handled then may close the window that the
// handler runs in, or its top-level window. Qt goes on with the handler's
// event once the handler returns, so such a window must outlive every event
// delivery on the stack. A window destroyed while an event is being
// delivered is hidden at once and deleted once the delivery of the outermost
// event is over; one destroyed outside any delivery goes at once.

#include <cstddef>
#include <functional>

class QWidget;

namespace window_reaper {

// Deletes the widget now when nothing is being delivered, else hides it and
// deletes it once the outermost delivery has ended. Watchers of the widget
// (OnGoing) are told at once either way.
void DeleteWhenSafe(QWidget* widget);

// Whether a window may be deleted now: no event is being delivered and no
// handler of ours runs.
bool SafeNow();

// Deletes the windows that wait, when that is safe now; when it is not they
// go on waiting.
void DeletePending();

// Windows waiting to be deleted.
size_t PendingCount();

// Calls `going` once when the widget is given to DeleteWhenSafe, or is
// deleted another way: its window is gone for the user from then on.
void OnGoing(QWidget* widget, std::function<void()> going);

// The application's event delivery reports entering and leaving it, so that
// deletions wait for the outermost one.
void DeliveryEntered();
void DeliveryLeft();

}  // namespace window_reaper
