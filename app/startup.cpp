/*
 * Runs the program's start inside an exception guard and builds the help text. The constructor
 * records the object in g_running, and the destructor clears it only while it still points at that
 * object. Start builds the texts, finds the settings path, removes leftover temporaries, loads the
 * file, and creates the main window. RunGuardedStart shows any exception in a message box and ends
 * the process through g_exit, which tests may replace.
 */
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/main_window_tables.h"
#include "app/maker_addresses.h"
#include "app/settings_location.h"
#include "framework/core/services.h"
#include "framework/gui/application.h"
#include "textdata/globals.h"

namespace rg_korlin_app {

namespace {

rg_startup_class* g_running = nullptr;

// _Exit runs no atexit handlers and no static destructors.
[[noreturn]] void ExitProcessNow(int code) { std::_Exit(code); }
ProcessExitFunction g_exit = &ExitProcessNow;

// A tracer (a debugger) attached to this process, by /proc/self/status.
bool DebuggerAttached() {
    // A missing file or a missing TracerPid line counts as no debugger.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // 10 is the length of "TracerPid:"; atoi skips the whitespace before the number, and a
        // TracerPid of 0 means nothing traces this process.
        if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
    }
    return false;
}

}  // namespace

CWString BuildInstructionsText() {
    const CWString homePage = rg_Quorvane_GongNengChuangKou::MakerAddresses.HomePage;
    CWString text;
    text += CWString(u"Quorvane·Parlomi 由 Quorvane 工作室（") + homePage +
            u"）制作，是一个与ChatGPT聊天的小工具。\r\n\r\n";
    text +=
        u"3.5和4.0接口可以设置OpenAI官方域名，但这需要梯子，自己想办法或在外国服务器上使用。"
        u"还有一种简单的方法，就是买国内中转接口，本国就能使用。\r\n\r\n";
    // An extra blank line before the paragraph on the history pairs.
    text += u"【ChatGPT4.0中转接口可用克劳德claude-3-5】【通义qwen使用官方接口】\r\n\r\n\r\n";
    text +=
        u"接口设置里的上下文数，默认为2条。填0无上下文，填-1则是本次聊天全部内容都为上下文。"
        u"上下文用于AI新回答的历史关联。越多上下文数，消耗的API额度越多。\r\n\r\n";
    text += u"上下文关联越多，前后回答关联越准确。\r\n\r\n";
    text += u"--------------------------\r\n\r\n";
    text += u"GPT4.0的接口为什么会说自己是GPT-3？\r\n\r\n";
    text += u"根据官方的回答，是API的通病。实际要区分究竟是4.0还是3.5，提两个问题就能看出来。\r\n问题1：";
    // The same riddle as the seventeenth preset question.
    text += CWString(kWriterRiddle);
    text += u"\r\n问题2：树上10只鸟 打死一只还有几只\r\n\r\n";
    text +=
        u"问题1，GPT3.5会胡扯，GPT4会聪明的说是同一个人\r\n"
        u"问题2，GPT3.5会说只剩下一个，GPT4会聪明的说实际情况会惊走所有的鸟\r\n\r\n";
    text += u"就是看回答能力，GPT4明显聪明很多。";
    return text;
}

rg_startup_class::rg_startup_class() { g_running = this; }

rg_startup_class::~rg_startup_class() {
    // When a second program object exists, it owns g_running; the first one's destructor then
    // leaves that newer registration in place.
    if (g_running == this) g_running = nullptr;
}

rg_startup_class* rg_startup_class::Running() { return g_running; }

bool rg_startup_class::Start() {
    InstructionsText = BuildInstructionsText();
    ProgramName.Clear();
    ProgramName = kProgramDisplayName;

    CWString settingsPath = SettingsFilePath();
    RemoveLeftoverTemporaryFiles(settingsPath);
    MainSettingsStore().LoadFile(settingsPath);

    // A failed CreateDefault still returns true; main then finds no window and skips the message
    // loop.
    if (MainWindow.CreateDefault()) {
        if (KorGuiApplication* application = KorGuiApplication::Current()) application->SetMainWindow(MainWindow);
    }
    return true;
}

void ReportStartException(const CKorException& error) {
    // Filled in one pass, so a description holding "%d" stays as it is.
    const std::u16string_view format = kStartExceptionFormat;
    // Both markers come from the fixed format, which must hold "%d" before "%s". With code 5 and
    // description "x" the text reads "俘获到异常,代码值为: 5, 描述为: x".
    const size_t codeAt = format.find(u"%d");
    const size_t descriptionAt = format.find(u"%s");
    CWString text(format.substr(0, codeAt));
    text += CWString::FromUtf8(std::to_string(error.Code()));
    text += CWString(format.substr(codeAt + 2, descriptionAt - codeAt - 2));
    text += error.Description();
    text += CWString(format.substr(descriptionAt + 2));
    services::Dialogs().MessageBox(text, kStartExceptionCaption, mb::kOk | mb::kIconError);
}

void ReportUnknownStartException() {
    services::Dialogs().MessageBox(kUnknownStartExceptionText, kStartExceptionCaption, mb::kOk | mb::kIconError);
}

void ExitAfterStartException() {
    g_exit(kStartFailureExitCode);
    // If a replacement exit returns, the process still ends here; a replacement that throws leaves
    // by that exception instead.
    std::_Exit(kStartFailureExitCode);
}

bool RunGuardedStart(const std::function<bool()>& start) {
    // With a tracer attached, no exception is caught, so the debugger stops where it was thrown.
    if (DebuggerAttached()) return start();
    try {
        return start();
    } catch (const CKorException& error) {
        ReportStartException(error);
    } catch (...) {
        ReportUnknownStartException();
    }
    // Reached only after one of the handlers has shown the exception.
    ExitAfterStartException();
}

bool RunGuardedStart(rg_startup_class& program) {
    return RunGuardedStart([&program] { return program.Start(); });
}

ProcessExitFunction SetProcessExitForTesting(ProcessExitFunction exitFunction) {
    ProcessExitFunction previous = g_exit;
    // A null argument restores the real exit, so a test can undo its replacement by passing back
    // the returned value, or nullptr.
    g_exit = exitFunction ? exitFunction : &ExitProcessNow;
    return previous;
}

}  // namespace rg_korlin_app
