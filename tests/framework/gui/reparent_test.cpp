// Moving a control with its children into another window while it runs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "framework/gui/container.h"
#include "framework/gui/form.h"
#include "framework/gui/painter.h"
#include "framework/gui/timer.h"
#include "tests/support/fakes.h"

namespace {

// Mover is a composite control whose painter and timer children report into log and ticks, so the
// test can see whether clicks, focus changes and timer ticks still reach it after its window
// changes parent.
class Mover : public KorObject<Mover, rg_ZuJianBuJuQi1> {
public:
    static constexpr const char16_t* kClassName = u"test::Mover";
    void CreateChildren() override {
        // All four handlers are bound through the one pointer from events.For(this), before the
        // children are created inside the Mover with ids 101 and 102.
        CKorEventObjectPointer* p = events.For(this);
        canvas.OnLeftButtonDown.Bind<&Mover::Pressed>(p);
        canvas.OnGotFocus.Bind<&Mover::Focused>(p);
        canvas.OnLostFocus.Bind<&Mover::Blurred>(p);
        timer.OnTimer.Bind<&Mover::Ticked>(p);
        // Without a tab stop the canvas would not accept the SetFocus the test relies on.
        canvas.SetTabStop(true);
        canvas.CreateInContainer(*this, 0, 0, 40, 20, 101);
        timer.CreateInContainer(*this, 0, 0, 1, 1, 102);
    }
    void Pressed(CKorObject*, int x, int y, int) {
        log.push_back("press " + std::to_string(x) + "," + std::to_string(y));
    }
    void Focused(CKorObject*) { log.push_back("focus"); }
    void Blurred(CKorObject*) { log.push_back("blur"); }
    void Ticked(CKorObject*) { ++ticks; }

    std::vector<std::string> log;
    int ticks = 0;
    rg_painter canvas;
    rg_timer timer;
    KorOwnEventPointer events;
};

// Both events go through sendEvent, so the handlers run before Click returns; pos is local to w
// and the global point is derived from it.
void Click(QWidget* w, QPoint pos) {
    QMouseEvent press(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

TEST(Reparent, KeepsEventsFocusAndTimersAcrossTheMoveAndBack) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 400, 300, 0));
    CKorWinContainer panel;
    ASSERT_TRUE(panel.CreateInContainer(form, 50, 60, 200, 100, 101));
    Mover mover;
    ASSERT_TRUE(mover.CreateInContainer(panel, 10, 20, 80, 40, 102));
    form.Window()->show();
    // Focus-in is only delivered to a widget in the active window, so the window is activated
    // before SetFocus for "focus" to reach the log.
    QApplication::setActiveWindow(form.Window());
    mover.canvas.SetFocus();
    mover.timer.SetInterval(5);
    ASSERT_EQ(mover.log, (std::vector<std::string>{"focus"}));
    mover.log.clear();

    // The target (60,80) in the form equals the panel's (50,60) plus the mover's (10,20), so a
    // move that keeps geometry leaves the screen position unchanged.
    const QPoint screenBefore = mover.Window()->mapToGlobal(QPoint(0, 0));
    ASSERT_TRUE(mover.SetParentWindow(form.Window(), 60, 80));
    EXPECT_EQ(mover.Window()->parentWidget(), form.Window());
    EXPECT_EQ(mover.Parent(), &form);
    EXPECT_EQ(mover.GetLeft(), 60);
    EXPECT_EQ(mover.GetTop(), 80);
    EXPECT_EQ(mover.GetWidth(), 80);
    EXPECT_EQ(mover.GetHeight(), 40);
    EXPECT_EQ(mover.Window()->mapToGlobal(QPoint(0, 0)), screenBefore);
    EXPECT_TRUE(mover.Window()->isVisible());
    EXPECT_TRUE(mover.canvas.HasFocus());
    EXPECT_TRUE(mover.timer.IsRunning());
    // qWaitFor runs the event loop for up to 5000 ms; two ticks at the 5 ms interval show the
    // timer still fires under the new parent.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mover.ticks >= 2; }, 5000));

    Click(mover.canvas.Window(), QPoint(3, 4));
    EXPECT_EQ(mover.log, (std::vector<std::string>{"press 3,4"}));
    mover.log.clear();

    ASSERT_TRUE(mover.SetParentWindow(panel.Window(), 10, 20));
    EXPECT_EQ(mover.Parent(), &panel);
    EXPECT_EQ(mover.GetLeft(), 10);
    EXPECT_EQ(mover.GetTop(), 20);
    EXPECT_TRUE(mover.canvas.HasFocus());
    EXPECT_TRUE(mover.timer.IsRunning());
    Click(mover.canvas.Window(), QPoint(1, 2));
    EXPECT_EQ(mover.log, (std::vector<std::string>{"press 1,2"}));
    // Once both moves have returned, the static reparenting flag must be clear again.
    EXPECT_FALSE(CKorWinControl::IsReparenting());
}

TEST(Reparent, RefusesImpossibleMoves) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 400, 300, 0));
    Mover mover;
    // With no window created yet there is nothing to move, so the call fails.
    EXPECT_FALSE(mover.SetParentWindow(form.Window(), 0, 0));  // no window yet
    ASSERT_TRUE(mover.CreateInContainer(form, 10, 20, 80, 40, 102));
    EXPECT_FALSE(mover.SetParentWindow(nullptr, 0, 0));
    // A move into its own window, into its child's window, or of the form into its descendant is
    // refused, leaving the parent unchanged.
    EXPECT_FALSE(mover.SetParentWindow(mover.Window(), 0, 0));
    EXPECT_FALSE(mover.SetParentWindow(mover.canvas.Window(), 0, 0));
    EXPECT_FALSE(form.SetParentWindow(mover.Window(), 0, 0));
    EXPECT_EQ(mover.Parent(), &form);
    // The same parent: a plain move.
    EXPECT_TRUE(mover.SetParentWindow(form.Window(), 30, 5));
    EXPECT_EQ(mover.GetLeft(), 30);
    EXPECT_EQ(mover.GetTop(), 5);
}

}  // namespace
