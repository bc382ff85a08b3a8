/*
 * Keeps one process-wide map from owner to release callback; ReleaseAllQtObjects destroys the
 * top-level windows still open through their controls, then drains that map.
 */
#include "framework/gui/qt_lifetime.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <map>

#include "framework/gui/control.h"

namespace {

std::map<const void*, std::function<void()>>& Releases() {
    static std::map<const void*, std::function<void()>> releases;
    return releases;
}

}  // namespace

// Registering the same owner again replaces its earlier release.
void RegisterQtRelease(const void* owner, std::function<void()> release) { Releases()[owner] = std::move(release); }

void UnregisterQtRelease(const void* owner) { Releases().erase(owner); }

void ReleaseAllQtObjects() {
    // Windows of controls that outlive the application go first, each through
    // its control so that the control knows.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows.append(window);
    // A window deleted by an earlier control's DestroyWindow reads as null here and is skipped.
    for (const QPointer<QWidget>& window : windows) {
        if (!window) continue;
        if (CKorWinControl* control = CKorWinControl::FromWindow(window)) control->DestroyWindow();
    }
    // Each entry leaves the map before its release runs, so a release that registers or
    // unregisters owners cannot break the loop, and releases added meanwhile run too.
    while (!Releases().empty()) {
        auto it = Releases().begin();
        std::function<void()> release = std::move(it->second);
        Releases().erase(it);
        release();
    }
}
