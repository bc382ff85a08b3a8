#include "framework/gui/application.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QFont>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "framework/core/services.h"
#include "framework/gui/control.h"
#include "framework/gui/font.h"
#include "framework/gui/qt_lifetime.h"
#include "framework/gui/qt_services.h"
#include "framework/gui/window_reaper.h"

namespace {
KorGuiApplication* g_instance = nullptr;

// exit() called while the application still runs (Qt does so when the
// connection to the display breaks) would go on to destroy the windows that
// process-wide objects hold after Qt has begun tearing down its own state,
// and crash there. The process ends here instead, as exit() asked, with the
// status of a failure.
void EndWithoutTeardownWhileRunning() {
    if (g_instance) std::_Exit(EXIT_FAILURE);
}

// The write end of the pipe that carries termination signals to the UI
// thread; a signal handler may do little more than write to it.
volatile sig_atomic_t g_signalWriteEnd = -1;

void ForwardSignal(int signalNumber) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (g_signalWriteEnd >= 0) (void)!write(g_signalWriteEnd, &byte, 1);
    errno = savedErrno;
}

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT};

// Counts the events being delivered, so that a window closed during one is
// deleted only once the outermost has been delivered.
class KorQtApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        struct Delivery {
            Delivery() { window_reaper::DeliveryEntered(); }
            ~Delivery() { window_reaper::DeliveryLeft(); }
        } delivery;
        return QApplication::notify(receiver, event);
    }
};
}  // namespace

// SIGTERM and SIGINT turned into calls on the UI thread through a pipe that
// the message loop watches.
//
// The handler closes the main window, which must not happen under a message
// box: the box's loop runs inside some handler of that window (its first
// showing, during the start, too), which would go on with the window gone.
// So a signal that comes while a box is open, or before the message loop
// runs, ends the open boxes as cancelled, lets later ones answer at once, and
// the handler runs from the message loop once the boxes' callers have
// returned.
class TerminationSignals {
public:
    // loopRunning is the application's own flag, read as it changes.
    TerminationSignals(std::function<void()> handler, QtDialogs& dialogs, const bool& loopRunning)
        : m_handler(std::move(handler)), m_dialogs(dialogs), m_loopRunning(loopRunning) {
        if (pipe2(m_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
            m_fds[0] = m_fds[1] = -1;
            return;
        }
        m_notifier = std::make_unique<QSocketNotifier>(m_fds[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Drain(); });
        m_dialogs.OnAllClosed([this] {
            if (m_pending && m_loopRunning) PostDelivery();
        });
        g_signalWriteEnd = m_fds[1];
        struct sigaction action = {};
        action.sa_handler = &ForwardSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (size_t i = 0; i < std::size(kTerminationSignals); ++i)
            sigaction(kTerminationSignals[i], &action, &m_previous[i]);
    }
    ~TerminationSignals() {
        if (m_fds[0] < 0) return;
        for (size_t i = 0; i < std::size(kTerminationSignals); ++i)
            sigaction(kTerminationSignals[i], &m_previous[i], nullptr);
        g_signalWriteEnd = -1;
        m_dialogs.OnAllClosed(nullptr);
        m_dialogs.SetRefusing(false);
        m_notifier.reset();
        close(m_fds[0]);
        close(m_fds[1]);
    }
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The message loop has started: a signal held back is handled now.
    void LoopStarted() {
        if (m_pending) PostDelivery();
    }

private:
    void Drain() {
        unsigned char bytes[16];
        ssize_t count = 0;
        while ((count = read(m_fds[0], bytes, sizeof bytes)) > 0) {
            for (ssize_t i = 0; i < count; ++i)
                Arrived();
        }
    }

    void Arrived() {
        if (m_loopRunning && !m_pending && !m_dialogs.AnyOpen()) {
            m_handler();
            return;
        }
        m_pending = true;
        m_dialogs.SetRefusing(true);
        m_dialogs.CloseAll();
    }

    void PostDelivery() {
        QTimer::singleShot(0, m_notifier.get(), [this] { Deliver(); });
    }

    void Deliver() {
        // A box still open hands the signal on when it has returned.
        if (!m_pending || m_dialogs.AnyOpen()) return;
        m_pending = false;
        m_dialogs.SetRefusing(false);
        m_handler();
    }

    std::function<void()> m_handler;
    QtDialogs& m_dialogs;
    const bool& m_loopRunning;
    // A signal came while a box was open or before the loop ran.
    bool m_pending = false;
    int m_fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previous[std::size(kTerminationSignals)] = {};
};

struct KorGuiApplication::Impl {
    std::unique_ptr<QApplication> app;
    QtKeyState keys;
    QtMessagePump pump;
    QtDialogs dialogs;
    QtUrlOpener opener;
    QtUiScale scale;
    QtResources resources;
    QtThreadTimers timers;
    IKeyState* previousKeys = nullptr;
    IMessagePump* previousPump = nullptr;
    IDialogs* previousDialogs = nullptr;
    IUrlOpener* previousOpener = nullptr;
    IUiScale* previousScale = nullptr;
    IResources* previousResources = nullptr;
    IThreadTimers* previousTimers = nullptr;
    std::unique_ptr<TerminationSignals> termination;
    bool loopRunning = false;
};

KorGuiApplication::KorGuiApplication(int& argc, char** argv) : m_impl(std::make_unique<Impl>()) {
    // Lengths are scaled by the program itself; Qt must not scale again.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    m_impl->app = std::make_unique<KorQtApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    m_impl->previousKeys = services::SetKeyState(&m_impl->keys);
    m_impl->previousPump = services::SetMessagePump(&m_impl->pump);
    m_impl->previousDialogs = services::SetDialogs(&m_impl->dialogs);
    m_impl->previousOpener = services::SetUrlOpener(&m_impl->opener);
    m_impl->previousScale = services::SetUiScale(&m_impl->scale);
    m_impl->previousResources = services::SetResources(&m_impl->resources);
    m_impl->previousTimers = services::SetThreadTimers(&m_impl->timers);
    m_impl->app->installEventFilter(&m_impl->keys);
    m_impl->app->installEventFilter(&m_impl->pump);

    QFont::insertSubstitution(QString::fromUtf16(kDefaultGuiFace), QString::fromLatin1(kCjkFallbackFace));
    QApplication::setFont(ToQFont(DefaultGuiFontSpec(ScreenDpi())));
    services::SetUiThread(std::this_thread::get_id());
    g_instance = this;
    static const bool endRegistered = std::atexit(&EndWithoutTeardownWhileRunning) == 0;
    (void)endRegistered;
}

KorGuiApplication::~KorGuiApplication() {
    m_impl->termination.reset();
    window_reaper::DeletePending();
    ReleaseAllQtObjects();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window_reaper::DeletePending();
    m_impl->app->removeEventFilter(&m_impl->keys);
    m_impl->app->removeEventFilter(&m_impl->pump);
    services::SetKeyState(m_impl->previousKeys);
    services::SetMessagePump(m_impl->previousPump);
    services::SetDialogs(m_impl->previousDialogs);
    services::SetUrlOpener(m_impl->previousOpener);
    services::SetUiScale(m_impl->previousScale);
    services::SetResources(m_impl->previousResources);
    services::SetThreadTimers(m_impl->previousTimers);
    m_impl->timers.KillAll();
    m_impl->app.reset();
    services::SetUiThread(std::thread::id());
    g_instance = nullptr;
}

int KorGuiApplication::Exec() {
    m_impl->loopRunning = true;
    if (m_impl->termination) m_impl->termination->LoopStarted();
    const int code = m_impl->app->exec();
    m_impl->loopRunning = false;
    return code;
}

QApplication& KorGuiApplication::QtApp() { return *m_impl->app; }

KorGuiApplication* KorGuiApplication::Current() { return g_instance; }

void KorGuiApplication::SetMainWindow(CKorWinControl& window) {
    // Closed is enough: a handler that waits may keep the window itself a
    // while longer.
    window_reaper::OnGoing(window.Window(), [] { RequestQuit(); });
}

void KorGuiApplication::OnTerminationSignal(std::function<void()> handler) {
    m_impl->termination.reset();
    if (handler) {
        m_impl->termination =
            std::make_unique<TerminationSignals>(std::move(handler), m_impl->dialogs, m_impl->loopRunning);
    }
}

void KorGuiApplication::RequestQuit() {
    if (!g_instance) return;
    g_instance->m_impl->pump.SetQuitRequested();
    QCoreApplication::quit();
}
