// Constructing, creating and first-showing the main window, with a cold
// icon cache (nothing rendered yet, no cache file) and with a warm one (the
// cache file of an earlier run), and the resident memory with the window up.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "bench/gui_bench_main.h"
#include "components/icon_cache.h"
#include "framework/core/files.h"

namespace {

using rg_korlin_app::rg_ZhuChuangKouLei;

std::string g_folder;

void ForgetIconCache() {
    IconCacheBytes.Clear();
    IconCacheLoaded = false;
    IconCacheSavedHash = 0;
}

std::unique_ptr<rg_ZhuChuangKouLei> StartWindow() {
    rg_korlin_app::MainSettingsStore().LoadFile(CWString::FromUtf8(g_folder + "软件配置.ini"));
    auto window = std::make_unique<rg_ZhuChuangKouLei>();
    window->SetKeyFilePath(CWString::FromUtf8(g_folder + "cfg/api-keys.key"));
    window->CreateDefault();
    window->SetVisible(true);
    QApplication::processEvents();
    return window;
}

void RunFirstShows(benchmark::State& state, bool warm) {
    const std::string cacheFile = g_folder + "quorvane.svgs";
    if (warm) {
        // An earlier run rendered every icon and wrote the cache file.
        ForgetIconCache();
        StartWindow().reset();
        rg_Quorvane_MingLingJi::WriteBackIconCache();
    }
    double rss = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ForgetIconCache();
        if (!warm) std::filesystem::remove(cacheFile);
        state.ResumeTiming();
        std::unique_ptr<rg_ZhuChuangKouLei> window = StartWindow();
        benchmark::DoNotOptimize(window.get());
        state.PauseTiming();
        rss = ProcessMemoryMiB("VmRSS");
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rss_MiB"] = rss;
}

void BM_MainWindowFirstShowColdIcons(benchmark::State& state) { RunFirstShows(state, false); }
// The very first window of the process: fonts, styles and the SVG renderer
// are set up on the way too.
void BM_MainWindowFirstInProcess(benchmark::State& state) { RunFirstShows(state, false); }
void BM_MainWindowFirstShowWarmIcons(benchmark::State& state) { RunFirstShows(state, true); }

BENCHMARK(BM_MainWindowFirstInProcess)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MainWindowFirstShowColdIcons)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MainWindowFirstShowWarmIcons)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarksInThrowawayFolder(argc, argv, g_folder); }
