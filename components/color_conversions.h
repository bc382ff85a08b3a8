#pragma once
// Colour conversions and colour texts of the command set.
//
// Colours are COLORREF values 0x00BBGGRR (red in the low byte). Hue (E),
// saturation (S) and luminance (L) use the 0-240 scale. A colour text is "#"
// and six upper-case hexadecimal digits, red first. The decimal notation of a
// colour is the number 0xRRGGBB, that is the colour after the red-blue swap;
// the platform's notation is the COLORREF itself.

#include <cstdint>

#include "framework/core/arrays.h"
#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

// A colour given as E, S, L in one value, as the grid and the fields pass it.
struct EslColor {
    int32_t e = 0;
    int32_t s = 0;
    int32_t l = 0;
    friend bool operator==(const EslColor&, const EslColor&) = default;
};

// [E, S, L] of a colour; the top byte is ignored.
rg_ZhengShuShuZuLei RgbToEsl(int32_t color);
EslColor RgbToEslValue(int32_t color);

// The colour of E, S, L. An E of 240 or more (or below 0) gives the grey of
// L. Channels that values outside 0-240 would push out of 0-255 are held at
// the nearest end, so every answer is a colour.
int32_t EslToRgb(double e, double s, double l);
inline int32_t EslToRgb(const EslColor& c) { return EslToRgb(c.e, c.s, c.l); }

// A colour for text on a background of that ESL colour.
int32_t ContrastColor(double e, double s, double l);

// "#RRGGBB"; the empty text for -1. The top byte is ignored.
CWString ColorToHexText(int32_t color);

// The colour of a hex text: the characters after the first "#" (else the
// last six), read in pairs; a character that is not a hexadecimal digit
// counts as 255; more than three bytes give the first four.
int32_t HexTextToColor(const CWString& text);

// ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF); drops the top byte.
int32_t SwapRedBlue(int32_t value);

// The decimal notation of a colour (the swapped value in decimal), and the
// colour of a decimal text: its leading integer (an optional sign and the
// leading digits, saturating at the 32-bit range; 0 without digits), swapped.
CWString ColorToDecimalText(int32_t color);
int32_t DecimalTextToColor(const CWString& text);

// The colour of three channel texts, each its leading integer's low byte.
int32_t ColorFromRgbTexts(const CWString& red, const CWString& green, const CWString& blue);

// The platform's notation of what a field shows: "%d" of the colour of a
// decimal text, and the hex text of the colour of a hex text written as "0x"
// and the digits of the COLORREF (blue first).
CWString PlatformTextOfDecimal(const CWString& decimalText);
CWString PlatformTextOfHex(const CWString& hexText);

}  // namespace rg_Quorvane_MingLingJi
