/*
 * A clickable line of text built on a plain-text QLabel. Hover, press and visited state come from
 * events filtered on the label's window. Each change to that state, to a colour or to the
 * background goes through ApplyLinkProperties, which repaints the label's palette. A left press
 * followed by a left release inside the window opens the address with ShellOpen, and only a
 * successful open marks the link visited.
 */
#include "framework/gui/hyperlink.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPalette>

#include "framework/gui/colors.h"
#include "framework/gui/qt_text.h"
#include "framework/gui/shell.h"

rg_ChaoJiLianJieKuang::rg_ChaoJiLianJieKuang() { m_cursor = static_cast<int32_t>(KorCursor::Hand); }

rg_ChaoJiLianJieKuang::~rg_ChaoJiLianJieKuang() { DestroyWindow(); }

QWidget* rg_ChaoJiLianJieKuang::MakeWidget(QWidget* parent) {
    auto* label = new QLabel(parent);
    // Plain text keeps markup characters in the link text from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void rg_ChaoJiLianJieKuang::SetColors(uint32_t normal, uint32_t visited, uint32_t hover) {
    m_normalColor = normal;
    m_visitedColor = visited;
    m_hoverColor = hover;
    ApplyLinkProperties();
}

void rg_ChaoJiLianJieKuang::SetBackColor(int32_t color) {
    m_backColor = color;
    ApplyLinkProperties();
}

uint32_t rg_ChaoJiLianJieKuang::CurrentColor() const {
    // Hover outranks visited: a visited link under the mouse shows m_hoverColor, and on Leave it
    // goes back to m_visitedColor.
    if (m_hovered) return m_hoverColor;
    return m_visited ? m_visitedColor : m_normalColor;
}

void rg_ChaoJiLianJieKuang::TextChanged() {
    if (auto* label = qobject_cast<QLabel*>(Window())) label->setText(ToQString(m_text));
}

void rg_ChaoJiLianJieKuang::ApplyProperties() {
    CKorWinControl::ApplyProperties();
    ApplyLinkProperties();
}

void rg_ChaoJiLianJieKuang::ApplyLinkProperties() {
    auto* label = qobject_cast<QLabel*>(Window());
    if (!label) return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ColorFromRef(CurrentColor()));
    // With kNoBackColor the background is neither set nor filled, so whatever lies beneath the
    // label shows through.
    if (m_backColor != kNoBackColor) palette.setColor(QPalette::Window, ColorFromRef(uint32_t(m_backColor)));
    label->setPalette(palette);
    label->setAutoFillBackground(m_backColor != kNoBackColor);
}

bool rg_ChaoJiLianJieKuang::FilterEvent(QObject* watched, QEvent* event) {
    // The token is held across the base filter; if it reads false afterwards, the method returns
    // before touching any member.
    const std::shared_ptr<const bool> alive = LifeToken();
    if (CKorWinControl::FilterEvent(watched, event) || !*alive) return true;
    // Events on other watched objects pass through untouched.
    if (watched != Window()) return false;
    switch (event->type()) {
        case QEvent::Enter:
            m_hovered = true;
            ApplyLinkProperties();
            break;
        case QEvent::Leave:
            m_hovered = false;
            ApplyLinkProperties();
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) m_pressed = true;
            break;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A click needs a left press on this window and a left release inside its rectangle,
            // so pressing, dragging out and releasing opens nothing.
            const bool click = m_pressed && mouse->button() == Qt::LeftButton &&
                               Window()->rect().contains(mouse->position().toPoint());
            m_pressed = false;
            // The link is marked visited only when ShellOpen reports success.
            if (click && !m_address.IsEmpty() && ShellOpen(m_address)) {
                m_visited = true;
                ApplyLinkProperties();
            }
            break;
        }
        default:
            break;
    }
    // Returning false lets the label handle every event as well.
    return false;
}
