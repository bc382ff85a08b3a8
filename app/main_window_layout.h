#pragma once
// Where the main window's controls go when the form is resized, as a pure
// function of the client size, the UI scale and the places they have now.

#include <cstdint>

namespace rg_korlin_app {

// A control's outer rectangle in pixels.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The controls the layout moves, by id.
struct MainLayout {
    PixelRect banner152;
    PixelRect heading153;
    PixelRect newChat155;
    PixelRect chat150;
    PixelRect heading157;
    PixelRect settings159;
    PixelRect model160;
    PixelRect preset158;
    PixelRect question151;
    friend bool operator==(const MainLayout&, const MainLayout&) = default;
};

// The places after a resize to clientWidth x clientHeight. The heading 153
// keeps its left, top and height, which the rest follows; the buttons and
// combos on the headings keep their sizes. Nothing changes when either
// client length is 0.
MainLayout ComputeMainLayout(const MainLayout& current, int32_t clientWidth, int32_t clientHeight, double uiScale);

}  // namespace rg_korlin_app
