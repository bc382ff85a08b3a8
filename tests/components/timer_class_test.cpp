/*
 * Tests the timer components against FakeThreadTimers, which the Fixture installs as the thread
 * timer service. rg_QuorvaneShiZhongLei enters its id in TimerRegistry under TimerRegistryLock,
 * and its ticks are routed through OnTimerProc to the bound OnTimer event.
 * rg_QuorvaneShiZhongJingTaiLei instead calls its Procedure with the id and stays out of the
 * registry. For both timers, SetInterval starts, restarts or stops the system timer, while Clone,
 * AssignFrom and Load carry over the settings but never a running timer. The last test checks that
 * the queue holder deep-copies its items and shares its lock.
 */
#include "components/timer_class.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "components/queue_holder.h"
#include "tests/support/fakes.h"
#include "tests/support/gui/fake_timers.h"
#include "textdata/globals.h"

namespace {

using namespace rg_Quorvane_MingLingJi;

// TimerTicks records the sender of every tick it gets. The optional onTick callback lets a test
// act inside the handler, for example by destroying the timer.
class TimerTicks : public KorObject<TimerTicks> {
public:
    static constexpr const char16_t* kClassName = u"test::TimerClassTicks";
    void Tick(CKorObject* sender) {
        senders.push_back(sender);
        if (onTick) onTick();
    }
    std::vector<CKorObject*> senders;
    std::function<void()> onTick;
    KorOwnEventPointer events;
};

// timers is declared before scoped, so it exists when the service is installed, and it outlives
// scoped when the service is restored.
struct Fixture {
    Fixture() : scoped(&services::SetThreadTimers, &timers) {}
    FakeThreadTimers timers;
    ScopedService<IThreadTimers> scoped;
};

// The check is true only when the registry maps the timer's current id to this very object's
// address. The registry is read under its lock.
bool Registered(const rg_QuorvaneShiZhongLei& timer) {
    std::lock_guard<rg_HuChiSuoLei> lock(TimerRegistryLock);
    auto it = TimerRegistry.map.find(timer.GetTimerId());
    return it != TimerRegistry.map.end() && it->second == reinterpret_cast<intptr_t>(&timer);
}

TEST(TimerClass, StartRestartStopAndRegistry) {
    Fixture f;
    rg_QuorvaneShiZhongLei timer;
    TimerTicks ticks;
    timer.OnTimer.Bind<&TimerTicks::Tick>(ticks.events.For(&ticks));
    // The test expects RandomSeeded to be set once a timer exists.
    EXPECT_TRUE(RandomSeeded.load());

    struct Case {
        int32_t interval;
        bool running;
        int startedAfter;  // system timers started so far
    };
    // Each row is applied in turn. Repeating the same interval starts nothing, a new interval
    // restarts with a new system timer, and any value below 1 stops the timer and clears its id.
    const Case cases[] = {
        {0, false, 0},   // 0 on a stopped timer: nothing
        {30, true, 1},   // start
        {30, true, 1},   // the same interval again: nothing
        {50, true, 2},   // restart
        {0, false, 2},   // stop
        {-5, false, 2},  // below 1 stays stopped
        {20, true, 3},
    };
    intptr_t lastId = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        const intptr_t before = timer.GetTimerId();
        timer.SetInterval(c.interval);
        EXPECT_EQ(timer.GetInterval(), c.interval);
        EXPECT_EQ(timer.IsRunning(), c.running);
        EXPECT_EQ(f.timers.started, c.startedAfter);
        EXPECT_EQ(f.timers.running.size(), c.running ? 1u : 0u);
        if (c.running) {
            EXPECT_TRUE(Registered(timer));
            // A fresh id appears only on a start or restart, and it must exceed every id handed
            // out before.
            if (before == 0 || timer.GetTimerId() != before) {
                EXPECT_NE(timer.GetTimerId(), lastId) << "ids are never reused";
                EXPECT_GT(timer.GetTimerId(), lastId);
            }
            lastId = timer.GetTimerId();
        } else {
            EXPECT_EQ(timer.GetTimerId(), 0);
            // After a stop, the id is 0 and the old id has left the registry.
            EXPECT_EQ(TimerRegistry.map.count(before), 0u);
        }
    }

    // The last row leaves a 20 ms timer running, so 60 ms gives 60 / 20 = 3 ticks, each sent by
    // the timer itself.
    f.timers.Advance(60);
    ASSERT_EQ(ticks.senders.size(), 3u);
    EXPECT_EQ(ticks.senders[0], &timer);
}

TEST(TimerClass, ATickQueuedBeforeTheStopFiresNothing) {
    Fixture f;
    TimerTicks ticks;
    auto timer = std::make_unique<rg_QuorvaneShiZhongLei>();
    timer->OnTimer.Bind<&TimerTicks::Tick>(ticks.events.For(&ticks));
    timer->SetInterval(10);
    const uintptr_t id = static_cast<uintptr_t>(timer->GetTimerId());
    // RawTick hands out the callback the system would run, so a tick can be delivered after the
    // timer has stopped.
    const IThreadTimers::Tick queued = f.timers.RawTick(id);
    ASSERT_TRUE(queued);

    timer->SetInterval(0);
    // The stale id is no longer in the registry, so the handler never runs.
    queued(id);
    EXPECT_TRUE(ticks.senders.empty()) << "stopped";

    timer->SetInterval(10);
    const uintptr_t second = static_cast<uintptr_t>(timer->GetTimerId());
    EXPECT_NE(second, id);
    const IThreadTimers::Tick queuedAgain = f.timers.RawTick(second);
    timer.reset();
    queuedAgain(second);
    // After destruction, neither the queued tick nor a direct OnTimerProc call with the id reaches
    // any handler.
    rg_QuorvaneShiZhongLei::OnTimerProc(nullptr, kTimerMessage, second, 0);
    EXPECT_TRUE(ticks.senders.empty()) << "destroyed";
    EXPECT_TRUE(f.timers.running.empty());
    EXPECT_EQ(TimerRegistry.map.count(static_cast<intptr_t>(second)), 0u);
}

TEST(TimerClass, AHandlerMayDestroyItsTimer) {
    Fixture f;
    TimerTicks ticks;
    auto timer = std::make_unique<rg_QuorvaneShiZhongLei>();
    timer->OnTimer.Bind<&TimerTicks::Tick>(ticks.events.For(&ticks));
    // The handler destroys its own timer on the first tick. At 10 ms, Advance(100) would otherwise
    // give ten ticks, but only one arrives.
    ticks.onTick = [&] { timer.reset(); };
    timer->SetInterval(10);
    const intptr_t id = timer->GetTimerId();
    f.timers.Advance(100);
    EXPECT_EQ(ticks.senders.size(), 1u);
    EXPECT_FALSE(timer);
    EXPECT_TRUE(f.timers.running.empty());
    EXPECT_EQ(TimerRegistry.map.count(id), 0u);
}

TEST(TimerClass, CopiesTakeTheSettingsOnly) {
    Fixture f;
    rg_QuorvaneShiZhongLei timer;
    timer.Name = W("轮询");
    timer.SetInterval(40);
    // The clone takes the Name only. It is not running, and destroying it leaves the original
    // registered and running.
    auto copy = timer.Clone();
    auto& clone = static_cast<rg_QuorvaneShiZhongLei&>(*copy);
    EXPECT_EQ(clone.Name, W("轮询"));
    EXPECT_EQ(clone.GetTimerId(), 0);
    EXPECT_EQ(clone.GetInterval(), 0);
    copy.reset();
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_TRUE(Registered(timer));

    // Assigning onto a running timer stops it first.
    rg_QuorvaneShiZhongLei other;
    other.SetInterval(25);
    const intptr_t otherId = other.GetTimerId();
    // The running target is stopped and unregistered, and only the original's system timer
    // remains.
    ASSERT_TRUE(other.AssignFrom(timer));
    EXPECT_EQ(other.GetTimerId(), 0);
    EXPECT_EQ(TimerRegistry.map.count(otherId), 0u);
    EXPECT_EQ(f.timers.running.size(), 1u);
}

int g_procCalls = 0;
uintptr_t g_procId = 0;
// CountingProc counts calls and keeps the last id. A static timer passes a null window and
// kTimerMessage.
void CountingProc(QWidget* window, uint32_t message, uintptr_t id, uint32_t) {
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(message, kTimerMessage);
    ++g_procCalls;
    g_procId = id;
}

TEST(TimerClass, StaticTimerCallsItsProcedureWithoutTheRegistry) {
    Fixture f;
    g_procCalls = 0;
    const size_t registered = TimerRegistry.map.size();
    {
        rg_QuorvaneShiZhongJingTaiLei timer;
        timer.Procedure = &CountingProc;
        // Interval 0 on a stopped timer starts no system timer.
        timer.SetInterval(0);
        EXPECT_EQ(f.timers.started, 0);
        timer.SetInterval(15);
        EXPECT_EQ(TimerRegistry.map.size(), registered);
        f.timers.Advance(45);
        // 45 ms at 15 ms gives three calls, each carrying the timer's own id.
        EXPECT_EQ(g_procCalls, 3);
        EXPECT_EQ(g_procId, static_cast<uintptr_t>(timer.GetTimerId()));
        // The same interval again leaves the running timer alone, so the start count stays at 1.
        timer.SetInterval(15);
        EXPECT_EQ(f.timers.started, 1);
    }
    EXPECT_TRUE(f.timers.running.empty()) << "destruction stops it";
}

// Both timers: an assignment or a load onto a running timer stops it and
// takes the settings only.
template <class Timer>
void CopyAndLoadTakeTheSettingsOnly() {
    Fixture f;
    Timer source;
    source.Name = W("源");
    source.SetInterval(30);
    Timer target;
    // Only the registered timer has OnTimer and registry entries, so those checks are compiled in
    // for it alone.
    constexpr bool kRegistered = std::is_same_v<Timer, rg_QuorvaneShiZhongLei>;
    TimerTicks ticks;
    if constexpr (kRegistered) target.OnTimer.template Bind<&TimerTicks::Tick>(ticks.events.For(&ticks));
    target.SetInterval(25);
    // Both source and target are running at this point.
    ASSERT_EQ(f.timers.running.size(), 2u);
    const intptr_t targetId = target.GetTimerId();
    const uintptr_t systemId = static_cast<uintptr_t>(targetId);
    const IThreadTimers::Tick queued = f.timers.RawTick(systemId);
    ASSERT_TRUE(queued);

    ASSERT_TRUE(target.AssignFrom(source));
    EXPECT_EQ(target.Name, W("源"));
    EXPECT_EQ(target.GetTimerId(), 0);
    EXPECT_EQ(target.GetInterval(), 0);
    EXPECT_FALSE(f.timers.IsRunning(systemId)) << "the target's own timer is stopped";
    EXPECT_EQ(f.timers.running.size(), 1u) << "the source keeps running";
    if constexpr (kRegistered) {
        // A tick of the stopped timer that was already on its way, and the
        // time going on, reach the target no more.
        EXPECT_EQ(TimerRegistry.map.count(targetId), 0u);
        // Binding again makes sure that any tick which did reach the target would be recorded.
        target.OnTimer.template Bind<&TimerTicks::Tick>(ticks.events.For(&ticks));
        queued(systemId);
        rg_QuorvaneShiZhongLei::OnTimerProc(nullptr, kTimerMessage, systemId, 0);
        f.timers.Advance(100);
        EXPECT_TRUE(ticks.senders.empty());
    }

    // The target is restarted so the test can check that Load stops it as well.
    target.SetInterval(40);
    KorStream out;
    source.Save(out);
    KorStream in(out.Bytes());
    target.Name = W("旧");
    // Load replaces the changed Name with the stored one.
    ASSERT_TRUE(target.Load(in));
    EXPECT_EQ(target.Name, W("源"));
    EXPECT_EQ(target.GetTimerId(), 0) << "a stored id names no timer of this run";
    EXPECT_EQ(target.GetInterval(), 0);
    EXPECT_EQ(f.timers.running.size(), 1u);
    EXPECT_NE(source.GetTimerId(), 0);
}

TEST(TimerClass, CopiesAndLoadsOfEitherTimerTakeTheSettingsOnly) {
    CopyAndLoadTakeTheSettingsOnly<rg_QuorvaneShiZhongLei>();
    CopyAndLoadTakeTheSettingsOnly<rg_QuorvaneShiZhongJingTaiLei>();

    Fixture f;
    rg_QuorvaneShiZhongJingTaiLei source;
    source.Procedure = &CountingProc;
    rg_QuorvaneShiZhongJingTaiLei copy;
    ASSERT_TRUE(copy.AssignFrom(source));
    // Assignment copies the procedure along with the other settings.
    EXPECT_EQ(copy.Procedure, &CountingProc) << "the procedure is a setting";
}

// Clone builds new item objects with equal contents, copies Value and shares the lock, so the
// clone compares equal. Load succeeds into the clone, which already holds a matching item. A fresh
// queue fails, because the stream carries no class names to build items from.
TEST(QueueHolder, CopiesCloneTheObjectsAndShareTheLock) {
    rg_QuorvaneDuiLieLei queue;
    auto item = std::make_unique<rg_QuorvaneShiZhongJingTaiLei>();
    item->Name = W("甲");
    queue.Items.push_back(std::move(item));
    queue.Value = 7;
    auto copy = queue.Clone();
    auto& clone = static_cast<rg_QuorvaneDuiLieLei&>(*copy);
    ASSERT_EQ(clone.Items.size(), 1u);
    EXPECT_NE(clone.Items[0].get(), queue.Items[0].get());
    EXPECT_EQ(static_cast<rg_QuorvaneShiZhongJingTaiLei&>(*clone.Items[0]).Name, W("甲"));
    EXPECT_EQ(clone.Value, 7);
    EXPECT_TRUE(clone.Lock.Equals(queue.Lock));
    EXPECT_TRUE(clone.Equals(queue));

    KorStream stream;
    queue.Save(stream);
    KorStream in(stream.Bytes());
    EXPECT_TRUE(clone.Load(in));
    rg_QuorvaneDuiLieLei empty;
    KorStream again(stream.Bytes());
    EXPECT_FALSE(empty.Load(again)) << "the stream names no classes";
}

}  // namespace
