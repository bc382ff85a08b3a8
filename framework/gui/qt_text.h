#pragma once
// Conversions between the program's texts and Qt's.

#include <QString>

#include "framework/core/wstring.h"

inline QString ToQString(const CWString& text) { return QString::fromStdU16String(text.str()); }
inline CWString FromQString(const QString& text) { return CWString(text.toStdU16String()); }
