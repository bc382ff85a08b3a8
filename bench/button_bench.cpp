// One redraw of a button with an SVG picture and a caption at UI scale 1.5:
// hidden canvas cleared, border, caption measured (from the text-size cache)
// and drawn, picture drawn, copy onto the visible canvas.

#include <benchmark/benchmark.h>

#include "bench/gui_bench_main.h"
#include "components/button.h"
#include "framework/core/files.h"
#include "framework/core/services.h"
#include "framework/gui/form.h"

namespace {

using namespace rg_QuorvaneMingLingJi_ChuangKouZuJian;

class Dpi144 : public IUiScale {
public:
    double LogicalDpi() override { return 144.0; }
};

const char* kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
    "<rect x=\"3\" y=\"3\" width=\"18\" height=\"18\" rx=\"3\" fill=\"none\" stroke=\"#3060c0\" stroke-width=\"2\"/>"
    "<path d=\"M7 12l3 3 7-7\" fill=\"none\" stroke=\"#3060c0\" stroke-width=\"2\"/></svg>";

void BM_ButtonRedraw(benchmark::State& state) {
    CKorWinForm form;
    form.CreateInWidget(nullptr, 0, 0, 600, 200, 0);
    rg_QuorvaneAnNiu1 button;
    button.SetFont(CWString(u"微软雅黑, 12, 0, 0, 0, 0, 0"));
    button.SetCaption(CWString(u"复制本次回答"));
    button.SetSvgData(0, CKorMem::FromString(kIcon));
    button.CreateInContainer(form, 10, 10, DesignToPixels(137), DesignToPixels(32), 150);
    if (button.GetStatePicture(0).IsEmpty() || !button.IsDrawingReady()) {
        state.SkipWithError("the button has no picture");
        return;
    }
    for (auto _ : state) {
        button.Redraw();
        benchmark::DoNotOptimize(button.VisibleCanvas()->Image().constBits());
    }
    state.counters["picture_px"] = button.GetStatePicture(0).Width();
}
BENCHMARK(BM_ButtonRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Dpi144 dpi;
    services::SetUiScale(&dpi);
    // The icon cache file goes to the throwaway folder.
    std::string folder;
    const int result = RunGuiBenchmarksInThrowawayFolder(argc, argv, folder);
    services::SetUiScale(nullptr);
    return result;
}
