#pragma once
// Fonts named by a description text: comma-separated fields face, size in
// points, bold, italic, underline, strikeout and angle, as in
// "微软雅黑, 11, 0, 0, 0, 0, 0".

#include <QFont>
#include <cstdint>

#include "framework/core/wstring.h"

// The attributes of a font as the description sets them. A negative height is
// a character height in pixels.
struct KorFontSpec {
    CWString face;
    int32_t height = 0;
    int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    // Tenths of a degree, counter-clockwise.
    int32_t escapement = 0;
    int32_t orientation = 0;
    uint8_t charSet = 1;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 2;
    uint8_t pitchAndFamily = 0;

    friend bool operator==(const KorFontSpec&, const KorFontSpec&) = default;
};

// The face that stands in for the Windows CJK faces this program names.
inline constexpr const char* kCjkFallbackFace = "WenQuanYi Micro Hei";
inline constexpr const char16_t* kDefaultGuiFace = u"微软雅黑";
inline constexpr int kDefaultGuiPointSize = 9;

// Pixels of a point size on a screen of the given DPI: trunc(|pt| x dpi / 72 + 0.5).
int32_t PointsToPixels(int64_t points, double dpi);

// The default GUI font (9 pt) at the given DPI.
KorFontSpec DefaultGuiFontSpec(double dpi);
// The font a description gives, starting from the default GUI font: fields
// are trimmed, at most seven are read, a missing or empty field keeps the
// default's value.
KorFontSpec FontSpecFromDescription(const CWString& description, double dpi);

QFont ToQFont(const KorFontSpec& spec);
