// The scroll bar's thumb dragged over 1,000 positions, one position per
// 30 ms poll: each step reads the button and the cursor, moves the
// position, draws the bar, copies it onto the visible canvas and reports
// the new position. Target: under 0.2 ms per position.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/gui_bench_main.h"
#include "components/scroll_bar.h"
#include "framework/core/services.h"
#include "framework/gui/application.h"
#include "framework/gui/form.h"
#include "tests/support/gui/fake_timers.h"

using namespace rg_QuorvaneMingLingJi_ChuangKouZuJian;

namespace {

constexpr int kPositions = 1000;
// Thickness 20; 999 pixels of room for the thumb give one pixel per position.
constexpr int kTrack = 999 + 20 + 2 * 20 + 2;

class HeldMouse : public IKeyState {
public:
    bool IsKeyDown(int key) override { return key == vk::kLeftButton && down; }
    ScreenPoint CursorPosition() override { return cursor; }
    bool down = false;
    ScreenPoint cursor;
};

class Positions : public KorObject<Positions> {
public:
    static constexpr const char16_t* kClassName = u"bench::Positions";
    void Changed(CKorObject*, int position) { last = position; }
    int last = 0;
    KorOwnEventPointer events;
};

void BM_ScrollBarThumbDrag(benchmark::State& state) {
    FakeThreadTimers timers;
    HeldMouse mouse;
    IThreadTimers* previousTimers = services::SetThreadTimers(&timers);
    IKeyState* previousKeys = services::SetKeyState(&mouse);
    {
        CKorWinForm form;
        form.CreateInWidget(nullptr, 0, 0, kTrack + 20, 60, 0);
        rg_QuorvaneGunDongTiao1 bar;
        Positions positions;
        bar.OnPositionChanged.Bind<&Positions::Changed>(positions.events.For(&positions));
        bar.SetMaximum(kPositions);
        bar.CreateInContainer(form, 0, 0, kTrack, 20, 101);
        for (auto _ : state) {
            state.PauseTiming();
            bar.SetPosition(1);
            mouse.cursor = {0, 0};
            mouse.down = true;
            bar.VisibleCanvas()->OnLeftButtonDown.Fire(bar.VisibleCanvas(), bar.ThumbStart() + 5, 10, 0);
            state.ResumeTiming();
            for (int i = 1; i < kPositions; ++i) {
                mouse.cursor.x = i;
                timers.Advance(rg_QuorvaneGunDongTiao1::kHoldPoll);
            }
            state.PauseTiming();
            if (positions.last != kPositions) state.SkipWithError("the drag did not reach the end");
            mouse.down = false;
            timers.Advance(rg_QuorvaneGunDongTiao1::kHoldPoll);
            state.ResumeTiming();
        }
        state.counters["per_position"] = benchmark::Counter(
            kPositions - 1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    services::SetKeyState(previousKeys);
    services::SetThreadTimers(previousTimers);
}
BENCHMARK(BM_ScrollBarThumbDrag)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
