#pragma once
// The label: a section heading with a coloured marker block at the left,
// the caption beside it, a rule under or over the heading row and an
// optional vertical guide line running down from the row.

#include <cstdint>

#include "components/component.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

// Where each part of a label goes; h is the line height and every product
// is truncated toward zero.
struct LabelLayout {
    // Heading row height: h + 0.3 h.
    int32_t rowHeight = 0;
    // Marker block (0, 0) to (markerWidth, rowHeight), unless not drawn.
    int32_t markerWidth = 0;
    bool marker = false;
    // Rule under the row, from (0, rowHeight) to (client width, rowHeight).
    bool bottomRule = false;
    // Rule along the top edge, from (0, 0) to (topRuleEnd, 0).
    bool topRule = false;
    int32_t topRuleEnd = 0;
    int32_t captionX = 0;
    int32_t captionY = 0;
    // -1 none, 0 dotted, 1 solid; from (guideX, guideTop) to (guideX, client height).
    int32_t guide = -1;
    int32_t guideX = 0;
    int32_t guideTop = 0;
};

// markerWidthProperty: > 0 as given, -1 no marker, anything else 0.2 h.
// style 0: rule under the row, 1: along the top, 2: both. lineMode < 0: no
// guide, 0: dotted under the marker, other: solid along the right edge.
LabelLayout ComputeLabelLayout(int32_t lineHeight, int32_t markerWidthProperty, int32_t style, bool fitTopRule,
                               int32_t captionWidth, int32_t lineMode, int32_t clientWidth);

// The section heading label: a marker block, a caption and rules.
class rg_QuorvaneBiaoQian : public KorObject<rg_QuorvaneBiaoQian, rg_QuorvaneZuJianJiLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneBiaoQian";
    static constexpr int32_t kDesignWidth = 468;
    static constexpr int32_t kDesignHeight = 306;

    static constexpr auto KorMembers() {
        using C = rg_QuorvaneBiaoQian;
        return std::make_tuple(&C::m_canvas, &C::m_view, &C::m_style, &C::m_color, &C::m_textColor, &C::m_caption,
                               &C::m_markerWidth, &C::m_lineColor, &C::m_lineMode, &C::m_fitTopRule);
    }

    rg_QuorvaneBiaoQian() = default;
    ~rg_QuorvaneBiaoQian() override;

    int32_t DesignWidth() const override { return DesignToPixels(kDesignWidth); }
    int32_t DesignHeight() const override { return DesignToPixels(kDesignHeight); }

    void SetCaption(const CWString& caption);
    const CWString& GetCaption() const { return m_caption; }
    // Stores the description; with a window, the drawing canvas takes it and
    // the line height is measured again.
    void SetFont(const CWString& description);
    const CWString& GetFont() const { return GetFontDescription(); }
    void SetStyle(int32_t style);
    int32_t GetStyle() const { return m_style; }
    // Marker block and rules; the caption too while the text colour is -2.
    void SetColor(int32_t color);
    int32_t GetColor() const { return m_color; }
    void SetTextColor(int32_t color);
    int32_t GetTextColor() const { return m_textColor; }
    void SetMarkerWidth(int32_t width);
    int32_t GetMarkerWidth() const { return m_markerWidth; }
    // The guide line's colour; -2 is the colour.
    void SetLineColor(int32_t color);
    int32_t GetLineColor() const { return m_lineColor; }
    void SetLineMode(int32_t mode);
    int32_t GetLineMode() const { return m_lineMode; }
    // The top rule ends where the caption ends instead of at the right edge.
    void SetFitTopRule(bool fit);
    bool GetFitTopRule() const { return m_fitTopRule != 0; }

    rg_painter* DrawingCanvas() override { return &m_canvas; }
    rg_painter* VisibleCanvas() override { return &m_view; }

    // Left button down on a canvas: x, y.
    EventBinding<int, int> OnClick;
    // Mouse move over the visible canvas: x, y, key flags.
    EventBinding<int, int, int> OnMouseMove;
    void SetOnClick(EventBinding<int, int>::Callback callback, CKorEventObjectPointer* target) {
        OnClick.Set(callback, target);
    }
    void SetOnMouseMove(EventBinding<int, int, int>::Callback callback, CKorEventObjectPointer* target) {
        OnMouseMove.Set(callback, target);
    }

protected:
    std::vector<ChildPlace> ChildLayout() override;
    void BindEvents() override;
    void Paint(rg_painter& canvas) override;

private:
    int CanvasPressed(CKorObject* sender, int x, int y, int keyFlags);
    int CanvasMouseMoved(CKorObject* sender, int x, int y, int keyFlags);

    rg_painter m_canvas;
    rg_painter m_view;
    int32_t m_style = 0;
    int32_t m_color = 0x663399;
    int32_t m_textColor = kSameAsNormal;
    CWString m_caption = CWString(u"Quorvane标签");
    int32_t m_markerWidth = 0;
    int32_t m_lineColor = 0xC0C0C0;
    int32_t m_lineMode = -1;
    int32_t m_fitTopRule = 0;
};

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
