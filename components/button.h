#pragma once
// The custom-drawn button and the check box.
//
// A button shows a caption (one line, or several split at CR LF), an
// optional picture per interaction state (rendered from SVG data through the
// icon cache, or taken from a picture resource) or a check mark, with
// colours per state, and reports clicks, double clicks, right clicks, mouse
// moves and key presses. The check box is the same component with other
// defaults: checkable, a square mark as high as its caption, transparent
// backgrounds and borders, placed from the left.
//
// Children: the hidden drawing canvas (101), the hover-poll timer (102) and
// the visible canvas (103), which takes the mouse and keys and is a tab stop
// unless the no-tab-stop property is set. A click fires on button down. A
// release within 500 ms of the previous press, with no press in progress and
// the button focused, first runs that press again: the second click of a
// double click counts as a click.
//
// Pictures: SetSvgData stores a state's document; the created handler,
// ReloadImages, ApplyFont (when the pictures follow the line height) and
// SetStateImage render it. A document that does not render leaves that
// state without a picture (the caption alone is drawn), never the picture of
// another state.

#include <array>
#include <cstdint>
#include <vector>

#include "components/component.h"
#include "framework/core/mem.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/timer.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

// The colour index of a redraw: the state, except that a checked checkable
// button in the normal or hover state takes the pressed colours.
int32_t ButtonColorIndex(int32_t state, bool checkable, bool checked);

struct ButtonColors {
    uint32_t background = 0;
    uint32_t text = 0;
    uint32_t border = 0;
};
// Resolves the colours of a colour index: -2 takes the normal state's value,
// and where that is -2 too, 0xECECEC (background), black (text) or the
// resolved text colour (border).
ButtonColors ResolveButtonColors(const StateColors& text, const StateColors& background, const StateColors& border,
                                 int32_t index, int32_t parentBackground);

// The pieces of a multi-line caption, split at CR LF only.
rg_WenBenShuZuLei SplitCaptionLines(const CWString& caption);

// What the layout of a redraw needs; lengths in pixels.
struct ButtonLayoutInput {
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    bool centred = true;
    int32_t gap = 0;
    int32_t leftMargin = 0;
    // 1 or 2 when a check mark is drawn; 0 for a picture.
    int32_t markStyle = 0;
    int32_t lineHeight = 0;
    // The picture's layout width and drawn height; 0 without a picture.
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
    // One entry per caption line (one for a single-line caption; none or a
    // width of 0 for no caption).
    std::vector<int32_t> lineWidths;
    std::vector<int32_t> lineHeights;
    bool centreLines = true;
    // Added below every line of a multi-line caption: trunc(DPI factor).
    int32_t lineSpacing = 1;
    bool multiLine = false;
};

struct ButtonLayout {
    // Size S of the mark or layout width of the picture; 0 for none.
    int32_t size = 0;
    // Left P of the mark or picture.
    int32_t left = 0;
    int32_t markTop = 0;
    int32_t pictureTop = 0;
    int32_t captionWidth = 0;
    int32_t captionHeight = 0;
    // Top-left corner of each caption line; empty when the caption is not drawn.
    std::vector<int32_t> lineX;
    std::vector<int32_t> lineY;
};
ButtonLayout ComputeButtonLayout(const ButtonLayoutInput& in);

// The square check mark at (x, y) of size S: white inside a 0xAD9EB1 outline
// (0x6666FF when hovered); when checked a 0x6666FF square inset by `inset`
// with an outline in the background colour.
void PaintSquareMark(rg_painter& canvas, int32_t x, int32_t y, int32_t size, bool hover, bool checked,
                     uint32_t background, int32_t inset);

// The round mark: an anti-aliased white circle in the same outline colours;
// when checked a 0x6666FF disc inset by `inset`.
void PaintRoundMark(rg_painter& canvas, int32_t x, int32_t y, int32_t size, bool hover, bool checked, int32_t inset);

// The push button (also the base of the check box).
class rg_QuorvaneAnNiu1 : public KorObject<rg_QuorvaneAnNiu1, rg_QuorvaneZuJianJiLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneAnNiu1";
    static constexpr int32_t kDesignWidth = 500;
    static constexpr int32_t kDesignHeight = 350;
    // Milliseconds within which a release repeats the previous press.
    static constexpr int64_t kRepeatPressMs = 500;
    // Milliseconds between two looks at where the cursor went.
    static constexpr int32_t kHoverPollMs = 50;

    static constexpr auto KorMembers() {
        using C = rg_QuorvaneAnNiu1;
        return std::make_tuple(
            &C::m_canvas, &C::m_timer, &C::m_view, &C::m_caption, &C::m_multiLine, &C::m_toolTipText, &C::m_state,
            &C::m_centred, &C::m_checkable, &C::m_checkStyle, &C::m_checked, &C::m_roundMark, &C::m_hoverBrightening,
            &C::m_drawingEnabled, &C::m_pictureWidth, &C::m_pictureHeight, &C::m_stretchPicture, &C::m_gap,
            &C::m_leftMargin, &C::m_centreLines, &C::m_transparentColor, &C::m_svgHeight, &C::m_svgWidth,
            &C::m_svgBackground, &C::m_svg0, &C::m_svg1, &C::m_svg2, &C::m_svg3, &C::m_picture0, &C::m_picture1,
            &C::m_picture2, &C::m_picture3, &C::m_text0, &C::m_text1, &C::m_text2, &C::m_text3, &C::m_back0,
            &C::m_back1, &C::m_back2, &C::m_back3, &C::m_border0, &C::m_border1, &C::m_border2, &C::m_border3,
            &C::m_noTabStop, &C::m_pressing, &C::m_focused, &C::m_pressTime, &C::m_hoverX, &C::m_hoverY,
            &C::m_hoverCursorX, &C::m_hoverCursorY, &C::m_renderFailed);
    }

    rg_QuorvaneAnNiu1() = default;
    ~rg_QuorvaneAnNiu1() override;

    int32_t DesignWidth() const override { return DesignToPixels(kDesignWidth); }
    int32_t DesignHeight() const override { return DesignToPixels(kDesignHeight); }

    // A caption holding a line feed is multi-line; it is split at CR LF.
    void SetCaption(const CWString& caption);
    CWString GetCaption() const { return m_caption; }
    bool IsMultiLine() const { return m_multiLine != 0; }
    // With a window: ApplyFont(description, redraw, no forced reload);
    // without one the description is only stored.
    void SetFont(const CWString& description);
    const CWString& GetFont() const { return GetFontDescription(); }
    // A non-empty description becomes the drawing canvas's font; the line
    // height is measured again; pictures that follow the line height (an
    // SVG width or height of 0), or all when forced, are rendered again.
    void ApplyFont(const CWString& description, bool noRedraw, bool forceReload);
    // Renders every state's SVG data that is not empty.
    void ReloadImages(bool noRedraw);
    // Sets the transparent colour to 0 and, when the window exists, renders
    // the document into the state's picture: at the SVG width and height
    // (design units) or, when either is 0, as a square of the line height.
    void SetStateImage(CKorMem svg, int32_t state, bool noRedraw = false);
    // The normal picture becomes the picture resource with that id.
    void SetImageFromResource(int32_t resourceId);
    void SetToolTip(const CWString& text);
    const CWString& GetToolTip() const { return m_toolTipText; }

    // Interaction state: kStateNormal, kStateHover, kStatePressed or
    // kStateDisabled (while disabled only mouse moves and key downs fire).
    void SetState(int32_t state);
    int32_t GetState() const { return m_state; }
    void SetCentred(bool centred);
    bool GetCentred() const { return m_centred != 0; }
    void SetCheckable(bool checkable);
    bool GetCheckable() const { return m_checkable != 0; }
    // 0 no mark; 1 as high as the button minus the gap; 2 as high as the caption.
    void SetCheckStyle(int32_t style);
    int32_t GetCheckStyle() const { return m_checkStyle; }
    void SetChecked(bool checked);
    bool GetChecked() const { return m_checked != 0; }
    void SetRoundMark(bool round);
    bool GetRoundMark() const { return m_roundMark != 0; }
    // Brightness offset (clamped to -255..255) of the hover picture made,
    // once, from the normal one when there is no hover picture.
    void SetHoverBrightening(int32_t offset);
    int32_t GetHoverBrightening() const { return m_hoverBrightening; }
    void SetDrawingEnabled(bool enabled);
    bool GetDrawingEnabled() const { return m_drawingEnabled != 0; }
    // Drawn size of the picture in pixels; 0 takes its own.
    void SetPictureWidth(int32_t width);
    int32_t GetPictureWidth() const { return m_pictureWidth; }
    void SetPictureHeight(int32_t height);
    int32_t GetPictureHeight() const { return m_pictureHeight; }
    void SetStretchPicture(bool stretch);
    bool GetStretchPicture() const { return m_stretchPicture != 0; }
    // Design units between picture (or mark) and caption.
    void SetGap(int32_t gap);
    int32_t GetGap() const { return m_gap; }
    // Design units; also the smallest left position when centred.
    void SetLeftMargin(int32_t margin);
    int32_t GetLeftMargin() const { return m_leftMargin; }
    void SetCentreLines(bool centre);
    bool GetCentreLines() const { return m_centreLines != 0; }
    // A picture colour left out when drawing; 0 copies the picture as it is.
    void SetTransparentColor(int32_t color);
    int32_t GetTransparentColor() const { return m_transparentColor; }
    // Render size of the SVG pictures in design units; 0 follows the line height.
    void SetSvgWidth(int32_t width);
    int32_t GetSvgWidth() const { return m_svgWidth; }
    void SetSvgHeight(int32_t height);
    int32_t GetSvgHeight() const { return m_svgHeight; }
    // RGBA (red in the top byte) behind the SVG drawing; not 0 renders BMP.
    void SetSvgBackground(int32_t rgba);
    int32_t GetSvgBackground() const { return m_svgBackground; }
    // A state's SVG document; stored only (see ReloadImages).
    void SetSvgData(int32_t state, const CKorMem& svg);
    const CKorMem& GetSvgData(int32_t state) const;
    // A state's picture as it is now; setting an empty one lets the hover
    // picture be made again from the normal one.
    void SetStatePicture(int32_t state, const rg_WeiTuDuiXiangLei& picture);
    const rg_WeiTuDuiXiangLei& GetStatePicture(int32_t state) const;
    void SetTextColor(int32_t state, int32_t color);
    int32_t GetTextColor(int32_t state) const;
    void SetBackgroundColor(int32_t state, int32_t color);
    int32_t GetBackgroundColor(int32_t state) const;
    void SetBorderColor(int32_t state, int32_t color);
    int32_t GetBorderColor(int32_t state) const;
    StateColors TextColors() const { return {m_text0, m_text1, m_text2, m_text3}; }
    StateColors BackgroundColors() const { return {m_back0, m_back1, m_back2, m_back3}; }
    StateColors BorderColors() const { return {m_border0, m_border1, m_border2, m_border3}; }
    // Canvas 103 never takes the focus.
    void SetNoTabStop(bool noTabStop);
    bool GetNoTabStop() const { return m_noTabStop != 0; }
    bool HasFocusFlag() const { return m_focused != 0; }
    bool IsPressing() const { return m_pressing != 0; }

    rg_painter* DrawingCanvas() override { return &m_canvas; }
    rg_painter* VisibleCanvas() override { return &m_view; }
    // The hover poll; runs while its interval is not 0.
    rg_timer& HoverTimer() { return m_timer; }

    EventBinding<> OnClick;
    // Vetoable: 1 cancels the press and keeps the checked value.
    EventBinding<> OnCheckChanging;
    EventBinding<> OnDoubleClick;
    EventBinding<> OnRightClick;
    // x, y, key flags.
    EventBinding<int, int, int> OnMouseMove;
    // Key code, modifier flags.
    EventBinding<int, int> OnKeyDown;
    void SetOnClick(EventBinding<>::Callback callback, CKorEventObjectPointer* target) {
        OnClick.Set(callback, target);
    }
    void SetOnCheckChanging(EventBinding<>::Callback callback, CKorEventObjectPointer* target) {
        OnCheckChanging.Set(callback, target);
    }
    void SetOnDoubleClick(EventBinding<>::Callback callback, CKorEventObjectPointer* target) {
        OnDoubleClick.Set(callback, target);
    }
    void SetOnRightClick(EventBinding<>::Callback callback, CKorEventObjectPointer* target) {
        OnRightClick.Set(callback, target);
    }
    void SetOnMouseMove(EventBinding<int, int, int>::Callback callback, CKorEventObjectPointer* target) {
        OnMouseMove.Set(callback, target);
    }
    void SetOnKeyDown(EventBinding<int, int>::Callback callback, CKorEventObjectPointer* target) {
        OnKeyDown.Set(callback, target);
    }

    // The press and release rules; the canvases' events arrive here. A press
    // with argument -1 neither toggles nor clicks.
    void LeftPress(int32_t argument);
    void LeftRelease(int32_t argument);
    void RightPress();
    void RightRelease();
    void MouseMoved(int x, int y, int keyFlags);
    // One look of the hover poll.
    void HoverTick();

protected:
    std::vector<ChildPlace> ChildLayout() override;
    void BindEvents() override;
    void ChildrenCreated() override;
    void Paint(rg_painter& canvas) override;

private:
    bool Disabled() const { return m_state == kStateDisabled; }
    // Whether the cursor is over the visible canvas, seen from the hover origin.
    bool PointerInside();
    rg_WeiTuDuiXiangLei& Picture(int32_t state);
    CKorMem& Svg(int32_t state);
    // The picture of a colour index, after the hover and fallback rules;
    // null when none is drawn.
    const rg_WeiTuDuiXiangLei* ChoosePicture(int32_t index);

    int CanvasLeftDown(CKorObject* sender, int32_t extra, int x, int y, int keyFlags);
    int CanvasLeftUp(CKorObject* sender, int32_t extra, int x, int y, int keyFlags);
    int CanvasDoubleClick(CKorObject* sender, int x, int y, int keyFlags);
    int CanvasRightDown(CKorObject* sender, int x, int y, int keyFlags);
    int CanvasRightUp(CKorObject* sender, int x, int y, int keyFlags);
    int CanvasMouseMove(CKorObject* sender, int x, int y, int keyFlags);
    int ViewKeyDown(CKorObject* sender, int key, int modifiers);
    int ViewGotFocus(CKorObject* sender);
    int ViewLostFocus(CKorObject* sender);
    int TimerTick(CKorObject* sender);

    rg_painter m_canvas;
    rg_timer m_timer;
    rg_painter m_view;
    CWString m_caption;
    int32_t m_multiLine = 0;
    CWString m_toolTipText;
    int32_t m_state = kStateNormal;
    int32_t m_centred = 1;
    int32_t m_checkable = 0;
    int32_t m_checkStyle = 0;
    int32_t m_checked = 0;
    int32_t m_roundMark = 0;
    int32_t m_hoverBrightening = 0;
    int32_t m_drawingEnabled = 1;
    int32_t m_pictureWidth = 0;
    int32_t m_pictureHeight = 0;
    int32_t m_stretchPicture = 0;
    int32_t m_gap = 5;
    int32_t m_leftMargin = 5;
    int32_t m_centreLines = 1;
    int32_t m_transparentColor = 0;
    int32_t m_svgHeight = 0;
    int32_t m_svgWidth = 0;
    int32_t m_svgBackground = 0;
    CKorMem m_svg0, m_svg1, m_svg2, m_svg3;
    rg_WeiTuDuiXiangLei m_picture0, m_picture1, m_picture2, m_picture3;
    int32_t m_text0 = 0, m_text1 = 0x0000FF, m_text2 = kSameAsNormal, m_text3 = 0xC0C0C0;
    int32_t m_back0 = 0xECECEC, m_back1 = 0xFBF1E5, m_back2 = 0xFBF1E5, m_back3 = kSameAsNormal;
    int32_t m_border0 = 0xC0C0C0, m_border1 = 0xDB8417, m_border2 = kSameAsNormal, m_border3 = kSameAsNormal;
    int32_t m_noTabStop = 0;
    int32_t m_pressing = 0;
    int32_t m_focused = 0;
    int64_t m_pressTime = 0;
    int32_t m_hoverX = 0;
    int32_t m_hoverY = 0;
    int32_t m_hoverCursorX = 0;
    int32_t m_hoverCursorY = 0;
    // Bit per state: its SVG data was rendered and gave no picture.
    int32_t m_renderFailed = 0;
};

// The check box: the button with check-box defaults.
class rg_QuorvaneXuanZhongKuang1 : public KorObject<rg_QuorvaneXuanZhongKuang1, rg_QuorvaneAnNiu1> {
public:
    static constexpr const char16_t* kClassName = u"rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneXuanZhongKuang1";
    // Checkable, mark style 2, every background and border colour
    // 0xFF000000, not centred, no left margin.
    rg_QuorvaneXuanZhongKuang1();
};

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
