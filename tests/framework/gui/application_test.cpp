// The application's handling of termination signals.

#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include "framework/core/services.h"
#include "tests/support/gui/gui_environment.h"

namespace {

// Ends the test's loops by exit(), not quit(): quit() would leave the quit
// request set for the tests that follow.
void EndLoop() { QCoreApplication::exit(0); }

// Closes whatever modal window is still open: a last guard, so that a fault
// fails the test instead of hanging it.
void GuardAgainstAHang(QObject* context) {
    QTimer::singleShot(20000, context, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        EndLoop();
    });
}

TEST(TerminationSignals, ComeFromTheLoopAndNotUnderAMessageBox) {
    KorGuiApplication& app = TestApplication();
    int calls = 0;
    app.OnTerminationSignal([&calls] {
        ++calls;
        EndLoop();
    });
    QObject context;
    GuardAgainstAHang(&context);

    // Two signals while a box of the start is open: the box ends as
    // cancelled, one that is asked for afterwards answers at once, and the
    // handler waits for the message loop.
    QTimer::singleShot(0, &context, [] {
        ::raise(SIGTERM);
        ::raise(SIGINT);
    });
    EXPECT_EQ(services::Dialogs().MessageBox(u"设置文件是只读的", u"Quorvane", mb::kOk | mb::kIconWarning),
              mb::kIdCancel);
    EXPECT_EQ(services::Dialogs().MessageBox(u"later", u"Quorvane", mb::kYesNo), mb::kIdCancel);
    EXPECT_EQ(calls, 0);
    app.Exec();
    EXPECT_EQ(calls, 1);

    // In the running loop a box that is open is closed first; a signal with
    // no box open calls the handler at once.
    int answer = -1;
    QTimer::singleShot(0, &context, [&answer] {
        QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        answer = services::Dialogs().MessageBox(u"确定要关闭吗？", u"Quorvane", mb::kOkCancel);
    });
    app.Exec();
    EXPECT_EQ(answer, mb::kIdCancel);
    EXPECT_EQ(calls, 2);
    QTimer::singleShot(0, &context, [] { ::raise(SIGTERM); });
    app.Exec();
    EXPECT_EQ(calls, 3);

    // Boxes show again once the handler has run.
    QTimer::singleShot(0, &context, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    EXPECT_EQ(services::Dialogs().MessageBox(u"shown", u"Quorvane", mb::kOk), mb::kIdOk);
    app.OnTerminationSignal(nullptr);
}

}  // namespace
