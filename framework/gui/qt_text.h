#pragma once
// Conversions between the program's texts and Qt's.

#include <QString>
#include <QTextDocument>

#include "framework/core/wstring.h"

inline QString ToQString(const CWString& text) { return QString::fromStdU16String(text.str()); }
inline CWString FromQString(const QString& text) { return CWString(text.toStdU16String()); }

// A tool-tip that shows the text as it stands: Qt would take a text that
// looks like mark-up for rich text (and load the pictures it names), so such
// a text goes in escaped, its spaces and line breaks kept.
inline QString ToolTipText(const CWString& text) {
    const QString plain = ToQString(text);
    if (!Qt::mightBeRichText(plain)) return plain;
    return Qt::convertFromPlainText(plain, Qt::WhiteSpacePre);
}
