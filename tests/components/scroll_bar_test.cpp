/*
 * Checks the scroll bar rg_QuorvaneGunDongTiao1 at two levels. The first level is the free
 * functions ComputeScrollBarGeometry, TrackClickPosition and DragPosition, run through tables that
 * reach the int32 limits. The second is the widget itself. Bar builds it in a form with
 * FakeThreadTimers, FakeKeyState and a fixed 96 DPI installed, and binds its events to BarOwner,
 * which records each reported position and each press and release. Tests fire mouse and wheel
 * events on the visible canvas and advance the timers in 30 ms ticks for holds and drags. They
 * then check the position, the pressed part and pixel colours on the drawing and visible canvases.
 */
#include "components/scroll_bar.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/dpi_scale.h"
#include "framework/gui/form.h"
#include "tests/support/fakes.h"
#include "tests/support/gui/fake_timers.h"

namespace {

using namespace rg_QuorvaneMingLingJi_ChuangKouZuJian;

// Colours as 0xRRGGBB, compared with GetPixel: the track background, the pen for outlines and grip
// lines, the pressed part, and the inside of the thumb.
constexpr uint32_t kBack = 0xECECEC;
constexpr uint32_t kPen = 0xB99D7F;
constexpr uint32_t kActive = 0x8050FF;
constexpr uint32_t kFill = 0xEEF5FF;

TEST(ScrollBarGeometry, ThumbLengthPixelsPerPositionAndClamping) {
    struct Case {
        const char* name;
        int32_t thickness, track, maximum, page, stepPixels, position;
        int32_t available, thumb;
        double q;
        int32_t clamped, start;
    };
    // With a page size, the thumb is available times (page - maximum) / page: 260 * 15 / 20 = 195.
    // Position 3 then starts at 21 + 2 * 16.25 = 53.5, which the code rounds to 54. When maximum
    // is 1, or the thumb fills the track, q is 0.
    const Case cases[] = {
        {"default bar: a square thumb", 20, 300, 100, 0, 5, 1, 258, 20, 238.0 / 99, 1, 21},
        {"maximum 10 at its end", 20, 300, 10, 0, 5, 10, 258, 208, 50.0 / 9, 10, 71},
        {"maximum 10 at 1", 20, 300, 10, 0, 5, 1, 258, 208, 50.0 / 9, 1, 21},
        {"maximum 10 at 5: 22.2 rounds to 22", 20, 300, 10, 0, 5, 5, 258, 208, 50.0 / 9, 5, 43},
        {"page 20, maximum 5: A x 15 / 20", 20, 302, 5, 20, 5, 3, 260, 195, 65.0 / 4, 3, 54},
        {"position 0 clamps to 1", 20, 300, 10, 0, 5, 0, 258, 208, 50.0 / 9, 1, 21},
        {"negative position clamps to 1", 20, 300, 10, 0, 5, -7, 258, 208, 50.0 / 9, 1, 21},
        {"past the maximum clamps to it", 20, 300, 10, 0, 5, 15, 258, 208, 50.0 / 9, 10, 71},
        {"maximum 1: the thumb fills the track", 20, 300, 1, 0, 5, 5, 258, 258, 0, 1, 21},
        {"maximum 0 counts as 1", 20, 300, 0, 0, 5, 3, 258, 258, 0, 1, 21},
        {"no room to move", 20, 62, 4, 0, 5, 3, 20, 20, 0, 3, 21},
        {"no window yet", 0, 0, 100, 0, 5, 1, -2, 0, 0, 1, 1},
        {"maximum INT_MAX: a square thumb", 20, 300, INT32_MAX, 0, 5, INT32_MAX, 258, 20, 238.0 / (INT32_MAX - 1.0),
         INT32_MAX, 259},
        {"thumb step INT_MAX: a square thumb", 20, 300, 10, 0, INT32_MAX, 10, 258, 20, 238.0 / 9, 10, 259},
        {"thumb step INT_MIN: longer than any window", 20, 300, 10, 0, INT32_MIN, 5, 258, 1 << 26, 0, 5, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScrollBarGeometry g =
            ComputeScrollBarGeometry(c.thickness, c.track, c.maximum, c.page, c.stepPixels, c.position);
        EXPECT_EQ(g.available, c.available);
        EXPECT_EQ(g.thumbLength, c.thumb);
        EXPECT_DOUBLE_EQ(g.pixelsPerPosition, c.q);
        EXPECT_EQ(g.position, c.clamped);
        EXPECT_EQ(g.thumbStart, c.start);
    }
}

// Thicknesses near the int32 limits push the sums past 32 bits, and the results come back clamped.
// For thickness 2^30, 300 - 2^31 - 2 still fits as -2147483350. For INT32_MAX, available clamps to
// INT32_MIN and the start clamps to INT32_MAX.
TEST(ScrollBarGeometry, ThicknessesAtTheEndsOfTheRangeHoldTheirSumsThere) {
    struct Case {
        const char* name;
        int32_t thickness, track, position;
        int32_t available, thumb, start;
    };
    const Case cases[] = {
        {"thickness 2^30", 1 << 30, 300, 1, -2147483350, 1 << 30, (1 << 30) + 1},
        {"largest thickness", INT32_MAX, 0, 1, INT32_MIN, INT32_MAX, INT32_MAX},
        // The track's room is then as long as 32 bits hold; the thumb at its
        // end starts where its longest length leaves room for it.
        {"lowest thickness", INT32_MIN, INT32_MAX, 10, INT32_MAX, kScrollLongestThumb, -kScrollLongestThumb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScrollBarGeometry g = ComputeScrollBarGeometry(c.thickness, c.track, 10, 0, 5, c.position);
        EXPECT_EQ(g.available, c.available);
        EXPECT_EQ(g.thumbLength, c.thumb);
        EXPECT_EQ(g.thumbStart, c.start);
        // Painting such a bar returns: its work once grew with the thickness,
        // and under the test's time limit it never ended.
        rg_painter canvas;
        canvas.Move(0, 0, 20, 300);
        // The canvas stays 20 by 300 while the thickness given to PaintScrollBar is huge, so this
        // covers drawing with sizes far larger than the surface.
        PaintScrollBar(canvas, true, c.thickness, c.track, g, kScrollThumb, false);
    }
}

// Each trailing comment gives the quotient behind its expected position. When q is 0 the current
// position comes back unchanged instead of being divided by zero, and a click on the thumb's last
// pixel does not move it.
TEST(ScrollBarGeometry, TrackClicksAndDragsNeverDivideByZero) {
    const ScrollBarGeometry ten = ComputeScrollBarGeometry(20, 300, 10, 0, 5, 1);  // thumb 21..229
    const ScrollBarGeometry one = ComputeScrollBarGeometry(20, 300, 1, 0, 5, 1);
    struct Click {
        const ScrollBarGeometry* g;
        int32_t c, current, expected;
    };
    const Click clicks[] = {
        {&ten, 250, 1, 4},  // after the thumb: ceil(21 / 5.56)
        {&ten, 230, 1, 1},  // ceil(1 / 5.56)
        {&ten, 229, 1, 1},  // on the thumb's last pixel: no jump
        {&one, 25, 1, 1},   // no room: the position stays
        {&one, 279, 1, 1},
    };
    for (const Click& c : clicks)
        EXPECT_EQ(TrackClickPosition(*c.g, 20, c.c, c.current), c.expected) << c.c;
    const ScrollBarGeometry late = ComputeScrollBarGeometry(20, 300, 10, 0, 5, 10);  // thumb 71..279
    EXPECT_EQ(TrackClickPosition(late, 20, 30, 10), 2) << "before the thumb: ceil(9 / 5.56)";
    // Maximum INT_MAX: the last pixel of the track lies past the last position.
    const ScrollBarGeometry huge = ComputeScrollBarGeometry(20, 300, INT32_MAX, 0, 5, 1);  // thumb 21..41
    // With maximum INT32_MAX, the pixels past the thumb work out to more positions than exist, and
    // the result clamps to the maximum.
    EXPECT_EQ(TrackClickPosition(huge, 20, 280, 1), INT32_MAX);

    struct Drag {
        const ScrollBarGeometry* g;
        int32_t maximum, start, distance, expected;
    };
    // DragPosition adds ceil(|distance| / q), with the sign of distance, to the start and clamps
    // the result to 1 through maximum. For example, 1 + ceil(12 / 5.56) = 4 and 5 - ceil(6 / 5.56)
    // = 3. A maximum of 0 still gives 1, and INT32_MIN as the distance ends at 1.
    const Drag drags[] = {
        {&ten, 10, 1, 12, 4},  // ceil(2.16) = 3 positions on
        {&ten, 10, 5, -6, 3},  // ceil(1.08) = 2 back
        {&ten, 10, 5, 0, 5},
        {&ten, 10, 5, 1000, 10},  // clamped to the maximum
        {&ten, 10, 5, -1000, 1},
        {&one, 1, 1, 500, 1},  // Q = 0: no division
        {&one, 1, 1, -500, 1},
        {&one, 0, 1, 500, 1},
        {&huge, INT32_MAX, INT32_MAX - 5, 1000, INT32_MAX},  // more positions than 32 bits hold
        {&huge, INT32_MAX, 5, -1000, 1},
        {&ten, 10, 5, INT32_MIN, 1},
    };
    for (const Drag& d : drags)
        EXPECT_EQ(DragPosition(*d.g, d.maximum, d.start, d.distance), d.expected) << d.distance;
}

// Receives the bar's events. Changed records every reported position, then calls onChanged if it
// is set. This lets a test act from inside the bar's own notification, for instance to request a
// redraw, set a position or destroy the bar.
class BarOwner : public KorObject<BarOwner> {
public:
    static constexpr const char16_t* kClassName = u"test::BarOwner";
    void Changed(CKorObject*, int position) {
        positions.push_back(position);
        if (onChanged) onChanged(position);
    }
    void Pressed(CKorObject*, int x, int y, int) {
        log.push_back("pressed " + std::to_string(x) + "," + std::to_string(y));
    }
    void Released(CKorObject*, int x, int y, int) {
        log.push_back("released " + std::to_string(x) + "," + std::to_string(y));
    }
    void DragFinished(CKorObject*) { log.push_back("drag finished"); }
    std::vector<int> positions;
    std::vector<std::string> log;
    std::function<void(int)> onChanged;
    KorOwnEventPointer events;
};

// A bar 300 wide and 20 high (or the other way round) with fake timers,
// mouse and cursor.
struct Bar {
    // The services are installed in the initialiser list, before the form or the bar exists.
    // Vertical and maximum are set before CreateInContainer, so the first drawing already uses
    // them. The bar is 300 along by 20 across at (10, 10) with id 150.
    explicit Bar(bool vertical = false, int32_t maximum = 10)
        : scopedTimers(&services::SetThreadTimers, &timers),
          scopedKeys(&services::SetKeyState, &keys),
          scopedDpi(&services::SetUiScale, &dpi) {
        // The DPI factor is fixed at its first use in the process.
        EXPECT_EQ(rg_Quorvane_MingLingJi::GetDpiFactor(), 1.0);
        form.CreateInWidget(nullptr, 0, 0, 400, 400, 0);
        bar = std::make_unique<rg_QuorvaneGunDongTiao1>();
        CKorEventObjectPointer* target = owner.events.For(&owner);
        bar->OnPositionChanged.Bind<&BarOwner::Changed>(target);
        bar->OnPressed.Bind<&BarOwner::Pressed>(target);
        bar->OnReleased.Bind<&BarOwner::Released>(target);
        bar->OnDragFinished.Bind<&BarOwner::DragFinished>(target);
        // The bar draws without a window too: the first drawing reports 1.
        bar->SetVertical(vertical);
        bar->SetMaximum(maximum);
        EXPECT_TRUE(bar->CreateInContainer(form, 10, 10, vertical ? 20 : 300, vertical ? 300 : 20, 150));
    }
    rg_painter& View() { return *bar->VisibleCanvas(); }
    // Maps along and across to x and y by orientation, so one test body checks both orientations.
    // Pixel reads the drawing canvas and Shown reads the visible one.
    int64_t Pixel(int along, int across) {
        return bar->IsVertical() ? bar->DrawingCanvas()->GetPixel(across, along)
                                 : bar->DrawingCanvas()->GetPixel(along, across);
    }
    int64_t Shown(int along, int across) {
        return bar->IsVertical() ? View().GetPixel(across, along) : View().GetPixel(along, across);
    }
    // The left button is marked down in the key state before the press is fired on the visible
    // canvas, so the bar sees it held while it handles the press.
    void Press(int along, int across = 10) {
        keys.down.insert(vk::kLeftButton);
        const int x = bar->IsVertical() ? across : along;
        const int y = bar->IsVertical() ? along : across;
        View().OnLeftButtonDown.Fire(&View(), x, y, 0);
    }
    // Fires the release at (0, 0). That is why every release in the owner's log reads "released
    // 0,0".
    void Release() {
        keys.down.erase(vk::kLeftButton);
        View().OnLeftButtonUp.Fire(&View(), 0, 0, 0);
    }
    // Only the axis along the bar changes. Drags compare this cursor value with the one seen at
    // the press.
    void MoveCursor(int along) {
        if (bar->IsVertical())
            keys.cursor.y = along;
        else
            keys.cursor.x = along;
    }

    // The timers, the key state and the dpi object are declared before the ScopedService members
    // that point at them. Members are destroyed in reverse order, so the bar and the form go first
    // and these objects outlive every use.
    FakeThreadTimers timers;
    FakeKeyState keys;
    FixedDpi dpi{96};
    ScopedService<IThreadTimers> scopedTimers;
    ScopedService<IKeyState> scopedKeys;
    ScopedService<IUiScale> scopedDpi;
    BarOwner owner;
    CKorWinForm form;
    std::unique_ptr<rg_QuorvaneGunDongTiao1> bar;
};

// A bar with no window reports thickness 0 and already has the same tooltip on both canvases. Once
// created, its children take ids 101 to 103, and the first drawing reports position 1 to the
// owner.
TEST(ScrollBar, DefaultsAndChildren) {
    rg_QuorvaneGunDongTiao1 bar;
    EXPECT_EQ(bar.GetStep(), 1);
    EXPECT_FALSE(bar.IsVertical());
    EXPECT_EQ(bar.GetMaximum(), 100);
    EXPECT_EQ(bar.GetPosition(), 1);
    EXPECT_EQ(bar.GetPageSize(), 0);
    EXPECT_EQ(bar.GetThumbStep(), 5);
    EXPECT_TRUE(bar.IsDrawingEnabled());
    EXPECT_EQ(bar.Thickness(), 0) << "no window";
    EXPECT_EQ(bar.DrawingCanvas()->GetToolTip(), W("单击空白处可以定位该位置，右击方框可以定位到开头或末尾"));
    EXPECT_EQ(bar.VisibleCanvas()->GetToolTip(), bar.DrawingCanvas()->GetToolTip());

    Bar b;
    EXPECT_EQ(b.bar->DrawingCanvas()->GetId(), 101);
    EXPECT_EQ(b.bar->HoldTimer().GetId(), 102);
    EXPECT_EQ(b.bar->VisibleCanvas()->GetId(), 103);
    EXPECT_EQ(b.bar->Thickness(), 20);
    EXPECT_EQ(b.bar->TrackLength(), 300);
    EXPECT_EQ(b.View().GetWidth(), 300) << "canvases stretched over the bar";
    EXPECT_EQ(b.owner.positions, std::vector<int>{1}) << "the first drawing reports the position";
}

// At maximum 10 and position 10 the thumb runs from 71 for 208 pixels. Its grip lines are centred
// on 71 + 208 / 2 = 175, at offsets of 0, 2 and 4 either way, with fill colour between them. Both
// orientations must give the same pixels along the bar.
TEST(ScrollBar, TheThumbOfMaximumTenAtItsEndStartsAt71) {
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        Bar b(vertical);
        b.bar->SetPosition(10);
        EXPECT_EQ(b.bar->ThumbStart(), 71);
        EXPECT_EQ(b.bar->ThumbLength(), 208);
        EXPECT_DOUBLE_EQ(b.bar->PixelsPerPosition(), 50.0 / 9);
        EXPECT_EQ(b.owner.positions, (std::vector<int>{1, 10}));
        // Along the middle of the bar: end box, track, thumb outline at 71.
        EXPECT_EQ(b.Pixel(0, 10), kPen);
        EXPECT_EQ(b.Pixel(19, 10), kPen);
        EXPECT_EQ(b.Pixel(30, 10), kBack);
        EXPECT_EQ(b.Pixel(70, 10), kBack);
        EXPECT_EQ(b.Pixel(71, 10), kPen);
        EXPECT_EQ(b.Pixel(100, 10), kFill);
        // Grip lines at 175 +- 2 and 4 across the thumb.
        for (int at : {171, 173, 175, 177, 179})
            EXPECT_EQ(b.Pixel(at, 10), kPen) << at;
        for (int at : {172, 174, 176, 178})
            EXPECT_EQ(b.Pixel(at, 10), kFill) << at;
        EXPECT_EQ(b.Shown(71, 10), kPen) << "copied onto the visible canvas";
    }
}

// A first-box press at position 1 cannot go lower, so nothing new is reported. The box is drawn
// pressed, including its inner square inset by 20 / 8 = 2 pixels. After release the bar stays held
// until the next 30 ms tick, which stops the hold timer and restores the normal look. Each press
// on an end box moves one step only, and holding never repeats it. With step 3, 2 becomes 5.
TEST(ScrollBar, EndBoxesStepOncePerPressAndLookPressedUntilReleased) {
    Bar b;
    b.Press(5);
    EXPECT_EQ(b.bar->GetPosition(), 1) << "0 until the drawing clamps it";
    EXPECT_EQ(b.owner.positions, std::vector<int>{1}) << "1 was already reported";
    EXPECT_EQ(b.bar->PressedPart(), kScrollFirstBox);
    EXPECT_EQ(b.Pixel(0, 10), kActive);
    EXPECT_EQ(b.Pixel(2, 10), kActive) << "inner square inset by 20 / 8";
    b.timers.Advance(300);
    EXPECT_EQ(b.bar->GetPosition(), 1);
    b.Release();
    EXPECT_TRUE(b.bar->IsHeld());
    b.timers.Advance(30);
    EXPECT_FALSE(b.bar->IsHeld());
    EXPECT_FALSE(b.bar->HoldTimer().IsRunning());
    EXPECT_EQ(b.Pixel(0, 10), kPen) << "normal look within 30 ms";

    b.Press(295);
    EXPECT_EQ(b.bar->GetPosition(), 2);
    b.timers.Advance(300);
    EXPECT_EQ(b.bar->GetPosition(), 2) << "holding does not repeat";
    b.Release();
    b.timers.Advance(30);
    b.bar->SetStep(3);
    b.Press(290);
    b.Release();
    b.timers.Advance(30);
    EXPECT_EQ(b.owner.positions, (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(b.owner.log, (std::vector<std::string>{"pressed 5,10", "released 0,0", "pressed 295,10", "released 0,0",
                                                     "pressed 290,10", "released 0,0"}));
}

// A click in the track jumps straight to the position from TrackClickPosition: 4 after the thumb,
// or 2 before a thumb that sits at 10. It starts no hold, marks no part pressed, and logs only the
// press.
TEST(ScrollBar, TrackClicksJumpWithoutHolding) {
    Bar b;
    b.Press(250);
    EXPECT_EQ(b.bar->GetPosition(), 4);
    EXPECT_FALSE(b.bar->IsHeld());
    EXPECT_FALSE(b.bar->HoldTimer().IsRunning());
    EXPECT_EQ(b.bar->PressedPart(), kScrollNone);
    EXPECT_EQ(b.owner.log, std::vector<std::string>{"pressed 250,10"});
    b.Release();
    b.bar->SetPosition(10);
    b.Press(30);
    EXPECT_EQ(b.bar->GetPosition(), 2);
}

// The press at 30 lands on the thumb, which at position 1 spans 21 to 229, so a drag begins with
// the cursor at 1000. Each tick sets the position to DragPosition from 1 over cursor - 1000. A
// tick that gives the same position reports nothing, which is why the repeated 1012 and the
// clamped 2000 add no entry.
TEST(ScrollBar, DraggingTheThumbFollowsTheCursor) {
    Bar b;
    b.MoveCursor(1000);
    b.Press(30);
    EXPECT_TRUE(b.bar->IsDragging());
    EXPECT_EQ(b.bar->PressedPart(), kScrollThumb);
    struct Step {
        int cursor;
        int position;
    };
    const Step steps[] = {{1012, 4}, {1012, 4}, {1000, 1}, {1050, 10}, {2000, 10}, {994, 1}, {1023, 6}};
    for (const Step& s : steps) {
        b.MoveCursor(s.cursor);
        b.timers.Advance(30);
        EXPECT_EQ(b.bar->GetPosition(), s.position) << s.cursor;
    }
    EXPECT_EQ(b.Pixel(b.bar->ThumbStart(), 10), kActive) << "the thumb looks pressed";
    EXPECT_EQ(b.owner.positions, (std::vector<int>{1, 4, 1, 10, 1, 6}));
    b.Release();
    b.timers.Advance(30);
    EXPECT_FALSE(b.bar->IsDragging());
    EXPECT_EQ(b.Pixel(b.bar->ThumbStart(), 10), kPen);
    EXPECT_EQ(b.owner.log, (std::vector<std::string>{"pressed 30,10", "released 0,0", "drag finished"}));
}

// Negative wheel steps move toward the maximum, and the result clamps to 1 through 10. A real Qt
// wheel event of -120 counts as one notch the same way. A right click on the second box jumps to
// the maximum and on the first box to 1, showing the pressed look only until the button is
// released, and without starting the hold timer.
TEST(ScrollBar, WheelAndRightClicks) {
    Bar b;
    b.bar->SetPosition(5);
    struct Case {
        int steps;
        int expected;
    };
    for (const Case& c : {Case{-1, 6}, Case{-3, 9}, Case{2, 7}, Case{-9, 10}, Case{20, 1}}) {
        b.View().OnMouseWheel.Fire(&b.View(), c.steps, 0);
        EXPECT_EQ(b.bar->GetPosition(), c.expected) << c.steps;
    }
    // A notch toward the user through the window, too.
    QWheelEvent wheel(QPointF(50, 10), b.View().Window()->mapToGlobal(QPointF(50, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(b.View().Window(), &wheel);
    EXPECT_EQ(b.bar->GetPosition(), 2);

    b.View().OnRightButtonDown.Fire(&b.View(), 295, 10, 0);
    EXPECT_EQ(b.bar->GetPosition(), 10);
    EXPECT_EQ(b.Pixel(299, 10), kActive);
    b.View().OnRightButtonUp.Fire(&b.View(), 295, 10, 0);
    EXPECT_EQ(b.Pixel(299, 10), kPen);
    b.View().OnRightButtonDown.Fire(&b.View(), 3, 10, 0);
    EXPECT_EQ(b.bar->GetPosition(), 1);
    EXPECT_FALSE(b.bar->HoldTimer().IsRunning()) << "right clicks do not hold";
}

// Partial deltas add up until they reach 120, which makes one notch: -60 and -60 move one step,
// and eight deltas of 15 move one step back. The row +60, -60, -60 moves on its third delta. That
// shows a change of direction drops the sum collected so far rather than cancelling it out, and
// -119 then -1 likewise makes one notch.
TEST(ScrollBar, FineWheelDeltasMoveTheBarOnceTheyMakeANotch) {
    Bar b;
    b.bar->SetPosition(5);
    struct Case {
        int delta;
        int expected;
    };
    const Case cases[] = {{-60, 5}, {-60, 6}, {15, 6}, {15, 6},  {15, 6},  {15, 6},   {15, 6}, {15, 6},
                          {15, 6},  {15, 5},  {60, 5}, {-60, 5}, {-60, 6}, {-119, 6}, {-1, 7}, {240, 5}};
    for (const Case& c : cases) {
        QWheelEvent wheel(QPointF(50, 10), b.View().Window()->mapToGlobal(QPointF(50, 10)), QPoint(),
                          QPoint(0, c.delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(b.View().Window(), &wheel);
        EXPECT_EQ(b.bar->GetPosition(), c.expected) << c.delta;
    }
}

// Steps and maxima at the int32 limits must reach the ends without wrapping. A step of INT32_MIN
// moves the other way, so the first box goes to the maximum. The position is checked again after
// the release and a tick, so a hold cannot move it further.
TEST(ScrollBar, ExtremeStepsAndMaximumReachTheEnds) {
    enum Action { kFirstBox, kSecondBox, kWheelTowardUser, kTrackEnd, kRightSecondBox };
    struct Case {
        const char* name;
        int32_t maximum, step, start;
        Action action;
        int32_t expected;
    };
    const Case cases[] = {
        {"step INT_MAX on the second box", 10, INT32_MAX, 1, kSecondBox, 10},
        {"step INT_MAX on the first box", 10, INT32_MAX, 10, kFirstBox, 1},
        {"step INT_MIN on the first box", 10, INT32_MIN, 5, kFirstBox, 10},
        {"step INT_MIN on the second box", 10, INT32_MIN, 5, kSecondBox, 1},
        {"maximum INT_MAX, second box at the end", INT32_MAX, 1, INT32_MAX, kSecondBox, INT32_MAX},
        {"maximum INT_MAX, wheel at the end", INT32_MAX, 1, INT32_MAX, kWheelTowardUser, INT32_MAX},
        {"maximum INT_MAX, end of the track", INT32_MAX, 1, 1, kTrackEnd, INT32_MAX},
        {"maximum INT_MAX, right click on the second box", INT32_MAX, 1, 1, kRightSecondBox, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bar b(false, c.maximum);
        b.bar->SetStep(c.step);
        b.bar->SetPosition(c.start);
        ASSERT_EQ(b.bar->GetPosition(), c.start);
        switch (c.action) {
            case kFirstBox:
                b.Press(5);
                break;
            case kSecondBox:
                b.Press(295);
                break;
            case kWheelTowardUser:
                b.View().OnMouseWheel.Fire(&b.View(), -1, 0);
                break;
            case kTrackEnd:
                b.Press(280);
                break;
            case kRightSecondBox:
                b.View().OnRightButtonDown.Fire(&b.View(), 295, 10, 0);
                break;
        }
        EXPECT_EQ(b.bar->GetPosition(), c.expected);
        b.Release();
        b.timers.Advance(30);
        EXPECT_EQ(b.bar->GetPosition(), c.expected);
    }
}

// The handler asks for three identical redraws during the drawing caused by SetPosition. These
// merge into one more drawing, giving before + 2, and the handler never runs nested inside itself.
// A SetPosition made from the handler is reported after the running drawing ends, so 3 is followed
// by 8. With drawing turned off, DrawCount does not change.
TEST(ScrollBar, RequestsDuringADrawingCollapseAndNeverReenter) {
    Bar b;
    const int64_t before = b.bar->DrawCount();
    int depth = 0;
    int deepest = 0;
    b.owner.onChanged = [&](int) {
        ++depth;
        deepest = std::max(deepest, depth);
        for (int i = 0; i < 3; ++i)
            b.bar->RequestRedraw(kScrollThumb, false);
        --depth;
    };
    b.bar->SetPosition(7);
    EXPECT_EQ(b.bar->DrawCount(), before + 2) << "three identical requests: one more drawing";
    EXPECT_EQ(deepest, 1);

    // A position set from the handler is drawn after the running drawing.
    b.owner.onChanged = [&](int position) {
        if (position == 3) b.bar->SetPosition(8);
    };
    b.bar->SetPosition(3);
    EXPECT_EQ(b.owner.positions, (std::vector<int>{1, 7, 3, 8}));
    EXPECT_EQ(b.bar->GetPosition(), 8);

    b.bar->SetDrawingEnabled(false);
    const int64_t disabled = b.bar->DrawCount();
    b.bar->SetPosition(2);
    EXPECT_EQ(b.bar->DrawCount(), disabled);
}

// At maximum 1 the thumb fills the track from 21 to 278 and q is 0, so end boxes, the wheel and
// drags all leave the position at 1. A maximum of 0 acts as 1, so SetPosition(4) clamps back to 1.
// Only the first report of 1 appears.
TEST(ScrollBar, MaximumOneKeepsThePositionAtOneAndFillsTheTrack) {
    Bar b(false, 1);
    EXPECT_EQ(b.bar->ThumbLength(), 258);
    EXPECT_EQ(b.bar->ThumbStart(), 21);
    EXPECT_EQ(b.bar->PixelsPerPosition(), 0.0);
    EXPECT_EQ(b.Pixel(21, 10), kPen);
    EXPECT_EQ(b.Pixel(278, 10), kPen);
    b.Press(295);
    b.Release();
    b.timers.Advance(30);
    EXPECT_EQ(b.bar->GetPosition(), 1);
    b.View().OnMouseWheel.Fire(&b.View(), -3, 0);
    EXPECT_EQ(b.bar->GetPosition(), 1);
    b.MoveCursor(500);
    b.Press(100);
    EXPECT_TRUE(b.bar->IsDragging());
    b.MoveCursor(900);
    b.timers.Advance(30);
    EXPECT_EQ(b.bar->GetPosition(), 1);
    b.Release();
    b.timers.Advance(30);
    b.bar->SetMaximum(0);
    b.bar->SetPosition(4);
    EXPECT_EQ(b.bar->GetPosition(), 1);
    EXPECT_EQ(b.owner.positions, std::vector<int>{1});
}

// The handler destroys the bar from inside its own position report. The test requires that this
// returns and leaves the pointer empty.
TEST(ScrollBar, AHandlerMayDestroyTheBar) {
    Bar b;
    b.owner.onChanged = [&](int position) {
        if (position == 4) b.bar.reset();
    };
    b.bar->SetPosition(4);
    EXPECT_FALSE(b.bar);
}

// After the move the smaller side, 30, becomes the thickness and the longer side, 200, the track,
// and the canvases are stretched to the new height. A width of 0 causes no drawing.
TEST(ScrollBar, SizeChangesMeasureTheTrackAgain) {
    Bar b;
    b.bar->Move(-1, -1, 200, 30);
    EXPECT_EQ(b.bar->Thickness(), 30);
    EXPECT_EQ(b.bar->TrackLength(), 200);
    EXPECT_EQ(b.View().GetHeight(), 30);
    const int64_t drawn = b.bar->DrawCount();
    b.bar->Move(-1, -1, 0, 30);
    EXPECT_EQ(b.bar->DrawCount(), drawn) << "nothing at width 0";
}

}  // namespace
