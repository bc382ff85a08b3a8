/*
 * Runs a top-level form's window through Qt. Flags derived from the border, caption and button
 * properties are reapplied whenever one of them changes. AfterCreate places the new window
 * according to the stored window state. BeforeDestroy records the live state and removes the tray
 * icon. FilterEvent routes every close of the window through OnCloseQuery, turns Escape into a
 * posted close, and reports activation. The tray icon's activations become numbered tray events.
 */
#include "framework/gui/form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include "framework/gui/qt_text.h"

CKorWinForm::CKorWinForm() = default;

CKorWinForm::~CKorWinForm() {
    RemoveTrayIcon();
    DestroyWindow();
}

bool CKorWinForm::CreateDefault() {
    m_defaultPosition = true;
    return CreateInWidget(nullptr, 0, 0, kDefaultSize, kDefaultSize, 0);
}

Qt::WindowFlags CKorWinForm::Flags() const {
    Qt::WindowFlags flags = Qt::Window;
    // Style 0 yields a frameless window and ignores the caption and button settings. Any other
    // style shows only the hints added below, because of CustomizeWindowHint.
    if (m_borderStyle == 0) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint;
        if (m_captionBar) flags |= Qt::WindowTitleHint;
        if (m_systemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (m_minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
        if (m_maximizeBox) flags |= Qt::WindowMaximizeButtonHint;
    }
    if (m_alwaysOnTop) flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

QWidget* CKorWinForm::MakeWidget(QWidget*) { return new QWidget(nullptr, Flags()); }

void CKorWinForm::ApplyFlags() {
    QWidget* w = Window();
    if (!w) return;
    const bool shown = w->isVisible();
    // Qt's setWindowFlags hides the window, so unchanged flags return early and the window is left
    // untouched.
    if (w->windowFlags() == Flags()) return;
    // New flags take effect by showing the window again.
    w->setWindowFlags(Flags());
    if (shown) {
        // The window is shown again without activating it, so changing a flag does not steal the
        // focus. The attribute is then reset so that later shows activate normally.
        w->setAttribute(Qt::WA_ShowWithoutActivating, true);
        w->show();
        w->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

void CKorWinForm::ApplyProperties() {
    ApplyFlags();
    rg_ZuJianBuJuQi1::ApplyProperties();
}

void CKorWinForm::AfterCreate() {
    // Resetting the flag lets each newly created window fire OnFirstShow once.
    m_firstShown = false;
    QWidget* w = Window();
    if (m_windowState == winstate::kCentred) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // The window is centred in the primary screen's available area. For example, in an
            // area of 1920×1040 at (0,0), an 800×600 window moves to (560,220).
            w->move(area.x() + (area.width() - w->width()) / 2, area.y() + (area.height() - w->height()) / 2);
        }
    } else if (m_windowState == winstate::kMaximised) {
        w->setWindowState(Qt::WindowMaximized);
    } else if (m_windowState == winstate::kMinimised) {
        w->setWindowState(Qt::WindowMinimized);
    }
    rg_ZuJianBuJuQi1::AfterCreate();
}

void CKorWinForm::BeforeDestroy() {
    // GetWindowState never returns kCentred. So a form that was centred at creation and then
    // recreated keeps its place instead of being centred again.
    m_windowState = GetWindowState();
    RemoveTrayIcon();
    rg_ZuJianBuJuQi1::BeforeDestroy();
}

void CKorWinForm::VisibilityChanged(bool visible) {
    rg_ZuJianBuJuQi1::VisibilityChanged(visible);
    // The IsCreated check keeps showings during creation from firing the event. The flag keeps it
    // to once per window.
    if (visible && !m_firstShown && IsCreated()) {
        m_firstShown = true;
        OnFirstShow.Fire(this);
    }
}

void CKorWinForm::TextChanged() {
    WithWindow([&](QWidget* w) { w->setWindowTitle(ToQString(m_text)); });
}

void CKorWinForm::SetBorderStyle(int32_t style) {
    m_borderStyle = style;
    ApplyFlags();
}
void CKorWinForm::SetCaptionBar(bool on) {
    m_captionBar = on;
    ApplyFlags();
}
void CKorWinForm::SetSystemMenu(bool on) {
    m_systemMenu = on;
    ApplyFlags();
}
void CKorWinForm::SetMinimizeBox(bool on) {
    m_minimizeBox = on;
    ApplyFlags();
}
void CKorWinForm::SetMaximizeBox(bool on) {
    m_maximizeBox = on;
    ApplyFlags();
}
void CKorWinForm::SetAlwaysOnTop(bool on) {
    m_alwaysOnTop = on;
    ApplyFlags();
}

int32_t CKorWinForm::GetWindowState() const {
    QWidget* w = Window();
    if (!w) return m_windowState;
    if (w->isMinimized()) return winstate::kMinimised;
    if (w->isMaximized()) return winstate::kMaximised;
    return winstate::kNormal;
}

void CKorWinForm::SetWindowState(int32_t state) {
    m_windowState = state;
    QWidget* w = Window();
    if (!w) return;
    // The minimised and maximised bits are replaced while other state bits are kept. kNormal and
    // kCentred clear both bits.
    Qt::WindowStates states = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == winstate::kMinimised) states |= Qt::WindowMinimized;
    if (state == winstate::kMaximised) states |= Qt::WindowMaximized;
    w->setWindowState(states);
}

void CKorWinForm::Raise() {
    WithWindow([](QWidget* w) { w->raise(); });
}

void CKorWinForm::Close() {
    WithWindow([](QWidget* w) { w->close(); });
}

void CKorWinForm::PostClose() {
    QWidget* w = Window();
    if (!w) return;
    // The zero delay runs the close after the current event handling returns. With the window as
    // context, Qt drops the call if the window is destroyed first.
    QTimer::singleShot(0, w, [w] { w->close(); });
}

bool CKorWinForm::SetTrayIcon(const rg_TuBiaoDuiXiangLei& icon, const CWString& tip) {
    QWidget* w = Window();
    if (!w || !QSystemTrayIcon::isSystemTrayAvailable()) return false;
    // The tray icon is made once, owned by the window, and reused by later calls, which only
    // change its icon and tip.
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(w);
        ConnectTrayActivation(m_tray);
    }
    m_trayTip = tip.Left(kTrayTipMaxLength);
    m_tray->setIcon(icon.ToIcon());
    m_tray->setToolTip(ToolTipText(m_trayTip));
    m_tray->show();
    return true;
}

void CKorWinForm::ConnectTrayActivation(QSystemTrayIcon* tray) {
    QWidget* w = Window();
    if (!tray || !w) return;
    QObject::connect(tray, &QSystemTrayIcon::activated, w, [this](QSystemTrayIcon::ActivationReason reason) {
        KorDispatchGuard guard;
        switch (reason) {
            case QSystemTrayIcon::Trigger:
                FireTrayEvent(1);
                break;
            case QSystemTrayIcon::DoubleClick: {
                // Qt reports a double click as one click (on press under X11,
                // on release elsewhere) and then the double click, with no
                // event for the second click: it is one more click here, so
                // every click the user makes counts once.
                const std::shared_ptr<const bool> alive = LifeToken();
                FireTrayEvent(2);
                // The double-click handler may destroy the form, so the extra click is fired only
                // if the form is still alive.
                if (*alive) FireTrayEvent(1);
                break;
            }
            case QSystemTrayIcon::Context:
                FireTrayEvent(3);
                break;
            default:
                break;
        }
    });
}

void CKorWinForm::RemoveTrayIcon() {
    // The null check makes repeated calls harmless, as happens when BeforeDestroy and then the
    // destructor both remove the icon.
    if (!m_tray) return;
    m_tray->hide();
    delete m_tray;
    m_tray = nullptr;
}

bool CKorWinForm::FilterEvent(QObject* watched, QEvent* event) {
    const std::shared_ptr<const bool> alive = LifeToken();
    // The base filter may destroy the form, so the life token is checked before any member is
    // touched. The event is consumed in that case.
    if (rg_ZuJianBuJuQi1::FilterEvent(watched, event) || !*alive) return true;
    QWidget* w = Window();
    // Only events of the form's own window are handled here; events of child widgets pass on.
    if (!w || watched != w) return false;
    switch (event->type()) {
        case QEvent::Close: {
            auto* close = static_cast<QCloseEvent*>(event);
            // A non-zero answer from the close-query handler refuses the close, and the window
            // stays as it was.
            if (OnCloseQuery.Fire(this) != 0) {
                close->ignore();
                return true;
            }
            close->accept();
            // An accepted close destroys the window at once. Returning true consumes the event.
            DestroyWindow();
            return true;
        }
        case QEvent::KeyPress:
            if (m_escapeCloses && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                // Escape goes through PostClose, so the close query runs after the key handling
                // has returned. The key is consumed.
                PostClose();
                return true;
            }
            break;
        case QEvent::WindowActivate:
            OnActivated.Fire(this);
            break;
        case QEvent::WindowDeactivate:
            OnDeactivated.Fire(this);
            break;
        default:
            break;
    }
    return false;
}
