#include "framework/gui/edit_box.h"

#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>

#include "framework/gui/colors.h"
#include "framework/gui/qt_text.h"

namespace {

QString ToEditorText(const CWString& text) {
    QString q = ToQString(text);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return q;
}

CWString FromEditorText(const QString& text) {
    QString q = text;
    q.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    return FromQString(q);
}

}  // namespace

rg_edit_box::rg_edit_box() { m_tabStop = true; }

rg_edit_box::~rg_edit_box() { DestroyWindow(); }

QWidget* rg_edit_box::MakeWidget(QWidget* parent) {
    if (m_multiLine) {
        auto* edit = new QPlainTextEdit(parent);
        m_edited = QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this, edit] {
            if (m_settingText) return;
            KorDispatchGuard guard;
            UserEdited(FromEditorText(edit->toPlainText()));
        });
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    m_edited = QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString& text) {
        KorDispatchGuard guard;
        UserEdited(FromQString(text));
    });
    return edit;
}

// The window may be deleted later than this object.
void rg_edit_box::BeforeDestroy() { QObject::disconnect(m_edited); }

QWidget* rg_edit_box::InputWidget() const {
    if (auto* edit = qobject_cast<QPlainTextEdit*>(Window())) return edit->viewport();
    return Window();
}

int rg_edit_box::FocusPolicy() const { return m_tabStop ? Qt::StrongFocus : Qt::ClickFocus; }

void rg_edit_box::UserEdited(const CWString& text) {
    m_text = text;
    OnTextChanged.Fire(this);
}

void rg_edit_box::SetText(const CWString& text) {
    CKorWinControl::SetText(text);
    if (IsCreated()) OnTextChanged.Fire(this);
}

void rg_edit_box::TextChanged() {
    m_settingText = true;
    if (auto* line = qobject_cast<QLineEdit*>(Window())) {
        line->setText(ToQString(m_text));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(Window())) {
        plain->setPlainText(ToEditorText(m_text));
    }
    m_settingText = false;
}

void rg_edit_box::SetBorder(bool on) {
    m_border = on;
    ApplyEditProperties();
}
void rg_edit_box::SetHint(const CWString& hint) {
    m_hint = hint;
    ApplyEditProperties();
}
void rg_edit_box::SetPassword(bool on) {
    m_password = on;
    ApplyEditProperties();
}
void rg_edit_box::SetReadOnly(bool on) {
    m_readOnly = on;
    ApplyEditProperties();
}
void rg_edit_box::SetAlign(KorAlign align) {
    m_align = static_cast<int32_t>(align);
    ApplyEditProperties();
}
void rg_edit_box::SetTextColor(int32_t color) {
    m_textColor = color;
    ApplyEditProperties();
}
void rg_edit_box::SetBackColor(int32_t color) {
    m_backColor = color;
    ApplyEditProperties();
}

void rg_edit_box::ApplyProperties() {
    CKorWinControl::ApplyProperties();
    ApplyEditProperties();
}

void rg_edit_box::ApplyEditProperties() {
    QWidget* w = Window();
    if (!w) return;
    QPalette palette = w->palette();
    if (m_textColor != kSystemColor) palette.setColor(QPalette::Text, ColorFromRef(uint32_t(m_textColor)));
    if (m_backColor != kSystemColor) palette.setColor(QPalette::Base, ColorFromRef(uint32_t(m_backColor)));
    w->setPalette(palette);
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->setFrame(m_border);
        line->setPlaceholderText(ToQString(m_hint));
        line->setEchoMode(m_password ? QLineEdit::Password : QLineEdit::Normal);
        line->setReadOnly(m_readOnly);
        line->setAlignment(HorizontalAlignment(static_cast<KorAlign>(m_align)) | Qt::AlignVCenter);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        ApplyFrameBorder(plain, m_border ? KorBorder::Sunken : KorBorder::None);
        plain->setPlaceholderText(ToQString(m_hint));
        plain->setReadOnly(m_readOnly);
    }
}
