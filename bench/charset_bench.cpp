// GBK to UTF-16 conversion of 10 MB, through the command set and through ICU
// directly on the same buffer.

#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <string>
#include <vector>

#include "textdata/charset.h"

using namespace rg_Quorvane_MingLingJi;

namespace {

// The input size in bytes: 10 MiB, both the UTF-16 text's minimum size and the GBK buffer's final
// size.
constexpr size_t kSize = 10 * 1024 * 1024;

// Chinese prose with ASCII mixed in, as pages in GBK hold.
const CKorMem& GbkText() {
    // Built once, on the first call of either benchmark and before its timing loop; both
    // benchmarks read the same bytes.
    static const CKorMem bytes = [] {
        std::u16string unit = u"中文网页的正文，混有 ASCII text 与数字 12345；€ 符号也在其中。\r\n";
        std::u16string text;
        // Two bytes per UTF-16 unit, so the loop stops once the text holds at least 5,242,880
        // units.
        while (text.size() * 2 < kSize)
            text += unit;
        CKorMem gbk = TextToUtf16LeBytes(text);
        CWString from(u"UTF-16"), to(u"GBK");
        // The buffer is converted in place; gbk now holds the GBK bytes.
        ConvertTextCharset(gbk, from, to);
        // Fixes the buffer at exactly kSize bytes, whatever length the conversion gave, so both
        // benchmarks' byte counts agree.
        gbk.Resize(kSize);
        return gbk;
    }();
    return bytes;
}

void BM_ConvertTextCharsetGbkToUtf16(benchmark::State& state) {
    const CKorMem& input = GbkText();
    for (auto _ : state) {
        // A fresh copy each pass, since the conversion rewrites the buffer and a second pass would
        // otherwise read UTF-16 as GBK.
        CKorMem bytes = input;
        CWString from(u"GBK"), to(u"UTF-16");
        ConvertTextCharset(bytes, from, to);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_ConvertTextCharsetGbkToUtf16)->Unit(benchmark::kMillisecond);

void BM_IcuDirectGbkToUtf16(benchmark::State& state) {
    const CKorMem& input = GbkText();
    for (auto _ : state) {
        CKorMem bytes = input;
        UErrorCode e = U_ZERO_ERROR;
        // Opened and closed inside the loop, so ICU's setup is timed along with the conversion.
        UConverter* c = ucnv_open("windows-936-2000", &e);
        // Each GBK character, one byte or two, gives one UTF-16 unit here, so the input's byte
        // count bounds the output.
        std::vector<UChar> out(bytes.size() + 16);
        const int32_t n = ucnv_toUChars(c, out.data(), int32_t(out.size()), reinterpret_cast<const char*>(bytes.data()),
                                        int32_t(bytes.size()), &e);
        ucnv_close(c);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_IcuDirectGbkToUtf16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
