#pragma once
// Colours as the program holds them: COLORREF values 0x00BBGGRR.

#include <QColor>
#include <cstdint>

// The system's button-face colour, which this program treats as fixed.
inline constexpr uint32_t kColorButtonFace = 0xF0F0F0;

inline QColor ColorFromRef(uint32_t colorref) {
    return QColor(int(colorref & 0xFF), int((colorref >> 8) & 0xFF), int((colorref >> 16) & 0xFF));
}

inline uint32_t RefFromColor(const QColor& color) {
    return uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16;
}
