// Indexed search and ReplaceAllFast over a 1 MiB answer-like text (UTF-16)
// with many mark-up hits. Throughput counts the text's UTF-16 bytes. The
// "Cold" cases time the first call in a fresh process: each repetition runs
// this program again with --cold and reads back the time of that one call.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "textdata/fast_finder.h"
#include "textdata/text_commands.h"

using namespace rg_Quorvane_MingLingJi;

namespace {

constexpr size_t kTextBytes = 1 << 20;

const CWString& AnswerText() {
    static const CWString text = [] {
        const std::u16string piece =
            u"### 标题 Heading\r\n这是**加粗**的文字, and some **bold** words. "
            u"```cpp\r\nint main() { return 0; }\r\n```\r\n普通的中文段落，没有标记。";
        std::u16string s;
        while (s.size() * 2 < kTextBytes)
            s += piece;
        s.resize(kTextBytes / 2);
        return CWString(std::move(s));
    }();
    return text;
}

void SetThroughput(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * AnswerText().GetLength() * 2);
}

// The three replacements of the answer formatter, once.
void FormatterPasses(CWString& t) {
    ReplaceAllFast(t, u"```", u"\x1D");
    ReplaceAllFast(t, u"**", u"\x1F");
    ReplaceAllFast(t, u"### ", u"\x1E");
}

void BM_FinderIndex(benchmark::State& state) {
    const CWString& text = AnswerText();
    for (auto _ : state) {
        rg_QuorvaneKuaiSuXinZhaoWenBenLei finder;
        finder.IndexText(text.view());
        benchmark::DoNotOptimize(finder.PositionLists.data());
    }
    SetThroughput(state);
}
BENCHMARK(BM_FinderIndex)->Unit(benchmark::kMillisecond);

// Every hit of one pattern, overlapping ones included, in an indexed text.
void BM_FinderCollectHits(benchmark::State& state, const char16_t* pattern) {
    const CWString& text = AnswerText();
    rg_QuorvaneKuaiSuXinZhaoWenBenLei finder;
    finder.IndexText(text.view());
    int64_t hits = 0;
    for (auto _ : state) {
        for (int32_t at = finder.FindFrom(pattern, 0); at >= 0; at = finder.FindFrom(pattern, at + 1))
            ++hits;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    SetThroughput(state);
}
BENCHMARK_CAPTURE(BM_FinderCollectHits, bold, u"**")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FinderCollectHits, fence, u"```")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FinderCollectHits, heading, u"### ")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FinderCollectHits, folded, u"BOLD")->Unit(benchmark::kMillisecond);

// The answer formatter's three replacements, each a full pass over the text
// (index, search, rewrite); throughput counts all three passes.
void BM_ReplaceAllFastMarkup(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        CWString t = AnswerText();
        state.ResumeTiming();
        FormatterPasses(t);
        benchmark::DoNotOptimize(t.str().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * AnswerText().GetLength() * 2 * 3);
}
BENCHMARK(BM_ReplaceAllFastMarkup)->Unit(benchmark::kMillisecond);

// Runs in the fresh process: one call, its time in nanoseconds on stdout.
int RunColdCall(const char* what) {
    CWString t = AnswerText();
    const auto start = std::chrono::steady_clock::now();
    if (std::strcmp(what, "index") == 0) {
        rg_QuorvaneKuaiSuXinZhaoWenBenLei finder;
        finder.IndexText(t.view());
        benchmark::DoNotOptimize(finder.PositionLists.data());
    } else {
        FormatterPasses(t);
        benchmark::DoNotOptimize(t.str().data());
    }
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    std::printf("%lld\n", static_cast<long long>(ns.count()));
    return 0;
}

void ColdCall(benchmark::State& state, const char* what, int passes) {
    // popen runs a shell, whose own /proc/self/exe is the shell: name this program by its path.
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) state.SkipWithError("no path of this program");
    const std::string command = "'" + std::string(self) + "' --cold " + std::string(what);
    for (auto _ : state) {
        FILE* child = popen(command.c_str(), "r");
        long long ns = 0;
        if (!child || std::fscanf(child, "%lld", &ns) != 1) state.SkipWithError("no time from the fresh process");
        if (child) pclose(child);
        state.SetIterationTime(static_cast<double>(ns) * 1e-9);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * AnswerText().GetLength() * 2 * passes);
}

void BM_FinderIndexCold(benchmark::State& state) { ColdCall(state, "index", 1); }
BENCHMARK(BM_FinderIndexCold)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_ReplaceAllFastMarkupCold(benchmark::State& state) { ColdCall(state, "replace", 3); }
BENCHMARK(BM_ReplaceAllFastMarkupCold)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--cold") == 0) return RunColdCall(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
