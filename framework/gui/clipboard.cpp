/*
 * Reads and writes the clipboard's text through Qt's application clipboard, converting with the
 * framework's QString helpers.
 */
#include "framework/gui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "framework/gui/qt_text.h"

CWString GetClipboardText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Without a clipboard object, the text is empty.
    return clipboard ? FromQString(clipboard->text()) : CWString();
}

void SetClipboardText(const CWString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    clipboard->clear();
    if (!text.IsEmpty()) clipboard->setText(ToQString(text));
}
