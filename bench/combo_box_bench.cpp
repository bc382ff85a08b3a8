// The combo box with a long list: filling it from an items text or one item
// at a time, and opening and drawing the list.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/gui_bench_main.h"
#include "components/combo_box.h"
#include "framework/core/numbers.h"
#include "framework/gui/application.h"
#include "framework/gui/form.h"

namespace {

using rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneZuGeKuang1;

constexpr int kItems = 10000;

CWString LongItemsText() {
    CWString text;
    for (int i = 0; i < kItems; ++i) {
        text += u"模型名称-";
        text += IntToText(i);
        text += u"|";
        text += IntToText(i * 7);
        text += u"|0||0\r\n";
    }
    return text;
}

void BM_SetItemsText10000(benchmark::State& state) {
    const CWString text = LongItemsText();
    rg_QuorvaneZuGeKuang1 combo;
    for (auto _ : state) {
        combo.SetItemsText(text);
        benchmark::DoNotOptimize(combo.ItemCount());
    }
}
BENCHMARK(BM_SetItemsText10000)->Unit(benchmark::kMillisecond);

// Items added one by one, each first in the list, with a group tag shared by
// two items at a time.
void BM_AddItem100000(benchmark::State& state) {
    constexpr int kAdded = 100000;
    std::vector<CWString> texts;
    std::vector<CWString> tags;
    for (int i = 0; i < kAdded; ++i) {
        texts.push_back(u"模型名称-" + IntToText(i));
        tags.push_back(u"分组-" + IntToText(i / 2));
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto combo = std::make_unique<rg_QuorvaneZuGeKuang1>();
        state.ResumeTiming();
        for (int i = 0; i < kAdded; ++i)
            combo->AddItem(texts[static_cast<size_t>(i)], 0, tags[static_cast<size_t>(i)]);
        benchmark::DoNotOptimize(combo->ItemCount());
        state.PauseTiming();
        combo.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddItem100000)->Unit(benchmark::kMillisecond);

void BM_OpenAndDrawList10000(benchmark::State& state) {
    CKorWinForm form;
    form.CreateInWidget(nullptr, 0, 0, 800, 700, 0);
    rg_QuorvaneZuGeKuang1 combo;
    combo.SetNumbering(true);
    combo.CreateInContainer(form, 10, 100, 400, 32, 150);
    combo.SetItemsText(LongItemsText());
    combo.SelectIndex(kItems / 2);
    for (auto _ : state) {
        combo.TogglePopup();  // opens and draws the list at the chosen item
        state.PauseTiming();
        combo.TogglePopup();  // closes without a choice
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAndDrawList10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
