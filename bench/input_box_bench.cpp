// The input box shown with one line of 3 million characters, until the text
// is laid out in full: a line with no place to break (wrapped anywhere) and
// a line of words (wrapped between them).

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "components/input_box.h"
#include "framework/core/files.h"
#include "framework/gui/application.h"

namespace {

using rg_Quorvane_MingLingJi::rg_QuorvaneShuRuKuangLei;

constexpr size_t kLineLength = 3'000'000;

void BM_InputBoxShowsOneLongLine(benchmark::State& state) {
    const std::u16string unit = state.range(0) == 0 ? u"x" : u"words ";
    std::u16string line;
    line.reserve(kLineLength + unit.size());
    while (line.size() < kLineLength)
        line += unit;
    const CWString text(line);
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
        benchmark::DoNotOptimize(box.TextBox().Document()->documentLayout()->documentSize());
        state.PauseTiming();
        box.Destroy();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["chars"] = static_cast<double>(line.size());
}
BENCHMARK(BM_InputBoxShowsOneLongLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The close button's icon goes through the icon cache: a throwaway folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qp-input-box-bench";
    std::filesystem::create_directories(folder);
    SetProgramDirectoryOverride(CWString::FromUtf8(folder.string() + "/"));
    int qtArgc = 1;
    char name[] = "bench_input_box";
    char* qtArgv[] = {name, nullptr};
    int result = 0;
    {
        KorGuiApplication app(qtArgc, qtArgv);
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
            result = 1;
        } else {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return result;
}
