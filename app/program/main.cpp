// The program: the GUI application, the program object and its guarded
// start, then the message loop. No command-line argument is read.

#include "app/startup.h"
#include "framework/gui/application.h"

int main(int, char** argv) {
    // Qt sees only the program's own name, so no argument reaches it either.
    int argc = 1;
    char* arguments[] = {argv[0], nullptr};
    KorGuiApplication application(argc, arguments);

    int exitCode = 0;
    {
        rg_korlin_app::rg_startup_class program;
        // Without a main window there is nothing to run.
        if (!rg_korlin_app::RunGuardedStart(program) || program.MainWindow.Window() == nullptr) return 0;
        // A logout or Ctrl+C ends the program the way closing its window does,
        // so the settings are saved.
        application.OnTerminationSignal([&program] { program.MainWindow.CloseForTermination(); });
        exitCode = application.Exec();
    }
    return exitCode;
}
