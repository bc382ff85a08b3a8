#pragma once
// Drawing an SVG document into an encoded picture.

#include <cstdint>

#include "framework/core/mem.h"

namespace rg_Quorvane_MingLingJi {

inline constexpr int32_t kIconFormatPng = 0;
inline constexpr int32_t kIconFormatBmp = 1;

// Draws the document over exactly width x height pixels on the background
// (RGBA: red in the top byte, alpha in the low byte; with the BMP format a
// background of 0 is opaque white) and encodes it as a PNG with alpha or a
// 24-bit BMP. Empty when the document does not load or the picture cannot
// be made.
CKorMem RenderSvgToImageBytes(const CKorMem& svg, int32_t width, int32_t height, uint32_t background, int32_t format);

}  // namespace rg_Quorvane_MingLingJi
