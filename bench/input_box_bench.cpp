// The input box with one line of 3 million characters: until it is shown
// (the box lays its text out a few paragraphs at a time, the first shown
// first), and until the text is laid out in full. Each runs with a line that
// has no place to break (wrapped anywhere) and with a line of words (wrapped
// between them).

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>
#include <string>

#include "bench/gui_bench_main.h"
#include "components/input_box.h"

namespace {

using rg_Quorvane_MingLingJi::rg_QuorvaneShuRuKuangLei;

constexpr size_t kLineLength = 3'000'000;

CWString LongLine(bool words) {
    const std::u16string unit = words ? u"words " : u"x";
    std::u16string line;
    line.reserve(kLineLength + unit.size());
    while (line.size() < kLineLength)
        line += unit;
    return CWString(line);
}

void ShowLongLine(benchmark::State& state, bool inFull) {
    const CWString text = LongLine(state.range(0) != 0);
    for (auto _ : state) {
        rg_QuorvaneShuRuKuangLei box;
        box.TextBox().SetText(text);
        box.TextBox().SetReadOnly(true);
        box.SetVisible(true);
        if (!box.CreateDefault()) {
            state.SkipWithError("the box has no window");
            return;
        }
        QApplication::processEvents();
        if (inFull) benchmark::DoNotOptimize(box.TextBox().Document()->documentLayout()->documentSize());
        state.PauseTiming();
        box.Destroy();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["chars"] = static_cast<double>(text.GetLength());
}

void BM_InputBoxShowsOneLongLine(benchmark::State& state) { ShowLongLine(state, false); }
BENCHMARK(BM_InputBoxShowsOneLongLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InputBoxLaysOutOneLongLineInFull(benchmark::State& state) { ShowLongLine(state, true); }
BENCHMARK(BM_InputBoxLaysOutOneLongLineInFull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The close button's icon goes through the icon cache.
    std::string folder;
    return RunGuiBenchmarksInThrowawayFolder(argc, argv, folder);
}
