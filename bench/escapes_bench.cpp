// Escaping and unescaping a 1 MiB text (UTF-16). Throughput counts the
// input's UTF-16 bytes.

#include <benchmark/benchmark.h>

#include "textdata/escapes.h"

using namespace rg_Quorvane_MingLingJi;

namespace {

// As UTF-16 this is 524,288 units.
constexpr size_t kTextBytes = 1 << 20;

// Appends whole pieces until their bytes reach kTextBytes, then cuts to exactly 524,288 units, so
// the last piece may end midway.
CWString Repeat(std::u16string_view piece) {
    std::u16string s;
    while (s.size() * 2 < kTextBytes)
        s += piece;
    s.resize(kTextBytes / 2);
    return CWString(std::move(s));
}

const CWString& QuestionText() {
    // Built once and shared by both escape benchmarks and the every-unit decode input.
    static const CWString text = Repeat(
        u"请解释一下这段代码: \"int x = a[i] / 2;\"\r\nWhat does {\"key\": 'value'} mean?\t中文和English混合。\r\n");
    return text;
}

// The copy happens with timing paused because op rewrites its text in place; only op is timed, and
// throughput counts the input's units at two bytes each.
void Run(benchmark::State& state, const CWString& input, void (*op)(CWString&)) {
    for (auto _ : state) {
        state.PauseTiming();
        CWString t = input;
        state.ResumeTiming();
        op(t);
        benchmark::DoNotOptimize(t.str().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * input.GetLength() * 2);
}

void BM_EscapeJsonEveryUnit(benchmark::State& state) {
    Run(state, QuestionText(), [](CWString& t) { EscapeJsonTextInPlace(t, true); });
}
BENCHMARK(BM_EscapeJsonEveryUnit)->Unit(benchmark::kMillisecond);

void BM_EscapeJsonPlain(benchmark::State& state) {
    Run(state, QuestionText(), [](CWString& t) { EscapeJsonTextInPlace(t, false); });
}
BENCHMARK(BM_EscapeJsonPlain)->Unit(benchmark::kMillisecond);

// An answer as the services send it: backslash escapes and "\u" escapes.
void BM_UnescapeMode0(benchmark::State& state) {
    // The doubled backslashes leave a literal backslash in the text, so the input holds escapes
    // written out as text, not the characters they stand for.
    static const CWString answer = Repeat(
        u"Here is the code:\\n```python\\nprint(\\\"hi\\\")\\n```\\n\\u8fd9\\u662f\\u4e2d\\u6587 plain text \\/ "
        u"ok\\r\\n");
    Run(state, answer, [](CWString& t) { UnescapeText(t, 0); });
}
BENCHMARK(BM_UnescapeMode0)->Unit(benchmark::kMillisecond);

// The every-unit escape of a question, decoded back.
void BM_UnescapeMode0EveryUnitInput(benchmark::State& state) {
    static const CWString escaped = [] {
        CWString t = QuestionText().Left(static_cast<int>(kTextBytes / 12));
        EscapeJsonTextInPlace(t, true);
        return t;
    }();
    Run(state, escaped, [](CWString& t) { UnescapeText(t, 0); });
}
BENCHMARK(BM_UnescapeMode0EveryUnitInput)->Unit(benchmark::kMillisecond);

void BM_UnescapeMode1(benchmark::State& state) {
    static const CWString page = Repeat(
        u"<p>Tom &amp; Jerry &lt;3 &#20013;&#x6587; &copy; 2024&nbsp;&ldquo;引号&rdquo; plain text here</p>\r\n");
    // Mode 1 input holds named, decimal and hexadecimal HTML entities.
    Run(state, page, [](CWString& t) { UnescapeText(t, 1); });
}
BENCHMARK(BM_UnescapeMode1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
