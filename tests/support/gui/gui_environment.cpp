// Starts the GUI application once for a test program, off-screen unless a
// platform was chosen.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "tests/support/gui/gui_environment.h"

namespace {
// TestApplication may only be called between the environment's SetUp and TearDown, while this
// points at the live application.
KorGuiApplication* g_app = nullptr;
}  // namespace

KorGuiApplication& TestApplication() { return *g_app; }

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // An existing QT_QPA_PLATFORM is kept, so a run can choose a real display.
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        m_app = new KorGuiApplication(m_argc, m_argv);
        g_app = m_app;
    }
    void TearDown() override {
        g_app = nullptr;
        delete m_app;
        m_app = nullptr;
    }

private:
    int m_argc = 1;
    char m_name[16] = "qp-gui-tests";
    // argv points into m_name and ends with a null entry; both live as long as the application
    // object they are passed to.
    char* m_argv[2] = {m_name, nullptr};
    KorGuiApplication* m_app = nullptr;
};

// Registering during static initialization makes gtest run SetUp before the first test and
// TearDown after the last.
[[maybe_unused]] ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace
