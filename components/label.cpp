/*
 * Lays out and paints the section heading label. ComputeLabelLayout turns the line height, the
 * properties and the client width into positions. Paint measures the caption only when a fitted
 * top rule needs it, then draws the marker, the rules, the caption and the guide, in that order.
 * Each setter stores its value and asks for a redraw. Left presses on both canvases, and mouse
 * moves on the visible one, are passed on as the label's own OnClick and OnMouseMove.
 */
#include "components/label.h"

#include "components/text_measure.h"
#include "framework/core/saturate.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

namespace {

// Children: the drawing canvas 101 and the visible canvas 102.
constexpr DesignRect kCanvasRect{0, 0, 120, 100};
constexpr DesignRect kViewRect{346, 197, 120, 100};

// Both truncate toward zero: h = 20 gives 4 and 6; h = 23 gives 4 and 6.
int32_t Fifth(int32_t h) { return static_cast<int32_t>(0.2 * h); }
int32_t ThreeTenths(int32_t h) { return static_cast<int32_t>(0.3 * h); }

}  // namespace

// Sums are taken in 64 bits and held at the ends of the 32-bit range.
LabelLayout ComputeLabelLayout(int32_t lineHeight, int32_t markerWidthProperty, int32_t style, bool fitTopRule,
                               int32_t captionWidth, int32_t lineMode, int32_t clientWidth) {
    LabelLayout l;
    const int32_t h = lineHeight;
    l.rowHeight = ClampToInt32(int64_t{h} + ThreeTenths(h));
    if (markerWidthProperty > 0)
        l.markerWidth = markerWidthProperty;
    else if (markerWidthProperty == -1)
        l.markerWidth = 0;
    else
        l.markerWidth = Fifth(h);
    // Only -1 hides the marker. A property of 0 falls to the else branch, giving a drawn marker
    // 0.2 h wide.
    l.marker = markerWidthProperty != -1;
    l.bottomRule = style == 0 || style == 2;
    l.topRule = style == 1 || style == 2;
    // A fitted top rule ends one fifth of h past the caption's right end, counted from after the
    // marker.
    l.topRuleEnd = fitTopRule ? ClampToInt32(int64_t{captionWidth} + l.markerWidth + Fifth(h)) : clientWidth;
    l.captionX = ClampToInt32(int64_t{l.markerWidth} + Fifth(h));
    l.captionY = Fifth(h);
    // A negative line mode leaves guide at -1, so Paint draws no guide.
    if (lineMode >= 0) {
        l.guide = lineMode == 0 ? 0 : 1;
        if (l.guide == 0) {
            l.guideX = l.markerWidth / 2;
            // The dotted guide starts 0.3 row heights below the row and runs down the marker's
            // middle.
            l.guideTop = ClampToInt32(int64_t{l.rowHeight} + ThreeTenths(l.rowHeight));
        } else {
            // The solid guide sits on the last pixel column, starting at the row's bottom.
            l.guideX = ClampToInt32(int64_t{clientWidth} - 1);
            l.guideTop = l.rowHeight;
        }
    }
    return l;
}

rg_QuorvaneBiaoQian::~rg_QuorvaneBiaoQian() { Destroy(); }

std::vector<rg_QuorvaneZuJianJiLei::ChildPlace> rg_QuorvaneBiaoQian::ChildLayout() {
    return {{&m_canvas, kCanvasRect}, {&m_view, kViewRect}};
}

void rg_QuorvaneBiaoQian::BindEvents() {
    CKorEventObjectPointer* self = OwnEvents();
    m_canvas.OnLeftButtonDown.Bind<&rg_QuorvaneBiaoQian::CanvasPressed>(self);
    m_view.OnLeftButtonDown.Bind<&rg_QuorvaneBiaoQian::CanvasPressed>(self);
    m_view.OnMouseMove.Bind<&rg_QuorvaneBiaoQian::CanvasMouseMoved>(self);
}

// Key flags are dropped; OnClick carries only x and y.
int rg_QuorvaneBiaoQian::CanvasPressed(CKorObject* /*sender*/, int x, int y, int /*keyFlags*/) {
    OnClick.Fire(this, x, y);
    return 0;
}

int rg_QuorvaneBiaoQian::CanvasMouseMoved(CKorObject* /*sender*/, int x, int y, int keyFlags) {
    OnMouseMove.Fire(this, x, y, keyFlags);
    return 0;
}

void rg_QuorvaneBiaoQian::SetCaption(const CWString& caption) {
    m_caption = caption;
    Redraw();
}

void rg_QuorvaneBiaoQian::SetFont(const CWString& description) {
    StoreFontDescription(description);
    // Without a window, only the description is stored; the canvas and line height are not
    // touched.
    if (IsCreated()) {
        m_canvas.SetFontText(description);
        MeasureLineHeight();
    }
    Redraw();
}

void rg_QuorvaneBiaoQian::SetStyle(int32_t style) {
    m_style = style;
    Redraw();
}

void rg_QuorvaneBiaoQian::SetColor(int32_t color) {
    m_color = color;
    Redraw();
}

void rg_QuorvaneBiaoQian::SetTextColor(int32_t color) {
    m_textColor = color;
    Redraw();
}

void rg_QuorvaneBiaoQian::SetMarkerWidth(int32_t width) {
    m_markerWidth = width;
    Redraw();
}

void rg_QuorvaneBiaoQian::SetLineColor(int32_t color) {
    m_lineColor = color;
    Redraw();
}

void rg_QuorvaneBiaoQian::SetLineMode(int32_t mode) {
    m_lineMode = mode;
    Redraw();
}

void rg_QuorvaneBiaoQian::SetFitTopRule(bool fit) {
    m_fitTopRule = fit ? 1 : 0;
    Redraw();
}

void rg_QuorvaneBiaoQian::Paint(rg_painter& canvas) {
    const int32_t width = GetClientWidth();
    const int32_t height = GetClientHeight();
    int32_t captionWidth = 0;
    // The caption is measured only when the top rule is fitted and drawn; otherwise captionWidth
    // stays 0 and is unused.
    if (m_fitTopRule && (m_style == 1 || m_style == 2)) {
        CWString description = GetFontDescription();
        captionWidth = rg_Quorvane_MingLingJi::MeasureTextWidth(canvas, m_caption, description);
    }
    const LabelLayout l =
        ComputeLabelLayout(LineHeight(), m_markerWidth, m_style, m_fitTopRule != 0, captionWidth, m_lineMode, width);
    const int32_t parent = GetParentBackground();
    const uint32_t color = ResolveColor(m_color, kButtonFace, parent);

    // The canvas is cleared first so nothing from an earlier paint remains under the new drawing.
    canvas.Clear();
    canvas.SetPenStyle(KorPenStyle::Solid);
    canvas.SetPenColor(color);
    canvas.SetFillStyle(KorFillStyle::Solid);
    canvas.SetBrushColor(color);
    if (l.marker) canvas.DrawRectangle(0, 0, l.markerWidth, l.rowHeight);
    if (l.bottomRule) canvas.DrawLine(0, l.rowHeight, width, l.rowHeight);
    if (l.topRule) canvas.DrawLine(0, 0, l.topRuleEnd, 0);

    canvas.SetTextColor(ResolveColor(m_textColor, m_color, kButtonFace, parent));
    canvas.OutputText(m_caption, l.captionX, l.captionY);

    if (l.guide >= 0) {
        canvas.SetPenColor(ResolveColor(m_lineColor, m_color, kButtonFace, parent));
        canvas.SetPenStyle(l.guide == 0 ? KorPenStyle::Dot : KorPenStyle::Solid);
        canvas.DrawLine(l.guideX, l.guideTop, l.guideX, height);
        // The pen is reset to solid after a dotted guide.
        canvas.SetPenStyle(KorPenStyle::Solid);
    }
}

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
