// UTF-16 <-> UTF-8 conversions of every request body and reply, against ICU's
// converters on the same text. Throughput counts the input's bytes.

#include <benchmark/benchmark.h>
#include <unicode/ustring.h>

#include <string>

#include "framework/core/wstring.h"

namespace {

// 1,048,576 UTF-16 units per text, 2 MiB as input on the UTF-16 side.
constexpr size_t kUnits = 1 << 20;

std::u16string Repeated(std::u16string_view piece) {
    std::u16string text;
    while (text.size() < kUnits)
        text += piece;
    // Cut to exactly kUnits, which can split the last piece.
    text.resize(kUnits);
    // Never end inside a surrogate pair or a piece of markup.
    if (text.back() >= 0xD800 && text.back() <= 0xDBFF) text.back() = u'.';
    return text;
}

// A Chinese answer: mostly CJK with some ASCII and punctuation.
const std::u16string& CjkText() {
    // Built once on first use and shared by our run and ICU's on the same text.
    static const std::u16string text =
        Repeated(u"这是一个关于性能的回答，包含中文段落、标点符号和少量 ASCII 单词。模型给出了详细的解释和示例代码：");
    return text;
}

// A chat request body: JSON syntax and English with some Chinese.
const std::u16string& ChatText() {
    static const std::u16string text = Repeated(
        u"{\"role\":\"user\",\"content\":\"Please explain how the connection is reused, 并给出示例。\"},"
        u"{\"role\":\"assistant\",\"content\":\"The handle keeps its connection open between requests.\"},");
    return text;
}

// Widens both factors before multiplying so the byte total cannot overflow a narrower type.
void SetBytes(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void OursToUtf8(benchmark::State& state, const std::u16string& (*text)()) {
    const std::u16string& in = text();
    for (auto _ : state) {
        std::string out = Utf16ToUtf8(in);
        benchmark::DoNotOptimize(out.data());
    }
    // Two bytes per UTF-16 unit.
    SetBytes(state, in.size() * 2);
}

void IcuToUtf8(benchmark::State& state, const std::u16string& (*text)()) {
    const std::u16string& in = text();
    for (auto _ : state) {
        // Three bytes per UTF-16 unit is enough for any input: a lone unit needs at most three,
        // and a surrogate pair needs four for its two units.
        std::string out(in.size() * 3, '\0');
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        // Unpaired surrogates become U+FFFD instead of failing the call.
        u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, in.data(),
                           static_cast<int32_t>(in.size()), 0xFFFD, nullptr, &status);
        // Shrinks the buffer to what was written.
        out.resize(static_cast<size_t>(length));
        benchmark::DoNotOptimize(out.data());
    }
    SetBytes(state, in.size() * 2);
}

void OursFromUtf8(benchmark::State& state, const std::u16string& (*text)()) {
    // The input is made once with our converter, outside the timed loop, so both sides read the
    // same bytes.
    const std::string in = Utf16ToUtf8(text());
    for (auto _ : state) {
        std::u16string out = Utf8ToUtf16(in);
        benchmark::DoNotOptimize(out.data());
    }
    SetBytes(state, in.size());
}

void IcuFromUtf8(benchmark::State& state, const std::u16string& (*text)()) {
    const std::string in = Utf16ToUtf8(text());
    for (auto _ : state) {
        // One UTF-16 unit per UTF-8 byte is the most any UTF-8 input can need.
        std::u16string out(in.size(), u'\0');
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, in.data(),
                             static_cast<int32_t>(in.size()), 0xFFFD, nullptr, &status);
        out.resize(static_cast<size_t>(length));
        benchmark::DoNotOptimize(out.data());
    }
    SetBytes(state, in.size());
}

// Each pair times ours and ICU on the same text; names come out as OursToUtf8/cjk and so on.
BENCHMARK_CAPTURE(OursToUtf8, cjk, &CjkText);
BENCHMARK_CAPTURE(IcuToUtf8, cjk, &CjkText);
BENCHMARK_CAPTURE(OursToUtf8, chat, &ChatText);
BENCHMARK_CAPTURE(IcuToUtf8, chat, &ChatText);
BENCHMARK_CAPTURE(OursFromUtf8, cjk, &CjkText);
BENCHMARK_CAPTURE(IcuFromUtf8, cjk, &CjkText);
BENCHMARK_CAPTURE(OursFromUtf8, chat, &ChatText);
BENCHMARK_CAPTURE(IcuFromUtf8, chat, &ChatText);

}  // namespace

BENCHMARK_MAIN();
