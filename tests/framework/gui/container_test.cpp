// Containers and forms: the order of their own events, default sizes,
// visibility, children going with their parent, and the close query.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <string>
#include <vector>

#include "framework/core/services.h"
#include "framework/gui/container.h"
#include "framework/gui/edit_box.h"
#include "framework/gui/form.h"
#include "framework/gui/painter.h"
#include "tests/support/fakes.h"

namespace {

// A container with a 120 × 40 design size that logs each of its own events in the order they
// arrive. It binds its handlers in CreateChildren, so the log starts with children and every later
// creation event is recorded.
class Panel : public KorObject<Panel, rg_ZuJianBuJuQi1> {
public:
    static constexpr const char16_t* kClassName = u"test::Panel";
    int32_t DesignWidth() const override { return 120; }
    int32_t DesignHeight() const override { return 40; }
    void BindEvents() override {
        // Handlers are bound through a pointer taken from the panel's own events member for this
        // object.
        CKorEventObjectPointer* p = events.For(this);
        OnCreated.Bind<&Panel::Created>(p);
        OnSizeChanged.Bind<&Panel::Sized>(p);
        OnMoved.Bind<&Panel::Moved>(p);
        OnShown.Bind<&Panel::Shown>(p);
        OnHidden.Bind<&Panel::Hidden>(p);
        OnDestroyed.Bind<&Panel::Destroyed>(p);
    }
    void CreateChildren() override {
        log.push_back("children");
        BindEvents();
        // The painter is made inside the panel during the panel's creation, which the tests use to
        // check that children sit in the client area and go with their parent.
        canvas.CreateInContainer(*this, 0, 0, 10, 10, 101);
    }
    void Created(CKorObject*) { log.push_back("created"); }
    void Sized(CKorObject*, int w, int h) { log.push_back("size " + std::to_string(w) + "x" + std::to_string(h)); }
    void Moved(CKorObject*, int x, int y) { log.push_back("moved " + std::to_string(x) + "," + std::to_string(y)); }
    void Shown(CKorObject*) { log.push_back("shown"); }
    void Hidden(CKorObject*) { log.push_back("hidden"); }
    void Destroyed(CKorObject*) { log.push_back("destroyed"); }

    std::vector<std::string> log;
    rg_painter canvas;
    KorOwnEventPointer events;
};

TEST(Container, CreationReportsInWindowsOrder) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 300, 200, 0));
    Panel panel;
    panel.SetBorder(KorBorder::Thin);
    // kDefaultSize takes the design size as the client size, so the thin border adds one pixel on
    // each side: 120 + 2 = 122 outer width.
    ASSERT_TRUE(panel.CreateInContainer(form, 7, 9, CKorWinControl::kDefaultSize, CKorWinControl::kDefaultSize, 101));
    EXPECT_EQ(panel.log, (std::vector<std::string>{"children", "created", "size 120x40", "moved 7,9", "shown"}));
    EXPECT_EQ(panel.GetWidth(), 122) << "the design size is the client size";
    EXPECT_EQ(panel.GetClientWidth(), 120);
    EXPECT_TRUE(panel.canvas.IsCreated());
    EXPECT_EQ(panel.canvas.Parent(), &panel);
    EXPECT_EQ(panel.GetLeft(), 7);
    EXPECT_EQ(panel.canvas.GetLeft(), 0) << "children sit in the client area, inside the border";

    panel.log.clear();
    // A -1 keeps that coordinate. An outer width of 50 leaves a client width of 48 inside the thin
    // border, and repeating the same move or the same hide reports nothing more.
    panel.Move(-1, -1, 50, -1);
    panel.Move(-1, -1, 50, -1);
    panel.SetVisible(false);
    panel.SetVisible(false);
    panel.SetVisible(true);
    EXPECT_EQ(panel.log, (std::vector<std::string>{"size 48x40", "hidden", "shown"}));

    panel.log.clear();
    // Destroying the form takes the panel and its painter with it, and only the panel's destroyed
    // event is logged.
    form.DestroyWindow();
    EXPECT_EQ(panel.log, (std::vector<std::string>{"destroyed"}));
    EXPECT_FALSE(panel.IsCreated());
    EXPECT_FALSE(panel.canvas.IsCreated()) << "children go with their parent";
    EXPECT_EQ(panel.GetWidth(), 50) << "the object keeps its last place";
}

// The tool-tip shown after a tool-tip request to the widget, or null.
QLabel* ToolTipOf(QWidget* w) {
    // Any tip already shown is hidden first, so a stale label is not mistaken for the answer to
    // this request.
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w, &help);
    // Qt shows tool tips in a top-level label whose class name is QTipLabel, so the visible one is
    // found among the top-level widgets.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel") && top->isVisible()) return qobject_cast<QLabel*>(top);
    }
    return nullptr;
}

TEST(Container, ToolTipStyleReachesOnlyTheToolTips) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 300, 200, 0));
    Panel panel;
    ASSERT_TRUE(panel.CreateInContainer(form, 0, 0, 200, 100, 101));
    rg_edit_box edit;
    ASSERT_TRUE(edit.CreateInContainer(panel, 0, 20, 100, 24, 102));
    rg_edit_box outside;
    ASSERT_TRUE(outside.CreateInContainer(form, 0, 150, 100, 24, 103));
    // The style class before any tool-tip styling, kept to show afterwards that no widget's style
    // was replaced.
    const char* plainStyle = edit.Window()->style()->metaObject()->className();

    // The colour is checked below as red 0, green 0x80, blue 0, and 7 as the tip label's margin.
    panel.SetToolTipStyle(0x008000, 7);
    edit.SetToolTip(W("里面"));
    panel.canvas.SetToolTip(W("画布"));
    outside.SetToolTip(W("外面"));
    form.SetVisible(true);

    // Nothing inside the container is restyled.
    EXPECT_TRUE(panel.Window()->styleSheet().isEmpty());
    EXPECT_STREQ(edit.Window()->style()->metaObject()->className(), plainStyle);
    EXPECT_STREQ(panel.canvas.Window()->style()->metaObject()->className(), plainStyle);

    struct Case {
        const char* name;
        QWidget* widget;
        const char* text;
        bool styled;
    };
    // The last case follows an outside tip, which shows that the styling comes back and is not
    // left over from the previous tip.
    const Case cases[] = {
        {"an edit box inside", edit.Window(), "里面", true},
        {"a control inside", panel.canvas.Window(), "画布", true},
        {"a control outside", outside.Window(), "外面", false},
        {"inside again after outside", edit.Window(), "里面", true},
    };
    // The margin an unstyled tip gets: one plus the style's tool-tip frame width, measured on a
    // probe label.
    const int plainMargin = [] {
        QLabel probe;
        return 1 + probe.style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, &probe);
    }();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLabel* tip = ToolTipOf(c.widget);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->text(), QString::fromUtf8(c.text));
        const QColor text = tip->palette().color(QPalette::ToolTipText);
        EXPECT_EQ(text, c.styled ? QColor(0, 0x80, 0) : QToolTip::palette().color(QPalette::ToolTipText));
        EXPECT_EQ(tip->margin(), c.styled ? 7 : plainMargin);
    }
    QToolTip::hideText();
}

TEST(Container, PropertiesSetBeforeCreationApply) {
    CKorWinForm form;
    form.SetTitle(W("标题"));
    form.SetVisible(false);
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 300, 200, 0));
    EXPECT_FALSE(form.Window()->isVisible());
    EXPECT_EQ(form.Window()->windowTitle(), QStringLiteral("标题"));

    rg_painter canvas;
    canvas.SetToolTip(W("提示"));
    canvas.SetEnabled(false);
    canvas.SetCursor(KorCursor::Hand);
    // The third field makes the font bold. 12 points become 16 pixels by the same points × DPI /
    // 72 rule that gives 18 pixels for 9 points at 144 DPI in the next test, here at 96 DPI.
    canvas.SetFontText(W("Arial, 12, 1"));
    ASSERT_TRUE(canvas.CreateInContainer(form, 1, 2, 30, 20, 105));
    QWidget* w = canvas.Window();
    EXPECT_EQ(w->toolTip(), QStringLiteral("提示"));
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(w->font().pixelSize(), 16);
    EXPECT_TRUE(w->font().bold());
    EXPECT_EQ(canvas.GetId(), 105);
    // FromWindow maps the Qt widget back to the control that owns it.
    EXPECT_EQ(CKorWinControl::FromWindow(w), &canvas);
    // The control already has a window, so a second creation fails.
    EXPECT_FALSE(canvas.CreateInContainer(form, 0, 0, 1, 1, 106)) << "one window at a time";
}

TEST(Container, FontsAndTheUiScaleFollowTheScreen) {
    // Made before the screen is known, as the program's global windows are.
    rg_painter plain;
    rg_painter described;
    described.SetFontText(W("Arial, 11"));
    FixedDpi dpi(144);
    ScopedService<IUiScale> scale(&services::SetUiScale, &dpi);
    EXPECT_EQ(plain.Font().pixelSize(), 18) << "9 points at 144 DPI";
    // 11 points at 144 DPI: 11 × 144 / 72 = 22 pixels.
    EXPECT_EQ(described.Font().pixelSize(), 22);
    FixedDpi low(72);
    ScopedService<IUiScale> lower(&services::SetUiScale, &low);
    EXPECT_EQ(UiScale(), 1.0) << "the UI scale is at least 1";
}

class Closer : public KorObject<Closer> {
public:
    static constexpr const char16_t* kClassName = u"test::Closer";
    // A non-zero return refuses the close. The test sets refuse, and each query is counted.
    int Query(CKorObject*) {
        ++queries;
        return refuse;
    }
    void FirstShow(CKorObject*) { ++firstShows; }
    int refuse = 0;
    int queries = 0;
    int firstShows = 0;
    KorOwnEventPointer events;
};

TEST(Form, TheCloseQueryCanRefuse) {
    CKorWinForm form;
    Closer closer;
    form.OnCloseQuery.Bind<&Closer::Query>(closer.events.For(&closer));
    form.OnFirstShow.Bind<&Closer::FirstShow>(closer.events.For(&closer));
    // The form is created hidden, so the first show happens at the SetVisible(true) below rather
    // than at creation. Hiding and showing again does not count as a second first show.
    form.SetVisible(false);
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 300, 200, 0));
    EXPECT_EQ(closer.firstShows, 0);
    form.SetVisible(true);
    form.SetVisible(false);
    form.SetVisible(true);
    EXPECT_EQ(closer.firstShows, 1);

    closer.refuse = 1;
    // Close asks at once and is refused, so the window stays.
    form.Close();
    EXPECT_TRUE(form.IsCreated());
    closer.refuse = 0;
    form.PostClose();
    EXPECT_TRUE(form.IsCreated()) << "a posted close waits for the messages";
    ProcessPendingMessages();
    EXPECT_FALSE(form.IsCreated());
    // One query comes from the refused Close and one from the posted close.
    EXPECT_EQ(closer.queries, 2);

    // A new window shows for the first time again.
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 300, 200, 0));
    // The form was left visible, so recreating it shows the new window, which fires OnFirstShow
    // again.
    EXPECT_EQ(closer.firstShows, 2);
}

TEST(Form, EscapeClosesWhenAsked) {
    CKorWinForm form;
    form.SetEscapeCloses(true);
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 300, 200, 0));
    CKorWinControl child;
    child.SetTabStop(true);
    ASSERT_TRUE(child.CreateInContainer(form, 0, 0, 20, 20, 101));
    QApplication::setActiveWindow(form.Window());
    child.SetFocus();
    // The key goes to the focused child. The form acts on Escape from it and closes, taking the
    // child with it once messages are processed.
    QTest::keyClick(child.Window(), Qt::Key_Escape);
    ProcessPendingMessages();
    EXPECT_FALSE(form.IsCreated());
    EXPECT_FALSE(child.IsCreated());
}

// A window of its own with one child, for handlers that destroy what they run in.
class Popup : public KorObject<Popup, CKorWinForm> {
public:
    static constexpr const char16_t* kClassName = u"test::Popup";
    CKorWinControl button;
};

// CloseWindow destroys the popup's window from inside a button handler. DeleteAll deletes the
// whole popup object from inside a key handler and clears the pointer so nothing uses it again.
class Destroyer : public KorObject<Destroyer> {
public:
    static constexpr const char16_t* kClassName = u"test::Destroyer";
    void CloseWindow(CKorObject*, int, int, int) { popup->DestroyWindow(); }
    void DeleteAll(CKorObject*, int, int) {
        delete popup;
        popup = nullptr;
    }
    Popup* popup = nullptr;
    KorOwnEventPointer events;
};

TEST(Form, AHandlerMayDestroyWhatItRunsIn) {
    Destroyer destroyer;
    destroyer.popup = new Popup;
    Popup& popup = *destroyer.popup;
    ASSERT_TRUE(popup.CreateInWidget(nullptr, 0, 0, 100, 100, 0));
    popup.button.SetTabStop(true);
    ASSERT_TRUE(popup.button.CreateInContainer(popup, 0, 0, 50, 20, 101));
    popup.button.OnLeftButtonDown.Bind<&Destroyer::CloseWindow>(destroyer.events.For(&destroyer));
    QTest::mouseClick(popup.button.Window(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // The window is destroyed within the click. The pending messages are then processed so that
    // deferred work ends before the popup is created again.
    EXPECT_FALSE(popup.IsCreated());
    EXPECT_FALSE(popup.button.IsCreated());
    ProcessPendingMessages();

    ASSERT_TRUE(popup.CreateInWidget(nullptr, 0, 0, 100, 100, 0));
    ASSERT_TRUE(popup.button.CreateInContainer(popup, 0, 0, 50, 20, 101));
    popup.button.OnKeyDown.Bind<&Destroyer::DeleteAll>(destroyer.events.For(&destroyer));
    // QPointer turns null when the Qt widget is deleted, which shows that deleting the popup from
    // its own key handler still ends with its widget deleted.
    QPointer<QWidget> window = popup.Window();
    QTest::keyClick(popup.button.Window(), Qt::Key_A);
    EXPECT_EQ(destroyer.popup, nullptr);
    ProcessPendingMessages();
    EXPECT_TRUE(window.isNull());
}

// A handler that waits, handling messages, while its window is closed (a
// press that sends a question, a message box, a delay): the window is hidden
// and let go at once, and deleted only once the event has been delivered,
// whatever the handler does with the messages meanwhile.
class Waiter : public KorObject<Waiter> {
public:
    static constexpr const char16_t* kClassName = u"test::Waiter";
    // PostClose asks for a close that the message loop carries out. Up to 1000 passes wait for it,
    // then 20 more give any deferred deletion its chance, before checking that the window is still
    // there but hidden and that the button is still there.
    void Wait(CKorObject*, int, int, int) {
        popup->PostClose();
        for (int pass = 0; pass < 1000 && popup->IsCreated(); ++pass)
            ProcessPendingMessages();
        closed = !popup->IsCreated();
        for (int pass = 0; pass < 20; ++pass)
            ProcessPendingMessages();
        windowKept = !window.isNull() && !window->isVisible();
        buttonKept = !button.isNull();
    }
    Popup* popup = nullptr;
    QPointer<QWidget> window;
    QPointer<QWidget> button;
    bool closed = false;
    bool windowKept = false;
    bool buttonKept = false;
    KorOwnEventPointer events;
};

TEST(Form, AWindowClosedWhileItsHandlerWaitsIsDeletedOnceTheEventIsDelivered) {
    // Both the press handler and the release handler are tried, since the window is closed while
    // each one is still running.
    for (const bool release : {false, true}) {
        SCOPED_TRACE(release ? "button released" : "button pressed");
        Popup popup;
        Waiter waiter;
        waiter.popup = &popup;
        ASSERT_TRUE(popup.CreateInWidget(nullptr, 0, 0, 100, 100, 0));
        ASSERT_TRUE(popup.button.CreateInContainer(popup, 0, 0, 50, 20, 101));
        (release ? popup.button.OnLeftButtonUp : popup.button.OnLeftButtonDown)
            .Bind<&Waiter::Wait>(waiter.events.For(&waiter));
        waiter.window = popup.Window();
        waiter.button = popup.button.Window();
        QTest::mouseClick(popup.button.Window(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        EXPECT_TRUE(waiter.closed);
        EXPECT_TRUE(waiter.windowKept) << "deleted while its handler ran";
        EXPECT_TRUE(waiter.buttonKept);
        EXPECT_FALSE(popup.IsCreated());
        ProcessPendingMessages();
        EXPECT_TRUE(waiter.window.isNull());
        EXPECT_TRUE(waiter.button.isNull());
    }
}

TEST(Form, StateTopmostTitleAndTray) {
    CKorWinForm form;
    form.SetTitle(W("v[版本名称]"));
    // A state set before the window exists is kept through creation.
    form.SetWindowState(winstate::kMaximised);
    EXPECT_EQ(form.GetWindowState(), winstate::kMaximised);
    ASSERT_TRUE(form.CreateDefault());
    EXPECT_EQ(form.GetWindowState(), winstate::kMaximised);
    form.SetWindowState(winstate::kMinimised);
    EXPECT_EQ(form.GetWindowState(), winstate::kMinimised);
    form.SetWindowState(winstate::kNormal);
    EXPECT_EQ(form.GetWindowState(), winstate::kNormal);
    form.SetAlwaysOnTop(true);
    EXPECT_TRUE(form.Window()->windowFlags() & Qt::WindowStaysOnTopHint);
    // In Qt, changing a shown widget's window flags hides it, so this checks that the form shows
    // it again.
    EXPECT_TRUE(form.Window()->isVisible()) << "changing the mark keeps the window shown";
    form.SetTitle(W("新标题"));
    EXPECT_EQ(form.Window()->windowTitle(), QStringLiteral("新标题"));
    // The off-screen platform has no tray; the form works on without one.
    EXPECT_FALSE(form.SetTrayIcon(rg_TuBiaoDuiXiangLei(), W("tip")));
    EXPECT_FALSE(form.HasTrayIcon());
}

}  // namespace
