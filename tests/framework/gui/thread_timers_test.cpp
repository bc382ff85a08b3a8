/*
 * Tests the per-thread timer service. The real one ticks from the Qt event loop, can be killed
 * from inside its own callback, and hands out ids that are not repeated, including one from
 * SetThreadTimer. A fake timer service, installed for one test's scope, drives the rg_timer
 * control by advancing time by hand, so tick counts are exact.
 */
#include "framework/gui/thread_timers.h"

#include <gtest/gtest.h>

#include <QTest>
#include <set>
#include <vector>

#include "framework/gui/form.h"
#include "framework/gui/timer.h"
#include "tests/support/fakes.h"
#include "tests/support/gui/fake_timers.h"

namespace {

// The application's timers: real ticks from the message loop. Waits end on
// a condition; their time-out is only a last guard.
TEST(ThreadTimers, TicksUntilKilledAlsoFromItsOwnTick) {
    IThreadTimers& timers = services::ThreadTimers();
    int ticks = 0;
    uintptr_t self = 0;
    // self is assigned after Start returns but read in the callback. The first tick comes later
    // from the event loop, so by then self already holds the id.
    self = timers.Start(1, [&](uintptr_t id) {
        EXPECT_EQ(id, self);
        if (++ticks == 3) {
            EXPECT_TRUE(timers.Kill(id));
        }
    });
    EXPECT_NE(self, 0u);
    EXPECT_TRUE(timers.IsRunning(self));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !timers.IsRunning(self); }, 10000));
    EXPECT_EQ(ticks, 3);
    // Another timer runs until its own kill; the first one never ticks again.
    int others = 0;
    const uintptr_t other = timers.Start(1, [&](uintptr_t) { ++others; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return others >= 2; }, 10000));
    EXPECT_TRUE(timers.Kill(other));
    EXPECT_FALSE(timers.Kill(other));
    // The first timer stays killed: its count is unchanged while the other one ran.
    EXPECT_EQ(ticks, 3);
}

TEST(ThreadTimers, IdsAreNeverHandedOutTwice) {
    std::set<uintptr_t> seen;
    IThreadTimers& timers = services::ThreadTimers();
    for (int i = 0; i < 50; ++i) {
        const uintptr_t id = timers.Start(1000, [](uintptr_t) {});
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(seen.insert(id).second);
        EXPECT_TRUE(timers.Kill(id));
    }
    // The test does not require id 77 back, only an id unlike the fifty before. A second kill
    // fails, and 0 is never a live id.
    const uintptr_t platform = SetThreadTimer(77, 1000, nullptr);
    EXPECT_TRUE(seen.insert(platform).second) << "the requested id is not taken";
    EXPECT_TRUE(KillThreadTimer(platform));
    EXPECT_FALSE(KillThreadTimer(platform));
    EXPECT_FALSE(KillThreadTimer(0));
}

class ControlTicks : public KorObject<ControlTicks> {
public:
    static constexpr const char16_t* kClassName = u"test::TimerTicks";
    void Tick(CKorObject*) {
        ++count;
        if (destroy) destroy();
    }
    int count = 0;
    std::function<void()> destroy;
    KorOwnEventPointer events;
};

TEST(ThreadTimers, TimerControlTicksOnlyWithAWindow) {
    FakeThreadTimers fake;
    ScopedService<IThreadTimers> scoped(&services::SetThreadTimers, &fake);
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 100, 100, 0));
    auto timer = std::make_unique<rg_timer>();
    ControlTicks ticks;
    timer->OnTimer.Bind<&ControlTicks::Tick>(ticks.events.For(&ticks));
    timer->SetInterval(30);
    fake.Advance(100);
    EXPECT_EQ(ticks.count, 0) << "no window yet";
    ASSERT_TRUE(timer->CreateInContainer(form, 0, 0, 26, 26, 101));
    EXPECT_TRUE(timer->IsRunning());
    // With interval 30, advancing 90 gives exactly 3 ticks. The 100 advanced before the window
    // existed counted for nothing.
    fake.Advance(90);
    EXPECT_EQ(ticks.count, 3);
    timer->SetInterval(0);
    EXPECT_FALSE(timer->IsRunning());
    fake.Advance(90);
    EXPECT_EQ(ticks.count, 3);

    timer->SetInterval(10);
    // The handler frees the timer during its own tick. With interval 10, one tick comes within the
    // 50, and the fake is left with no running timer, so destruction killed it.
    ticks.destroy = [&] { timer.reset(); };
    fake.Advance(50);
    EXPECT_EQ(ticks.count, 4) << "destroyed in its own tick";
    EXPECT_TRUE(fake.running.empty());
}

}  // namespace
