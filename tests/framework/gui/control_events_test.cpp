// How window events reach a control's handlers: the order and arguments of
// Windows' mouse, keyboard, character, wheel, focus and drop messages.

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <string>
#include <vector>

#include "framework/gui/control.h"
#include "framework/gui/edit_box.h"
#include "framework/gui/form.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/rich_edit.h"
#include "tests/support/fakes.h"

namespace {

class Log : public KorObject<Log> {
public:
    static constexpr const char16_t* kClassName = u"test::Log";

    // Binds twelve events of c to this log through one shared event pointer. OnChar is not bound
    // here; the character tests bind it separately, to Char or CharSource.
    void Watch(CKorWinControl& c) {
        CKorEventObjectPointer* p = events.For(this);
        c.OnLeftButtonDown.Bind<&Log::Down>(p);
        c.OnLeftButtonUp.Bind<&Log::Up>(p);
        c.OnLeftDoubleClick.Bind<&Log::Double>(p);
        c.OnRightButtonDown.Bind<&Log::RightDown>(p);
        c.OnRightButtonUp.Bind<&Log::RightUp>(p);
        c.OnMouseMove.Bind<&Log::Move>(p);
        c.OnMouseWheel.Bind<&Log::Wheel>(p);
        c.OnKeyDown.Bind<&Log::KeyDown>(p);
        c.OnKeyUp.Bind<&Log::KeyUp>(p);
        c.OnGotFocus.Bind<&Log::GotFocus>(p);
        c.OnLostFocus.Bind<&Log::LostFocus>(p);
        c.OnFilesDropped.Bind<&Log::Dropped>(p);
    }
    void Add(const std::string& s) { entries.push_back(s); }
    // Formats one mouse entry as name, then client x, y and the key flags. For example, Xy("down",
    // 5, 6, 8192) gives "down 5,6,8192".
    static std::string Xy(const char* what, int x, int y, int flags) {
        return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(flags);
    }
    void Down(CKorObject*, int x, int y, int f) { Add(Xy("down", x, y, f)); }
    void Up(CKorObject*, int x, int y, int f) { Add(Xy("up", x, y, f)); }
    void Double(CKorObject*, int x, int y, int f) { Add(Xy("double", x, y, f)); }
    void RightDown(CKorObject*, int x, int y, int f) { Add(Xy("rdown", x, y, f)); }
    void RightUp(CKorObject*, int x, int y, int f) { Add(Xy("rup", x, y, f)); }
    void Move(CKorObject*, int x, int y, int f) { Add(Xy("move", x, y, f)); }
    void Wheel(CKorObject*, int steps, int f) { Add("wheel " + std::to_string(steps) + "," + std::to_string(f)); }
    void KeyDown(CKorObject*, int key, int f) { Add("key " + std::to_string(key) + "," + std::to_string(f)); }
    void KeyUp(CKorObject*, int key, int f) { Add("keyup " + std::to_string(key) + "," + std::to_string(f)); }
    void GotFocus(CKorObject*) { Add("focus"); }
    void LostFocus(CKorObject*) { Add("blur"); }
    // Joins the dropped paths after "drop" with single spaces, in the order the control hands them
    // over.
    void Dropped(CKorObject*, const rg_WenBenShuZuLei& paths) {
        std::string s = "drop";
        for (const CWString& p : paths)
            s += " " + p.ToUtf8();
        Add(s);
    }
    // Drops x, turns a into b, keeps the rest.
    int Char(CKorObject*, int c) {
        // The return value steers the control: here -1 drops the character, a nonzero code
        // replaces it and 0 keeps it. The log records the code as typed, before any change is
        // applied.
        Add("char " + std::to_string(c));
        if (c == 'x') return -1;
        if (c == 'a') return 'b';
        return 0;
    }

    // Keeps every character, telling a key's from an input method's.
    int CharSource(CKorObject*, int c) {
        // CharFromKeyPress is read while the handler runs. It tells whether the character in hand
        // came from a key press or from an input method commit.
        Add((CKorWinControl::CharFromKeyPress() ? "key char " : "committed char ") + std::to_string(c));
        return 0;
    }

    std::vector<std::string> entries;
    // Owns the event pointer that every binding made with events.For(&log) refers to.
    KorOwnEventPointer events;
};

void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint pos, quint64 time,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The buttons-held state is NoButton on a release and the pressed button otherwise, so a move
    // sent with Qt::NoButton holds none.
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                  modifiers);
    // The timestamp lets a test put presses close together or far apart, which decides whether
    // they form a double click.
    e.setTimestamp(time);
    // sendEvent delivers straight to the widget rather than through the window system, so Qt adds
    // no double-click event of its own. The tests send those explicitly.
    QCoreApplication::sendEvent(w, &e);
}

class ControlEvents : public ::testing::Test {
protected:
    // The control gets its tab stop before it is created. The log is bound only after creation, so
    // nothing raised while the windows are built reaches the entries.
    void SetUp() override {
        form.Move(10, 10, 300, 200);
        ASSERT_TRUE(form.CreateInWidget(nullptr, 10, 10, 300, 200, 0));
        control.SetTabStop(true);
        // The control sits at (20, 30) inside the form with id 101. Its mouse events report
        // coordinates relative to its own window.
        ASSERT_TRUE(control.CreateInContainer(form, 20, 30, 100, 50, 101));
        log.Watch(control);
    }
    CKorWinForm form;
    CKorWinControl control;
    Log log;
};

TEST_F(ControlEvents, AClickArrivesAsDownAndUpWithClientCoordinatesAndKeyFlags) {
    QWidget* w = control.Window();
    // Ctrl on the press and Shift on the release come out as 8192 and 32768 in the flags; the
    // wheel test expects the same Ctrl value. The plain move and the right button report 0.
    SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, {5, 6}, 1000, Qt::ControlModifier);
    // The release is reported at its own position (7, 8), not where the press happened.
    SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, {7, 8}, 1010, Qt::ShiftModifier);
    SendMouse(w, QEvent::MouseMove, Qt::NoButton, {9, 9}, 1020);
    SendMouse(w, QEvent::MouseButtonPress, Qt::RightButton, {1, 2}, 1030);
    SendMouse(w, QEvent::MouseButtonRelease, Qt::RightButton, {1, 2}, 1040);
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"down 5,6,8192", "up 7,8,32768", "move 9,9,0", "rdown 1,2,0", "rup 1,2,0"}));
}

TEST_F(ControlEvents, ADoubleClickArrivesAsWindowsDeliversIt) {
    QWidget* w = control.Window();
    // What Qt sends for a double click: press, release, press, double click, release.
    SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5}, 1000);
    SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5}, 1010);
    // This second press, 90 ms after the release, is not logged. Only the double-click event that
    // follows it is, as "double", giving Windows' order: down, up, double, up.
    SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, {6, 5}, 1100);
    SendMouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton, {6, 5}, 1100);
    SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, {6, 5}, 1110);
    // A third quick press starts a new click.
    SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, {6, 5}, 1200);
    SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, {6, 5}, 1210);
    // A press long after is a plain press.
    SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, {6, 5}, 9000);
    // The press at 1200 comes 90 ms after the last release yet logs as a plain "down", so the
    // click after a double click starts over rather than doubling again. The press at 9000 is
    // plain as well.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"down 5,5,0", "up 5,5,0", "double 6,5,0", "up 6,5,0", "down 6,5,0",
                                                     "up 6,5,0", "down 6,5,0"}));
}

TEST_F(ControlEvents, ADoubleClickThroughTheWindowSystemGivesNoExtraPress) {
    // Through the window, Qt itself detects the double click from the timing.
    form.Window()->show();
    // The mouse goes through the form's native window, so (23, 34) in the form lands at (3, 4) in
    // the control placed at (20, 30).
    QWindow* window = form.Window()->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(23, 34));
    std::vector<std::string> buttons;
    for (const std::string& e : log.entries)
        if (e.rfind("move", 0) != 0 && e != "focus") buttons.push_back(e);
    EXPECT_EQ(buttons, (std::vector<std::string>{"down 3,4,0", "up 3,4,0", "double 3,4,0", "up 3,4,0"}));
}

TEST_F(ControlEvents, ClicksOnAChildDoNotReachItsContainer) {
    // The form is a control too. A second log on it shows whether the child's clicks also reach
    // the container.
    Log formLog;
    formLog.Watch(form);
    SendMouse(control.Window(), QEvent::MouseButtonPress, Qt::LeftButton, {1, 1}, 1000);
    SendMouse(control.Window(), QEvent::MouseButtonRelease, Qt::LeftButton, {1, 1}, 1010);
    EXPECT_EQ(log.entries.size(), 2u);
    EXPECT_TRUE(formLog.entries.empty());
}

TEST_F(ControlEvents, WheelStepsOf120) {
    // Builds a vertical wheel event of delta units at (5, 5). The control reports whole steps of
    // 120, so 240 gives 2, and -120 with Ctrl gives -1 with the Ctrl flag.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(control.Window(), &e);
    };
    wheel(240, Qt::NoModifier);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"wheel 2,0", "wheel -1,8192"}));
}

TEST_F(ControlEvents, PartsOfANotchAddUpToWholeSteps) {
    const auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(control.Window(), &e);
    };
    // Partial deltas add up, and the eighth 15 completes 120 and logs one step. The 60 then leaves
    // a half notch. The first -60 turns back, which discards it and starts from -60, so the second
    // -60 reaches -120 and logs -1. The 119 turns forward again and starts over at 119, and 121
    // brings the total to 240, logged as 2.
    for (int i = 0; i < 8; ++i)
        wheel(15);
    wheel(60);
    wheel(-60);  // turning back drops the half notch
    wheel(-60);
    wheel(119);
    wheel(121);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"wheel 1,0", "wheel -1,0", "wheel 2,0"}));
}

TEST_F(ControlEvents, KeysArriveAsVirtualKeyCodesWithModifierFlags) {
    struct KeyCase {
        int key;
        Qt::KeyboardModifiers modifiers;
        int vk;
        int flags;
    };
    // Each row pairs a Qt key and modifiers with the virtual key code and flags the control is
    // expected to pass. A modifier key reports no flag for itself: Control with Ctrl held gives 0,
    // and Shift with Shift and Ctrl gives only kCtrl. The keypad modifier adds no flag, the
    // shifted ! reports the code '1' with the Shift flag, and the keypad asterisk has a code of
    // its own.
    const KeyCase cases[] = {
        {Qt::Key_A, Qt::ControlModifier, 0x41, keyflag::kCtrl},
        {Qt::Key_A, Qt::ShiftModifier, 0x41, keyflag::kShift},
        {Qt::Key_Control, Qt::ControlModifier, 0x11, 0},
        {Qt::Key_Shift, Qt::ShiftModifier | Qt::ControlModifier, 0x10, keyflag::kCtrl},
        {Qt::Key_Alt, Qt::AltModifier, 0x12, 0},
        {Qt::Key_5, Qt::KeypadModifier, 0x35, 0},
        {Qt::Key_F5, Qt::AltModifier, 0x74, keyflag::kAlt},
        {Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, 0x0D, keyflag::kCtrl | keyflag::kShift},
        {Qt::Key_Exclam, Qt::ShiftModifier, '1', keyflag::kShift},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 0x6A, 0},
        {Qt::Key_Escape, Qt::NoModifier, 0x1B, 0},
        {Qt::Key_Left, Qt::NoModifier, 0x25, 0},
    };
    for (const KeyCase& c : cases) {
        // Clearing for each row keeps every expectation to the press and release of that one key.
        log.entries.clear();
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers);
        QCoreApplication::sendEvent(control.Window(), &press);
        QCoreApplication::sendEvent(control.Window(), &release);
        const std::string args = std::to_string(c.vk) + "," + std::to_string(c.flags);
        // Press and release carry the same code and flags. The streamed c.key names the failing
        // row.
        EXPECT_EQ(log.entries, (std::vector<std::string>{"key " + args, "keyup " + args})) << c.key;
    }
}

TEST(ControlChars, HandlersDropAndReplaceTypedCharacters) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 200, 100, 0));
    rg_edit_box edit;
    ASSERT_TRUE(edit.CreateInContainer(form, 0, 0, 150, 26, 101));
    Log log;
    // Typing "xayx" leaves "by": both x are dropped, a is replaced and y is kept. The text is
    // checked both through the control and on the QLineEdit. The log holds all four typed codes,
    // 120, 97, 121 and 120, because the handler sees each character before it is changed.
    edit.OnChar.Bind<&Log::Char>(log.events.For(&log));
    QTest::keyClicks(edit.Window(), "xayx");
    EXPECT_EQ(edit.GetText(), W("by"));
    EXPECT_EQ(static_cast<QLineEdit*>(edit.Window())->text(), QStringLiteral("by"));
    EXPECT_EQ(log.entries, (std::vector<std::string>{"char 120", "char 97", "char 121", "char 120"}));
}

TEST(ControlChars, CtrlEnterTypesALineFeed) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 200, 100, 0));
    rg_ChaoJiBianJiKuang box;
    ASSERT_TRUE(box.CreateInContainer(form, 0, 0, 150, 60, 101));
    Log log;
    // On the rich edit box, Ctrl+Enter reaches the handler as 10 and plain Enter as 13. Char keeps
    // both, since neither is x or a.
    box.OnChar.Bind<&Log::Char>(log.events.For(&log));
    QTest::keyClick(box.Window(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(box.Window(), Qt::Key_Return);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"char 10", "char 13"}));
    // Both keys break the paragraph, as they do on the platform.
    EXPECT_EQ(box.GetText(), W("\r\n\r\n"));
}

// A handler tells the characters of a key from those an input method
// commits, line breaks included.
TEST(ControlChars, HandlersTellKeysFromInputMethodCommits) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 200, 100, 0));
    rg_ChaoJiBianJiKuang box;
    ASSERT_TRUE(box.CreateInContainer(form, 0, 0, 150, 60, 101));
    Log log;
    // CharSource keeps every character and logs which source each came from.
    box.OnChar.Bind<&Log::CharSource>(log.events.For(&log));
    QTest::keyClick(box.Window(), Qt::Key_A);
    QTest::keyClick(box.Window(), Qt::Key_Return);
    QInputMethodEvent commit;
    // An input method commits "x\ny" in one event. The handler gets its three characters one at a
    // time as committed characters, with the line break as 10. Ctrl+Enter afterwards counts as a
    // key character again.
    commit.setCommitString(QStringLiteral("x\ny"));
    QCoreApplication::sendEvent(box.Window(), &commit);
    QTest::keyClick(box.Window(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"key char 97", "key char 13", "committed char 120",
                                                     "committed char 10", "committed char 121", "key char 10"}));
    // Once no handler is running, the flag reads false.
    EXPECT_FALSE(CKorWinControl::CharFromKeyPress());
    // The typed Enter, the committed line feed and Ctrl+Enter each end up as a \r\n break in the
    // stored text.
    EXPECT_EQ(box.GetText(), W("a\r\nx\r\ny\r\n"));
}

TEST_F(ControlEvents, FocusAndDroppedFiles) {
    rg_edit_box other;
    ASSERT_TRUE(other.CreateInContainer(form, 0, 100, 50, 20, 102));
    // Focus events need the form shown and active. Focus then moves from the control to the other
    // edit box, logging focus and then blur.
    form.Window()->show();
    QApplication::setActiveWindow(form.Window());
    control.SetFocus();
    other.SetFocus();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"focus", "blur"}));

    log.entries.clear();
    // With file drops allowed on the control, the drag entering it is accepted.
    control.SetAcceptFiles(true);
    QMimeData mime;
    // The https URL is not a local file and is left out of the dropped list. The two local paths
    // arrive in their given order.
    mime.setUrls({QUrl::fromLocalFile("/tmp/a.txt"), QUrl("https://example.com/"), QUrl::fromLocalFile("/tmp/b")});
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control.Window(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control.Window(), &drop);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"drop /tmp/a.txt /tmp/b"}));
}

}  // namespace
