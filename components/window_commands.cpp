/*
 * Turns Qt widget geometry and form state into the command set's window commands. ScreenRect gives
 * every rectangle in screen coordinates, so ControlRectInParent can subtract one from another.
 */
#include "components/window_commands.h"

#include <QWidget>

#include "framework/core/files.h"
#include "framework/core/services.h"

namespace rg_Quorvane_MingLingJi {

namespace {

QRect ScreenRect(const QWidget* window, bool outer) {
    // For a top-level window, frameGeometry includes the frame and geometry is the client area,
    // both already in screen coordinates; a child's local rectangle is mapped to the screen
    // instead.
    if (window->isWindow()) return outer ? window->frameGeometry() : window->geometry();
    const QRect local = outer ? window->rect() : window->contentsRect();
    return QRect(window->mapToGlobal(local.topLeft()), local.size());
}

}  // namespace

CWString GetWindowTitle(const CKorWinControl& window) { return window.GetText(); }

rg_JuXingLei ControlRect(const QRect& rect) {
    // Example: x 10 and width 100 give Left 10 and Right 110, one past QRect::right(), which would
    // be 109.
    return rg_JuXingLei(rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height());
}

rg_JuXingLei ControlRectInParent(const QWidget* window, bool outer, bool relative) {
    if (!window) return {};
    rg_JuXingLei result = ControlRect(ScreenRect(window, outer));
    const QWidget* parent = window->parentWidget();
    if (relative && parent) {
        const QRect origin = ScreenRect(parent, outer);
        // Example: a window at 300,200 on screen whose parent starts at 250,150 gives Left 50 and
        // Top 50.
        result.Left -= origin.x();
        result.Right -= origin.x();
        result.Top -= origin.y();
        result.Bottom -= origin.y();
    }
    return result;
}

void BringWindowToFront(CKorWinForm& form) {
    if (!form.IsVisible()) return;
    if (form.GetWindowState() == winstate::kMinimised) form.SetWindowState(winstate::kNormal);
    form.Raise();
    // Pending messages are handled so that the restore and the raise take effect before the call
    // returns.
    ProcessPendingMessages();
}

void PutVersionInTitle(CKorWinControl& window) {
    CWString title = GetWindowTitle(window);
    if (title.Find(kVersionPlaceholder) < 0) return;
    title.Replace(kVersionPlaceholder, kProgramVersion);
    window.SetText(title);
}

CWString GetProgramDirectory() {
    CWString folder = ProgramDirectory();
    // Only one trailing separator is removed.
    if (folder.EndsWith(u"/") || folder.EndsWith(u"\\")) folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

}  // namespace rg_Quorvane_MingLingJi
