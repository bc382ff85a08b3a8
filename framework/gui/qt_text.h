#pragma once
// Conversions between the program's texts and Qt's.

#include <QString>
#include <QTextDocument>

#include "framework/core/wstring.h"

// Unit for unit: a leading U+FEFF is text (a zero-width no-break space), not
// a byte order mark to drop.
inline QString ToQString(const CWString& text) {
    const std::u16string_view units = text.view();
    return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}
inline CWString FromQString(const QString& text) { return CWString(text.toStdU16String()); }

// A tool-tip that shows the text as it stands: Qt would take a text that
// looks like mark-up for rich text (and load the pictures it names), so such
// a text goes in escaped, its spaces and line breaks kept.
inline QString ToolTipText(const CWString& text) {
    const QString plain = ToQString(text);
    if (!Qt::mightBeRichText(plain)) return plain;
    return Qt::convertFromPlainText(plain, Qt::WhiteSpacePre);
}
