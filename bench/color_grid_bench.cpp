// Redrawing the colour picker's grid for a new saturation, as dragging the
// saturation slider does: 900 cells through EslToRgb, drawn on the hidden
// canvas at the picker's design size; and the whole slider step of a
// picker (fields, cache entry replaced, grid drawn and copied to the visible
// canvas). Target: under 8 ms per redraw.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/gui_bench_main.h"
#include "components/color_grid.h"
#include "components/color_picker.h"
#include "framework/gui/application.h"

namespace {

using namespace rg_QuorvaneMingLingJi_ChuangKouZuJian;

void BM_GridForNewSaturation(benchmark::State& state) {
    rg_painter canvas;
    canvas.Move(0, 0, 785, 416);
    const ColorGridGeometry geometry = ComputeColorGridGeometry(785, 416, 3);
    int32_t saturation = 240;
    for (auto _ : state) {
        saturation = saturation == 0 ? 240 : saturation - 10;
        PaintColorGrid(canvas, geometry, saturation);
        benchmark::DoNotOptimize(canvas.Image().constBits());
    }
}
BENCHMARK(BM_GridForNewSaturation)->Unit(benchmark::kMillisecond);

void BM_PickerSliderStep(benchmark::State& state) {
    rg_QuorvaneYanSeXuanZeChuangKouLei picker;
    if (!picker.CreateDefault()) {
        state.SkipWithError("no window");
        return;
    }
    int32_t position = 1;
    for (auto _ : state) {
        position = position >= 241 ? 1 : position + 10;
        picker.SetSaturationPosition(position);
        benchmark::DoNotOptimize(picker.GridView().Image().constBits());
    }
    picker.DestroyWindow();
}
BENCHMARK(BM_PickerSliderStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
