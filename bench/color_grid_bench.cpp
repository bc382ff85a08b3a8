// Redrawing the colour picker's grid for a new saturation, as dragging the
// saturation slider does: 900 cells through EslToRgb, drawn on the hidden
// canvas at the picker's design size. Target: under 8 ms per redraw.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include "components/color_grid.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
