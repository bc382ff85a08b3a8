// The main window's commands in process, off-screen, against a loopback chat
// service: copy and paste, new chat, the Enter rule, presets, the settings
// panel, the Escape rule of the close query, and a whole conversation.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QRegion>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "app/main_window.h"
#include "components/input_box.h"
#include "components/tray_icon.h"
#include "framework/core/files.h"
#include "framework/core/services.h"
#include "framework/gui/clipboard.h"
#include "framework/gui/colors.h"
#include "tests/app/chat_view_runs.h"
#include "tests/support/environment.h"
#include "tests/support/fakes.h"
#include "tests/support/loopback.h"
#include "tests/support/scripted_chat_service.h"

namespace {

using namespace rg_korlin_app;

// Builds a reply body shaped like the service's answer. contentJson is pasted raw between quotes,
// so callers pass JSON escapes themselves: the raw string "看:\n..." keeps \n as a JSON escape, and
// the window receives a real line break.
std::string DashAnswer(const std::string& contentJson) {
    return R"({"output":{"choices":[{"message":{"role":"assistant","content":")" + contentJson + R"("}}]}})";
}

// Members are built in declaration order. dir comes first because xdg reads dir.path(), and the
// fake dialogs and key state are installed before SetUp creates the window. window is declared
// last, so among members it is destroyed first, before the fakes it was using.
class MainWindowCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The override and the prog directory come first, so the settings file and its directory
        // are this test's own before the store loads it and before the window is created.
        SetProgramDirectoryOverride(CWString::FromUtf8(dir.path() + "prog/"));
        ::mkdir((dir.path() + "prog").c_str(), 0755);
        settingsPath = dir.File("prog/软件配置.ini");
        MainSettingsStore().LoadFile(settingsPath);
        window = std::make_unique<rg_ZhuChuangKouLei>();
        // The key file sits under cfg, the same directory that xdg puts into XDG_CONFIG_HOME.
        window->SetKeyFilePath(dir.File("cfg/QuorvaneParlomi/api-keys.key"));
        // An ASSERT failure inside SetUp ends the test before its body runs.
        ASSERT_TRUE(window->CreateDefault());
        window->SetVisible(true);
        // Lets the events raised by showing the window run before a test touches any control.
        QApplication::processEvents();
        // The default model (qwen-long) asks the Tongyi group's service.
        window->TongyiDomainCombo.SelectByText(service.Url("/dash"));
        window->TongyiKeyEdit.SetText(u"sk-dash");
    }
    void TearDown() override {
        // Some close tests leave the window already destroyed. The processEvents after reset
        // drains whatever the destruction posted before the program directory override is reset.
        if (window) window->DestroyWindow();
        window.reset();
        QApplication::processEvents();
        SetProgramDirectoryOverride(CWString());
    }

    // Calls the window's click handler directly, so no mouse event, focus change or event loop is
    // involved.
    void Click(MainButton& button) { window->OnButtonClick(&button, 0); }
    QTextEdit* QuestionWidget() { return qobject_cast<QTextEdit*>(window->QuestionEditBox.Window()); }
    // A key typed into the question box as the keyboard sends it; a reading
    // of the Ctrl key while the window handles it gives liveCtrl (by
    // default, what the key says).
    void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, std::optional<bool> liveCtrl = {}) {
        // keys.down is what the window reads through IKeyState as the keys held right now. For
        // example, Type(Qt::Key_Return, Qt::ControlModifier, false) sends an event that carries
        // Ctrl while the fake reports Ctrl as up. Clearing the set afterwards keeps one call's
        // reading from leaking into the next.
        keys.down.clear();
        if (liveCtrl.value_or((modifiers & Qt::ControlModifier) != 0)) keys.down.insert(vk::kControl);
        QTest::keyClick(QuestionWidget(), key, modifiers);
        keys.down.clear();
    }
    void TypeText(const char* text) { QTest::keyClicks(QuestionWidget(), QString::fromUtf8(text)); }
    std::string LastContent() {
        const std::string body = service.Last().body;
        const size_t at = body.rfind("\"content\":\"");
        return at == std::string::npos ? std::string() : body.substr(at + 11, body.find('"', at + 11) - at - 11);
    }

    TempDir dir;
    // Must stay after dir, because it reads dir.path() while it is built.
    EnvGuard xdg{"XDG_CONFIG_HOME", (dir.path() + "cfg").c_str()};
    ScriptedDialogs dialogs;
    ScopedService<IDialogs> dialogsGuard{services::SetDialogs, &dialogs};
    FakeKeyState keys;
    ScopedService<IKeyState> keysGuard{services::SetKeyState, &keys};
    // Starts the scripted service with a 200 reply whose answer is "好的". Tests add their own
    // replies with Queue.
    ScriptedChatService service{{200, DashAnswer("好的")}};
    CWString settingsPath;
    std::unique_ptr<rg_ZhuChuangKouLei> window;
};

// With no answer in the chat yet, copying the answer must leave the text already on the clipboard
// alone.
TEST_F(MainWindowCommandsTest, CopyAnswerWithoutAnswerLeavesTheClipboard) {
    SetClipboardText(u"kept");
    Click(window->CopyAnswerButton);
    EXPECT_EQ(GetClipboardText(), CWString(u"kept"));
}

// Checks the code copy across three states. After an answer with a cpp fence, the copy holds the
// code. After New chat, the view and both histories are empty, but copying still yields that code.
// After a later answer without a fence, copying puts empty text on the clipboard.
TEST_F(MainWindowCommandsTest, CopyCodeEmptyAfterAnAnswerWithoutCodeAndKeptAfterNewChat) {
    window->QuestionEditBox.SetText(u"写代码");
    // Inside the raw string, \n reaches the window as JSON escapes, so the answer holds a real
    // fenced block over several lines.
    service.Queue(200, DashAnswer(R"(看:\n```cpp\nint a = 1;\n```\n)"));
    Click(window->SendButton);
    Click(window->CopyCodeButton);
    EXPECT_NE(GetClipboardText().view().find(u"int a = 1;"), std::u16string_view::npos);

    // Before New chat is clicked, the clipboard is set to other text so that the code seen
    // afterwards must come from the copy button.
    Click(window->NewChatButton);
    EXPECT_TRUE(window->ChatViewBox.GetText().IsEmpty()) << window->ChatViewBox.GetText().ToUtf8();
    EXPECT_TRUE(window->AnswersHistory.empty());
    EXPECT_TRUE(window->QuestionsHistory.empty());
    SetClipboardText(u"other");
    Click(window->CopyCodeButton);
    EXPECT_NE(GetClipboardText().view().find(u"int a = 1;"), std::u16string_view::npos);

    window->QuestionEditBox.SetText(u"再来");
    service.Queue(200, DashAnswer("没有代码"));
    Click(window->SendButton);
    SetClipboardText(u"other");
    Click(window->CopyCodeButton);
    EXPECT_TRUE(GetClipboardText().IsEmpty());
}

// A busy window handles a key after Ctrl may have gone up again (or down):
// the key event alone says whether Ctrl was held.
TEST_F(MainWindowCommandsTest, EnterAndCtrlEnterFollowTheOptionAndTheKeyNotALaterReadingOfCtrl) {
    // enterSends is the option, modifiers is what the key event carries, liveCtrl is what the fake
    // key state reports, and sends is the expected outcome. The table sends exactly when
    // enterSends differs from Ctrl in the event. liveCtrl never changes the outcome.
    struct Case {
        bool enterSends;
        Qt::KeyboardModifiers modifiers;
        bool liveCtrl;
        bool sends;
    };
    const Case cases[] = {
        {true, Qt::NoModifier, false, true},      {true, Qt::NoModifier, true, true},
        {true, Qt::ControlModifier, true, false}, {true, Qt::ControlModifier, false, false},
        {false, Qt::NoModifier, false, false},    {false, Qt::NoModifier, true, false},
        {false, Qt::ControlModifier, true, true}, {false, Qt::ControlModifier, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.enterSends) + " ctrl " + std::to_string(c.modifiers != Qt::NoModifier) +
                     " live ctrl " + std::to_string(c.liveCtrl));
        window->EnterSendsCheck.SetChecked(c.enterSends);
        // With clearing off, a sent question stays in the box, so each case can compare the box
        // with "ab".
        window->ClearAfterSendCheck.SetChecked(false);
        window->QuestionEditBox.SetText(u"");
        // Counts the requests before typing, so each case checks only the request it made itself.
        const size_t before = service.server.RequestCount();
        TypeText("ab");
        Type(Qt::Key_Return, c.modifiers, c.liveCtrl);
        EXPECT_EQ(service.server.RequestCount(), before + (c.sends ? 1 : 0));
        if (c.sends) {
            // The line break the key produced is not kept.
            EXPECT_EQ(window->QuestionEditBox.GetText(), CWString(u"ab"));
            EXPECT_EQ(LastContent(), R"(\u0061\u0062)");
        } else {
            // An unsent Return stays in the box as a line break after "ab", so the text is longer
            // than 2 characters.
            EXPECT_EQ(window->QuestionEditBox.GetText().view().substr(0, 2), u"ab");
            EXPECT_GT(window->QuestionEditBox.GetText().GetLength(), 2);
        }
    }
}

// With Enter sending, Ctrl+Return inserts a break and a plain Return sends. The request must start
// with a, end with b, and hold a CR or LF escape between them.
TEST_F(MainWindowCommandsTest, TwoLineQuestionIsSentWithItsInnerBreakAndNoTrailingOne) {
    window->EnterSendsCheck.SetChecked(true);
    TypeText("a");
    Type(Qt::Key_Return, Qt::ControlModifier);
    TypeText("b");
    Type(Qt::Key_Return);
    ASSERT_EQ(service.server.RequestCount(), 1u);
    const std::string content = LastContent();
    EXPECT_EQ(content.rfind(R"(\u0061)", 0), 0u) << content;
    EXPECT_EQ(content.substr(content.size() - 6), R"(\u0062)") << content;
    EXPECT_TRUE(content.find(R"(\u000A)") != std::string::npos || content.find(R"(\u000D)") != std::string::npos)
        << content;
}

// Escape in the question box or the chat view sets the flag. One close query then returns 1 and
// clears the flag. Another key in that same view clears it, and so does ClearEscapeFlag. A key in
// a different control, here the send button, leaves it set, so only the first of two close queries
// returns 1.
TEST_F(MainWindowCommandsTest, EscapeThenCloseIsRefusedOnceAndOtherKeysOrFocusLossClearIt) {
    window->OnKeyDown(&window->QuestionEditBox, 0, vk::kEscape, 0);
    EXPECT_EQ(window->OnCloseQuery(), 1);
    EXPECT_EQ(window->EscapeFlag, 0);

    window->OnKeyDown(&window->ChatViewBox, 0, vk::kEscape, 0);
    window->OnKeyDown(&window->ChatViewBox, 0, 'A', 0);
    EXPECT_EQ(window->EscapeFlag, 0);
    window->OnKeyDown(&window->ChatViewBox, 0, vk::kEscape, 0);
    window->ClearEscapeFlag(&window->QuestionEditBox, 0);
    EXPECT_EQ(window->EscapeFlag, 0);
    // Another control's key does not touch the flag.
    window->OnKeyDown(&window->ChatViewBox, 0, vk::kEscape, 0);
    window->OnKeyDown(&window->SendButton, 0, 'A', 0);
    EXPECT_EQ(window->EscapeFlag, 1);
    EXPECT_EQ(window->OnCloseQuery(), 1);
    EXPECT_EQ(window->OnCloseQuery(), 0);
}

// Opening the panel flips the caption and lines the panel up against the heading: right edges
// equal, and the panel's bottom on the heading's top. The inode test treats a changed inode after
// an unchanged open and close as the file having been written again.
TEST_F(MainWindowCommandsTest, SettingsPanelOpensAboveTheHeadingAndClosingWithoutChangesKeepsTheFile) {
    Click(window->SettingsButton);
    EXPECT_EQ(window->SettingsButton.GetCaption(), CWString(u"关闭设置"));
    EXPECT_TRUE(window->SettingsPanel.IsVisible());
    const CKorWinControl& heading = window->QuestionHeading;
    EXPECT_EQ(window->SettingsPanel.GetLeft() + window->SettingsPanel.GetWidth(),
              heading.GetLeft() + heading.GetWidth());
    EXPECT_EQ(window->SettingsPanel.GetTop() + window->SettingsPanel.GetHeight(), heading.GetTop());

    Click(window->SettingsButton);
    EXPECT_EQ(window->SettingsButton.GetCaption(), CWString(u"接口设置"));
    EXPECT_FALSE(window->SettingsPanel.IsVisible());
    CKorMem first;
    // The file must exist after the first close. Its bytes are read but not compared.
    ASSERT_EQ(ReadFileBytes(settingsPath, first), FileReadStatus::Ok);
    struct stat before {};
    ::stat(settingsPath.ToUtf8().c_str(), &before);

    Click(window->SettingsButton);
    Click(window->SettingsButton);
    struct stat after {};
    ::stat(settingsPath.ToUtf8().c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino) << "the unchanged file was written again";
}

// Two hundred long lines give the chat view text and a scroll bar that sit behind where the panel
// opens.
TEST_F(MainWindowCommandsTest, OpenSettingsPanelHidesTheChatViewBehindIt) {
    CWString lines;
    for (int i = 0; i < 200; ++i)
        lines += u"聊天记录 chat line 聊天记录 chat line 聊天记录 chat line 聊天记录 chat line\r\n";
    window->ChatViewBox.SetText(lines);
    Click(window->SettingsButton);
    QApplication::processEvents();

    QWidget* form = window->Window();
    QWidget* panel = window->SettingsPanel.Window();
    ASSERT_TRUE(panel->isVisible());
    const QImage shot = form->grab().toImage();
    // The panel's width minus its contents' width is the frame on both sides. Checking that it is
    // above 0 ensures the panel has a frame.
    const int border = panel->width() - panel->contentsRect().width();
    // This is the contents area in form coordinates. Subtracting every visible direct child leaves
    // only the panel's bare face.
    const QRect inside(panel->mapTo(form, panel->contentsRect().topLeft()), panel->contentsRect().size());
    QRegion uncovered(inside);
    for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible()) uncovered -= QRect(child->mapTo(form, QPoint(0, 0)), child->size());
    }
    // Every pixel of the panel that none of its controls covers shows the
    // panel's own face, none of the chat's text or scroll bar.
    const QRgb face = ColorFromRef(kColorButtonFace).rgb();
    int pixels = 0;
    int other = 0;
    for (const QRect& r : uncovered) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                ++pixels;
                // Masks off alpha so that only the RGB values are compared with the face colour.
                if ((shot.pixel(x, y) & 0xFFFFFF) != (face & 0xFFFFFF)) ++other;
            }
        }
    }
    EXPECT_GT(border, 0);
    // More than 10000 bare pixels makes sure a real area was checked rather than a sliver.
    EXPECT_GT(pixels, 10000);
    EXPECT_EQ(other, 0) << "of " << pixels << " pixels";
}

// The question format expected here is size 13, colour 0xFF0090, not bold, with 微软雅黑 as the first
// face. It is checked on the first showing and again after a send has emptied the box.
TEST_F(MainWindowCommandsTest, TextTypedIntoTheEmptyQuestionBoxTakesTheQuestionFormat) {
    const auto expectQuestionFormat = [this](const char* when) {
        const ViewRuns typed = RunsOf(window->QuestionEditBox);
        ASSERT_FALSE(typed.runs.empty()) << when;
        for (const ViewRun& r : typed.runs) {
            EXPECT_EQ(r.size, 13) << when;
            EXPECT_EQ(r.color, 0xFF0090u) << when;
            EXPECT_FALSE(r.bold) << when;
        }
        ASSERT_FALSE(typed.faces.empty()) << when;
        EXPECT_EQ(typed.faces.front(), QStringLiteral("微软雅黑")) << when;
    };
    // The first showing, with no question saved.
    ASSERT_TRUE(window->QuestionEditBox.GetText().IsEmpty());
    TypeText("first question");
    expectQuestionFormat("typed after the first showing");

    // A send that empties the box ("提问后清空提问" is on by default).
    ASSERT_TRUE(window->ClearAfterSendCheck.GetChecked());
    Click(window->SendButton);
    ASSERT_EQ(service.server.RequestCount(), 1u);
    ASSERT_TRUE(window->QuestionEditBox.GetText().IsEmpty());
    TypeText("second question");
    EXPECT_EQ(window->QuestionEditBox.GetText(), CWString(u"second question"));
    expectQuestionFormat("typed after a send");
}

TEST_F(MainWindowCommandsTest, PresetReplacesTypedTextAndTheComboWidensWhileItsListIsOpen) {
    window->QuestionEditBox.SetText(u"typed before");
    // The text for preset 3 is what the next check expects. Any typed text is replaced, not
    // extended.
    window->PresetCombo.SelectIndex(3);
    window->OnPresetSelected(&window->PresetCombo, 0);
    EXPECT_EQ(window->QuestionEditBox.GetText(), CWString(u"写一篇XX的文章"));

    const int32_t width = window->PresetCombo.GetWidth();
    // While the list is open, the combo reaches the heading's width minus its own left. Closing
    // the list restores the width it had before.
    window->OnPresetListOpened(&window->PresetCombo, 0);
    EXPECT_EQ(window->PresetCombo.GetWidth(), window->QuestionHeading.GetWidth() - window->PresetCombo.GetLeft());
    window->OnPresetListClosed(&window->PresetCombo, 0);
    EXPECT_EQ(window->PresetCombo.GetWidth(), width);
}

TEST_F(MainWindowCommandsTest, PasteReplacesTheQuestion) {
    window->QuestionEditBox.SetText(u"old");
    // The CRLF in the clipboard text does not stop the first line from replacing the old question.
    SetClipboardText(u"从剪贴板\r\n第二行");
    Click(window->PasteButton);
    EXPECT_NE(window->QuestionEditBox.GetText().view().find(u"从剪贴板"), std::u16string_view::npos);
    EXPECT_EQ(window->QuestionEditBox.GetText().view().find(u"old"), std::u16string_view::npos);
}

// Each case leaves the clipboard with data but no non-empty text. Paste must then leave the typed
// question as it was.
TEST_F(MainWindowCommandsTest, PasteWithoutTextOnTheClipboardLeavesTheQuestion) {
    struct Case {
        const char* name;
        void (*fill)(QClipboard*);
    };
    const Case cases[] = {
        {"an image only",
         [](QClipboard* clipboard) {
             QImage image(8, 8, QImage::Format_RGB32);
             image.fill(Qt::red);
             clipboard->setImage(image);
         }},
        {"an empty text", [](QClipboard* clipboard) { clipboard->setText(QString()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->QuestionEditBox.SetText(u"");
        TypeText("typed question");
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        c.fill(clipboard);
        // Guards the premise: the clipboard holds something, but not text that could be pasted.
        ASSERT_NE(clipboard->mimeData(), nullptr);
        ASSERT_TRUE(!clipboard->mimeData()->hasText() || clipboard->text().isEmpty());
        Click(window->PasteButton);
        EXPECT_EQ(window->QuestionEditBox.GetText(), CWString(u"typed question"));
    }
}

// Paste and preset each replace the typed text in a way that a single Ctrl+Z undoes. The function
// pointers come from lambdas without captures.
TEST_F(MainWindowCommandsTest, PasteAndPresetReplaceTheQuestionAsAnEditCtrlZTakesBack) {
    struct Case {
        const char* name;
        const char16_t* replacement;
        void (*replace)(rg_ZhuChuangKouLei&);
    };
    const Case cases[] = {
        {"paste", u"从剪贴板\r\n第二行",
         [](rg_ZhuChuangKouLei& w) {
             SetClipboardText(u"从剪贴板\r\n第二行");
             w.OnButtonClick(&w.PasteButton, 0);
         }},
        {"preset", u"写一篇XX的文章",
         [](rg_ZhuChuangKouLei& w) {
             w.PresetCombo.SelectIndex(3);
             w.OnPresetSelected(&w.PresetCombo, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->QuestionEditBox.SetText(u"");
        TypeText("typed question");
        c.replace(*window);
        EXPECT_EQ(window->QuestionEditBox.GetText(), CWString(c.replacement));
        Type(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(window->QuestionEditBox.GetText(), CWString(u"typed question"));
    }
}

// Checking the box disables the Tongyi domain combo and key edit, and clearing it enables them
// again. Each change is passed to the handler by a direct call.
TEST_F(MainWindowCommandsTest, SameAsGpt4BoxDisablesTheTongyiDomainAndKey) {
    window->SameAsGpt4Check.SetChecked(true);
    window->OnSameAsGpt4Toggled(&window->SameAsGpt4Check, 0);
    EXPECT_FALSE(window->TongyiDomainCombo.IsEnabled());
    EXPECT_FALSE(window->TongyiKeyEdit.IsEnabled());
    window->SameAsGpt4Check.SetChecked(false);
    window->OnSameAsGpt4Toggled(&window->SameAsGpt4Check, 0);
    EXPECT_TRUE(window->TongyiDomainCombo.IsEnabled());
    EXPECT_TRUE(window->TongyiKeyEdit.IsEnabled());
}

// Three replies are queued: two answers, then a 400 key error. After the first send, the view
// shows the question, the model label and the answer, and the box is empty because clearing is on
// by default.
TEST_F(MainWindowCommandsTest, WholeConversation) {
    service.Queue(200, DashAnswer("第一个回答"));
    service.Queue(200, DashAnswer("第二个回答"));
    service.Queue(400, R"({"code":"InvalidApiKey","message":"Invalid API-key provided."})");

    TypeText("first question");
    Type(Qt::Key_Return);
    const CWString view = window->ChatViewBox.GetText();
    EXPECT_NE(view.view().find(u"first question"), std::u16string_view::npos) << view.ToUtf8();
    EXPECT_NE(view.view().find(u"AI (qwen-long)"), std::u16string_view::npos) << view.ToUtf8();
    EXPECT_NE(view.view().find(u"第一个回答"), std::u16string_view::npos);
    EXPECT_TRUE(window->QuestionEditBox.GetText().IsEmpty()) << "the question is cleared after sending";
    Click(window->CopyAnswerButton);
    EXPECT_EQ(GetClipboardText(), CWString(u"第一个回答"));

    TypeText("second");
    Type(Qt::Key_Return);
    // The first pair goes along as history.
    EXPECT_NE(service.Last().body.find(R"(\u7B2C\u4E00\u4E2A\u56DE\u7B54)"), std::string::npos) << service.Last().body;
    // After two successful exchanges the answer history holds 2 entries.
    EXPECT_EQ(window->AnswersHistory.size(), 2u);

    TypeText("third");
    Type(Qt::Key_Return);
    const ViewRuns runs = RunsOf(window->ChatViewBox);
    ASSERT_FALSE(runs.runs.empty());
    bool red = false;
    for (const ViewRun& run : runs.runs)
        red = red || (run.color == 0x0000FF && !run.text.empty());
    EXPECT_TRUE(red) << "the error is shown in red";
    EXPECT_EQ(window->AnswersHistory.size(), 2u);

    // A close query returning 0 lets the window close, and the settings file must then hold more
    // than 100 bytes.
    EXPECT_EQ(window->OnCloseQuery(), 0);
    CKorMem saved;
    ASSERT_EQ(ReadFileBytes(settingsPath, saved), FileReadStatus::Ok);
    EXPECT_GT(saved.size(), 100u);
}

// A key as the window system queues it: handled when its turn comes, by
// whichever control has the focus then.
void QueueKey(QWidget* form, char16_t letter) {
    // The events are posted to the form's QWindow, so they wait in the queue and go to whichever
    // widget has the focus when they are handled. key is only right for 'a' through 'z': 'c' gives
    // Qt::Key_A + 2, which is Qt::Key_C.
    QWindow* target = form->windowHandle();
    const int key = Qt::Key_A + (letter - u'a');
    const QString text(QChar{letter});
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// Keys the user types while the question's echo and then its answer go into
// the chat view wait in the queue until the send flow handles its messages:
// every one of them lands in the question box, in order, and the chat view
// still shows its end.
TEST_F(MainWindowCommandsTest, KeysQueuedWhileTheEchoAndTheAnswerGoInReachTheQuestionBoxInOrder) {
    std::string answer;
    // 150 lines make an answer long enough that the chat view must scroll to show its end.
    for (int i = 0; i < 150; ++i)
        answer += "answer line " + std::to_string(i) + R"(\n)";
    service.Queue(200, DashAnswer(answer));

    // One key queued at each change of the chat view's text.
    std::u16string queued;
    size_t queuedBeforeTheAnswer = 0;
    QObject context;
    // For each change to the chat document, the next letter is posted, cycling a to z by count.
    // While no request has reached the service, queuedBeforeTheAnswer records how many keys exist
    // including this one, which counts the keys queued during the echo.
    QObject::connect(window->ChatViewBox.Document(), &QTextDocument::contentsChange, &context, [&] {
        if (service.server.RequestCount() == 0) queuedBeforeTheAnswer = queued.size() + 1;
        queued += char16_t(u'a' + queued.size() % 26);
        QueueKey(window->Window(), queued.back());
    });
    TypeText("question");
    Type(Qt::Key_Return);
    context.disconnect();
    // Delivers any keys still queued, so the box holds every key before it is compared.
    QApplication::processEvents();
    ASSERT_EQ(service.server.RequestCount(), 1u);

    EXPECT_GT(queuedBeforeTheAnswer, 0u) << "keys queued while the echo went in";
    EXPECT_GT(queued.size(), queuedBeforeTheAnswer) << "keys queued while the answer went in";
    EXPECT_EQ(window->QuestionEditBox.GetText(), CWString(queued));
    EXPECT_EQ(window->Window()->focusWidget(), window->QuestionEditBox.Window());
    // The caret rests one character before the end of the chat text.
    EXPECT_EQ(window->ChatViewBox.GetSelStart(), window->ChatViewBox.GetTextLength() - 1);
    // Scrolled down to the caret, before the closing line breaks.
    auto* view = qobject_cast<QTextEdit*>(window->ChatViewBox.Window());
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(view->viewport()->rect().contains(view->cursorRect())) << "the chat view shows its end";
}

// The send button's release shows the chat view's end and gives the question
// box the focus: keys waiting then land there.
TEST_F(MainWindowCommandsTest, KeysQueuedWhenTheSendButtonIsLetGoReachTheQuestionBox) {
    // With "q" in the box and the send button focused, the queued 'k' can only reach the box if
    // the release handler moves the focus there before the event loop delivers the key.
    window->QuestionEditBox.SetText(u"q");
    window->QuestionEditBox.SetSel(1, 0);
    window->SendButton.SetFocus();
    QueueKey(window->Window(), u'k');
    window->OnSendButtonReleased(&window->SendButton, 0, 1, 1, 0);
    EXPECT_EQ(window->QuestionEditBox.GetText(), CWString(u"qk"));
}

// A question that failed goes back into the box the send emptied: as it was
// when nothing was typed meanwhile, otherwise before what was typed, a line
// break between, as one edit that Ctrl+Z takes back.
TEST_F(MainWindowCommandsTest, FailedQuestionGoesBackBeforeWhatWasTypedMeanwhile) {
    struct Case {
        const char* typed;
        const char16_t* after;
    };
    const Case cases[] = {
        {"", u"first question"},
        {"typed meanwhile", u"first question\r\ntyped meanwhile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The failing service's handler blocks on the gate for up to 60 seconds, so the error
        // reply waits until the test has typed.
        Gate gate;
        ScriptedChatService failing{{400, R"({"code":"InvalidApiKey","message":"Invalid API-key provided."})"},
                                    [&gate] { gate.Wait(std::chrono::seconds(60)); }};
        window->TongyiDomainCombo.SelectByText(failing.Url("/dash"));
        ASSERT_TRUE(window->ClearAfterSendCheck.GetChecked());
        window->QuestionEditBox.SetText(u"");
        TypeText("first question");
        // The user types while the service has the question.
        QTimer typist;
        // Fires every millisecond from the event loop while the send waits. Once the request has
        // arrived, it stops, types the case's text into the box the send emptied, and opens the
        // gate. With an empty typed text it types nothing.
        QObject::connect(&typist, &QTimer::timeout, [&] {
            if (failing.server.RequestCount() == 0) return;
            typist.stop();
            TypeText(c.typed);
            gate.Open();
        });
        typist.start(1);
        Type(Qt::Key_Return);
        // Type returns only after the failed reply has been handled, so exactly one request has
        // arrived.
        ASSERT_EQ(failing.server.RequestCount(), 1u);

        EXPECT_EQ(window->QuestionEditBox.GetText(), CWString(c.after));
        EXPECT_EQ(window->QuestionEditBox.GetSelStart(), window->QuestionEditBox.GetTextLength())
            << "the caret stays after what was typed";
        // With nothing typed there is no edit to undo. Otherwise one Ctrl+Z removes the restored
        // question and its line break together.
        if (*c.typed == 0) continue;
        Type(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(window->QuestionEditBox.GetText(), CWString::FromUtf8(c.typed));
    }
}

// What an input method commits is text, line breaks included, whichever key
// the option makes send; only a key sends.
TEST_F(MainWindowCommandsTest, InputMethodCommitWithALineBreakTypesIt) {
    // A commit holding LF or CR is inserted as text and stored as a CRLF, so "abx\r\ny" is
    // expected in both option states, and no request is made.
    struct Case {
        bool enterSends;
        const char16_t* commit;
    };
    const Case cases[] = {
        {true, u"x\ny"},
        {false, u"x\ny"},
        {true, u"x\ry"},
        {false, u"x\ry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.enterSends) + " " + CWString(c.commit).ToUtf8());
        window->EnterSendsCheck.SetChecked(c.enterSends);
        window->QuestionEditBox.SetText(u"");
        TypeText("ab");
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf16(c.commit));
        QCoreApplication::sendEvent(QuestionWidget(), &commit);
        EXPECT_EQ(service.server.RequestCount(), 0u);
        EXPECT_EQ(window->QuestionEditBox.GetText(), CWString(u"abx\r\ny"));
    }
}

// A service that holds every reply until the test lets it go.
class HeldService {
public:
    // The handler records that the request arrived, wakes any waiter, and then blocks until
    // Release sets m_released. Only after that does it answer.
    HeldService() {
        server.On(".*", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_arrived = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_released; });
            res.set_content(DashAnswer("迟到的回答"), "application/json");
        });
        server.Start();
    }
    // Releasing in the destructor unblocks a handler still waiting.
    ~HeldService() { Release(); }
    void Release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    bool Arrived() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrived;
    }
    LoopbackServer server;

private:
    // One mutex guards both flags. One condition variable carries both the arrival signal and the
    // release signal.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_arrived = false;
    bool m_released = false;
};

using MainWindowCloseTest = MainWindowCommandsTest;

// The modification time in nanoseconds, or 0 when the file is missing.
int64_t ModifiedAt(const CWString& path) {
    struct stat st {};
    if (::stat(path.ToUtf8().c_str(), &st) != 0) return 0;
    // The time is in nanoseconds: 12 s and 5 ns give 12000000005.
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

TEST_F(MainWindowCloseTest, TrayCloseDuringARunningRequestSavesOnce) {
    HeldService held;
    window->TongyiDomainCombo.SelectByText(CWString::FromUtf8(held.server.Url("/dash")));
    window->QuestionEditBox.SetText(u"问题");
    int closeQueries = 0;
    // While the request waits, the user right-clicks the tray icon and confirms.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // closeQueries++ reads 0 only on the first pass after arrival, so the tray close, event 3,
        // runs only once.
        if (!held.Arrived() || closeQueries++) return;
        rg_Quorvane_MingLingJi::HandleTrayEvent(*window, 3);
    });
    poll.start(1);
    QTimer release;
    // The held reply is released only once the window is gone, so the request outlives the close.
    QObject::connect(&release, &QTimer::timeout, [&] {
        if (!window->IsCreated()) held.Release();
    });
    release.start(1);
    Click(window->SendButton);
    poll.stop();
    release.stop();

    EXPECT_FALSE(window->IsCreated());
    // Exactly one confirmation was shown, and it carried the close question.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, CWString(u"确定要关闭吗？"));
    const int64_t saved = ModifiedAt(settingsPath);
    EXPECT_NE(saved, 0) << "the settings were saved on close";
    QApplication::processEvents();
    // Running the pending events after the close must not rewrite the file, so its modification
    // time stays the same.
    EXPECT_EQ(ModifiedAt(settingsPath), saved) << "the settings were written once";
}

TEST_F(MainWindowCloseTest, TrayCloseWhileTheInputBoxIsOpenEndsItsWait) {
    // The zero-delay timer runs the tray close from inside the input box's wait, once that wait
    // processes events.
    QTimer::singleShot(0, [&] { rg_Quorvane_MingLingJi::HandleTrayEvent(*window, 3); });
    // Returns once the input box's window is gone: the close query destroys it.
    rg_Quorvane_MingLingJi::ShowInputBox(u"说明文字", u"", u"疑点说明");
    QApplication::processEvents();
    EXPECT_FALSE(window->IsCreated());
    EXPECT_FALSE(SharedInputBox.IsCreated());
    EXPECT_NE(ModifiedAt(settingsPath), 0);
}

}  // namespace
