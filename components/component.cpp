/*
 * Colour helpers, and the base component's life: creating the children, measuring the line height,
 * and drawing on a hidden canvas that is then copied to the visible one. CreateChildren styles
 * tool-tips, binds events and prepares the drawing canvas before creating the children, then calls
 * ChildrenCreated to apply the font and measure. VisibilityChanged enables drawing at the first
 * showing, and Redraw does nothing before that. ClientSizeReported resizes both canvases and
 * redraws.
 */
#include "components/component.h"

#include "components/text_measure.h"
#include "framework/gui/colors.h"
#include "textdata/globals.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

int32_t PickStateColor(const StateColors& colors, int32_t state) {
    // With four colours, state -1 picks index 0 and state 7 picks index 3.
    if (state < 0) state = 0;
    if (state >= static_cast<int32_t>(colors.size())) state = static_cast<int32_t>(colors.size()) - 1;
    return colors[static_cast<size_t>(state)];
}

uint32_t ResolveColor(int32_t color, int32_t normal, int32_t fallback, int32_t parentBackground) {
    if (color == kSameAsNormal) color = normal;
    // Normal is tried first; only when it is -2 too does the fallback apply.
    if (color == kSameAsNormal) color = fallback;
    // This runs after the -2 steps, so a normal or fallback of 0xFF000000 is resolved too.
    if (color == kParentBackground) color = parentBackground;
    // Whatever is still reserved here has nothing left to stand for.
    if (color == kButtonFace || color == kSameAsNormal || color == kParentBackground) return kColorButtonFace;
    // Only the low 24 bits survive: 0x12345678 gives 0x345678.
    return static_cast<uint32_t>(color) & 0xFFFFFF;
}

rg_QuorvaneZuJianJiLei::~rg_QuorvaneZuJianJiLei() { Destroy(); }

void rg_QuorvaneZuJianJiLei::Destroy() {
    // Events are detached before the windows go, so no handler runs during teardown.
    m_events.Detach();
    DestroyWindow();
}

void rg_QuorvaneZuJianJiLei::SetParentBackground(int32_t color) {
    m_parentBackground = color;
    Redraw();
}

void rg_QuorvaneZuJianJiLei::CreateChildren() {
    SetToolTipStyle(static_cast<int32_t>(kToolTipTextColor), DesignToPixels(kToolTipMargin));
    BindEvents();
    rg_painter* drawing = DrawingCanvas();
    if (drawing) {
        drawing->SetKeepDrawing(true);
        drawing->SetVisible(false);
        if (CanvasTakesDefaultFont()) drawing->SetFontText(CWString(rg_Quorvane_MingLingJi::kDefaultFontDescription));
    }
    int32_t id = kFirstChildId;
    for (const ChildPlace& child : ChildLayout()) {
        // Ids count up from kFirstChildId in ChildLayout order.
        rg_Quorvane_MingLingJi::CreateAtDesignRect(*child.control, *this, child.rect, id++);
    }
    if (rg_painter* visible = VisibleCanvas()) visible->SetKeepDrawing(true);
    ChildrenCreated();
}

void rg_QuorvaneZuJianJiLei::ChildrenCreated() {
    rg_painter* drawing = DrawingCanvas();
    if (!drawing) return;
    // An empty stored description leaves the font that CreateChildren set.
    if (!m_fontDescription.IsEmpty()) drawing->SetFontText(m_fontDescription);
    MeasureLineHeight();
}

void rg_QuorvaneZuJianJiLei::MeasureLineHeight() {
    if (rg_painter* drawing = DrawingCanvas())
        m_lineHeight = rg_Quorvane_MingLingJi::MeasureTextHeight(*drawing, LineHeightSampleText, m_fontDescription);
}

void rg_QuorvaneZuJianJiLei::Redraw() {
    rg_painter* drawing = DrawingCanvas();
    if (!m_drawingReady || !IsCreated() || !drawing || !drawing->IsCreated()) return;
    Paint(*drawing);
    // The copy is skipped when both canvases are the same object.
    if (rg_painter* visible = VisibleCanvas(); visible && visible != drawing) visible->DrawPainter(*drawing);
}

void rg_QuorvaneZuJianJiLei::VisibilityChanged(bool visible) {
    if (visible && !m_drawingReady) {
        // Only the first showing sets the flag and draws here; later showings do not redraw in
        // this method.
        m_drawingReady = 1;
        Redraw();
    }
    rg_ZuJianBuJuQi1::VisibilityChanged(visible);
}

void rg_QuorvaneZuJianJiLei::ClientSizeReported(int32_t width, int32_t height) {
    // A zero or negative size moves and redraws nothing, but it is still passed on to the base.
    if (width > 0 && height > 0) {
        for (rg_painter* canvas : {DrawingCanvas(), VisibleCanvas()}) {
            if (canvas) canvas->Move(0, 0, width, height);
        }
        Redraw();
    }
    rg_ZuJianBuJuQi1::ClientSizeReported(width, height);
}

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
