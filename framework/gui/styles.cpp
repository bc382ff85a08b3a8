/*
 * Maps the framework's border and alignment values onto Qt frame styles, line widths and alignment
 * flags.
 */
#include "framework/gui/styles.h"

#include <QFrame>

void ApplyFrameBorder(QFrame* frame, KorBorder border) {
    switch (border) {
        case KorBorder::Thin:
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            break;
        case KorBorder::StaticEdge:
            frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            break;
        case KorBorder::Sunken:
            frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
            break;
        // Any other border, None included, clears the frame and returns early, so the line width
        // is left as it was.
        default:
            frame->setFrameStyle(QFrame::NoFrame);
            return;
    }
    // Taking the width from BorderWidth keeps the drawn line equal to the space a border adds:
    // Sunken draws 2, Thin and StaticEdge draw 1.
    frame->setLineWidth(BorderWidth(border));
}

int32_t BorderWidth(KorBorder border) {
    switch (border) {
        case KorBorder::Thin:
        case KorBorder::StaticEdge:
            return 1;
        case KorBorder::Sunken:
            return 2;
        default:
            return 0;
    }
}

Qt::Alignment HorizontalAlignment(KorAlign align) {
    switch (align) {
        case KorAlign::Centre:
            return Qt::AlignHCenter;
        case KorAlign::Right:
            return Qt::AlignRight;
        default:
            return Qt::AlignLeft;
    }
}
