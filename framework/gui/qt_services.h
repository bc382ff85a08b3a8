#pragma once
// The services of framework/core/services.h as Qt provides them.

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "framework/core/services.h"
#include "framework/gui/thread_timers.h"

// Keeps which keys are down: the modifiers and mouse buttons from Qt, the
// other keys from the key events it sees.
class QtKeyState : public QObject, public IKeyState {
public:
    bool IsKeyDown(int virtualKey) override;
    ScreenPoint CursorPosition() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::set<int> m_down;
};

class QtMessagePump : public QObject, public IMessagePump {
public:
    void ProcessPendingMessages() override;
    bool QuitRequested() override { return m_quit; }
    void SetQuitRequested() { m_quit = true; }
    // Notices the application's quit request.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_quit = false;
};

class QMessageBox;

// Message boxes with the platform's icons and Chinese button captions.
class QtDialogs : public IDialogs {
public:
    int MessageBox(const CWString& text, const CWString& caption, uint32_t flags) override;

    // Whether a message box runs its loop now.
    bool AnyOpen() const { return !m_open.empty(); }
    // Ends every open box as its Cancel button would (for a box without one,
    // as Cancel too); while `refusing` is set, boxes asked for later answer
    // Cancel at once without showing.
    void CloseAll();
    void SetRefusing(bool refusing) { m_refusing = refusing; }
    // Called when the last open box has returned to its caller.
    void OnAllClosed(std::function<void()> handler) { m_allClosed = std::move(handler); }

private:
    std::vector<QMessageBox*> m_open;
    bool m_refusing = false;
    std::function<void()> m_allClosed;
};

// Opens addresses with the desktop: URLs with a scheme as they are, existing
// local paths as files. Without a desktop (an off-screen platform) nothing is
// opened.
class QtUrlOpener : public IUrlOpener {
public:
    bool OpenUrl(const CWString& url) override;
};

// The primary screen's logical DPI.
class QtUiScale : public IUiScale {
public:
    double LogicalDpi() override;
};

// Files embedded under ":/qp/res/<id>".
class QtResources : public IResources {
public:
    bool Load(int id, CKorMem& out) override;
};

// Timers without a window as Qt timers of one object living on the UI thread.
class QtThreadTimers : public QObject, public IThreadTimers {
public:
    ~QtThreadTimers() override;
    uintptr_t Start(int32_t milliseconds, Tick tick) override;
    bool Kill(uintptr_t id) override;
    bool IsRunning(uintptr_t id) override;
    // Before Qt shuts down.
    void KillAll();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct Entry {
        int qtId;
        std::shared_ptr<Tick> tick;
    };
    std::mutex m_lock;
    std::map<uintptr_t, Entry> m_timers;
    std::map<int, uintptr_t> m_byQtId;
};
