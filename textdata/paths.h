#pragma once
// Splitting path texts into folder, file name and title.
//
// Without the slash option both "\" and "/" separate path parts, so texts in
// either style split alike; with it only "/" does (URL paths). Paths that the
// program builds for files on this system use "/".

#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

// The text before the last separator; empty when there is none.
CWString ParentPath(const CWString& path, bool slashOnly = false);
// The text after the last separator; the whole path when there is none.
CWString FileNameFromPath(const CWString& path, bool slashOnly = false);
// The file name without its extension (the text before its last ".").
CWString FileTitleFromPath(const CWString& path);
// The text with "/" appended unless it already ends with one.
CWString WithTrailingSlash(const CWString& text);

}  // namespace rg_Quorvane_MingLingJi
