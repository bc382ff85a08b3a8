/*
 * Tests rg_QuorvaneShiJianCeLiangLei lap timing against a FakeClock installed through
 * ScopedService, so that exact millisecond advances give exact lap texts. Each LapText call
 * formats the time since the last lap or Reset, prefixes an optional label, and starts the next
 * lap. When an edit box is attached, the same text plus CRLF is appended to it. Clone carries over
 * the lap start and Reset restarts it.
 */
#include "textdata/stopwatch.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/fakes.h"

using namespace rg_Quorvane_MingLingJi;

namespace {

// Records every appended text in order, so a test can check how many appends happened and their
// exact text.
class RecordingEditBox : public ILapEditBox {
public:
    std::vector<CWString> appended;
    void AppendAtEnd(const CWString& text) override { appended.push_back(text); }
};

}  // namespace

TEST(Stopwatch, LapTextsOnTheProgramClock) {
    FakeClock clock;
    // The fake clock is installed before the watch is built, so the watch's start time is read
    // from the fake and is zero-based.
    ScopedService<IClock> guard(services::SetClock, &clock);
    rg_QuorvaneShiJianCeLiangLei watch;
    EXPECT_EQ(watch.LapText().ToUtf8(), "用时 0 毫秒");
    clock.AdvanceMs(1500);
    EXPECT_EQ(watch.LapText().ToUtf8(), "用时 1.5 秒");
    clock.AdvanceMs(999);
    EXPECT_EQ(watch.LapText(W("请求")).ToUtf8(), "请求用时 999 毫秒");
    // Each lap starts the next one.
    clock.AdvanceMs(90'000);
    EXPECT_EQ(watch.LapText().ToUtf8(), "用时 1.5 分");
    // The call just above restarted the lap, so no time has passed.
    EXPECT_EQ(watch.LapText().ToUtf8(), "用时 0 毫秒");
}

TEST(Stopwatch, AppendsToAnAttachedEditBoxOnly) {
    FakeClock clock;
    ScopedService<IClock> guard(services::SetClock, &clock);
    rg_QuorvaneShiJianCeLiangLei watch;
    // Without an edit box the text is still returned.
    EXPECT_EQ(watch.LapText(W("a")).ToUtf8(), "a用时 0 毫秒");  // no box: nothing to append to

    auto box = std::make_shared<RecordingEditBox>();
    watch.EditBox = box;
    clock.AdvanceMs(2000);
    EXPECT_EQ(watch.LapText(W("b")).ToUtf8(), "b用时 2 秒");
    ASSERT_EQ(box->appended.size(), 1u);
    EXPECT_EQ(box->appended[0].ToUtf8(), "b用时 2 秒\r\n");
}

TEST(Stopwatch, CloneAndReset) {
    FakeClock clock;
    ScopedService<IClock> guard(services::SetClock, &clock);
    rg_QuorvaneShiJianCeLiangLei watch;
    clock.AdvanceMs(700);
    auto copy = watch.Clone();
    EXPECT_TRUE(copy->Equals(watch));
    // The copy measures from the original's start, so it reports the 700 ms that passed before
    // cloning.
    EXPECT_EQ(static_cast<rg_QuorvaneShiJianCeLiangLei&>(*copy).LapText().ToUtf8(), "用时 700 毫秒");

    clock.AdvanceMs(300);
    // Reset discards the 300 ms since construction, so only the next 5 ms count.
    watch.Reset();  // the next lap starts now
    clock.AdvanceMs(5);
    EXPECT_EQ(watch.LapText().ToUtf8(), "用时 5 毫秒");
    EXPECT_EQ(watch.ClassName(), CWString(u"rg_Quorvane_MingLingJi::rg_QuorvaneShiJianCeLiangLei"));
}
