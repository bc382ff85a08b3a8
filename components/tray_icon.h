#pragma once
// The main window's tray icon and what its mouse actions do.

#include "framework/core/wstring.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/form.h"

// The tray icon's picture; the main window fills it when it first shows.
extern rg_TuBiaoDuiXiangLei TrayIconObject;

namespace rg_Quorvane_MingLingJi {

// ProgramName + " (点击隐藏和显示)", at most 126 characters.
CWString TrayTipText();
// Adds the form's tray icon, or replaces its picture and tip; nothing
// without a window.
void ShowTrayIcon(CKorWinForm& form);
// Type 1 (left click) hides a visible form and shows and raises a hidden
// one; type 3 (right click) asks "确定要关闭吗？" and on OK closes the form
// through its close query once the handler has returned; other types do nothing.
void HandleTrayEvent(CKorWinForm& form, int type);

}  // namespace rg_Quorvane_MingLingJi
