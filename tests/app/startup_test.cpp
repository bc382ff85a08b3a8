/*
 * Tests RunGuardedStart, which runs a start function and returns its result. Any exception becomes
 * an error dialog followed by a process exit of -1. The fixture swaps in a dialogs service that
 * records each dialog shown, and replaces the process exit with one that throws ExitCalled, so a
 * guarded exit surfaces in GuardExitCode with its code; the destructor restores the previous exit.
 * A death test runs the real exit, and a last test checks the order and spacing of the
 * BuildInstructionsText paragraphs.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/fakes.h"
#include "textdata/globals.h"

namespace {

using namespace rg_korlin_app;

// Stands in for the process exit: the guard's exit must not return.
struct ExitCalled {
    int code;
};
// Throwing keeps the noreturn promise and unwinds out of RunGuardedStart back to GuardExitCode.
[[noreturn]] void ThrowExit(int code) { throw ExitCalled{code}; }

class StartGuardTest : public ::testing::Test {
protected:
    ScriptedDialogs dialogs;
    ScopedService<IDialogs> dialogsGuard{&services::SetDialogs, &dialogs};
    // A member initialiser, so the exit is swapped before any test body runs.
    ProcessExitFunction previousExit = SetProcessExitForTesting(&ThrowExit);
    ~StartGuardTest() override { SetProcessExitForTesting(previousExit); }

    // The exit code the guard ended with, or 0 when it returned.
    int GuardExitCode(const std::function<bool()>& start) {
        try {
            RunGuardedStart(start);
        } catch (const ExitCalled& exit) {
            return exit.code;
        }
        return 0;
    }
};

TEST_F(StartGuardTest, FrameworkErrorShowsItsCodeAndDescriptionThenExitsWithMinusOne) {
    // The framework exception's code and description are put into the dialog text, with the fixed
    // caption and OK plus error icon flags.
    const int code = GuardExitCode([]() -> bool { throw CKorException(42, u"载入设置失败"); });
    EXPECT_EQ(code, -1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, CWString(u"俘获到异常,代码值为: 42, 描述为: 载入设置失败"));
    EXPECT_EQ(dialogs.shown[0].caption, CWString(u"运行时异常"));
    EXPECT_EQ(dialogs.shown[0].flags, mb::kOk | mb::kIconError);
}

TEST_F(StartGuardTest, DescriptionHoldingFormatSignsIsShownAsItStands) {
    GuardExitCode([]() -> bool { throw CKorException(-3, u"%d %s 100%"); });
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, CWString(u"俘获到异常,代码值为: -3, 描述为: %d %s 100%"));
}

TEST_F(StartGuardTest, AnyOtherExceptionShowsTheUnmanagedMessage) {
    // Exceptions that are not CKorException get a fixed message with no detail.
    EXPECT_EQ(GuardExitCode([]() -> bool { throw std::runtime_error("x"); }), -1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, CWString(u"程序在运行时抛出了未被管理的异常"));
    EXPECT_EQ(dialogs.shown[0].caption, CWString(u"运行时异常"));
}

TEST_F(StartGuardTest, AStartWithoutFailureReturnsItsResultWithoutMessage) {
    EXPECT_EQ(GuardExitCode([] { return true; }), 0);
    // A normal return passes the start function's own result through, true or false.
    EXPECT_TRUE(RunGuardedStart([] { return true; }));
    EXPECT_FALSE(RunGuardedStart([] { return false; }));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(StartGuardDeathTest, TheRealExitEndsTheProcessWithMinusOne) {
    // The threadsafe style runs the child in a fresh process, so the swapped exit of other tests
    // plays no part. The -1 exit shows as 255, its low eight bits.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ScriptedDialogs dialogs;
            services::SetDialogs(&dialogs);
            RunGuardedStart([]() -> bool { throw CKorException(1, u"x"); });
        },
        ::testing::ExitedWithCode(255), "");
}

TEST(InstructionsTextTest, ParagraphsInOrderSeparatedByBlankLines) {
    const CWString text = BuildInstructionsText();
    const std::u16string_view view = text.view();
    const char16_t* paragraphs[] = {
        u"3.5和4.0接口可以设置OpenAI官方域名，但这需要梯子，自己想办法或在外国服务器上使用。还有一种简单的方法，"
        u"就是买国内中转接口，本国就能使用。",
        u"【ChatGPT4.0中转接口可用克劳德claude-3-5】【通义qwen使用官方接口】",
        u"接口设置里的上下文数，默认为2条。填0无上下文，填-1则是本次聊天全部内容都为上下文。"
        u"上下文用于AI新回答的历史关联。越多上下文数，消耗的API额度越多。",
        u"上下文关联越多，前后回答关联越准确。",
        u"--------------------------",
        u"GPT4.0的接口为什么会说自己是GPT-3？",
        u"根据官方的回答，是API的通病。实际要区分究竟是4.0还是3.5，提两个问题就能看出来。\r\n问题1：",
        u"\r\n问题2：树上10只鸟 打死一只还有几只",
        u"问题1，GPT3.5会胡扯，GPT4会聪明的说是同一个人\r\n"
        u"问题2，GPT3.5会说只剩下一个，GPT4会聪明的说实际情况会惊走所有的鸟",
        u"就是看回答能力，GPT4明显聪明很多。",
    };
    // at moves past each match, so a paragraph found only before the previous one fails, and the
    // last must end the text exactly.
    size_t at = 0;
    for (const char16_t* paragraph : paragraphs) {
        const size_t found = view.find(paragraph, at);
        ASSERT_NE(found, std::u16string_view::npos) << CWString(paragraph).ToUtf8();
        at = found + std::char_traits<char16_t>::length(paragraph);
    }
    EXPECT_EQ(at, view.size());
    // An extra blank line before the history paragraph; the rule is exactly 26 hyphens.
    EXPECT_NE(view.find(u"】\r\n\r\n\r\n接口设置"), std::u16string_view::npos);
    EXPECT_NE(view.find(u"\r\n\r\n--------------------------\r\n\r\nGPT4.0"), std::u16string_view::npos);
    // Twenty-seven hyphens must not occur, so the rule found above is exactly 26 long.
    EXPECT_EQ(view.find(u"---------------------------"), std::u16string_view::npos);
    EXPECT_NE(view.find(u"ChatGPT"), std::u16string_view::npos);
}

}  // namespace
