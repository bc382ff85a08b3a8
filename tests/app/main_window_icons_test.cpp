// The pictures the main window names are embedded by id and render.

#include <gtest/gtest.h>

#include <QImage>

#include "app/main_window_tables.h"
#include "components/svg_render.h"
#include "framework/core/services.h"

namespace {

using namespace rg_korlin_app;

// Gathers icon ids from the main window's table, always adding 128 and requiring every id from 500
// to 512 to be named. Each id is then loaded as an embedded SVG resource, rendered to a 24×24 PNG,
// decoded with QImage, and its pixels with alpha above 128 are counted. More than 24*24/5 pixels,
// which is 115 in integer division, must pass, so a blank or near-empty picture fails.
TEST(MainWindowIcons, EveryNamedIconIsEmbeddedAndDrawsSomething) {
    std::vector<int32_t> ids = {128};
    for (const MainControlSpec& s : MainWindowControls()) {
        if (s.icon) ids.push_back(s.icon);
        if (s.icon2) ids.push_back(s.icon2);
    }
    for (int32_t id = 500; id <= 512; ++id)
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    for (int32_t id : ids) {
        SCOPED_TRACE(id);
        CKorMem svg;
        ASSERT_TRUE(services::Resources().Load(id, svg));
        const CKorMem png =
            rg_Quorvane_MingLingJi::RenderSvgToImageBytes(svg, 24, 24, 0, rg_Quorvane_MingLingJi::kIconFormatPng);
        ASSERT_FALSE(png.IsEmpty());
        QImage image;
        ASSERT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size())));
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) > 128;
        }
        EXPECT_GT(opaque, 24 * 24 / 5);
    }
}

}  // namespace
