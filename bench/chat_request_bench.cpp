// Building a chat request body for a long conversation, and reading a large
// answer out of a reply.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/process_memory.h"
#include "client/chat_completion.h"
#include "client/dashscope_generation.h"
#include "client/web_access.h"
#include "framework/core/numbers.h"
#include "tests/support/string_hash_collisions.h"
#include "textdata/json.h"

using namespace rg_Quorvane_MingLingJi;

namespace {

constexpr int kPairs = 50;
constexpr size_t kTextUnits = 2048;

// 2048 UTF-16 units of mixed Chinese and ASCII text with line breaks.
CWString HistoryText(int i) {
    std::u16string text;
    while (text.size() < kTextUnits) {
        text += u"第" + std::u16string(1, char16_t(u'0' + i % 10)) + u"段：Some answer text, with code `x = f(y);`\n";
    }
    text.resize(kTextUnits);
    return CWString(std::move(text));
}

void FillHistory(rg_WenBenShuZuLei& questions, rg_WenBenShuZuLei& answers) {
    for (int i = 0; i < kPairs; ++i) {
        questions.Add(HistoryText(i));
        answers.Add(HistoryText(i + 1));
    }
}

void BM_ChatCompletionBody50Pairs(benchmark::State& state) {
    rg_WenBenShuZuLei questions;
    rg_WenBenShuZuLei answers;
    FillHistory(questions, answers);
    const CWString role(u"你是一个乐于助人的助手。");
    const CWString question(u"请总结以上内容。");
    const ChatCompletionParameters p{3000, 0.7, 1, 0, 0};
    int64_t units = 0;
    for (auto _ : state) {
        const CWString body = ChatCompletionBody(CWString(u"gpt-4o"), question, role, questions, answers, p);
        units = body.GetLength();
        benchmark::DoNotOptimize(units);
    }
    state.counters["body_units"] = static_cast<double>(units);
}
BENCHMARK(BM_ChatCompletionBody50Pairs)->Unit(benchmark::kMillisecond);

void BM_DashScopeBody50Pairs(benchmark::State& state) {
    rg_WenBenShuZuLei questions;
    rg_WenBenShuZuLei answers;
    FillHistory(questions, answers);
    const DashScopeParameters p{1500, 0.85, 0.8, 42, 1.1, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(DashScopeGenerationBody(CWString(u"qwen-max"), CWString(u"请总结。"),
                                                         CWString(u"助手"), questions, answers, p));
    }
}
BENCHMARK(BM_DashScopeBody50Pairs)->Unit(benchmark::kMillisecond);

// The question after a long answer, with that answer in the history: an
// answer of 3 MiB as UTF-8 (Chinese and ASCII), every unit of which the body
// carries as a \uXXXX escape. The time is what the UI thread spends before
// the body can go out; the peak is what the process holds above what it held
// before.
CWString LongAnswer() {
    std::u16string text;
    size_t utf8 = 0;
    for (int i = 0; utf8 < kReplyByteLimit; ++i) {
        const std::u16string line =
            u"第" + std::u16string(1, char16_t(u'0' + i % 10)) + u"段：输出如下，code `x = f(y);` and more text.\n";
        utf8 += Utf16ToUtf8(line).size();
        text += line;
    }
    return CWString(std::move(text));
}

template <class Build>
void MeasureLongHistoryBody(benchmark::State& state, Build build) {
    const rg_WenBenShuZuLei questions{CWString(u"请写一篇很长的回答")};
    const rg_WenBenShuZuLei answers{LongAnswer()};
    if (!ResetPeakMemory()) state.SkipWithError("the peak memory figure cannot be reset");
    const double before = ProcessMemoryMiB("VmRSS");
    size_t bytes = 0;
    for (auto _ : state) {
        const CKorMem body = build(questions, answers);
        bytes = body.size();
        benchmark::DoNotOptimize(body.data());
    }
    state.counters["answer_units"] = static_cast<double>(answers[0].GetLength());
    state.counters["body_bytes"] = static_cast<double>(bytes);
    state.counters["peak_MiB"] = ProcessMemoryMiB("VmHWM") - before;
}

void BM_ChatCompletionBodyLongHistory(benchmark::State& state) {
    const ChatCompletionParameters p{3000, 0.7, 1, 0, 0};
    MeasureLongHistoryBody(state, [&](const rg_WenBenShuZuLei& questions, const rg_WenBenShuZuLei& answers) {
        return ChatCompletionBodyBytes(CWString(u"gpt-4o"), CWString(u"继续"), CWString(u"你是助手"), questions,
                                       answers, p);
    });
}
BENCHMARK(BM_ChatCompletionBodyLongHistory)->Unit(benchmark::kMillisecond);

void BM_DashScopeBodyLongHistory(benchmark::State& state) {
    const DashScopeParameters p{1500, 0.85, 0.8, 42, 1.1, 0};
    MeasureLongHistoryBody(state, [&](const rg_WenBenShuZuLei& questions, const rg_WenBenShuZuLei& answers) {
        return DashScopeGenerationBodyBytes(CWString(u"qwen-max"), CWString(u"继续"), CWString(u"你是助手"), questions,
                                            answers, p);
    });
}
BENCHMARK(BM_DashScopeBodyLongHistory)->Unit(benchmark::kMillisecond);

// A reply of one choice whose content is about 1 MB as sent: ASCII with
// escaped line breaks and quotes, and Chinese as \u escapes.
CWString LargeReply() {
    std::u16string content;
    while (content.size() < 1'000'000) {
        content += u"Answer line with \\\"quotes\\\", a tab\\t and \\u4E2D\\u6587 text; ";
        content += u"code: `for (int i = 0; i < n; ++i) sum += a[i];`\\n";
    }
    return CWString(
        u"{\"id\":\"chatcmpl-1\",\"object\":\"chat.completion\",\"model\":\"gpt-4o\",\"choices\":[{\"index\":0,"
        u"\"message\":{\"role\":\"assistant\",\"content\":\"" +
        content + u"\"},\"finish_reason\":\"stop\"}],\"usage\":{\"total_tokens\":250000}}");
}

void BM_ReadChatReply1MB(benchmark::State& state) {
    const CWString reply = LargeReply();
    int64_t units = 0;
    for (auto _ : state) {
        CWString text = reply;
        CWString error;
        const CWString answer = ReadChatCompletionReply(text, CWString(u"gpt-4o"), error);
        units = answer.GetLength();
        benchmark::DoNotOptimize(units);
    }
    if (units == 0) state.SkipWithError("no answer read");
    state.SetBytesProcessed(state.iterations() * reply.GetLength());
    state.counters["answer_units"] = static_cast<double>(units);
}
BENCHMARK(BM_ReadChatReply1MB)->Unit(benchmark::kMillisecond);

// Replies as long as the most a reply may hold, in the shapes that cost the
// reader most: open brackets only (each one a level deeper), an array of
// one-digit elements (a node for every two units), and members whose names
// and values are long enough to be stored apart from their nodes (just under
// the node bound, so read whole). Run one at a time under /usr/bin/time -v
// for the peak memory.
constexpr size_t kReplyUnits = kReplyByteLimit;

CWString HostileReply(int64_t shape) {
    std::u16string text;
    text.reserve(kReplyUnits);
    if (shape == 0) {
        text.assign(kReplyUnits, u'[');
    } else if (shape == 1) {
        text = u"[";
        while (text.size() + 2 < kReplyUnits)
            text += u"0,";
        text += u"0]";
    } else {
        const std::u16string member = u"\"" + std::u16string(30, u'k') + u"\":\"" + std::u16string(30, u'v') + u"\",";
        text = u"{";
        while (text.size() + member.size() + 1 < kReplyUnits)
            text += member;
        text += u"}";
    }
    return CWString(std::move(text));
}

void BM_ReadChatReplyHostileAtTheBound(benchmark::State& state) {
    CWString reply = HostileReply(state.range(0));
    const size_t units = static_cast<size_t>(reply.GetLength());
    for (auto _ : state) {
        CWString error;
        benchmark::DoNotOptimize(ReadChatCompletionReply(reply, CWString(u"gpt-4o"), error));
        if (error.IsEmpty()) state.SkipWithError("an answer was read");
    }
    if (static_cast<size_t>(reply.GetLength()) != units) state.SkipWithError("the reply was not handed back");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(units));
}
BENCHMARK(BM_ReadChatReplyHostileAtTheBound)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Replies whose cost once grew with the square of their size, at sizes (in
// UTF-16 units) that show the growth: shape 0, a root of many members before
// "choices" and as many choices (10 units a pair, so that 4 MiB stays under
// the reader's node bound); shape 1, the same inside
// DashScope's "output"; shape 2, many distinct contents to join (about 35
// units a choice).
CWString GrowthReply(int64_t shape, size_t units) {
    std::u16string text;
    text.reserve(units + 64);
    if (shape == 2) {
        text = u"{\"choices\":[";
        for (size_t i = 0; text.size() < units; ++i) {
            if (i > 0) text += u",";
            text += u"{\"message\":{\"content\":\"a" + IntToText(static_cast<int64_t>(i)).str() + u"\"}}";
        }
        return CWString(text + u"]}");
    }
    const size_t pairs = units / 10;
    text = shape == 1 ? u"{\"output\":{" : u"{";
    for (size_t i = 0; i < pairs; ++i)
        text += u"\"ab\":0,";
    text += u"\"choices\":[";
    for (size_t i = 0; i < pairs; ++i)
        text += u"10,";
    text += shape == 1 ? u"0]}}" : u"0]}";
    return CWString(std::move(text));
}

void BM_ReadReplyGrowth(benchmark::State& state) {
    const int64_t shape = state.range(0);
    const CWString reply = GrowthReply(shape, static_cast<size_t>(state.range(1)));
    {
        // The first document of a size takes its memory from the system;
        // the figure is for the reading.
        CWString text = reply;
        rg_QuorvaneJSON_package::rg_QuorvaneJSONLei warm;
        warm.JsonParse(text);
    }
    for (auto _ : state) {
        CWString text = reply;
        CWString error;
        if (shape == 1) {
            benchmark::DoNotOptimize(ReadDashScopeReply(text, error));
        } else {
            benchmark::DoNotOptimize(ReadChatCompletionReply(text, CWString(u"gpt-4o"), error));
        }
        if (shape == 2 && !error.IsEmpty()) state.SkipWithError("no answer read");
    }
    state.SetBytesProcessed(state.iterations() * reply.GetLength() * 2);
}
BENCHMARK(BM_ReadReplyGrowth)->ArgsProduct({{0, 1, 2}, {256 << 10, 1 << 20, 4 << 20}})->Unit(benchmark::kMillisecond);

// Distinct choices of 8 units each whose texts share one value of the
// standard library's string hash, as many as a reply within the bound holds
// as UTF-8: each text is looked up among those taken before it, so a table
// that spreads them by that hash compares each with all before it.
void BM_ReadCollidingChoices(benchmark::State& state) {
    constexpr size_t kChoices = 80'000;
    const std::vector<std::u16string> texts = hash_collisions::CollidingTexts(kChoices, [](char16_t unit) {
        return unit >= u' ' && unit != u'"' && unit != u'\\' && unit != u'%' && (unit < 0xD800 || unit > 0xDFFF);
    });
    if (texts.empty()) {
        state.SkipWithError("the standard library's string hash is not the one these texts are made for");
        return;
    }
    std::u16string text = u"{\"choices\":[";
    size_t bytes = text.size() + 2;
    size_t choices = 0;
    for (const std::u16string& t : texts) {
        const std::u16string choice = (choices == 0 ? u"" : u",") + (u"{\"message\":{\"content\":\"" + t + u"\"}}");
        const size_t utf8 = Utf16ToUtf8(choice).size();
        if (bytes + utf8 > kReplyByteLimit) break;
        bytes += utf8;
        text += choice;
        ++choices;
    }
    text += u"]}";
    const CWString reply(std::move(text));
    int64_t units = 0;
    for (auto _ : state) {
        CWString copy = reply;
        CWString error;
        units = ReadChatCompletionReply(copy, CWString(u"gpt-4o"), error).GetLength();
    }
    if (units != int64_t(choices * 10 - 2)) state.SkipWithError("not every choice was joined");
    state.counters["choices"] = static_cast<double>(choices);
    state.counters["reply_utf8_bytes"] = static_cast<double>(reply.ToUtf8().size());
}
BENCHMARK(BM_ReadCollidingChoices)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
