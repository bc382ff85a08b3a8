#pragma once
// The GUI application. Constructing it starts Qt with its own high-DPI
// scaling off (the program scales by its UI scale itself), makes the CJK
// faces the program names resolve to an installed one, sets the default GUI
// font, records the calling thread as the UI thread and installs the real
// key-state, message-pump, dialog, URL-opener, UI-scale, resource and
// window-less timer services; destroying it puts the previous services
// back and shuts Qt down after every control has let go of its Qt objects.
//
// The loop ends when the main window's window is closed for good (or on a
// quit request), not when the last window closes: a message box closed while the
// main window sits hidden in the tray must not end the program.
//
// Resources are files embedded under ":/qp/res/<id>" (see
// cmake/QpResources.cmake).

#include <functional>
#include <memory>

class CKorWinControl;
class QApplication;

class KorGuiApplication {
public:
    KorGuiApplication(int& argc, char** argv);
    ~KorGuiApplication();
    KorGuiApplication(const KorGuiApplication&) = delete;
    KorGuiApplication& operator=(const KorGuiApplication&) = delete;

    // Runs the message loop until the program quits; returns its exit code.
    int Exec();
    QApplication& QtApp();

    // Asks the program to quit: the loop ends, and every wait that pumps
    // messages ends at its next pass.
    static void RequestQuit();
    // The application of this process, or null before it is made.
    static KorGuiApplication* Current();
    // The program quits once this control's window is closed; nothing
    // when it has no window.
    void SetMainWindow(CKorWinControl& window);
    // From now until the application is destroyed, SIGTERM and SIGINT (a
    // logout, Ctrl+C in a terminal) call the handler on the UI thread from
    // the running message loop, instead of killing the process; each signal
    // calls it once. A signal that comes before Exec, or while a message box
    // is open, first ends the open boxes as cancelled (later ones answer
    // Cancel without showing) and calls the handler once the loop runs and
    // the boxes have returned; more signals in that time add no call.
    // Without a handler the signals keep their default action.
    void OnTerminationSignal(std::function<void()> handler);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
