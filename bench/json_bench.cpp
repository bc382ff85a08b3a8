// Reading and writing a large chat reply, and path lookups in it.
// Throughput counts UTF-16 code units; the reply is ASCII, so one unit is one
// byte of the reply as it comes over the wire.

#include <benchmark/benchmark.h>

#include <string>

#include "framework/core/numbers.h"
#include "textdata/json.h"

using namespace rg_QuorvaneJSON_package;

namespace {

// Number of entries in the reply's choices array, and the count the parse check expects.
constexpr int kChoices = 1000;

// About 5 MB: many choices, each with a long content full of escapes.
const CWString& ChatReply() {
    // Built once on first use; each benchmark copies or reads it, never rebuilds it.
    static const CWString reply = [] {
        std::u16string content;
        // Grows by two fixed pieces until it holds at least 4,900 units; the doubled backslashes
        // leave JSON escapes in the text for the parser to decode.
        while (content.size() < 4900) {
            content += u"Line of an answer with \\\"quoted\\\" words, a path C:\\\\tmp\\\\x, ";
            content += u"code `f(a[1], {k: v})` and \\u4E2D\\u6587 text.\\n";
        }
        std::u16string text =
            u"{\"id\":\"chatcmpl-bench\",\"object\":\"chat.completion\",\"created\":1718000000,"
            u"\"model\":\"gpt-4o\",\"choices\":[";
        // Commas go only between choices, never before the first.
        for (int i = 0; i < kChoices; ++i) {
            if (i > 0) text += u",";
            text += u"{\"index\":" + IntToText(i).str() + u",\"message\":{\"role\":\"assistant\",\"content\":\"" +
                    content + u"\"},\"logprobs\":null,\"finish_reason\":\"stop\"}";
        }
        text += u"],\"usage\":{\"prompt_tokens\":9,\"completion_tokens\":1200000,\"total_tokens\":1200009}}";
        return CWString(std::move(text));
    }();
    return reply;
}

void BM_JsonParseChatReply(benchmark::State& state) {
    // One untimed parse checks that the choices array has all 1,000 members; a shorter count skips
    // the benchmark rather than timing a partial read.
    CWString reply = ChatReply();
    {
        rg_QuorvaneJSONLei check;
        check.JsonParse(reply);
        if (check.JsonMemberCount(CWString(u"choices")) != kChoices) state.SkipWithError("reply not read whole");
    }
    for (auto _ : state) {
        rg_QuorvaneJSONLei doc;
        // A new object each iteration, so the time covers building a fresh tree, not reusing one.
        benchmark::DoNotOptimize(doc.JsonParse(reply));
    }
    // Bytes here are UTF-16 units, which match wire bytes for this ASCII reply.
    state.SetBytesProcessed(state.iterations() * reply.GetLength());
    state.counters["units"] = reply.GetLength();
}
BENCHMARK(BM_JsonParseChatReply)->Unit(benchmark::kMillisecond);

void BM_JsonWriteChatReply(benchmark::State& state) {
    rg_QuorvaneJSONLei doc;
    CWString text = ChatReply();
    doc.JsonParse(text);
    // Set by the last write; the same tree is written each time, so one length serves every
    // iteration.
    int64_t units = 0;
    for (auto _ : state) {
        const CWString written = JsonNodeToText(doc.RootNode);
        units = written.GetLength();
        benchmark::DoNotOptimize(written.c_str());
    }
    state.SetBytesProcessed(state.iterations() * units);
}
BENCHMARK(BM_JsonWriteChatReply)->Unit(benchmark::kMillisecond);

// About 5 MB of small objects, about 600,000 nodes: an array of records of
// three short members each.
const CWString& SmallNodes() {
    static const CWString doc = [] {
        std::u16string text = u"[";
        // Appends records until the text reaches 5,000,000 units, so the record count follows from
        // record length rather than a fixed number; i % 97 keeps the tag short and repeating.
        for (int i = 0; text.size() < 5'000'000; ++i) {
            if (i > 0) text += u",";
            text += u"{\"id\":" + IntToText(i).str() + u",\"ok\":true,\"tag\":\"n" + IntToText(i % 97).str() + u"\"}";
        }
        text += u"]";
        return CWString(std::move(text));
    }();
    return doc;
}

// Counts a node plus every node below it, recursively; a leaf counts as 1.
int64_t NodeCount(const rg_QuorvaneJSONJieDian& node) {
    int64_t count = 1;
    for (int i = 0; i < node.ChildCount(); ++i)
        count += NodeCount(node.ChildAt(i));
    return count;
}

void BM_JsonParseSmallNodes(benchmark::State& state) {
    CWString doc = SmallNodes();
    {
        rg_QuorvaneJSONLei check;
        check.JsonParse(doc);
        // Starts at 1 for the root, then adds each child's subtree, the same total NodeCount would
        // give for the root.
        int64_t nodes = 1;
        for (int i = 0; i < check.RootNode.ChildCount(); ++i)
            nodes += NodeCount(check.RootNode.ChildAt(i));
        state.counters["nodes"] = static_cast<double>(nodes);
    }
    for (auto _ : state) {
        rg_QuorvaneJSONLei parsed;
        benchmark::DoNotOptimize(parsed.JsonParse(doc));
    }
    state.SetBytesProcessed(state.iterations() * doc.GetLength());
    state.counters["units"] = doc.GetLength();
}
BENCHMARK(BM_JsonParseSmallNodes)->Unit(benchmark::kMillisecond);

void BM_JsonWriteSmallNodes(benchmark::State& state) {
    rg_QuorvaneJSONLei parsed;
    CWString doc = SmallNodes();
    parsed.JsonParse(doc);
    int64_t units = 0;
    for (auto _ : state) {
        const CWString written = JsonNodeToText(parsed.RootNode);
        units = written.GetLength();
        benchmark::DoNotOptimize(written.c_str());
    }
    state.SetBytesProcessed(state.iterations() * units);
}
BENCHMARK(BM_JsonWriteSmallNodes)->Unit(benchmark::kMillisecond);

// 10,000 lookups per iteration, spread over the choices.
void PathLookups(benchmark::State& state, const char16_t* leaf) {
    rg_QuorvaneJSONLei doc;
    CWString text = ChatReply();
    doc.JsonParse(text);
    std::vector<CWString> paths;
    // One path per choice, such as "choices[3].message.role".
    for (int i = 0; i < kChoices; ++i)
        paths.push_back(CWString(u"choices[") + IntToText(i) + u"].message." + leaf);
    for (auto _ : state) {
        int64_t total = 0;
        // n % kChoices cycles through the 1,000 paths, so each is looked up ten times per
        // iteration.
        for (int n = 0; n < 10'000; ++n)
            total += doc.JsonGetText(paths[static_cast<size_t>(n % kChoices)]).GetLength();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}

// The two differ only in the leaf: a short role value against a content value of at least 4,900
// units.
void BM_JsonPathLookupsRole(benchmark::State& state) { PathLookups(state, u"role"); }
BENCHMARK(BM_JsonPathLookupsRole)->Unit(benchmark::kMillisecond);

void BM_JsonPathLookupsContent(benchmark::State& state) { PathLookups(state, u"content"); }
BENCHMARK(BM_JsonPathLookupsContent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
