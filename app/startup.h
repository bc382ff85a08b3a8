#pragma once
// The program object: it owns the main window for the whole run. Start()
// sets the process-wide texts, loads the settings file and creates the main
// window; RunGuardedStart() turns a failure during start into a message box
// and exit code -1.

#include <functional>

#include "app/main_window.h"
#include "framework/core/exception.h"
#include "framework/core/object.h"

namespace rg_korlin_app {

inline constexpr const char16_t* kStartExceptionFormat = u"俘获到异常,代码值为: %d, 描述为: %s";
inline constexpr const char16_t* kUnknownStartExceptionText = u"程序在运行时抛出了未被管理的异常";
inline constexpr const char16_t* kStartExceptionCaption = u"运行时异常";
inline constexpr const char16_t* kProgramDisplayName = u"Quorvane·Parlomi";
inline constexpr int kStartFailureExitCode = -1;

// The help text the banner's instructions command shows.
CWString BuildInstructionsText();

// The program object ("the program" of the start-up): one main window, held
// by value.
class rg_startup_class : public KorObject<rg_startup_class, CKorObject> {
public:
    static constexpr const char16_t* kClassName = u"rg_korlin_app::rg_startup_class";
    static constexpr auto KorMembers() { return std::make_tuple(); }

    rg_startup_class();
    rg_startup_class(const rg_startup_class&) = delete;
    rg_startup_class& operator=(const rg_startup_class&) = delete;
    ~rg_startup_class() override;

    // Sets InstructionsText and ProgramName, loads the settings file into the
    // main window's store and creates the main window, which becomes the
    // application's main window. True when the message loop is to run.
    bool Start();

    // The running program object, or null.
    static rg_startup_class* Running();

    rg_ZhuChuangKouLei MainWindow;
};

// Shows "俘获到异常,代码值为: <code>, 描述为: <description>" under
// "运行时异常" with an error icon.
void ReportStartException(const CKorException& error);
// Shows "程序在运行时抛出了未被管理的异常" under "运行时异常".
void ReportUnknownStartException();
// Ends the process at once with exit code -1: no destructor runs and no
// settings are saved.
[[noreturn]] void ExitAfterStartException();

// Runs the start routine (program.Start() unless another routine is given)
// inside the guard and returns its result. With a debugger attached the
// guard is not armed and exceptions pass on.
bool RunGuardedStart(rg_startup_class& program);
bool RunGuardedStart(const std::function<bool()>& start);

// Tests replace the process exit of ExitAfterStartException; the
// replacement must not return (it may throw). Returns the previous one.
using ProcessExitFunction = void (*)(int code);
ProcessExitFunction SetProcessExitForTesting(ProcessExitFunction exitFunction);

}  // namespace rg_korlin_app
