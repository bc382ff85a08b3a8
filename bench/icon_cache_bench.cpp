// The icon cache: 1,000 distinct icons rendered (each a miss), then the same
// 1,000 served from the cache. Items are icon requests.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <string>
#include <vector>

#include "components/icon_cache.h"
#include "components/svg_render.h"

using namespace rg_Quorvane_MingLingJi;

namespace {

// Each of the 1,000 icons is distinct, so the first pass misses on every one and the hit pass
// finds every one.
constexpr int kIcons = 1000;
constexpr int kSize = 24;

// Icons shaped like the program's: a few paths and shapes, each one
// different.
const std::vector<CKorMem>& Icons() {
    // Built once on first call and shared by both benchmarks, so making the strings never lands in
    // a timed loop.
    static const std::vector<CKorMem> icons = [] {
        std::vector<CKorMem> out;
        for (int i = 0; i < kIcons; ++i) {
            const std::string n = std::to_string(i);
            // Three values vary with i so that no two icons share text: the fill ("#100007" for i
            // = 7, always six digits since i stays below 1,000), the rectangle's x (300 + i % 200)
            // and the circle's cy (i itself).
            const std::string svg =
                "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1024 1024\" width=\"200\" height=\"200\">"
                "<path d=\"M512 64C264.6 64 64 264.6 64 512s200.6 448 448 448 448-200.6 448-448S759.4 64 512 64z"
                "m0 820c-205.4 0-372-166.6-372-372s166.6-372 372-372 372 166.6 372 372-166.6 372-372 372z\" "
                "fill=\"#" +
                std::to_string(100000 + i) +
                "\"/>"
                "<rect x=\"" +
                std::to_string(300 + i % 200) +
                "\" y=\"300\" width=\"200\" height=\"400\" rx=\"40\" "
                "fill=\"#336699\" opacity=\"0.8\"/><circle cx=\"512\" cy=\"" +
                n +
                "\" r=\"120\" fill=\"#993366\"/>"
                "</svg>";
            out.push_back(CKorMem::FromString(svg));
        }
        return out;
    }();
    return icons;
}

// Puts the cache globals back to a known state, so every pass of the miss benchmark meets an empty
// cache.
void Reset() {
    IconCacheBytes.Clear();
    // No file is read: the cache starts empty.
    IconCacheLoaded = true;
    IconCacheSavedHash = 0;
}

void BM_IconCacheRenderMisses(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Reset();
        // Copied while timing is paused, giving each pass its own non-const vector for the render
        // call.
        std::vector<CKorMem> icons = Icons();
        state.ResumeTiming();
        for (CKorMem& svg : icons) {
            benchmark::DoNotOptimize(RenderSvgIconCached(0, svg, kSize, kSize, 0, kIconFormatPng, true));
        }
    }
    // Items are icon requests: 1,000 per iteration.
    state.SetItemsProcessed(state.iterations() * kIcons);
}
BENCHMARK(BM_IconCacheRenderMisses)->Unit(benchmark::kMillisecond);

void BM_IconCacheHits(benchmark::State& state) {
    Reset();
    std::vector<CKorMem> icons = Icons();
    // Warms the cache outside the timed loop, one miss per icon.
    for (CKorMem& svg : icons)
        RenderSvgIconCached(0, svg, kSize, kSize, 0, kIconFormatPng, true);
    // Cache size after warming; a request that misses would add to it.
    const size_t size = IconCacheBytes.size();
    for (auto _ : state) {
        for (CKorMem& svg : icons) {
            benchmark::DoNotOptimize(RenderSvgIconCached(0, svg, kSize, kSize, 0, kIconFormatPng, true));
        }
    }
    // Any growth after the timed loop means at least one request was rendered instead of served.
    if (IconCacheBytes.size() != size) state.SkipWithError("a request missed the cache");
    state.SetItemsProcessed(state.iterations() * kIcons);
    state.counters["cache_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_IconCacheHits)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Falls back to Qt's offscreen platform only when none is set, so the benchmark runs without a
    // display and an explicit choice still wins.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Made before benchmark::Initialize: Qt takes its own options out of argc and argv first, so
    // the check below sees only what is left.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Unknown flags end the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
