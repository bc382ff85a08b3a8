/*
 * Gives the main form its tray icon, with a tip built from the program name, and turns tray clicks
 * into hiding, showing or closing the form.
 */
#include "components/tray_icon.h"

#include "components/window_commands.h"
#include "framework/core/services.h"
#include "textdata/globals.h"

rg_TuBiaoDuiXiangLei TrayIconObject;

namespace rg_Quorvane_MingLingJi {

CWString TrayTipText() { return (ProgramName + u" (点击隐藏和显示)").Left(CKorWinForm::kTrayTipMaxLength); }

void ShowTrayIcon(CKorWinForm& form) {
    if (!form.IsCreated()) return;
    // Without a tray the program works on without the icon.
    form.SetTrayIcon(TrayIconObject, TrayTipText());
}

void HandleTrayEvent(CKorWinForm& form, int type) {
    if (type == 1) {
        // Before its window exists, the form's stored visible flag stands in for what is on
        // screen.
        const bool visible = form.IsCreated() ? form.IsVisible() : form.GetVisible();
        form.SetVisible(!visible);
        // BringWindowToFront does nothing for a form that was just hidden, so only showing raises
        // it.
        BringWindowToFront(form);
    } else if (type == 3) {
        const int answer =
            services::Dialogs().MessageBox(CWString(u"确定要关闭吗？"), ProgramName, mb::kOkCancel | mb::kIconQuestion);
        // The window is checked only after the answer, since the message box waits for the user
        // first.
        if (answer == mb::kIdOk && form.IsCreated()) form.PostClose();
    }
}

}  // namespace rg_Quorvane_MingLingJi
