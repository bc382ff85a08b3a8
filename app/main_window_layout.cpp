/*
 * Stretches the banner, both headings, the chat view and the question box to the client size. It
 * splits the height left over 80/20 between the chat view and the question box, and keeps the
 * heading buttons against the right edge.
 */
#include "app/main_window_layout.h"

#include <algorithm>
#include <cmath>

#include "components/dpi_scale.h"

namespace rg_korlin_app {

namespace {

// Design units between the button and the two combos on the second heading.
constexpr int32_t kControlGap = 10;

}  // namespace

MainLayout ComputeMainLayout(const MainLayout& current, int32_t clientWidth, int32_t clientHeight, double uiScale) {
    MainLayout r = current;
    if (clientWidth == 0 || clientHeight == 0) return r;
    const int32_t gap = rg_Quorvane_MingLingJi::ScaleTruncated(kControlGap, std::max(1.0, uiScale));

    r.banner152.width = clientWidth;

    PixelRect& h1 = r.heading153;
    h1.width = clientWidth - 2 * h1.left;
    r.newChat155.left = h1.width - r.newChat155.width;

    // Height left after the margins and both headings. For example, height 720, left 10, heading
    // height 30 and top 60 give 570, so the chat view gets 456 and the question box 114.
    const int32_t a = clientHeight - 3 * h1.left - 2 * h1.height - h1.top;

    r.chat150 = {h1.left, h1.top + h1.height, h1.width, static_cast<int32_t>(std::trunc(a * 0.8))};

    PixelRect& h2 = r.heading157;
    h2.left = h1.left;
    h2.top = r.chat150.top + r.chat150.height + 2 * h1.left;
    h2.width = h1.width;

    r.settings159.left = h2.width - r.settings159.width;
    r.model160.left = r.settings159.left - gap - r.model160.width;
    r.preset158.width = r.model160.left - gap - r.preset158.left;

    r.question151 = {h2.left, h2.top + h2.height, h1.width, static_cast<int32_t>(std::trunc(a * 0.2))};
    return r;
}

}  // namespace rg_korlin_app
