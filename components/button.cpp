/*
 * Draws and drives a button control that can also serve as a check box: a picture or a square or
 * round mark beside one or more caption lines, with colours and pictures for each state. Property
 * setters store their values and request a redraw. Paint resolves the state's colours, picks a
 * picture, lays out mark and caption with ComputeButtonLayout and draws them on the canvas it is
 * given. Mouse events from both canvases go through LeftPress, LeftRelease and the hover-poll
 * timer into m_state and m_checked. SVG documents become pictures for a state only once the
 * children exist.
 */
#include "components/button.h"

#include <algorithm>

#include "components/dpi_scale.h"
#include "components/icon_cache.h"
#include "components/svg_render.h"
#include "components/text_measure.h"
#include "framework/core/saturate.h"
#include "framework/core/services.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

using rg_Quorvane_MingLingJi::ScaleForDpi;

namespace {

// Children: drawing canvas 101, hover-poll timer 102, visible canvas 103.
constexpr DesignRect kCanvasRect{58, 13, 256, 134};
constexpr DesignRect kTimerRect{344, 304, 26, 26};
constexpr DesignRect kViewRect{173, 198, 298, 115};

// Fallbacks of colours whose normal value is -2 too.
constexpr int32_t kDefaultBackground = 0xECECEC;
constexpr int32_t kDefaultText = 0x000000;

// The square mark.
constexpr uint32_t kMarkHoverOutline = 0x6666FF;
constexpr uint32_t kMarkOutline = 0xAD9EB1;
constexpr uint32_t kMarkInside = 0xFFFFFF;
constexpr uint32_t kMarkChecked = 0x6666FF;

// Milliseconds from the services clock, used to time the gap between a press and a release that
// follows no press of its own.
int64_t NowMs() { return services::Clock().NowMicroseconds() / 1000; }

// Maps any state number onto the four stored slots: -1 reads as slot 0 and 7 as slot 3.
int32_t ClampState(int32_t state) { return std::clamp(state, 0, 3); }

// A corner of a round mark far larger than any window is moved in to a
// million pixels out, where no window shows the difference.
int32_t FarOut(int64_t value) {
    constexpr int64_t kFar = int64_t{1} << 20;
    return static_cast<int32_t>(std::clamp<int64_t>(value, -kFar, kFar));
}

// The DrawBitmap mode of a transparent colour: -c leaves out the pixels of
// colour c, of which only red, green and blue count. A top byte of 1 keeps
// the negation within 32 bits and keeps black from reading as a plain copy.
int32_t PictureMode(int32_t transparentColor) {
    // Colour 0 draws the picture as is; 0x123456 gives -(0x1123456), so only pixels of that red,
    // green and blue are left out.
    if (transparentColor == 0) return rg_painter::kCopy;
    return -static_cast<int32_t>((static_cast<uint32_t>(transparentColor) & 0xFFFFFF) | 0x1000000);
}

}  // namespace

// A checked checkable button draws with the pressed colours while normal or hovered, so its
// checked look persists; any other state passes through unchanged.
int32_t ButtonColorIndex(int32_t state, bool checkable, bool checked) {
    if (checkable && checked && (state == kStateNormal || state == kStateHover)) return kStatePressed;
    return state;
}

// Each colour hands ResolveColor the picked state colour, the state-0 colour, a fixed default and
// the parent background; the border's default is the resolved text colour, so text must be
// resolved before it.
ButtonColors ResolveButtonColors(const StateColors& text, const StateColors& background, const StateColors& border,
                                 int32_t index, int32_t parentBackground) {
    ButtonColors c;
    c.background = ResolveColor(PickStateColor(background, index), background[0], kDefaultBackground, parentBackground);
    c.text = ResolveColor(PickStateColor(text, index), text[0], kDefaultText, parentBackground);
    c.border = ResolveColor(PickStateColor(border, index), border[0], static_cast<int32_t>(c.text), parentBackground);
    return c;
}

// Splits only at "\r\n": a lone "\n" stays inside its line, a trailing "\r\n" adds an empty last
// line, and an empty caption gives one empty line.
rg_WenBenShuZuLei SplitCaptionLines(const CWString& caption) {
    rg_WenBenShuZuLei lines;
    const std::u16string& s = caption.str();
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(u"\r\n", start);
        if (at == std::u16string::npos) {
            lines.Add(CWString(s.substr(start)));
            return lines;
        }
        lines.Add(CWString(s.substr(start, at - start)));
        start = at + 2;
    }
}

ButtonLayout ComputeButtonLayout(const ButtonLayoutInput& in) {
    ButtonLayout l;
    // Lengths given by properties may lie anywhere in the 32-bit range, so
    // the sums are worked out in 64 bits.
    int64_t captionHeight = 0;
    for (size_t i = 0; i < in.lineWidths.size(); ++i) {
        l.captionWidth = std::max(l.captionWidth, in.lineWidths[i]);
        // Widths set the line count; a line without a matching height adds nothing to the caption
        // height.
        if (i < in.lineHeights.size()) captionHeight += in.lineHeights[i];
    }
    l.captionHeight = ClampToInt32(captionHeight);
    const int64_t width = in.clientWidth;
    const int64_t height = in.clientHeight;
    const int64_t gap = in.gap;
    int64_t size = 0;
    // Style 1 fits the mark to the client height less the gap, style 2 to the caption height (one
    // line height when there is no caption); otherwise the picture width sets the space, 0 when
    // there is no picture.
    if (in.markStyle == 1)
        size = height - gap;
    else if (in.markStyle == 2)
        size = l.captionWidth != 0 ? captionHeight : in.lineHeight;
    else
        size = in.pictureWidth;
    l.size = ClampToInt32(size);

    int64_t left = 0;
    // With neither mark nor picture, left, markTop and pictureTop keep their defaults and the
    // caption is placed on its own.
    if (size != 0) {
        if (in.centred) {
            const int64_t g = l.captionWidth != 0 ? gap : 0;
            // Mark and caption are centred as one block, never left of the margin: width 100, gap
            // 4, caption 40 and mark 16 give (100 - 4 - 40 - 16) / 2 = 20.
            left = std::max<int64_t>((width - g - l.captionWidth - size) / 2, in.leftMargin);
        } else {
            left = in.leftMargin;
        }
        l.left = ClampToInt32(left);
        l.markTop = ClampToInt32((height - size) / 2);
        l.pictureTop = ClampToInt32((height - in.pictureHeight) / 2);
    }

    // With no caption width lineX stays empty, and Paint then outputs no text.
    if (l.captionWidth != 0) {
        int64_t x = 0;
        if (size != 0)
            x = left + size + gap;
        else if (in.centred)
            x = std::max<int64_t>((width - l.captionWidth) / 2, in.leftMargin);
        else
            x = in.leftMargin;
        // The whole block of lines is centred vertically: height 30 and two lines of 12 put the
        // first line at (30 - 24) / 2 = 3.
        int64_t y = (height - captionHeight) / 2;
        if (!in.multiLine) {
            l.lineX.push_back(ClampToInt32(x));
            l.lineY.push_back(ClampToInt32(y));
        } else {
            for (size_t i = 0; i < in.lineWidths.size(); ++i) {
                const int64_t h = i < in.lineHeights.size() ? in.lineHeights[i] : 0;
                // Each line is centred within the widest one: widest 80 and a line of 50 give an
                // offset of 15.
                const int64_t centring = in.centreLines ? (int64_t{l.captionWidth} - in.lineWidths[i]) / 2 : 0;
                l.lineX.push_back(ClampToInt32(x + centring));
                l.lineY.push_back(ClampToInt32(y));
                y += h + in.lineSpacing;
            }
        }
    }
    return l;
}

void PaintSquareMark(rg_painter& canvas, int32_t x, int32_t y, int32_t size, bool hover, bool checked,
                     uint32_t background, int32_t inset) {
    canvas.SetFillStyle(KorFillStyle::Solid);
    canvas.SetPenStyle(KorPenStyle::Solid);
    canvas.SetPenColor(hover ? kMarkHoverOutline : kMarkOutline);
    canvas.SetBrushColor(kMarkInside);
    // A mark larger than the canvas is cut one pixel outside it: its outline
    // stays out of sight and its inside covers the same pixels.
    const auto alongX = [&](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, -1, int64_t{canvas.GetClientWidth()} + 1));
    };
    const auto alongY = [&](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, -1, int64_t{canvas.GetClientHeight()} + 1));
    };
    // The far corners are summed in 64 bits, so a mark near the 32-bit limit does not wrap before
    // it is clamped.
    const int64_t right = int64_t{x} + size;
    const int64_t bottom = int64_t{y} + size;
    canvas.DrawRectangle(alongX(x), alongY(y), alongX(right), alongY(bottom));
    // The inner square is outlined in the button background, which leaves a ring of background
    // between the outline and the check fill.
    if (checked) {
        canvas.SetPenColor(background);
        canvas.SetBrushColor(kMarkChecked);
        canvas.DrawRectangle(alongX(int64_t{x} + inset), alongY(int64_t{y} + inset), alongX(right - inset),
                             alongY(bottom - inset));
    }
}

void PaintRoundMark(rg_painter& canvas, int32_t x, int32_t y, int32_t size, bool hover, bool checked, int32_t inset) {
    canvas.SetPenStyle(KorPenStyle::Solid);
    canvas.SetPenWidth(1);
    canvas.SetPenColor(hover ? kMarkHoverOutline : kMarkOutline);
    canvas.SetFillStyle(KorFillStyle::Solid);
    canvas.SetBrushColor(kMarkInside);
    const int64_t right = int64_t{x} + size;
    const int64_t bottom = int64_t{y} + size;
    // The corners go through FarOut rather than the canvas clamp, since cutting an ellipse's
    // bounding box to the canvas would change its curve.
    canvas.DrawEllipse(FarOut(x), FarOut(y), FarOut(right), FarOut(bottom), true);
    if (checked) {
        // The dot has no outline; the pen goes back to solid afterwards, the style this call set
        // at its start.
        canvas.SetPenStyle(KorPenStyle::Null);
        canvas.SetBrushColor(kMarkChecked);
        canvas.DrawEllipse(FarOut(int64_t{x} + inset), FarOut(int64_t{y} + inset), FarOut(right - inset),
                           FarOut(bottom - inset), true);
        canvas.SetPenStyle(KorPenStyle::Solid);
    }
}

rg_QuorvaneAnNiu1::~rg_QuorvaneAnNiu1() { Destroy(); }

std::vector<rg_QuorvaneZuJianJiLei::ChildPlace> rg_QuorvaneAnNiu1::ChildLayout() {
    // Pairs each child with its design rectangle, in the order of the child numbers 101 to 103
    // above.
    return {{&m_canvas, kCanvasRect}, {&m_timer, kTimerRect}, {&m_view, kViewRect}};
}

void rg_QuorvaneAnNiu1::BindEvents() {
    CKorEventObjectPointer* self = OwnEvents();
    // Both canvases get the same mouse handlers, so a press or move is handled alike whichever of
    // them is under the pointer; keys and focus come only from the visible canvas.
    for (rg_painter* canvas : {&m_canvas, &m_view}) {
        canvas->OnLeftButtonDown.Bind<&rg_QuorvaneAnNiu1::CanvasLeftDown>(self);
        canvas->OnLeftButtonUp.Bind<&rg_QuorvaneAnNiu1::CanvasLeftUp>(self);
        canvas->OnLeftDoubleClick.Bind<&rg_QuorvaneAnNiu1::CanvasDoubleClick>(self);
        canvas->OnRightButtonDown.Bind<&rg_QuorvaneAnNiu1::CanvasRightDown>(self);
        canvas->OnRightButtonUp.Bind<&rg_QuorvaneAnNiu1::CanvasRightUp>(self);
        canvas->OnMouseMove.Bind<&rg_QuorvaneAnNiu1::CanvasMouseMove>(self);
    }
    m_view.OnKeyDown.Bind<&rg_QuorvaneAnNiu1::ViewKeyDown>(self);
    m_view.OnGotFocus.Bind<&rg_QuorvaneAnNiu1::ViewGotFocus>(self);
    m_view.OnLostFocus.Bind<&rg_QuorvaneAnNiu1::ViewLostFocus>(self);
    m_timer.OnTimer.Bind<&rg_QuorvaneAnNiu1::TimerTick>(self);
}

// The base creates the children first; only then can the stored SVG documents be rendered and the
// tab stop stored by SetNoTabStop be applied.
void rg_QuorvaneAnNiu1::ChildrenCreated() {
    rg_QuorvaneZuJianJiLei::ChildrenCreated();
    ReloadImages(true);
    m_view.SetTabStop(m_noTabStop == 0);
}

// ---- properties ----

void rg_QuorvaneAnNiu1::SetCaption(const CWString& caption) {
    m_caption = caption;
    // Any "\n" makes the caption multi-line, while SplitCaptionLines breaks only at "\r\n".
    m_multiLine = caption.str().find(u'\n') != std::u16string::npos ? 1 : 0;
    m_canvas.SetText(caption);
    Redraw();
}

void rg_QuorvaneAnNiu1::SetFont(const CWString& description) {
    // Before creation the description is only stored; ApplyFont runs once the button is created.
    if (IsCreated())
        ApplyFont(description, false, false);
    else
        StoreFontDescription(description);
}

void rg_QuorvaneAnNiu1::ApplyFont(const CWString& description, bool noRedraw, bool forceReload) {
    // An empty description keeps the current font but still re-measures the line height.
    if (!description.IsEmpty()) {
        m_canvas.SetFontText(description);
        StoreFontDescription(description);
    }
    MeasureLineHeight();
    // Pictures without an explicit SVG size are sized from the line height, so a new font
    // re-renders them.
    if (m_svgWidth == 0 || m_svgHeight == 0 || forceReload) ReloadImages(true);
    if (!noRedraw) Redraw();
}

void rg_QuorvaneAnNiu1::ReloadImages(bool noRedraw) {
    // Each state with a document is re-rendered without a redraw of its own, so at most one redraw
    // follows.
    for (int32_t state = 0; state < 4; ++state) {
        if (!Svg(state).IsEmpty()) SetStateImage(Svg(state), state, true);
    }
    if (!noRedraw) Redraw();
}

void rg_QuorvaneAnNiu1::SetStateImage(CKorMem svg, int32_t state, bool noRedraw) {
    // A rendered picture is drawn as is: any transparent colour set before is dropped.
    m_transparentColor = 0;
    state = ClampState(state);
    // Before creation no picture is made from the given document; only the redraw request remains.
    if (IsCreated()) {
        const uint32_t background = static_cast<uint32_t>(m_svgBackground);
        // A non-zero background asks for a BMP rendered on that background; 0 asks for a PNG.
        const int32_t format =
            background != 0 ? rg_Quorvane_MingLingJi::kIconFormatBmp : rg_Quorvane_MingLingJi::kIconFormatPng;
        CKorMem image;
        // An explicit SVG width and height win; otherwise the icon is rendered as a line-height
        // square.
        if (m_svgWidth != 0 && m_svgHeight != 0) {
            image =
                rg_Quorvane_MingLingJi::RenderSvgIconCached(0, svg, m_svgWidth, m_svgHeight, background, format, false);
        } else {
            image = rg_Quorvane_MingLingJi::RenderSvgIconCached(0, svg, LineHeight(), LineHeight(), background, format,
                                                                true);
        }
        // An empty result replaces the picture too: what was rendered before
        // belongs to another document or size.
        Picture(state) = BitmapFromBytes(image);
        // Each state owns one bit of m_renderFailed: a failed state 2 sets 4, and ChoosePicture
        // then draws no picture for that state instead of the normal one.
        if (Picture(state).IsEmpty())
            m_renderFailed |= 1 << state;
        else
            m_renderFailed &= ~(1 << state);
    }
    if (!noRedraw) Redraw();
}

void rg_QuorvaneAnNiu1::SetImageFromResource(int32_t resourceId) {
    // A resource picture replaces the normal picture and clears only the normal state's failure
    // bit.
    m_picture0 = LoadPictureResource(resourceId);
    m_renderFailed &= ~1;
    Redraw();
}

void rg_QuorvaneAnNiu1::SetToolTip(const CWString& text) {
    m_toolTipText = text;
    m_view.SetToolTip(text);
}

void rg_QuorvaneAnNiu1::SetState(int32_t state) {
    m_state = state;
    Redraw();
}

void rg_QuorvaneAnNiu1::SetCentred(bool centred) {
    m_centred = centred ? 1 : 0;
    Redraw();
}

void rg_QuorvaneAnNiu1::SetCheckable(bool checkable) {
    m_checkable = checkable ? 1 : 0;
    Redraw();
}

void rg_QuorvaneAnNiu1::SetCheckStyle(int32_t style) {
    m_checkStyle = style;
    Redraw();
}

void rg_QuorvaneAnNiu1::SetChecked(bool checked) {
    m_checked = checked ? 1 : 0;
    Redraw();
}

void rg_QuorvaneAnNiu1::SetRoundMark(bool round) {
    m_roundMark = round ? 1 : 0;
    Redraw();
}

void rg_QuorvaneAnNiu1::SetHoverBrightening(int32_t offset) {
    m_hoverBrightening = offset;
    Redraw();
}

void rg_QuorvaneAnNiu1::SetDrawingEnabled(bool enabled) {
    m_drawingEnabled = enabled ? 1 : 0;
    Redraw();
}

void rg_QuorvaneAnNiu1::SetPictureWidth(int32_t width) {
    m_pictureWidth = width;
    Redraw();
}

void rg_QuorvaneAnNiu1::SetPictureHeight(int32_t height) {
    m_pictureHeight = height;
    Redraw();
}

void rg_QuorvaneAnNiu1::SetStretchPicture(bool stretch) {
    m_stretchPicture = stretch ? 1 : 0;
    Redraw();
}

void rg_QuorvaneAnNiu1::SetGap(int32_t gap) {
    m_gap = gap;
    Redraw();
}

void rg_QuorvaneAnNiu1::SetLeftMargin(int32_t margin) {
    m_leftMargin = margin;
    Redraw();
}

void rg_QuorvaneAnNiu1::SetCentreLines(bool centre) {
    m_centreLines = centre ? 1 : 0;
    Redraw();
}

void rg_QuorvaneAnNiu1::SetTransparentColor(int32_t color) {
    m_transparentColor = color;
    Redraw();
}

void rg_QuorvaneAnNiu1::SetSvgWidth(int32_t width) {
    m_svgWidth = width;
    Redraw();
}

void rg_QuorvaneAnNiu1::SetSvgHeight(int32_t height) {
    m_svgHeight = height;
    Redraw();
}

void rg_QuorvaneAnNiu1::SetSvgBackground(int32_t rgba) {
    m_svgBackground = rgba;
    Redraw();
}

CKorMem& rg_QuorvaneAnNiu1::Svg(int32_t state) {
    switch (ClampState(state)) {
        case 0:
            return m_svg0;
        case 1:
            return m_svg1;
        case 2:
            return m_svg2;
        default:
            return m_svg3;
    }
}

const CKorMem& rg_QuorvaneAnNiu1::GetSvgData(int32_t state) const {
    // Svg only selects a member, so casting away const to reuse it changes nothing.
    return const_cast<rg_QuorvaneAnNiu1*>(this)->Svg(state);
}

void rg_QuorvaneAnNiu1::SetSvgData(int32_t state, const CKorMem& svg) {
    Svg(state) = svg;
    // Without a document of its own the state shows the normal picture again.
    if (svg.IsEmpty()) m_renderFailed &= ~(1 << ClampState(state));
    Redraw();
}

rg_WeiTuDuiXiangLei& rg_QuorvaneAnNiu1::Picture(int32_t state) {
    switch (ClampState(state)) {
        case 0:
            return m_picture0;
        case 1:
            return m_picture1;
        case 2:
            return m_picture2;
        default:
            return m_picture3;
    }
}

const rg_WeiTuDuiXiangLei& rg_QuorvaneAnNiu1::GetStatePicture(int32_t state) const {
    return const_cast<rg_QuorvaneAnNiu1*>(this)->Picture(state);
}

void rg_QuorvaneAnNiu1::SetStatePicture(int32_t state, const rg_WeiTuDuiXiangLei& picture) {
    Picture(state) = picture;
    // A picture set directly counts as good, even if rendering that state failed before.
    m_renderFailed &= ~(1 << ClampState(state));
    Redraw();
}

namespace {
// Picks one of four colour members by clamped state, as Svg and Picture do for documents and
// pictures.
int32_t& ColorOf(int32_t state, int32_t& c0, int32_t& c1, int32_t& c2, int32_t& c3) {
    switch (ClampState(state)) {
        case 0:
            return c0;
        case 1:
            return c1;
        case 2:
            return c2;
        default:
            return c3;
    }
}
}  // namespace

void rg_QuorvaneAnNiu1::SetTextColor(int32_t state, int32_t color) {
    ColorOf(state, m_text0, m_text1, m_text2, m_text3) = color;
    Redraw();
}

int32_t rg_QuorvaneAnNiu1::GetTextColor(int32_t state) const { return PickStateColor(TextColors(), state); }

void rg_QuorvaneAnNiu1::SetBackgroundColor(int32_t state, int32_t color) {
    ColorOf(state, m_back0, m_back1, m_back2, m_back3) = color;
    Redraw();
}

int32_t rg_QuorvaneAnNiu1::GetBackgroundColor(int32_t state) const { return PickStateColor(BackgroundColors(), state); }

void rg_QuorvaneAnNiu1::SetBorderColor(int32_t state, int32_t color) {
    ColorOf(state, m_border0, m_border1, m_border2, m_border3) = color;
    Redraw();
}

int32_t rg_QuorvaneAnNiu1::GetBorderColor(int32_t state) const { return PickStateColor(BorderColors(), state); }

void rg_QuorvaneAnNiu1::SetNoTabStop(bool noTabStop) {
    m_noTabStop = noTabStop ? 1 : 0;
    // Before creation the flag is only stored; ChildrenCreated applies it to the view.
    if (IsCreated()) m_view.SetTabStop(!noTabStop);
    Redraw();
}

// ---- interaction ----

void rg_QuorvaneAnNiu1::LeftPress(int32_t argument) {
    // Handlers fired below may destroy the button; the token reads false afterwards, and no member
    // is touched then.
    const std::shared_ptr<const bool> alive = LifeToken();
    m_pressTime = NowMs();
    m_pressing = 1;
    if (!Disabled()) m_state = kStatePressed;
    // -1 marks a press that only changes the look: RightRelease passes it on so a right click
    // never toggles or clicks.
    const bool acts = argument != -1 && !Disabled();
    if (acts) {
        // The check flips before OnCheckChanging fires, so the handler sees the new value, and a
        // veto flips it back; it flips whether or not the button is checkable.
        m_checked = m_checked ? 0 : 1;
        const int result = OnCheckChanging.Fire(this);
        if (!*alive) return;
        if (Vetoed(result)) {
            m_checked = m_checked ? 0 : 1;
            if (!Disabled()) m_state = kStateNormal;
            Redraw();
            return;
        }
    }
    Redraw();
    // OnClick fires after the redraw request, and only for a press that was not vetoed.
    if (acts) OnClick.Fire(this);
}

void rg_QuorvaneAnNiu1::LeftRelease(int32_t argument) {
    // A release that follows no press of its own, within kRepeatPressMs of the last press while
    // the view has focus, is first replayed as a press, so a quick repeated click still acts.
    if (!m_pressing && NowMs() - m_pressTime < kRepeatPressMs && m_focused) {
        const std::shared_ptr<const bool> alive = LifeToken();
        LeftPress(argument);
        if (!*alive) return;
    }
    m_pressing = 0;
    if (!Disabled()) {
        m_state = kStateHover;
        // The poll may have ended while this release waited behind a busy
        // handler: the look then follows where the pointer is now.
        if (m_timer.GetInterval() <= 0) {
            if (PointerInside())
                m_timer.SetInterval(kHoverPollMs);
            else
                m_state = kStateNormal;
        }
    }
    Redraw();
}

void rg_QuorvaneAnNiu1::RightPress() {
    m_pressTime = NowMs();
    m_pressing = 1;
    if (!Disabled()) m_state = kStatePressed;
    Redraw();
}

void rg_QuorvaneAnNiu1::RightRelease() {
    const std::shared_ptr<const bool> alive = LifeToken();
    // The release look is shared with the left button; -1 keeps a replayed press from toggling or
    // clicking.
    LeftRelease(-1);
    if (!*alive) return;
    if (!Disabled()) OnRightClick.Fire(this);
}

void rg_QuorvaneAnNiu1::MouseMoved(int x, int y, int keyFlags) {
    // Only the first move of a hover records the reference points; later moves while the poll runs
    // leave them as they are.
    if (m_timer.GetInterval() <= 0) {
        const ScreenPoint cursor = services::KeyState().CursorPosition();
        m_hoverX = x;
        m_hoverY = y;
        m_hoverCursorX = cursor.x;
        m_hoverCursorY = cursor.y;
        m_timer.SetInterval(kHoverPollMs);
        if (m_state == kStateNormal) {
            m_state = kStateHover;
            Redraw();
        }
    }
    OnMouseMove.Fire(this, x, y, keyFlags);
}

bool rg_QuorvaneAnNiu1::PointerInside() {
    const ScreenPoint cursor = services::KeyState().CursorPosition();
    // The client position is derived from how far the screen cursor moved since the reference:
    // hover at (10, 5) with the cursor at (300, 200), now at (320, 190), gives (30, -5), which is
    // outside; both edges count as inside.
    const int64_t x = int64_t{m_hoverX} + cursor.x - m_hoverCursorX;
    const int64_t y = int64_t{m_hoverY} + cursor.y - m_hoverCursorY;
    return x >= 0 && x <= m_view.GetClientWidth() && y >= 0 && y <= m_view.GetClientHeight();
}

void rg_QuorvaneAnNiu1::HoverTick() {
    // The poll stops once the pointer has left; a disabled button keeps its state.
    if (PointerInside()) return;
    m_timer.SetInterval(0);
    if (!Disabled()) {
        m_state = kStateNormal;
        Redraw();
    }
}

int rg_QuorvaneAnNiu1::CanvasLeftDown(CKorObject*, int32_t extra, int, int, int) {
    LeftPress(extra);
    return 0;
}

int rg_QuorvaneAnNiu1::CanvasLeftUp(CKorObject*, int32_t extra, int x, int y, int keyFlags) {
    const std::shared_ptr<const bool> alive = LifeToken();
    LeftRelease(extra);
    // The owner hears the release on the button itself, whose canvases cover it.
    if (*alive) OnLeftButtonUp.Fire(this, x, y, keyFlags);
    return 0;
}

int rg_QuorvaneAnNiu1::CanvasDoubleClick(CKorObject*, int, int, int) {
    // A double click is reported only while enabled, and this handler itself calls no press
    // handler.
    if (!Disabled()) OnDoubleClick.Fire(this);
    return 0;
}

int rg_QuorvaneAnNiu1::CanvasRightDown(CKorObject*, int, int, int) {
    RightPress();
    return 0;
}

int rg_QuorvaneAnNiu1::CanvasRightUp(CKorObject*, int, int, int) {
    RightRelease();
    return 0;
}

int rg_QuorvaneAnNiu1::CanvasMouseMove(CKorObject*, int x, int y, int keyFlags) {
    MouseMoved(x, y, keyFlags);
    return 0;
}

int rg_QuorvaneAnNiu1::ViewKeyDown(CKorObject*, int key, int modifiers) {
    OnKeyDown.Fire(this, key, modifiers);
    return 0;
}

int rg_QuorvaneAnNiu1::ViewGotFocus(CKorObject*) {
    m_focused = 1;
    return 0;
}

int rg_QuorvaneAnNiu1::ViewLostFocus(CKorObject*) {
    m_focused = 0;
    return 0;
}

int rg_QuorvaneAnNiu1::TimerTick(CKorObject*) {
    HoverTick();
    return 0;
}

// ---- drawing ----

const rg_WeiTuDuiXiangLei* rg_QuorvaneAnNiu1::ChoosePicture(int32_t index) {
    index = ClampState(index);
    // A state whose rendering failed draws no picture at all rather than the normal one.
    if (m_renderFailed & (1 << index)) return nullptr;
    // The hover picture is derived from the normal one on first need and kept in m_picture1, so
    // later paints do not derive it again.
    if (index == kStateHover && m_hoverBrightening != 0 && m_picture1.IsEmpty() && !m_picture0.IsEmpty())
        m_picture1 = m_picture0.BrightnessShifted(m_hoverBrightening);
    const rg_WeiTuDuiXiangLei* picture = &Picture(index);
    // A state without a picture of its own uses the normal picture.
    if (picture->Width() == 0) picture = &m_picture0;
    return picture->IsEmpty() ? nullptr : picture;
}

void rg_QuorvaneAnNiu1::Paint(rg_painter& canvas) {
    // With drawing disabled not even the background is painted.
    if (!m_drawingEnabled) return;
    const int32_t width = canvas.GetClientWidth();
    const int32_t height = canvas.GetClientHeight();
    const int32_t index = ButtonColorIndex(m_state, m_checkable != 0, m_checked != 0);
    const ButtonColors colors =
        ResolveButtonColors(TextColors(), BackgroundColors(), BorderColors(), index, GetParentBackground());
    canvas.Clear(colors.background);
    canvas.SetBackColor(colors.background);

    // A check mark takes the picture's place: with a mark no picture is drawn.
    const bool mark = m_checkable != 0 && m_checkStyle != 0;
    const rg_WeiTuDuiXiangLei* picture = mark ? nullptr : ChoosePicture(index);
    const int32_t pictureMode = PictureMode(m_transparentColor);

    // A stretched picture fills the whole client area, and border, mark and caption are not drawn.
    if (m_stretchPicture) {
        if (picture) canvas.DrawBitmap(*picture, 0, 0, width, height, pictureMode);
        return;
    }

    canvas.SetPenStyle(KorPenStyle::Solid);
    canvas.SetPenColor(colors.border);
    canvas.SetFillStyle(KorFillStyle::None);
    canvas.DrawRectangle(0, 0, width, height);

    ButtonLayoutInput in;
    in.clientWidth = width;
    in.clientHeight = height;
    in.centred = m_centred != 0;
    in.gap = ScaleForDpi(m_gap);
    in.leftMargin = ScaleForDpi(m_leftMargin);
    // Check style 1 sizes the mark from the client height, any other non-zero style from the
    // caption.
    in.markStyle = mark ? (m_checkStyle == 1 ? 1 : 2) : 0;
    in.lineHeight = LineHeight();
    if (picture) {
        // Picture width and height properties of 0 take the bitmap's own size.
        in.pictureWidth = m_pictureWidth != 0 ? m_pictureWidth : picture->Width();
        in.pictureHeight = m_pictureHeight != 0 ? m_pictureHeight : picture->Height();
    }
    in.centreLines = m_centreLines != 0;
    in.lineSpacing = ScaleForDpi(1);
    in.multiLine = m_multiLine != 0;

    CWString description = GetFontDescription();
    rg_WenBenShuZuLei lines;
    if (!in.multiLine) {
        lines.Add(m_caption);
        in.lineWidths.push_back(rg_Quorvane_MingLingJi::MeasureTextWidth(canvas, m_caption, description));
        in.lineHeights.push_back(rg_Quorvane_MingLingJi::MeasureTextHeight(canvas, m_caption, description));
    } else {
        lines = SplitCaptionLines(m_caption);
        rg_ZhengShuShuZuLei widths;
        rg_ZhengShuShuZuLei heights;
        int32_t total = 0;
        rg_Quorvane_MingLingJi::MeasureTextLines(canvas, description, lines, widths, heights, total, CWString());
        in.lineWidths = widths.vec();
        in.lineHeights = heights.vec();
    }
    const ButtonLayout l = ComputeButtonLayout(in);

    if (mark) {
        // The round mark's inset is one scaled pixel deeper than the square mark's.
        if (m_roundMark)
            PaintRoundMark(canvas, l.left, l.markTop, l.size, m_state == kStateHover, m_checked != 0,
                           ScaleForDpi(2) + ScaleForDpi(1));
        else
            PaintSquareMark(canvas, l.left, l.markTop, l.size, m_state == kStateHover, m_checked != 0,
                            colors.background, ScaleForDpi(2));
    } else if (picture && l.size != 0) {
        canvas.DrawBitmap(*picture, l.left, l.pictureTop, in.pictureWidth, in.pictureHeight, pictureMode);
    }

    canvas.SetTextColor(colors.text);
    for (size_t i = 0; i < l.lineX.size(); ++i)
        canvas.OutputText(lines[static_cast<int>(i)], l.lineX[i], l.lineY[i]);
}

// A check box: checkable with a style-2 mark, left-aligned with no margin, and with background and
// border taken from the parent in all four states.
rg_QuorvaneXuanZhongKuang1::rg_QuorvaneXuanZhongKuang1() {
    SetCheckable(true);
    for (int32_t state = 0; state < 4; ++state)
        SetBackgroundColor(state, kParentBackground);
    for (int32_t state = 0; state < 4; ++state)
        SetBorderColor(state, kParentBackground);
    SetCheckStyle(2);
    SetCentred(false);
    SetLeftMargin(0);
}

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
