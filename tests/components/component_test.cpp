// The component model, shown on the label and on a small component that
// raises a vetoable event.

#include "components/component.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "components/label.h"
#include "components/text_measure.h"
#include "framework/gui/form.h"
#include "framework/gui/label.h"
#include "tests/support/fakes.h"
#include "textdata/globals.h"

namespace {

using namespace rg_QuorvaneMingLingJi_ChuangKouZuJian;

// The buttons-held state is none for a release and the button otherwise. sendEvent delivers the
// event synchronously, so the component's handlers have run before this returns.
void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint pos,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                  modifiers);
    QCoreApplication::sendEvent(w, &e);
}

// A switch that asks its owner before it changes.
class Switch : public KorObject<Switch, rg_QuorvaneZuJianJiLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_QuorvaneMingLingJi_ChuangKouZuJian::test::Switch";
    // Destroy runs here, in the derived destructor, while canvas and caption are still members
    // that exist.
    ~Switch() override { Destroy(); }
    void Press() {
        m_on = !m_on;
        if (Vetoed(OnChanging.Fire(this, m_on ? 1 : 0))) m_on = !m_on;
    }
    bool IsOn() const { return m_on; }
    EventBinding<int> OnChanging;

    rg_painter* DrawingCanvas() override { return &canvas; }
    rg_painter canvas;
    rg_label1 caption;
    bool childExistedAtBinding = true;

protected:
    // These are design rectangles, and the base scales them by the UI scale; at 1.5, (10, 20, 30,
    // 40) becomes (15, 30, 45, 60).
    std::vector<ChildPlace> ChildLayout() override { return {{&canvas, 0, 0, 8, 8}, {&caption, 10, 20, 30, 40}}; }
    void BindEvents() override { childExistedAtBinding = canvas.IsCreated() || caption.IsCreated(); }

private:
    bool m_on = false;
};

// Each handler records its arguments as text so the tests can compare them. events hands out,
// through For, the target that Bind takes, and the owner holds its own reference to that target.
class Owner : public KorObject<Owner> {
public:
    static constexpr const char16_t* kClassName = u"test::Owner";
    // Returns the test-chosen answer, which Switch passes to Vetoed.
    int Changing(CKorObject*, int) { return answer; }
    int Clicked(CKorObject*, int x, int y) {
        clicks.push_back(std::to_string(x) + "," + std::to_string(y));
        return 0;
    }
    int Moved(CKorObject*, int x, int y, int flags) {
        moves.push_back(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(flags));
        return 0;
    }
    int answer = 0;
    std::vector<std::string> clicks;
    std::vector<std::string> moves;
    KorOwnEventPointer events;
};

// The test shows the resolution order. -2 takes the normal state's value, and if that is also -2,
// the fallback. kParentBackground takes the parent background. A result of -1, or nothing left to
// resolve, ends in kColorButtonFace. For example, {-2, -2, P, blue} goes from the normal value to
// the fallback P and so to the parent's blue.
TEST(ComponentColors, ReservedValuesResolveInOrder) {
    constexpr int32_t P = kParentBackground;
    struct Case {
        int32_t color, normal, fallback, parent;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x123456, 0x111111, 0xECECEC, -1, 0x123456},
        {-2, 0x111111, 0xECECEC, -1, 0x111111},  // the normal state's value
        {-2, -2, 0xECECEC, -1, 0xECECEC},        // even that is -2: the fallback
        {-2, -2, 0, -1, 0},                      // a black fallback
        {P, 0x111111, 0xECECEC, 0x00FF00, 0x00FF00},
        {P, 0x111111, 0xECECEC, -1, kColorButtonFace},  // parent background still -1
        {-2, P, 0xECECEC, 0x0000FF, 0x0000FF},
        {-2, -2, P, 0x0000FF, 0x0000FF},
        {-1, 0x111111, 0xECECEC, 0x00FF00, kColorButtonFace},
        {-2, -1, 0xECECEC, 0x00FF00, kColorButtonFace},
        {P, 0, 0, P, kColorButtonFace},  // nothing left to stand for
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveColor(c.color, c.normal, c.fallback, c.parent), c.expected)
            << c.color << " " << c.normal << " " << c.fallback << " " << c.parent;
    }
    // PickStateColor indexes the four state colours and clamps at both ends: 9 picks the last and
    // -3 the first.
    const StateColors states{1, 2, 3, 4};
    EXPECT_EQ(PickStateColor(states, kStateNormal), 1);
    EXPECT_EQ(PickStateColor(states, kStateHover), 2);
    EXPECT_EQ(PickStateColor(states, kStatePressed), 3);
    EXPECT_EQ(PickStateColor(states, kStateDisabled), 4);
    EXPECT_EQ(PickStateColor(states, 9), 4) << "past the end: the last";
    EXPECT_EQ(PickStateColor(states, -3), 1);
}

// The answers 0, 2 and -1 all let the change through; only 1 keeps the previous state.
TEST(Component, OnlyAnAnswerOfOneVetoes) {
    Switch component;
    Owner owner;
    component.OnChanging.Bind<&Owner::Changing>(owner.events.For(&owner));
    for (const int answer : {0, 2, -1}) {
        owner.answer = answer;
        const bool before = component.IsOn();
        component.Press();
        EXPECT_NE(component.IsOn(), before) << answer;
    }
    owner.answer = 1;
    const bool before = component.IsOn();
    component.Press();
    EXPECT_EQ(component.IsOn(), before);
}

// The count starts at 1 for the owner's own hold, and the first bind adds one. Binding the same
// target again, through Bind or SetOnClick, leaves it at 2. Unbinding with null releases it back
// to 1 and leaves the event unbound.
TEST(Component, BindingAgainWithTheSameTargetKeepsItsReferenceCount) {
    rg_QuorvaneBiaoQian label;
    Owner owner;
    CKorEventObjectPointer* target = owner.events.For(&owner);
    EXPECT_EQ(target->RefCount(), 1);
    label.OnClick.Bind<&Owner::Clicked>(target);
    EXPECT_EQ(target->RefCount(), 2);
    label.OnClick.Bind<&Owner::Clicked>(target);
    label.SetOnClick(&kor_detail::CallMember<&Owner::Clicked, int, int>, target);
    EXPECT_EQ(target->RefCount(), 2);
    label.SetOnClick(nullptr, nullptr);
    EXPECT_EQ(target->RefCount(), 1);
    EXPECT_FALSE(label.OnClick.IsBound());
}

// The label is created with id 150. Its two canvases get ids 101 and 102, and mouse events on the
// visible one reach the owner's bound handlers.
TEST(Component, ChildrenEventsAndSizes) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 500, 400, 0));
    rg_QuorvaneBiaoQian label;
    Owner owner;
    label.OnClick.Bind<&Owner::Clicked>(owner.events.For(&owner));
    label.OnMouseMove.Bind<&Owner::Moved>(owner.events.For(&owner));
    ASSERT_TRUE(label.CreateInContainer(form, 5, 5, 240, 90, 150));

    rg_painter& canvas = *label.DrawingCanvas();
    rg_painter& view = *label.VisibleCanvas();
    EXPECT_EQ(canvas.GetId(), 101);
    EXPECT_EQ(view.GetId(), 102);
    EXPECT_FALSE(canvas.IsVisible());
    EXPECT_TRUE(view.GetVisible());
    EXPECT_TRUE(canvas.GetKeepDrawing());
    EXPECT_TRUE(view.GetKeepDrawing());
    EXPECT_EQ(canvas.GetFontText(), CWString(rg_Quorvane_MingLingJi::kDefaultFontDescription));
    // The line height is taken from the drawing canvas's extent of the sample text.
    EXPECT_EQ(label.LineHeight(), canvas.TextExtent(LineHeightSampleText).Height);
    // Both canvases cover the client area, and follow it.
    for (rg_painter* c : {&canvas, &view}) {
        EXPECT_EQ(c->GetLeft(), 0);
        EXPECT_EQ(c->GetWidth(), 240);
        EXPECT_EQ(c->GetHeight(), 90);
    }
    // After the resize both canvases take the new client size. The visible image equals the
    // drawing image, which shows that it was redrawn and copied.
    label.Move(-1, -1, 180, 70);
    EXPECT_EQ(canvas.Image().width(), 180);
    EXPECT_EQ(view.GetHeight(), 70);
    EXPECT_EQ(view.Image(), canvas.Image()) << "redrawn and copied at the new size";
    // Nothing while the client area is 0 wide.
    label.Move(-1, -1, 0, 70);
    EXPECT_EQ(canvas.GetWidth(), 180);
    EXPECT_EQ(view.GetWidth(), 180);

    // The press reaches OnClick with its position, and the move with Shift held arrives with the
    // flags value 32768.
    SendMouse(view.Window(), QEvent::MouseButtonPress, Qt::LeftButton, {10, 12});
    SendMouse(view.Window(), QEvent::MouseMove, Qt::NoButton, {11, 13}, Qt::ShiftModifier);
    EXPECT_EQ(owner.clicks, std::vector<std::string>{"10,12"});
    EXPECT_EQ(owner.moves, std::vector<std::string>{"11,13,32768"});
}

// A DPI of 144 gives the scale 1.5. A default size takes the design size 468 × 306 scaled and
// rounded, which is 702 × 459.
TEST(Component, ADefaultSizeCreationTakesTheDesignSize) {
    FixedDpi dpi(144);
    ScopedService<IUiScale> scale(&services::SetUiScale, &dpi);
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 900, 700, 0));
    rg_QuorvaneBiaoQian label;
    ASSERT_TRUE(label.CreateInContainer(form, 0, 0, CKorWinControl::kDefaultSize, CKorWinControl::kDefaultSize, 150));
    EXPECT_EQ(label.GetWidth(), 702);   // 468 x 1.5 + 0.5
    EXPECT_EQ(label.GetHeight(), 459);  // 306 x 1.5 + 0.5
    EXPECT_EQ(label.VisibleCanvas()->GetWidth(), 702);

    // Children go to their design rectangles at the UI scale, with ids from
    // 101, after the bindings are in place.
    Switch component;
    ASSERT_TRUE(component.CreateInContainer(form, 0, 0, 200, 200, 160));
    EXPECT_FALSE(component.childExistedAtBinding);
    EXPECT_EQ(component.canvas.GetId(), 101);
    EXPECT_EQ(component.caption.GetId(), 102);
    EXPECT_FALSE(component.canvas.IsVisible()) << "the drawing canvas is hidden";
    EXPECT_EQ(component.caption.GetLeft(), 15);
    EXPECT_EQ(component.caption.GetTop(), 30);
    EXPECT_EQ(component.caption.GetWidth(), 45);
    EXPECT_EQ(component.caption.GetHeight(), 60);
}

TEST(Component, AReceiverBeingDestroyedIsNeverCalled) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 300, 200, 0));
    rg_QuorvaneBiaoQian label;
    ASSERT_TRUE(label.CreateInContainer(form, 0, 0, 200, 100, 150));
    QWidget* view = label.VisibleCanvas()->Window();

    // The owner goes: a click that arrives during its destruction calls nothing.
    struct Leaving : Owner {
        // Detaching first means the click sent during destruction finds no receiver, so the count
        // stays at the one click made before the delete.
        ~Leaving() override {
            events.Detach();
            SendMouse(view, QEvent::MouseButtonPress, Qt::LeftButton, {1, 1});
            *clicksAtDestruction = clicks.size();
        }
        QWidget* view = nullptr;
        size_t* clicksAtDestruction = nullptr;
    };
    size_t clicksAtDestruction = 99;
    auto* leaving = new Leaving;
    leaving->view = view;
    leaving->clicksAtDestruction = &clicksAtDestruction;
    label.OnClick.Bind<&Owner::Clicked>(leaving->events.For(leaving));
    SendMouse(view, QEvent::MouseButtonPress, Qt::LeftButton, {2, 2});
    ASSERT_EQ(leaving->clicks.size(), 1u);
    delete leaving;
    EXPECT_EQ(clicksAtDestruction, 1u);
    // This click arrives after the owner is deleted, and the test relies on it reaching no
    // handler.
    SendMouse(view, QEvent::MouseButtonPress, Qt::LeftButton, {3, 3});

    // The label itself goes: its children's events no longer reach it.
    Owner owner;
    label.OnClick.Bind<&Owner::Clicked>(owner.events.For(&owner));
    rg_painter& canvas = *label.VisibleCanvas();
    // The canvas is a member of the label and outlives Destroy. An event fired on it afterwards
    // must not reach the label's owner.
    label.Destroy();
    canvas.OnLeftButtonDown.Fire(&canvas, 3, 3, 0);
    EXPECT_TRUE(owner.clicks.empty());
    EXPECT_FALSE(label.IsCreated());
}

// One thread enters the handler and blocks on release. A second thread detaches the receiver,
// which has to wait. Meanwhile the main thread fires again and must get 0 without entering the
// handler.
TEST(Component, DestructionWaitsForACallInProgressAndNothingElseGetsIn) {
    rg_QuorvaneBiaoQian label;
    struct Blocking : Owner {
        int Clicked(CKorObject*, int, int) {
            ++calls;
            entered.set_value();
            release.get_future().wait();
            finished = true;
            return 7;
        }
        std::atomic<int> calls{0};
        std::atomic<bool> finished{false};
        std::promise<void> entered;
        std::promise<void> release;
    };
    Blocking owner;
    CKorEventObjectPointer* target = owner.events.For(&owner);
    label.OnClick.Bind<&Blocking::Clicked>(target);

    std::future<void> inside = owner.entered.get_future();
    std::thread call([&] { EXPECT_EQ(label.OnClick.Fire(&label, 1, 1), 7); });
    inside.wait();
    std::atomic<bool> detached{false};
    bool finishedFirst = false;
    std::thread destroy([&] {
        // DetachReceiver blocks until the running call returns, so finishedFirst reads true only
        // if the handler had already finished.
        target->DetachReceiver();
        finishedFirst = owner.finished;
        detached = true;
    });
    // While the call runs and the destruction waits, another event calls nothing.
    EXPECT_EQ(label.OnClick.Fire(&label, 2, 2), 0);
    // The destroy thread is still blocked at this point, because release has not yet been set.
    EXPECT_FALSE(detached);
    owner.release.set_value();
    call.join();
    destroy.join();
    EXPECT_TRUE(finishedFirst) << "the destruction waited for the call";
    EXPECT_EQ(label.OnClick.Fire(&label, 3, 3), 0);
    // The single call shows that neither the event fired during the wait nor the one fired after
    // the detach entered the handler.
    EXPECT_EQ(owner.calls, 1);
}

// Covers the object model. A clone copies the properties but not the event bindings, and Equals
// holds only for the same object. AssignFrom fails across unrelated types, and Reset restores the
// default caption, colours and options.
TEST(Component, ObjectModelOperations) {
    rg_QuorvaneBiaoQian label;
    label.SetCaption(W("我的提问"));
    label.SetStyle(2);
    EXPECT_EQ(label.ClassName(), W("rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneBiaoQian"));
    EXPECT_TRUE(label.IsKindOf(rg_QuorvaneZuJianJiLei::ClassInfo()));
    EXPECT_TRUE(label.IsKindOf(rg_ZuJianBuJuQi1::ClassInfo()));

    const std::unique_ptr<CKorObject> clone = label.Clone();
    auto& copy = static_cast<rg_QuorvaneBiaoQian&>(*clone);
    EXPECT_EQ(copy.GetCaption(), W("我的提问"));
    EXPECT_EQ(copy.GetStyle(), 2);
    EXPECT_TRUE(label.Equals(label));
    EXPECT_FALSE(label.Equals(copy)) << "a component equals only itself";
    EXPECT_FALSE(copy.OnClick.IsBound());

    Switch other;
    EXPECT_FALSE(label.AssignFrom(other));
    label.Reset();
    EXPECT_EQ(label.GetCaption(), W("Quorvane标签"));
    EXPECT_EQ(label.GetColor(), 0x663399);
    EXPECT_EQ(label.GetTextColor(), -2);
    EXPECT_EQ(label.GetLineColor(), 0xC0C0C0);
    EXPECT_EQ(label.GetLineMode(), -1);
    EXPECT_EQ(label.GetMarkerWidth(), 0);
    EXPECT_FALSE(label.GetFitTopRule());
    EXPECT_TRUE(label.GetFont().IsEmpty());
}

}  // namespace
