#pragma once
// The services of framework/core/services.h as Qt provides them.

#include <QObject>
#include <set>

#include "framework/core/services.h"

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

// Message boxes with the platform's icons and Chinese button captions.
class QtDialogs : public IDialogs {
public:
    int MessageBox(const CWString& text, const CWString& caption, uint32_t flags) override;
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
