// Building a chat request body for a long conversation, and reading a large
// answer out of a reply.

#include <benchmark/benchmark.h>

#include <string>

#include "client/chat_completion.h"
#include "client/dashscope_generation.h"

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

// Replies of 64 MiB, the most a reply may hold, in the shapes that cost the
// reader most: open brackets only (each one a level deeper), an array of
// one-digit elements (a node for every two units), and members whose names
// and values are long enough to be stored apart from their nodes (just under
// the node bound, so read whole). Run one at a time under /usr/bin/time -v
// for the peak memory.
constexpr size_t kReplyUnits = size_t{64} << 20;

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

void BM_ReadChatReplyHostile64MiB(benchmark::State& state) {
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
BENCHMARK(BM_ReadChatReplyHostile64MiB)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
