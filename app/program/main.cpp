// The program: the GUI application, the program object and its guarded
// start, then the message loop. No command-line argument is read.

#include <signal.h>

#include "app/startup.h"
#include "framework/gui/application.h"

int main(int, char** argv) {
    // Under a file-size limit a write past it fails, as on a full disk, and
    // is reported so; the signal would end the program in the middle of a
    // save instead.
    ::signal(SIGXFSZ, SIG_IGN);

    // Qt sees only the program's own name, so no argument reaches it either.
    int argc = 1;
    char* arguments[] = {argv[0], nullptr};
    KorGuiApplication application(argc, arguments);

    int exitCode = 0;
    {
        rg_korlin_app::rg_startup_class program;
        // A logout or Ctrl+C ends the program the way closing its window does,
        // so the settings are saved; also one that comes while a message box
        // of the start is open.
        application.OnTerminationSignal([&program] { program.MainWindow.CloseForTermination(); });
        // Without a main window there is nothing to run.
        if (rg_korlin_app::RunGuardedStart(program) && program.MainWindow.Window() != nullptr) {
            exitCode = application.Exec();
        }
        application.OnTerminationSignal(nullptr);
    }
    return exitCode;
}
