/*
 * Puts the framework's services on Qt. QtKeyState and QtMessagePump learn of keys, deactivation
 * and quitting only through eventFilter, and both always return false, so the events still reach
 * their targets. QtDialogs keeps a stack of the message boxes whose loops are running, which
 * CloseAll ends innermost first. QtThreadTimers maps its own timer ids to Qt timer ids and back,
 * both maps guarded by one mutex. The remaining services are thin calls into Qt.
 */
#include "framework/gui/qt_services.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimerEvent>
#include <QUrl>

#include "framework/gui/key_codes.h"
#include "framework/gui/qt_text.h"
#include "framework/gui/window_reaper.h"

// Modifiers and mouse buttons are read live from Qt; any other key is down only if eventFilter has
// recorded its press and not yet its release.
bool QtKeyState::IsKeyDown(int virtualKey) {
    switch (virtualKey) {
        case vk::kLeftButton:
            return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
        case vk::kRightButton:
            return (QGuiApplication::mouseButtons() & Qt::RightButton) != 0;
        case vk::kShift:
            return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
        case vk::kControl:
            return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
        case vk::kMenu:
            return (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0;
        default:
            return m_down.count(virtualKey) != 0;
    }
}

ScreenPoint QtKeyState::CursorPosition() {
    const QPoint pos = QCursor::pos();
    return {pos.x(), pos.y()};
}

bool QtKeyState::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Only keys from the keyboard: the program's own key events
            // (a typed character replaced) press nothing.
            if (key->isAutoRepeat() || !event->spontaneous()) break;
            const int code = VirtualKeyFromQt(key->key(), key->modifiers());
            // A key without a virtual-key code is not tracked.
            if (code == 0) break;
            if (event->type() == QEvent::KeyPress)
                m_down.insert(code);
            else
                m_down.erase(code);
            break;
        }
        // Releases that happen while another application is active are never seen, so every key
        // counts as up again.
        case QEvent::ApplicationDeactivate:
            m_down.clear();
            break;
        default:
            break;
    }
    return false;
}

void QtMessagePump::ProcessPendingMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Outside every event (the start, a test), closed windows go now. Inside
    // one, a handler waits: its window, closed meanwhile, must outlive it.
    if (window_reaper::SafeNow()) {
        // Objects whose deletion was deferred are deleted now rather than on a later pass of the
        // event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window_reaper::DeletePending();
    }
}

bool QtMessagePump::eventFilter(QObject* watched, QEvent* event) {
    // Only the application's own Quit event counts, and once set the flag stays set.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) m_quit = true;
    return false;
}

int QtDialogs::MessageBox(const CWString& text, const CWString& caption, uint32_t flags) {
    if (m_refusing) return mb::kIdCancel;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The icon bits and the button bits are read separately; a value that matches no case gives no
    // icon, or an Ok button alone.
    switch (flags & 0xF0) {
        case mb::kIconError:
            icon = QMessageBox::Critical;
            break;
        case mb::kIconQuestion:
            icon = QMessageBox::Question;
            break;
        case mb::kIconWarning:
            icon = QMessageBox::Warning;
            break;
        case mb::kIconInformation:
            icon = QMessageBox::Information;
            break;
        default:
            break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (flags & 0xF) {
        case mb::kOkCancel:
            buttons = QMessageBox::Ok | QMessageBox::Cancel;
            break;
        case mb::kYesNoCancel:
            buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
        case mb::kYesNo:
            buttons = QMessageBox::Yes | QMessageBox::No;
            break;
        default:
            break;
    }
    QMessageBox box(icon, ToQString(caption), ToQString(text), buttons, QApplication::activeWindow());
    // button() returns null for a button the box lacks, so only the buttons shown are relabelled.
    const std::pair<QMessageBox::StandardButton, const char16_t*> captions[] = {{QMessageBox::Ok, u"确定"},
                                                                                {QMessageBox::Cancel, u"取消"},
                                                                                {QMessageBox::Yes, u"是"},
                                                                                {QMessageBox::No, u"否"}};
    for (const auto& [button, label] : captions) {
        if (QAbstractButton* b = box.button(button)) b->setText(QString::fromUtf16(label));
    }
    // The box is on the stack while exec runs, so CloseAll can reach it; the handler runs only
    // after the last nested box has returned.
    m_open.push_back(&box);
    const int answer = box.exec();
    std::erase(m_open, &box);
    if (m_open.empty() && m_allClosed) m_allClosed();
    switch (answer) {
        case QMessageBox::Ok:
            return mb::kIdOk;
        case QMessageBox::Yes:
            return mb::kIdYes;
        case QMessageBox::No:
            return mb::kIdNo;
        // Cancel, Escape and closing the box all answer Cancel.
        default:
            return mb::kIdCancel;
    }
}

void QtDialogs::CloseAll() {
    // Innermost first: an outer box's loop returns only after the inner ones.
    for (auto box = m_open.rbegin(); box != m_open.rend(); ++box)
        (*box)->reject();
}

bool QtUrlOpener::OpenUrl(const CWString& url) {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return false;
    const QString text = ToQString(url).trimmed();
    if (text.isEmpty()) return false;
    // Text that strict parsing rejects, or whose scheme is a single letter (such as "C:/x", which
    // goes to the file check), is tried as a local path.
    const QUrl parsed(text, QUrl::StrictMode);
    // A scheme of one letter is a drive, not a scheme.
    if (parsed.isValid() && parsed.scheme().size() > 1) return QDesktopServices::openUrl(parsed);
    const QFileInfo info(text);
    // A relative path is resolved against the current directory.
    if (info.exists()) return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    return false;
}

double QtUiScale::LogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, 96 is returned.
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

bool QtResources::Load(int id, CKorMem& out) {
    // Cleared first, so a failed load leaves it empty.
    out.Clear();
    // Id 12, for example, reads ":/qp/res/12".
    QFile file(QStringLiteral(":/qp/res/%1").arg(id));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    out = CKorMem(bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

QtThreadTimers::~QtThreadTimers() { KillAll(); }

void QtThreadTimers::KillAll() {
    std::lock_guard<std::mutex> lock(m_lock);
    for (const auto& [id, entry] : m_timers)
        killTimer(entry.qtId);
    m_timers.clear();
    m_byQtId.clear();
}

uintptr_t QtThreadTimers::Start(int32_t milliseconds, Tick tick) {
    const uintptr_t id = NextThreadTimerId();
    // An interval of 0 or below becomes 1 millisecond.
    const int qtId = startTimer(std::max(1, milliseconds), Qt::PreciseTimer);
    std::lock_guard<std::mutex> lock(m_lock);
    if (qtId == 0) return id;  // Qt refused it: an id that never ticks
    // The tick sits behind a shared_ptr so that timerEvent can keep it alive even if Kill erases
    // the entry while the tick runs.
    m_timers[id] = Entry{qtId, std::make_shared<Tick>(std::move(tick))};
    // The reverse map lets timerEvent find the framework id from the Qt id it receives.
    m_byQtId[qtId] = id;
    return id;
}

bool QtThreadTimers::Kill(uintptr_t id) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return false;
    killTimer(it->second.qtId);
    m_byQtId.erase(it->second.qtId);
    m_timers.erase(it);
    return true;
}

bool QtThreadTimers::IsRunning(uintptr_t id) {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_timers.count(id) != 0;
}

// The lookup holds the lock, but the call runs after it is released, so a tick that calls Kill or
// Start does not block on this non-recursive mutex.
void QtThreadTimers::timerEvent(QTimerEvent* event) {
    uintptr_t id = 0;
    std::shared_ptr<Tick> tick;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto byQt = m_byQtId.find(event->timerId());
        // A Qt id no longer in the map, such as a timer already killed, is ignored.
        if (byQt == m_byQtId.end()) return;
        id = byQt->second;
        // Start and Kill change both maps together, so the id found here is also in m_timers.
        tick = m_timers[id].tick;
    }
    // The tick may kill this timer or start others; it runs on its own copy.
    if (tick && *tick) (*tick)(id);
}
