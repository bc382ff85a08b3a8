#pragma once
// The clipboard's text.

#include "framework/core/wstring.h"

CWString GetClipboardText();
// Empties the clipboard, then puts the text on it (an empty text leaves it empty).
void SetClipboardText(const CWString& text);
