/*
 * Checks that DelayWithMessages waits in 10 ms passes, pumping messages on each pass against a
 * fake clock. Each pass also reads the stop flag and the program's quit state. The second test
 * uses a live form whose 20 ms timer ends a long wait early.
 */
#include "components/delay.h"

#include <gtest/gtest.h>

#include <chrono>

#include "framework/gui/form.h"
#include "framework/gui/timer.h"
#include "tests/support/fakes.h"

namespace {

using rg_Quorvane_MingLingJi::DelayWithMessages;

TEST(DelayWithMessages, PumpsInPassesOfTenMilliseconds) {
    FakeClock clock;
    CountingPump pump;
    ScopedService<IClock> c(&services::SetClock, &clock);
    ScopedService<IMessagePump> p(&services::SetMessagePump, &pump);
    rg_LuoJiXingLei stop;

    const int64_t start = clock.now;
    DelayWithMessages(stop, 0);
    EXPECT_EQ(clock.now, start) << "0 ms returns without sleeping";
    EXPECT_EQ(pump.calls, 0);

    DelayWithMessages(stop, 2000);
    // 2000 ms in 10 ms passes gives 200 pumps, and the fake clock moves 1000 units per
    // millisecond.
    EXPECT_EQ(pump.calls, 200);
    EXPECT_EQ(clock.now - start, 2000 * 1000);

    // The flag is read on every pass, so a handler can end the wait.
    pump.calls = 0;
    pump.onPump = [&] {
        // Setting the flag on the third pump ends the wait before a fourth pass.
        if (pump.calls == 3) stop.Value = true;
    };
    DelayWithMessages(stop, 2000);
    EXPECT_EQ(pump.calls, 3);
    DelayWithMessages(stop, 2000);
    EXPECT_EQ(pump.calls, 3) << "a flag already set returns at once";

    // So does the program quitting.
    stop.Value = false;
    pump.onPump = nullptr;
    // calls is not reset here, so 3 at the end means no pass ran at all.
    pump.quit = true;
    DelayWithMessages(stop, 2000);
    EXPECT_EQ(pump.calls, 3);
}

class Stopper : public KorObject<Stopper> {
public:
    static constexpr const char16_t* kClassName = u"test::Stopper";
    void Tick(CKorObject*) { stop.Value = true; }
    rg_LuoJiXingLei stop;
    KorOwnEventPointer events;
};

TEST(DelayWithMessages, ATimerCanEndTheWait) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 100, 100, 0));
    rg_timer timer;
    Stopper stopper;
    timer.OnTimer.Bind<&Stopper::Tick>(stopper.events.For(&stopper));
    ASSERT_TRUE(timer.CreateInContainer(form, 0, 0, 26, 26, 101));
    timer.SetInterval(20);
    const auto begin = std::chrono::steady_clock::now();
    DelayWithMessages(stopper.stop, 30000);
    const auto waited = std::chrono::steady_clock::now() - begin;
    EXPECT_TRUE(stopper.stop.Value);
    // Ten seconds, against the 30000 ms asked for, shows that the 20 ms timer ended the wait and
    // the timeout did not.
    EXPECT_LT(waited, std::chrono::seconds(10));
}

}  // namespace
