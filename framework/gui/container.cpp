/*
 * Container windows are QFrames. Their border, background and tool-tip style are stored in members
 * and pushed to the window whenever one of them changes and when the window's properties are
 * applied. The tool-tip style rides on the window as two dynamic properties. A single
 * application-wide event filter, installed when the first container sets a style, restyles each
 * tip label after Qt has shown it, using the nearest ancestor that carries the properties. The
 * control base's life hooks become the container's events.
 */
#include "framework/gui/container.h"

#include <QApplication>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QToolTip>

#include "framework/gui/colors.h"

namespace {

// A container's tool-tip style sits on its window as two properties. A style
// sheet would do it in one line, but Qt hands a container's style sheet down
// to every widget inside and restyles them all (edit boxes, scroll bars).
constexpr const char* kTipColorProperty = "korTipColor";
constexpr const char* kTipMarginProperty = "korTipMargin";

// Qt's tip label is a top-level QLabel subclass named QTipLabel, so it is found by class name
// among the visible top-level widgets. Null when no tip is showing.
QLabel* ShownTipLabel() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("QTipLabel") && w->isVisible()) return qobject_cast<QLabel*>(w);
    }
    return nullptr;
}

// Watches every tool-tip request: once the widget has shown its tip, the tip
// takes the style of the nearest container that has one, or Qt's own.
class ToolTipStyler : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // m_delivering lets the event this filter resends to the same widget pass straight
        // through. Any other event is left for Qt.
        if (event->type() != QEvent::ToolTip || m_delivering || !watched->isWidgetType()) return false;
        m_delivering = true;
        // Delivering the event here first lets the widget show its tip, so there is a label to
        // style. Returning true then stops Qt from delivering it a second time.
        QCoreApplication::sendEvent(watched, event);
        m_delivering = false;
        if (QLabel* label = ShownTipLabel()) Style(label, static_cast<QWidget*>(watched));
        return true;
    }

private:
    static void Style(QLabel* label, QWidget* from) {
        QWidget* styled = from;
        // A container whose style was cleared has invalid properties and is skipped, so the search
        // goes on to its ancestors; with none found, Qt's palette and the default margin are used.
        while (styled && !styled->property(kTipColorProperty).isValid())
            styled = styled->parentWidget();
        QPalette palette = QToolTip::palette();
        // This is the margin used when no container sets one.
        int margin = 1 + label->style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, label);
        if (styled) {
            const int color = styled->property(kTipColorProperty).toInt();
            // A negative colour keeps the tool-tip palette's text colour while a margin can still
            // apply. For example, colour -1 with margin 4 keeps the system colour and uses a
            // margin of 4.
            if (color >= 0) {
                palette.setColor(QPalette::ToolTipText, ColorFromRef(uint32_t(color)));
                palette.setColor(QPalette::WindowText, ColorFromRef(uint32_t(color)));
            }
            const int tipMargin = styled->property(kTipMarginProperty).toInt();
            if (tipMargin >= 0) margin = tipMargin;
        }
        label->setPalette(palette);
        label->setMargin(margin);
        // Resizes the label to fit the new margin and text colour.
        label->adjustSize();
    }

    bool m_delivering = false;
};

void InstallToolTipStyler() {
    // Only one styler exists per process, parented to qApp so it goes with the application. A call
    // made without qApp installs nothing, and a later call tries again.
    static ToolTipStyler* styler = nullptr;
    if (styler || !qApp) return;
    styler = new ToolTipStyler(qApp);
    qApp->installEventFilter(styler);
}

}  // namespace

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
    // Without a back colour, auto-fill is off, so the parent's background shows through.
    if (m_backColor != kNoBackColor) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, ColorFromRef(uint32_t(m_backColor)));
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    } else {
        w->setAutoFillBackground(false);
    }
    // Both properties are set once either value is non-negative. Clearing both makes the styler
    // skip this container.
    if (m_tipColor >= 0 || m_tipMargin >= 0) {
        w->setProperty(kTipColorProperty, m_tipColor);
        w->setProperty(kTipMarginProperty, m_tipMargin);
        InstallToolTipStyler();
    } else {
        w->setProperty(kTipColorProperty, QVariant());
        w->setProperty(kTipMarginProperty, QVariant());
    }
}

void CKorWinContainer::AfterCreate() {
    CreateChildren();
    // CreateChildren may destroy the window; OnCreated fires only if the window still exists.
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
    // A top-level form's design size is its whole size; a child adds its border on both sides. For
    // example, a 200×100 design with BorderWidth 1 gives 202×102.
    const int32_t border = IsTopLevel() ? 0 : 2 * BorderWidth();
    width = DesignWidth() + border;
    height = DesignHeight() + border;
}
