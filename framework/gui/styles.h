#pragma once
// Borders, alignments and "no colour" shared by the controls.

#include <Qt>
#include <cstdint>

class QFrame;

enum class KorBorder : int32_t {
    None = 0,
    Thin,        // a one-pixel line
    StaticEdge,  // a one-pixel sunken edge
    Sunken,      // a two-pixel sunken edge
};

enum class KorAlign : int32_t { Left = 0, Centre, Right };

// "No colour": the window shows what lies beneath it.
inline constexpr int32_t kNoBackColor = -1;

void ApplyFrameBorder(QFrame* frame, KorBorder border);
// Pixels a border adds to each side.
int32_t BorderWidth(KorBorder border);
Qt::Alignment HorizontalAlignment(KorAlign align);
