#pragma once
// Window commands of the command set: titles, rectangles, bringing a form to
// the front, the version in a title and the program's folder.

#include <QRect>

#include "framework/core/geometry.h"
#include "framework/core/wstring.h"
#include "framework/gui/control.h"
#include "framework/gui/form.h"
#include "program_version.h"

class QWidget;

namespace rg_Quorvane_MingLingJi {

inline constexpr const char16_t* kVersionPlaceholder = u"[版本名称]";
inline constexpr const char16_t* kProgramVersion = QP_PROGRAM_VERSION;

CWString GetWindowTitle(const CKorWinControl& window);
// The window's outer rectangle (outer) or client rectangle on the screen;
// with relative, minus the top-left corner of the parent's rectangle of the
// same kind when the window has a parent.
rg_JuXingLei ControlRectInParent(const QWidget* window, bool outer, bool relative);
// A rectangle with right and bottom just outside it.
rg_JuXingLei ControlRect(const QRect& rect);
// Raises a visible form above the other windows (restoring it when it is
// minimised) without taking the focus; its always-on-top mark stays as it is.
void BringWindowToFront(CKorWinForm& form);
// Replaces every "[版本名称]" of the title by the program's version.
void PutVersionInTitle(CKorWinControl& window);
// The program's folder, without a trailing separator.
CWString GetProgramDirectory();

}  // namespace rg_Quorvane_MingLingJi
