// Shapes reaching far beyond a 200 x 40 canvas: a one-pixel rectangle, a
// dotted diagonal line, a rounded rectangle and an ellipse, each as wide as
// the argument. The work follows the canvas, not the shape.

#include <benchmark/benchmark.h>

#include "bench/gui_bench_main.h"
#include "framework/gui/painter.h"

namespace {

// A 200 x 40 canvas cleared to white; each benchmark builds its own and draws on it every
// iteration without clearing it again.
rg_painter Canvas() {
    rg_painter canvas;
    canvas.Move(0, 0, 200, 40);
    canvas.Clear(0xFFFFFF);
    return canvas;
}

void BM_PainterRectangle(benchmark::State& state) {
    rg_painter canvas = Canvas();
    // INT32_MAX still fits, so the largest argument reaches the draw calls unchanged.
    const int32_t width = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        // Starts half the width left of the canvas: for 256 the rectangle spans x = -128 to 128;
        // for INT32_MAX it runs from -1,073,741,823 to 1,073,741,824, far past both sides.
        canvas.DrawRectangle(-width / 2, 5, width, 23);
        // Reading the pixels keeps the compiler from dropping the draw.
        benchmark::DoNotOptimize(canvas.Image().constBits());
    }
}
// Arguments run from a shape barely wider than the canvas to the largest int32_t.
BENCHMARK(BM_PainterRectangle)->Arg(256)->Arg(1 << 16)->Arg(1 << 26)->Arg(INT32_MAX)->Unit(benchmark::kMicrosecond);

void BM_PainterDottedLine(benchmark::State& state) {
    rg_painter canvas = Canvas();
    canvas.SetPenStyle(KorPenStyle::Dot);
    const int32_t width = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        // The start point (-width/2, -width/3) lies outside the canvas for every argument here,
        // for 256 at (-128, -85).
        canvas.DrawLine(-width / 2, -width / 3, width, width / 2);
        benchmark::DoNotOptimize(canvas.Image().constBits());
    }
}
BENCHMARK(BM_PainterDottedLine)->Arg(256)->Arg(1 << 16)->Arg(1 << 26)->Arg(INT32_MAX)->Unit(benchmark::kMicrosecond);

void BM_PainterRoundRect(benchmark::State& state) {
    rg_painter canvas = Canvas();
    const int32_t width = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        canvas.DrawRoundRect(-width / 2, 5, width, 30, 5, 5);
        benchmark::DoNotOptimize(canvas.Image().constBits());
    }
}
BENCHMARK(BM_PainterRoundRect)->Arg(256)->Arg(1 << 16)->Arg(1 << 26)->Arg(INT32_MAX)->Unit(benchmark::kMicrosecond);

void BM_PainterEllipse(benchmark::State& state) {
    rg_painter canvas = Canvas();
    const int32_t width = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        canvas.DrawEllipse(-width / 2, 5, width, 30);
        benchmark::DoNotOptimize(canvas.Image().constBits());
    }
}
BENCHMARK(BM_PainterEllipse)->Arg(256)->Arg(1 << 16)->Arg(1 << 26)->Arg(INT32_MAX)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
