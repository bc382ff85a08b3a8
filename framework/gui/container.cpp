#include "framework/gui/container.h"

#include <QFrame>
#include <QPalette>

#include "framework/gui/colors.h"

QWidget* CKorWinContainer::MakeWidget(QWidget* parent) { return new QFrame(parent); }

void CKorWinContainer::SetBorder(KorBorder border) {
    m_border = static_cast<int32_t>(border);
    ApplyContainerProperties();
}

void CKorWinContainer::SetBackColor(int32_t color) {
    m_backColor = color;
    ApplyContainerProperties();
}

void CKorWinContainer::SetToolTipStyle(int32_t textColor, int32_t margin) {
    m_tipColor = textColor;
    m_tipMargin = margin;
    ApplyContainerProperties();
}

void CKorWinContainer::ApplyProperties() {
    ApplyContainerProperties();
    CKorWinControl::ApplyProperties();
}

void CKorWinContainer::ApplyContainerProperties() {
    QWidget* w = Window();
    if (!w) return;
    if (auto* frame = qobject_cast<QFrame*>(w)) ApplyFrameBorder(frame, GetBorder());
    if (m_backColor != kNoBackColor) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, ColorFromRef(uint32_t(m_backColor)));
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    } else {
        w->setAutoFillBackground(false);
    }
    if (m_tipColor >= 0 || m_tipMargin >= 0) {
        // Tool-tips take the style of the window they belong to.
        QString sheet = QStringLiteral("QToolTip {");
        if (m_tipColor >= 0) sheet += QStringLiteral(" color: %1;").arg(ColorFromRef(uint32_t(m_tipColor)).name());
        if (m_tipMargin >= 0) sheet += QStringLiteral(" padding: %1px;").arg(m_tipMargin);
        sheet += QStringLiteral(" }");
        w->setStyleSheet(sheet);
    }
}

void CKorWinContainer::AfterCreate() {
    CreateChildren();
    if (IsCreated()) OnCreated.Fire(this);
}

void CKorWinContainer::BeforeDestroy() { OnDestroyed.Fire(this); }

void CKorWinContainer::VisibilityChanged(bool visible) {
    if (visible)
        OnShown.Fire(this);
    else
        OnHidden.Fire(this);
}

void CKorWinContainer::ClientSizeReported(int32_t width, int32_t height) { OnSizeChanged.Fire(this, width, height); }

void CKorWinContainer::PlaceReported(int32_t left, int32_t top) { OnMoved.Fire(this, left, top); }

void rg_ZuJianBuJuQi1::DefaultSize(int32_t& width, int32_t& height) const {
    const int32_t border = IsTopLevel() ? 0 : 2 * BorderWidth();
    width = DesignWidth() + border;
    height = DesignHeight() + border;
}
