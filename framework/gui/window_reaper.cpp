#include "framework/gui/window_reaper.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>
#include <vector>

#include "framework/gui/control.h"

namespace window_reaper {

namespace {

struct State {
    // Events being delivered by the application right now, nested.
    int deliveryDepth = 0;
    // The deletion that runs from the loop once the outermost delivery ended.
    bool deletionPosted = false;
    std::vector<QPointer<QWidget>> pending;
    // By address: a widget being destroyed no longer matches its QPointer.
    std::vector<std::pair<const QObject*, std::function<void()>>> watchers;
};

State& Reaper() {
    static State state;
    return state;
}

void TellWatchers(const QObject* widget) {
    State& s = Reaper();
    for (size_t i = 0; i < s.watchers.size();) {
        if (s.watchers[i].first != widget) {
            ++i;
            continue;
        }
        std::function<void()> going = std::move(s.watchers[i].second);
        s.watchers.erase(s.watchers.begin() + static_cast<std::ptrdiff_t>(i));
        if (going) going();
    }
}

// Deletes the waiting windows when no more than `ownDeliveries` deliveries
// (the caller's own) are on the stack.
void DeleteIfNothingElseDelivers(int ownDeliveries) {
    State& s = Reaper();
    if (s.pending.empty() || KorDispatchGuard::Active() || s.deliveryDepth > ownDeliveries) return;
    std::vector<QPointer<QWidget>> windows;
    windows.swap(s.pending);
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
}

void PostDeletion() {
    State& s = Reaper();
    if (s.pending.empty() || s.deletionPosted || !QCoreApplication::instance()) return;
    s.deletionPosted = true;
    // Posted, not done here: Qt may still use the window of the event whose
    // delivery just ended.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        Reaper().deletionPosted = false;
        // This call is itself one delivery.
        DeleteIfNothingElseDelivers(1);
    });
}

}  // namespace

bool SafeNow() { return Reaper().deliveryDepth == 0 && !KorDispatchGuard::Active(); }

void DeleteWhenSafe(QWidget* widget) {
    if (!widget) return;
    TellWatchers(widget);
    if (SafeNow()) {
        delete widget;
        return;
    }
    widget->hide();
    Reaper().pending.emplace_back(widget);
}

void DeletePending() { DeleteIfNothingElseDelivers(0); }

size_t PendingCount() {
    size_t count = 0;
    for (const QPointer<QWidget>& window : Reaper().pending)
        count += window.isNull() ? 0 : 1;
    return count;
}

void OnGoing(QWidget* widget, std::function<void()> going) {
    if (!widget) return;
    Reaper().watchers.emplace_back(widget, std::move(going));
    QObject::connect(widget, &QObject::destroyed, [widget] { TellWatchers(widget); });
}

void DeliveryEntered() { ++Reaper().deliveryDepth; }

void DeliveryLeft() {
    State& s = Reaper();
    if (--s.deliveryDepth == 0) PostDeletion();
}

}  // namespace window_reaper
