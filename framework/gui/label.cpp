/*
 * A word-wrapping plain-text QLabel whose text colour, optional background, border and horizontal
 * alignment are stored in members. Each setter stores its value and then pushes all four to the
 * label through ApplyLabelProperties. While no label window exists, that push stops at the null
 * check, and the stored values wait for ApplyProperties.
 */
#include "framework/gui/label.h"

#include <QLabel>
#include <QPalette>

#include "framework/gui/colors.h"
#include "framework/gui/qt_text.h"

rg_label1::rg_label1() = default;

rg_label1::~rg_label1() { DestroyWindow(); }

QWidget* rg_label1::MakeWidget(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QRect rg_label1::ClientRect() const {
    auto* label = qobject_cast<QLabel*>(Window());
    // The contents rectangle lies inside the label's frame, so a border narrows the client area.
    return label ? label->contentsRect() : CKorWinControl::ClientRect();
}

void rg_label1::TextChanged() {
    if (auto* label = qobject_cast<QLabel*>(Window())) label->setText(ToQString(m_text));
}

void rg_label1::SetTextColor(uint32_t color) {
    m_textColor = color;
    ApplyLabelProperties();
}
void rg_label1::SetBackColor(int32_t color) {
    m_backColor = color;
    ApplyLabelProperties();
}
void rg_label1::SetBorder(KorBorder border) {
    m_border = static_cast<int32_t>(border);
    ApplyLabelProperties();
}
void rg_label1::SetAlign(KorAlign align) {
    m_align = static_cast<int32_t>(align);
    ApplyLabelProperties();
}

// The label's own properties go on before the base properties are applied.
void rg_label1::ApplyProperties() {
    ApplyLabelProperties();
    CKorWinControl::ApplyProperties();
}

void rg_label1::ApplyLabelProperties() {
    auto* label = qobject_cast<QLabel*>(Window());
    if (!label) return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ColorFromRef(m_textColor));
    if (m_backColor != kNoBackColor) palette.setColor(QPalette::Window, ColorFromRef(uint32_t(m_backColor)));
    label->setPalette(palette);
    label->setAutoFillBackground(m_backColor != kNoBackColor);
    ApplyFrameBorder(label, static_cast<KorBorder>(m_border));
    // The vertical alignment is always top, so wrapped text starts at the top edge; only the
    // horizontal part comes from m_align.
    label->setAlignment(HorizontalAlignment(static_cast<KorAlign>(m_align)) | Qt::AlignTop);
}
