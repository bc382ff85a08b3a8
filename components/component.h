#pragma once
// The model every custom-drawn component follows.
//
// A component is a component container holding framework children (a hidden
// drawing canvas, a visible canvas, sometimes timers or edit boxes). It is
// constructed without windows; its properties only store values until the
// first showing. CreateChildren, run when the container's window is made,
// styles the tool-tips, binds the children's events (BindEvents) before any
// child window exists, hides the drawing canvas, gives it the default font
// and creates the children at their design rectangles x UI scale + 0.5 with
// ids from 101. The first showing sets DrawingReady and draws: everything is
// drawn on the hidden canvas (Paint) and then copied onto the visible one.
// A size change stretches both canvases over the client area and redraws.
//
// Children bind to the component's own event pointer, so a component being
// destroyed is never called. A derived component's destructor calls
// Destroy() first, before its children go.

#include <array>
#include <cstdint>
#include <vector>

#include "components/dpi_scale.h"
#include "framework/gui/container.h"
#include "framework/gui/events.h"
#include "framework/gui/painter.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

using rg_Quorvane_MingLingJi::DesignRect;
using rg_Quorvane_MingLingJi::DesignToPixels;

// Reserved values of colour properties.
inline constexpr int32_t kSameAsNormal = -2;
inline constexpr int32_t kParentBackground = static_cast<int32_t>(0xFF000000u);
inline constexpr int32_t kButtonFace = -1;

// Interaction states, which also index per-state colours.
inline constexpr int32_t kStateNormal = 0;
inline constexpr int32_t kStateHover = 1;
inline constexpr int32_t kStatePressed = 2;
inline constexpr int32_t kStateDisabled = 3;

// Per-state colours in the order normal, hover, pressed, disabled.
using StateColors = std::array<int32_t, 4>;

// The colour of a state; an index past the end picks the last, a negative
// one the first.
int32_t PickStateColor(const StateColors& colors, int32_t state);

// A colour property as a COLORREF: -2 takes the normal-state value and,
// when that is -2 too, the fallback; 0xFF000000 takes the parent
// background; -1 (also where the parent background is -1) is the button face.
uint32_t ResolveColor(int32_t color, int32_t normal, int32_t fallback, int32_t parentBackground);
inline uint32_t ResolveColor(int32_t color, int32_t fallback, int32_t parentBackground) {
    return ResolveColor(color, color, fallback, parentBackground);
}

// A vetoable event lets its action proceed unless the handler answers 1.
inline bool Vetoed(int result) { return result == 1; }

// The base of every custom-drawn component.
class rg_QuorvaneZuJianJiLei : public KorObject<rg_QuorvaneZuJianJiLei, rg_ZuJianBuJuQi1> {
public:
    static constexpr const char16_t* kClassName = u"rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneZuJianJiLei";
    static constexpr int32_t kFirstChildId = 101;
    static constexpr uint32_t kToolTipTextColor = 0x008000;
    static constexpr int32_t kToolTipMargin = 3;

    static constexpr auto KorMembers() {
        using C = rg_QuorvaneZuJianJiLei;
        return std::make_tuple(&C::m_fontDescription, &C::m_parentBackground, &C::m_drawingReady, &C::m_lineHeight);
    }

    rg_QuorvaneZuJianJiLei() = default;
    ~rg_QuorvaneZuJianJiLei() override;

    // Repaints from the properties and state; nothing before the first
    // showing or while the drawing canvas has no window.
    void Redraw();
    bool IsDrawingReady() const { return m_drawingReady != 0; }
    // The height of the line-height sample text in the component's font.
    int32_t LineHeight() const { return m_lineHeight; }
    const CWString& GetFontDescription() const { return m_fontDescription; }
    // The colour that 0xFF000000 stands for; -1 (the button face) at first.
    int32_t GetParentBackground() const { return m_parentBackground; }
    void SetParentBackground(int32_t color);

    // Nothing reaches the component any more, and its windows go.
    void Destroy();

    // The canvas everything is drawn on, and the one that shows it; null
    // for a component without them.
    virtual rg_painter* DrawingCanvas() { return nullptr; }
    virtual rg_painter* VisibleCanvas() { return nullptr; }

protected:
    struct ChildPlace {
        CKorWinControl* control;
        DesignRect rect;
    };
    // The children in creation order with their design rectangles.
    virtual std::vector<ChildPlace> ChildLayout() { return {}; }
    // Whether the drawing canvas starts with the default font description.
    virtual bool CanvasTakesDefaultFont() const { return true; }
    // Runs once the children exist (before the container's created event):
    // applies a stored font description to the drawing canvas and measures
    // the line height.
    virtual void ChildrenCreated();
    // Draws the component on the drawing canvas.
    virtual void Paint(rg_painter& /*canvas*/) {}

    // The pointer the children's bindings target.
    CKorEventObjectPointer* OwnEvents() { return m_events.For(this); }
    void StoreFontDescription(const CWString& description) { m_fontDescription = description; }
    void MeasureLineHeight();

    void CreateChildren() override;
    void VisibilityChanged(bool visible) override;
    void ClientSizeReported(int32_t width, int32_t height) override;

private:
    CWString m_fontDescription;
    int32_t m_parentBackground = kButtonFace;
    int32_t m_drawingReady = 0;
    int32_t m_lineHeight = 0;
    KorOwnEventPointer m_events;
};

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
