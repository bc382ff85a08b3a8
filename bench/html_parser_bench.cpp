// Scanning a 1 MB page (one million UTF-16 units) for elements and for a
// page-level redirect, where the elements of one tag nest as deep as the page
// allows. Throughput counts the page's UTF-16 bytes.

#include <benchmark/benchmark.h>

#include <string>

#include "client/html_parser.h"
#include "client/page_redirect.h"

using namespace rg_Quorvane_MingLingJi;

namespace {

constexpr size_t kPageUnits = 1'000'000;

// Opening tags for half the page, closing tags for the other half.
CWString NestedPage(std::u16string_view tag, std::u16string_view head) {
    const std::u16string open = u"<" + std::u16string(tag) + u">";
    const std::u16string close = u"</" + std::u16string(tag) + u">";
    const size_t depth = (kPageUnits - head.size()) / (open.size() + close.size());
    std::u16string page(head);
    page.reserve(kPageUnits);
    for (size_t i = 0; i < depth; ++i)
        page += open;
    for (size_t i = 0; i < depth; ++i)
        page += close;
    return CWString(std::move(page));
}

void Bytes(benchmark::State& state, const CWString& page) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page.GetLength() * 2);
}

void BM_FindPageRedirectNestedNoscript(benchmark::State& state) {
    const CWString page = NestedPage(u"noscript", u"<head><title>t</title></head>");
    for (auto _ : state)
        benchmark::DoNotOptimize(FindPageRedirect(page, u"http://h.example/").str().data());
    Bytes(state, page);
}

void BM_FindPageRedirectSiblingNoscripts(benchmark::State& state) {
    std::u16string text = u"<head><title>t</title></head>";
    while (text.size() < kPageUnits)
        text += u"<noscript>x</noscript>";
    const CWString page{std::move(text)};
    for (auto _ : state)
        benchmark::DoNotOptimize(FindPageRedirect(page, u"http://h.example/").str().data());
    Bytes(state, page);
}

void BM_CollectNestedDivs(benchmark::State& state) {
    const CWString page = NestedPage(u"div", u"");
    rg_QuorvaneWangYeJieXiLei parser;
    for (auto _ : state) {
        parser.CollectElements(page, u"div");
        benchmark::DoNotOptimize(parser.ElementList.data());
    }
    Bytes(state, page);
}

void BM_RemoveNestedAndSiblingElements(benchmark::State& state) {
    std::u16string text;
    while (text.size() < kPageUnits)
        text += u"<p><p>x</p></p><b>y</b>";
    const CWString page{std::move(text)};
    rg_QuorvaneWangYeJieXiLei parser;
    for (auto _ : state) {
        CWString t = page;
        parser.RemoveElements(t, u"p|b", CWString());
        benchmark::DoNotOptimize(t.str().data());
    }
    Bytes(state, page);
}

}  // namespace

BENCHMARK(BM_FindPageRedirectNestedNoscript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPageRedirectSiblingNoscripts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectNestedDivs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveNestedAndSiblingElements)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
