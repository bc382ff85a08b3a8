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

// Pages of one unterminated start tag repeated, closed by one ">" at the end,
// at sizes (in UTF-16 units) that show the growth. Shapes: 0 and 1, a page
// redirect search over "<noscript a=\"" and "<noscript "; 2, collecting
// every div of "<div "; 3, a page redirect search over "<meta a=\"" (the
// meta tag's conditions are tested on every such tag); 4, collecting the
// refresh metas of "<meta a=\"": one attribute of each tag read against the
// conditions, the shape of the grown fuzz input.
CWString UnterminatedPage(int64_t shape, size_t units) {
    static constexpr const char16_t* kPieces[] = {u"<noscript a=\"", u"<noscript ", u"<div ", u"<meta a=\"",
                                                  u"<meta a=\""};
    const std::u16string_view piece = kPieces[shape];
    std::u16string text = u"<html><body>";
    text.reserve(units + 32);
    while (text.size() + piece.size() < units)
        text += piece;
    text += u"></body></html>";
    return CWString(std::move(text));
}

void BM_UnterminatedTags(benchmark::State& state) {
    const int64_t shape = state.range(0);
    const CWString page = UnterminatedPage(shape, static_cast<size_t>(state.range(1)));
    rg_QuorvaneWangYeJieXiLei parser;
    // The first search of a size takes its memory from the system; the
    // figure is for the scanning.
    parser.FindElement(page, u"div", -1);
    for (auto _ : state) {
        if (shape == 2) {
            benchmark::DoNotOptimize(parser.FindElement(page, u"div", -1).str().data());
        } else if (shape == 4) {
            benchmark::DoNotOptimize(parser.FindElement(page, u"meta,http-equiv=refresh", -1).str().data());
        } else {
            benchmark::DoNotOptimize(FindPageRedirect(page, u"http://h.example/").str().data());
        }
    }
    Bytes(state, page);
}
BENCHMARK(BM_UnterminatedTags)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {256 << 10, 1 << 20, 4 << 20}})
    ->Unit(benchmark::kMillisecond);

// Sibling noscript elements whose lengths alternate 21 and 22 units, as many
// as the argument (262,144: 5.6 MB of page): removing them sorts them
// longest first, with every length shared by half of them.
void BM_FindPageRedirectTiedLengths(benchmark::State& state) {
    std::u16string text;
    for (int64_t i = 0; i < state.range(0); ++i)
        text += i % 2 == 0 ? u"<noscript></noscript>" : u"<noscript>x</noscript>";
    const CWString page{std::move(text)};
    for (auto _ : state)
        benchmark::DoNotOptimize(FindPageRedirect(page, u"http://h.example/").str().data());
    Bytes(state, page);
}
BENCHMARK(BM_FindPageRedirectTiedLengths)->Arg(65'536)->Arg(131'072)->Arg(262'144)->Unit(benchmark::kMillisecond);

// A closing tag whose name runs to the page's one ">", and inside it start
// tags without a ">" of their own (the shape of a grown fuzz input): each
// start tag's name is the rest of the run. A search for any tag.
void BM_AnyTagInsideALongerClosingName(benchmark::State& state) {
    std::u16string text = u"<p></q";
    while (text.size() + 12 < static_cast<size_t>(state.range(0)))
        text += u"<pt|script";
    text += u"x>";
    const CWString page{std::move(text)};
    rg_QuorvaneWangYeJieXiLei parser;
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.FindElement(page, CWString(), -1).str().data());
    Bytes(state, page);
}
BENCHMARK(BM_AnyTagInsideALongerClosingName)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Reading and setting the last attribute of one start tag of many
// attributes, as long as the argument.
void BM_LastAttributeOfALongStartTag(benchmark::State& state) {
    std::u16string text = u"<meta";
    while (text.size() + 24 < static_cast<size_t>(state.range(0)))
        text += u" a=\"x y\" B=z";
    text += u" href=\"u\">";
    const CWString tag{std::move(text)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(TagAttribute(tag, u"href").str().data());
        benchmark::DoNotOptimize(TagAttribute(tag, u"href", u"v").str().data());
    }
    Bytes(state, tag);
}
BENCHMARK(BM_LastAttributeOfALongStartTag)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK(BM_FindPageRedirectNestedNoscript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPageRedirectSiblingNoscripts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectNestedDivs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveNestedAndSiblingElements)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
