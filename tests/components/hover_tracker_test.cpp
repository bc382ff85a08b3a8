/*
 * Drives the hover tracker with fake thread timers and a fake cursor over a form holding two
 * painters, a at (10,10) and b at (10,60), each 100 by 40. A move inside a control raises OnEnter
 * once and starts a 50 ms poll. The poll maps the screen cursor back to control coordinates. Once
 * IsOutside reports 1 it raises OnLeave and stops its timer.
 */
#include "components/hover_tracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/gui/form.h"
#include "framework/gui/painter.h"
#include "tests/support/fakes.h"
#include "tests/support/gui/fake_timers.h"

namespace {

using namespace rg_Quorvane_MingLingJi;

class HoverOwner : public KorObject<HoverOwner> {
public:
    static constexpr const char16_t* kClassName = u"test::HoverOwner";
    int Enter(CKorObject*, CKorWinControl* control, CKorWinControl* same, int32_t tag) {
        EXPECT_EQ(control, same);
        log.push_back("enter " + Name(control) + " " + std::to_string(tag));
        return 0;
    }
    int Leave(CKorObject*, CKorWinControl* control, CKorWinControl* same, int32_t tag) {
        EXPECT_EQ(control, same);
        log.push_back("leave " + Name(control) + " " + std::to_string(tag));
        return 0;
    }
    std::string Name(CKorWinControl* c) const { return c == a ? "a" : c == b ? "b" : "?"; }
    CKorWinControl* a = nullptr;
    CKorWinControl* b = nullptr;
    std::vector<std::string> log;
    KorOwnEventPointer events;
};

// Declaration order builds the fakes and their ScopedService holders before the form, the painters
// and the tracker, and destroys them after those members.
struct Scene {
    Scene() : scopedTimers(&services::SetThreadTimers, &timers), scopedKeys(&services::SetKeyState, &keys) {
        form.CreateInWidget(nullptr, 0, 0, 400, 300, 0);
        a.CreateInContainer(form, 10, 10, 100, 40, 101);
        b.CreateInContainer(form, 10, 60, 100, 40, 102);
        owner.a = &a;
        owner.b = &b;
        tracker.OnEnter.Bind<&HoverOwner::Enter>(owner.events.For(&owner));
        tracker.OnLeave.Bind<&HoverOwner::Leave>(owner.events.For(&owner));
    }
    FakeThreadTimers timers;
    FakeKeyState keys;
    ScopedService<IThreadTimers> scopedTimers;
    ScopedService<IKeyState> scopedKeys;
    CKorWinForm form;
    rg_painter a;
    rg_painter b;
    HoverOwner owner;
    rg_QuorvaneYiRuYiChuShiJianLei tracker;
};

TEST(HoverTracker, InsideTestWithTolerances) {
    Scene s;
    struct Case {
        int32_t x, y, bottom, right;
        int32_t outside;
    };
    // Inside means 0 <= x < 100 + RightTolerance and 0 <= y < 40 + BottomTolerance. With 5 each,
    // 104,44 is in, while an x of 105 or a y of 45 is out. A negative coordinate is out whatever
    // the tolerance. 100 + INT32_MAX must not wrap, and a tolerance of INT32_MIN puts every point
    // out.
    const Case cases[] = {
        {-1, 5, 0, 0, 1},
        {0, 0, 0, 0, 0},
        {99, 39, 0, 0, 0},
        {100, 5, 0, 0, 1},
        {5, 40, 0, 0, 1},
        {5, -1, 0, 0, 1},
        {104, 44, 5, 5, 0},
        {105, 5, 5, 5, 1},
        {5, 45, 5, 5, 1},
        {-1, 5, 5, 5, 1},
        // Tolerances at the ends of the 32-bit range.
        {50, 20, INT32_MAX, INT32_MAX, 0},
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 0},
        {5, 5, INT32_MIN, 0, 1},
        {5, 5, 0, INT32_MIN, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " tol " << c.bottom << "," << c.right);
        s.tracker.BottomTolerance = c.bottom;
        s.tracker.RightTolerance = c.right;
        EXPECT_EQ(s.tracker.IsOutside(c.x, c.y, &s.a), c.outside);
    }
}

TEST(HoverTracker, EnterOnceThenLeaveWhenThePollFindsTheCursorOutside) {
    Scene s;
    EXPECT_EQ(s.tracker.OnMouseMove(&s.a, -1, 5), 0);
    EXPECT_FALSE(s.tracker.PollTimer().IsRunning()) << "a move outside leaves it idle";
    s.keys.cursor = {500, 500};
    // Only the first move inside reports 1; later moves over the same control report 0 and raise
    // nothing.
    EXPECT_EQ(s.tracker.OnMouseMove(&s.a, 20, 20), 1);
    EXPECT_EQ(s.tracker.OnMouseMove(&s.a, 30, 20), 0);
    EXPECT_EQ(s.tracker.OnMouseMove(&s.a, 40, 25), 0);
    EXPECT_TRUE(s.tracker.IsInside());
    EXPECT_EQ(s.tracker.PollTimer().GetInterval(), 50);
    EXPECT_EQ(s.owner.log, (std::vector<std::string>{"enter a 0"}));

    // The poll measures from the first move: 20 + 79 = 99 is still inside.
    s.keys.cursor = {579, 500};
    s.timers.Advance(50);
    EXPECT_EQ(s.owner.log.size(), 1u);
    s.keys.cursor = {580, 500};
    // The leave reports the tag in force when it fires, so it shows 9 while the enter showed 0.
    s.tracker.SetTag(9);
    s.timers.Advance(49);
    EXPECT_EQ(s.owner.log.size(), 1u) << "not yet polled";
    s.timers.Advance(1);
    EXPECT_EQ(s.owner.log, (std::vector<std::string>{"enter a 0", "leave a 9"}));
    EXPECT_FALSE(s.tracker.IsInside());
    EXPECT_EQ(s.tracker.TrackedControl(), nullptr);
    EXPECT_FALSE(s.tracker.PollTimer().IsRunning());
    EXPECT_TRUE(s.timers.running.empty());
}

TEST(HoverTracker, MovingToAnotherControlLeavesTheFirstThenEntersTheSecond) {
    Scene s;
    s.tracker.OnMouseMove(&s.a, 5, 5);
    s.tracker.SetTag(3);
    // Entering b while a is tracked raises a's leave with tag 3 before b's enter, which shows 0.
    // Afterwards only one poll timer is running.
    EXPECT_EQ(s.tracker.OnMouseMove(&s.b, 5, 5), 1);
    EXPECT_EQ(s.owner.log, (std::vector<std::string>{"enter a 0", "leave a 3", "enter b 0"}));
    EXPECT_EQ(s.tracker.TrackedControl(), &s.b);
    EXPECT_EQ(s.timers.running.size(), 1u) << "one poll timer";
}

TEST(HoverTracker, AMovedControlIsMeasuredAnew) {
    Scene s;
    s.keys.cursor = {100, 100};
    s.tracker.OnMouseMove(&s.a, 10, 10);
    // The first move fixed the cursor origin at 90,90. After a moves right by 190, the second move
    // takes 290,290, so the poll at 300,300 reads 10,10 and stays inside. With the old origin it
    // would read 290, which is outside.
    s.a.Move(200, 10);
    s.keys.cursor = {300, 300};
    s.tracker.OnMouseMove(&s.a, 10, 10);
    s.timers.Advance(50);
    EXPECT_EQ(s.owner.log, (std::vector<std::string>{"enter a 0"})) << "cursor origin taken again";
}

TEST(HoverTracker, DestroyedTrackerGetsNoQueuedTick) {
    FakeThreadTimers timers;
    ScopedService<IThreadTimers> scoped(&services::SetThreadTimers, &timers);
    FakeKeyState keys;
    ScopedService<IKeyState> scopedKeys(&services::SetKeyState, &keys);
    CKorWinForm form;
    form.CreateInWidget(nullptr, 0, 0, 200, 200, 0);
    rg_painter a;
    a.CreateInContainer(form, 0, 0, 50, 50, 101);
    auto tracker = std::make_unique<rg_QuorvaneYiRuYiChuShiJianLei>();
    tracker->OnMouseMove(&a, 1, 1);
    const uintptr_t id = static_cast<uintptr_t>(tracker->PollTimer().GetTimerId());
    // A tick captured before the tracker is destroyed is fired after it, with the cursor far
    // outside, and it must leave no timer running.
    const IThreadTimers::Tick queued = timers.RawTick(id);
    tracker.reset();
    keys.cursor = {900, 900};
    queued(id);
    EXPECT_TRUE(timers.running.empty());
}

TEST(HoverTracker, CopiesAreIdle) {
    Scene s;
    s.tracker.BottomTolerance = 4;
    s.tracker.RightTolerance = 6;
    s.tracker.OnMouseMove(&s.a, 5, 5);
    // Clone copies the tolerances but neither the tracked control nor the running poll. Destroying
    // the copy leaves the original's timer running.
    auto copy = s.tracker.Clone();
    auto& clone = static_cast<rg_QuorvaneYiRuYiChuShiJianLei&>(*copy);
    EXPECT_EQ(clone.BottomTolerance, 4);
    EXPECT_EQ(clone.RightTolerance, 6);
    EXPECT_EQ(clone.TrackedControl(), nullptr);
    EXPECT_FALSE(clone.PollTimer().IsRunning());
    copy.reset();
    EXPECT_TRUE(s.tracker.PollTimer().IsRunning());
}

}  // namespace
