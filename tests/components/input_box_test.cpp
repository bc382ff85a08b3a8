// The input box: its layout, the wait of ShowInputBox with each way of
// closing, the read-only text with its menu, and dropped files.

#include "components/input_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "framework/gui/qt_text.h"
#include "tests/support/fakes.h"

namespace {

using namespace rg_Quorvane_MingLingJi;

// Each case gives the client width and height, the prompt height, the tool row height and the
// close button size, and lists the twelve fields in the order of the got array. In the first case
// the prompt sits at (5, 5) and is 884 - 10 = 874 wide. The text starts at 5 + 0 + 5 = 10, and the
// close button at 884 - 5 - 96 = 783 and 610 - 5 - 45 = 560. The text is 560 - 5 - 10 = 545 tall.
// In the third case the row is 6 taller than the button, so the button sits 3 below the row top at
// 247.
TEST(InputBoxLayout, ControlsFollowTheClientArea) {
    struct Case {
        int32_t w, h, prompt, row, closeW, closeH;
        InputBoxLayout want;
    } cases[] = {
        {884, 610, 0, 45, 96, 45, {5, 5, 874, 0, 5, 10, 874, 545, 5, 560, 783, 560}},
        {884, 610, 40, 45, 96, 45, {5, 5, 874, 40, 5, 50, 874, 505, 5, 560, 783, 560}},
        {500, 300, 24, 51, 96, 45, {5, 5, 490, 24, 5, 34, 490, 205, 5, 244, 399, 247}},
    };
    for (const Case& c : cases) {
        const InputBoxLayout l = ComputeInputBoxLayout(c.w, c.h, c.prompt, c.row, c.closeW, c.closeH);
        const int32_t got[] = {l.promptLeft, l.promptTop,  l.promptWidth, l.promptHeight, l.textLeft,  l.textTop,
                               l.textWidth,  l.textHeight, l.rowLeft,     l.rowTop,       l.closeLeft, l.closeTop};
        const int32_t want[] = {c.want.promptLeft, c.want.promptTop, c.want.promptWidth, c.want.promptHeight,
                                c.want.textLeft,   c.want.textTop,   c.want.textWidth,   c.want.textHeight,
                                c.want.rowLeft,    c.want.rowTop,    c.want.closeLeft,   c.want.closeTop};
        // The fields are compared one at a time so that a failure names the client size and the
        // field's index.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(got[i], want[i]) << c.w << "x" << c.h << " field " << i;
    }
}

// Runs `inside` once the shared box is up, then waits in ShowInputBox until
// its window is gone. A last-guard timer closes a box that a failing test
// left open.
void ShowAndRun(const CWString& text, const CWString& prompt, const CWString& title, std::function<void()> inside) {
    // Both timers are bound to this object and are dropped when it is destroyed on return, so the
    // 20-second guard cannot fire into a later test.
    QObject context;
    bool ran = false;
    // A zero delay runs only once the event loop inside ShowInputBox is turning, which is after
    // the box has been created.
    QTimer::singleShot(0, &context, [&] {
        ran = true;
        inside();
    });
    QTimer::singleShot(20000, &context, [] { SharedInputBox.DestroyWindow(); });
    // The expectations below require this call to block until the box's window is gone, whichever
    // way it was closed.
    ShowInputBox(text, prompt, title);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(SharedInputBox.IsCreated());
}

// The cast is unchecked, so it assumes that the text box's widget is a QTextEdit.
QTextEdit* TextEdit() { return static_cast<QTextEdit*>(SharedInputBox.TextBox().Window()); }

// An empty title and prompt are expected to give a fixed default title, an always-on-top window
// and grey read-only text. The tool row stays hidden. The character cell's Right is inclusive, so
// it equals Left + Width - 1.
TEST(InputBox, EmptyTitleReadOnlyTextAndASecondCall) {
    ShowAndRun(W("第一行\r\n第二行"), CWString(), CWString(), [] {
        rg_QuorvaneShuRuKuangLei& box = SharedInputBox;
        ASSERT_TRUE(box.IsCreated());
        EXPECT_EQ(box.Window()->windowTitle(), QStringLiteral("信息："));
        EXPECT_TRUE(box.IsAlwaysOnTop());
        EXPECT_TRUE(box.Window()->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(box.TextBox().IsReadOnly());
        EXPECT_EQ(box.TextBox().GetText(), W("第一行\r\n第二行"));
        EXPECT_EQ(TextEdit()->palette().color(QPalette::Base), QColor(0xEC, 0xEC, 0xEC));
        EXPECT_EQ(box.CloseButton().GetCaption(), W("关闭"));
        EXPECT_FALSE(box.ToolRow().IsVisible());
        EXPECT_GT(box.CharacterCell().Width, 0);
        EXPECT_EQ(box.CharacterCell().Right, box.CharacterCell().Left + box.CharacterCell().Width - 1);
        // Either the text box has the focus or no widget has it; both are accepted.
        EXPECT_TRUE(box.TextBox().HasFocus() || QApplication::focusWidget() == nullptr);

        // An empty prompt takes no room: the text starts 10 pixels down.
        EXPECT_EQ(box.PromptLine().GetHeight(), 0);
        EXPECT_EQ(box.TextBox().GetTop(), 10);

        // Typing changes nothing.
        QTest::keyClicks(TextEdit(), QStringLiteral("abc"));
        EXPECT_EQ(box.TextBox().GetText(), W("第一行\r\n第二行"));

        // A second call returns at once and leaves the open box as it is.
        ShowInputBox(W("别的"), W("别的提示"), W("别的标题"));
        EXPECT_TRUE(box.IsCreated());
        EXPECT_EQ(box.TextBox().GetText(), W("第一行\r\n第二行"));
        EXPECT_EQ(box.Window()->windowTitle(), QStringLiteral("信息："));
        // Closing here ends the wait of the outer ShowAndRun.
        box.Close();
    });
    // A second showing checks that the shared box can be created again after a close. With a
    // prompt, the text starts at 5 + prompt height + 5.
    ShowAndRun(W("文本"), W("提示"), W("标题"), [] {
        EXPECT_EQ(SharedInputBox.Window()->windowTitle(), QStringLiteral("标题"));
        EXPECT_GT(SharedInputBox.PromptLine().GetHeight(), 0);
        EXPECT_EQ(SharedInputBox.TextBox().GetTop(), 5 + SharedInputBox.PromptLine().GetHeight() + 5);
        SharedInputBox.Close();
    });
}

// The box is created directly, without the wait, to check the first layout. A two-line prompt
// takes exactly two character cell heights, and the default client area is 884 x 610.
TEST(InputBox, PromptIsLaidOutAtTheFirstShowing) {
    rg_QuorvaneShuRuKuangLei box;
    box.PromptLine().SetText(W("第一行提示\r\n第二行提示"));
    ASSERT_TRUE(box.CreateDefault());
    const int32_t cellHeight = box.CharacterCell().Height;
    ASSERT_GT(cellHeight, 1);
    EXPECT_EQ(box.PromptLine().GetHeight(), 2 * cellHeight);
    EXPECT_EQ(box.TextBox().GetTop(), 5 + 2 * cellHeight + 5);
    EXPECT_EQ(box.ToolRow().GetHeight(), 45);
    EXPECT_EQ(box.ToolRow().GetWidth(), 445 + 136);
    EXPECT_EQ(box.GetClientWidth(), 884);
    EXPECT_EQ(box.GetClientHeight(), 610);
}

TEST(InputBox, PromptThatFitsShowsNoScrollBar) {
    for (const CWString& prompt : {W("一行提示"), W("第一行提示\r\n第二行提示")}) {
        ShowAndRun(W("文本"), prompt, CWString(), [&] {
            auto* edit = qobject_cast<QPlainTextEdit*>(SharedInputBox.PromptLine().Window());
            ASSERT_NE(edit, nullptr);
            // Pending events are processed so that the prompt editor updates its scroll bars
            // before they are read. A vertical maximum of 0 means there is nothing to scroll.
            QApplication::processEvents();
            EXPECT_FALSE(edit->verticalScrollBar()->isVisible()) << prompt.ToUtf8();
            EXPECT_FALSE(edit->horizontalScrollBar()->isVisible()) << prompt.ToUtf8();
            EXPECT_EQ(edit->verticalScrollBar()->maximum(), 0) << prompt.ToUtf8() << ": the whole prompt is in view";
            SharedInputBox.Close();
        });
    }
}

TEST(InputBox, VeryLongLineWrapsAnywhere) {
    // One line without a place to break it: wrapped at the box's width
    // wherever the width ends, and held in pieces no longer than a word
    // wrapped between words may be, which the box lays out a few at a time.
    const CWString line(std::u16string(60000, u'x'));
    ShowAndRun(line, CWString(), CWString(), [&line] {
        QTextEdit* edit = TextEdit();
        QApplication::processEvents();
        // QTextBlock::length counts the block's separator, so 1 is taken off to get the characters
        // held in the piece.
        for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
            EXPECT_LE(block.length() - 1, rg_ChaoJiBianJiKuang::kLongestUnbrokenRun);
        const QTextLayout* layout = edit->document()->begin().layout();
        ASSERT_NE(layout, nullptr);
        EXPECT_GT(layout->lineCount(), 1);
        // With 60000 characters, at least 60000 / kLongestUnbrokenRun pieces are needed. GetText
        // must still return the one unbroken line, so the split adds no line breaks to the text.
        EXPECT_GE(edit->document()->blockCount(), 60000 / rg_ChaoJiBianJiKuang::kLongestUnbrokenRun);
        EXPECT_EQ(SharedInputBox.TextBox().GetText(), line);
        SharedInputBox.Close();
    });
    // Words keep wrapping at their boundaries.
    ShowAndRun(W("short words wrap between words"), CWString(), CWString(), [] {
        EXPECT_EQ(TextEdit()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        SharedInputBox.Close();
    });
}

// The four cases are a click at (5, 5) on the close button's canvas widget, Escape in the text, a
// close of the window as from its title bar, and DestroyWindow as when the main window closes.
// ShowAndRun checks that each ends the wait with the window gone.
TEST(InputBox, EveryWayOfClosingEndsTheWait) {
    struct Case {
        const char* name;
        std::function<void()> close;
    } cases[] = {
        {"close button",
         [] {
             QWidget* view = SharedInputBox.CloseButton().VisibleCanvas()->Window();
             QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
         }},
        {"escape", [] { QTest::keyClick(TextEdit(), Qt::Key_Escape); }},
        {"title bar", [] { SharedInputBox.Window()->close(); }},
        {"main window closing", [] { SharedInputBox.DestroyWindow(); }},
    };
    for (const Case& c : cases) {
        bool open = false;
        ShowAndRun(W(c.name), CWString(), CWString(), [&] {
            // This records that the box was really up before it was closed, so a box that never
            // opened cannot pass.
            open = SharedInputBox.IsCreated();
            c.close();
        });
        EXPECT_TRUE(open) << c.name;
    }
}

TEST(InputBox, CloseButtonKeepsFivePixelsAfterAResize) {
    ShowAndRun(W("文本"), W("一行提示"), CWString(), [] {
        rg_QuorvaneShuRuKuangLei& box = SharedInputBox;
        // After each resize, the close button's right and bottom edges stay 5 from the client
        // edges. The text keeps 5 on each side and ends 5 above the button.
        for (QSize size : {QSize(700, 500), QSize(400, 300), QSize(1000, 700)}) {
            box.Window()->resize(size);
            const int w = box.GetClientWidth();
            const int h = box.GetClientHeight();
            rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneAnNiu1& close = box.CloseButton();
            EXPECT_EQ(close.GetLeft() + close.GetWidth(), w - 5) << w;
            EXPECT_EQ(close.GetTop() + close.GetHeight(), h - 5) << h;
            EXPECT_EQ(box.TextBox().GetWidth(), w - 10);
            EXPECT_EQ(box.TextBox().GetTop() + box.TextBox().GetHeight(), close.GetTop() - 5);
        }
        box.Close();
    });
}

TEST(InputBox, MenuOfTheReadOnlyText) {
    using namespace rg_QuorvaneMingLingJi_ChangYongJiChengLei;
    ShowAndRun(W("可以复制的文本"), CWString(), CWString(), [] {
        auto& text = SharedInputBox.TextBox();
        struct Case {
            int32_t start, length;
            bool copy;
        } cases[] = {{0, 3, true}, {2, 0, false}};
        for (const Case& c : cases) {
            text.SetSel(c.start, c.length);
            QObject context;
            // The popup is closed once it is up so that ShowEditMenu returns and the item states
            // can be read. The timer's context object is per case, so an unfired timer is dropped.
            QTimer::singleShot(0, &context, [] {
                if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            });
            text.ShowEditMenu(&text);
            rg_CaiChanLei& menu = *text.EditMenu();
            EXPECT_EQ(menu.IsItemEnabled(kEditMenuCut), 0);
            EXPECT_EQ(menu.IsItemEnabled(kEditMenuDelete), 0);
            EXPECT_EQ(menu.IsItemEnabled(kEditMenuCopy), c.copy ? 1 : 0);
            EXPECT_EQ(menu.IsItemEnabled(kEditMenuSelectAll), 1);
        }
        SharedInputBox.Close();
    });
}

TEST(InputBox, DroppedFilesReplaceTheText) {
    TempDir dir;
    for (const char* name : {"甲.txt", "乙.md"})
        std::ofstream(dir.path() + name) << "x";
    rg_WenBenShuZuLei paths;
    paths.Add(dir.File("甲.txt"));
    paths.Add(dir.File("乙.md"));
    FakeKeyState keys;
    // The drop handler reads Ctrl through the key-state service, which is the fake here.
    ScopedService<IKeyState> keyGuard(&services::SetKeyState, &keys);
    struct Case {
        bool ctrl;
        CWString want;
    } cases[] = {
        {true, W("甲\r\n乙")},
        {false, dir.File("甲.txt") + W("\r\n") + dir.File("乙.md")},
    };
    for (const Case& c : cases) {
        ShowAndRun(W("原来的文本"), CWString(), CWString(), [&] {
            // The held keys are reset for each case, so the Ctrl of one case does not leak into
            // the next.
            keys.down.clear();
            if (c.ctrl) keys.down.insert(vk::kControl);
            auto& text = SharedInputBox.TextBox();
            // The event is named through the base class and fired directly, as a real drop would
            // fire it.
            text.CKorWinControl::OnFilesDropped.Fire(&text, paths);
            CWString got = text.GetText();
            // Trailing line breaks are removed before the comparison, so the text may end with any
            // number of them.
            while (got.EndsWith(u"\r\n"))
                got = got.Left(got.GetLength() - 2);
            EXPECT_EQ(got, c.want);
            EXPECT_TRUE(text.IsReadOnly());
            SharedInputBox.Close();
        });
    }
}

// Two folders with one file each are dropped with Ctrl held. The single scripted answer is Yes,
// and the text must list the file's base name once per folder after exactly one question.
TEST(InputBox, DroppedFoldersAskOnce) {
    TempDir dir;
    for (const char* folder : {"一", "二"}) {
        std::filesystem::create_directory(dir.path() + folder);
        std::ofstream(dir.path() + folder + "/文件.txt") << "x";
    }
    rg_WenBenShuZuLei paths;
    paths.Add(dir.File("一"));
    paths.Add(dir.File("二"));
    ScriptedDialogs dialogs;
    dialogs.answers = {mb::kIdYes};
    ScopedService<IDialogs> dialogGuard(&services::SetDialogs, &dialogs);
    FakeKeyState keys;
    keys.down.insert(vk::kControl);
    ScopedService<IKeyState> keyGuard(&services::SetKeyState, &keys);
    ShowAndRun(W("原来的文本"), CWString(), CWString(), [&] {
        auto& text = SharedInputBox.TextBox();
        text.CKorWinControl::OnFilesDropped.Fire(&text, paths);
        EXPECT_EQ(dialogs.shown.size(), 1u) << "one question for the whole drop";
        CWString got = text.GetText();
        while (got.EndsWith(u"\r\n"))
            got = got.Left(got.GetLength() - 2);
        EXPECT_EQ(got, W("文件\r\n文件"));
        SharedInputBox.Close();
    });
}

}  // namespace

namespace {

// exit() while the box is open (Qt calls it when the display connection
// breaks) ends the process with a failure status, not with a crash in the
// destruction of the process-wide box.
TEST(InputBoxDeathTest, ExitWhileTheBoxIsOpenEndsWithoutACrash) {
    // The threadsafe style runs the death test in a freshly started copy of the test binary rather
    // than a plain fork of this process, which already holds Qt state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit(3) is called inside the wait, but the expected status is EXIT_FAILURE rather than
    // 3. The empty pattern accepts any error output.
    EXPECT_EXIT(
        {
            QTimer::singleShot(0, [] { std::exit(3); });
            ShowInputBox(W("文本"), W("提示"), W("标题"));
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "");
}

}  // namespace
