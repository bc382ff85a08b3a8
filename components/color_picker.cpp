/*
 * Runs a modal colour picker: a 30 x 30 grid of E, S, L cells, fields for hex, decimal, R, G, B
 * and E, S, L, a saturation slider, and a status label painted in the colour. ShowModalAt creates
 * and places the window, then spins a message loop until the window is destroyed; a grid click,
 * Enter in a field or a click on the status label sets m_result first, while deactivation destroys
 * it with m_result untouched. Every change goes through UpdateFields, which computes all texts
 * with ComputePickerFields and rewrites every field except the one typed in. The grid is drawn on
 * a hidden canvas, copied to a visible view, and its full picture is cached in ColourPickerTable
 * by window size.
 */
#include "components/color_picker.h"

#include <QWidget>
#include <algorithm>
#include <memory>

#include "components/color_grid.h"
#include "components/dpi_scale.h"
#include "components/window_commands.h"
#include "framework/core/numbers.h"
#include "framework/core/services.h"
#include "framework/core/split.h"
#include "framework/gui/clipboard.h"
#include "framework/gui/colors.h"
#include "framework/gui/screen.h"
#include "textdata/globals.h"
#include "textdata/text_commands.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

using rg_Quorvane_MingLingJi::ChildSpot;
using rg_Quorvane_MingLingJi::ColorToDecimalText;
using rg_Quorvane_MingLingJi::ColorToHexText;
using rg_Quorvane_MingLingJi::ContrastColor;
using rg_Quorvane_MingLingJi::CreateChild;
using rg_Quorvane_MingLingJi::EslColor;
using rg_Quorvane_MingLingJi::EslToRgb;
using rg_Quorvane_MingLingJi::RgbToEslValue;
using rg_Quorvane_MingLingJi::SwapRedBlue;

namespace {

constexpr const char16_t* kFieldFont = u"微软雅黑, 11, 0, 0, 0, 0, 0";
constexpr const char16_t* kStatusFont = u"微软雅黑, 9, 0, 0, 0, 0, 0";
constexpr uint32_t kToolTipTextColor = 0x008000;
constexpr int32_t kToolTipMargin = 3;
constexpr uint32_t kFramePen = 0xFF8800;
constexpr int32_t kEnterKey = 13;
// The slider runs from 1 (saturation 240) to 241 (saturation 0).
constexpr int32_t kSliderStep = 10;
constexpr int32_t kSliderMaximum = 241;

constexpr const char16_t* kRgbFormatMessage = u"你粘贴的RGB不合规，格式为 RGB (128,128,128)";
constexpr const char16_t* kEslFormatMessage = u"你粘贴的ESL不合规，格式为 ESL (128,240,120)";
constexpr const char16_t* kCopiedMessage = u"已复制";
constexpr const char16_t* kCopiedPlatformMessage = u"已复制Korlin颜色:";

// Places and control ids of the children.
constexpr ChildSpot kRed{{234, 5, 32, 26}, 101};
// The grid canvas and the frame are created hidden; the canvas is drawn off-screen and copied into
// kGridView, and OnResize moves all three.
constexpr ChildSpot kGridCanvas{{205, 147, 557, 358}, 102};
constexpr ChildSpot kHex{{73, 5, 90, 26}, 103};
constexpr ChildSpot kDecimal{{73, 37, 90, 26}, 104};
constexpr ChildSpot kDecimalLabel{{6, 37, 70, 26}, 105};
constexpr ChildSpot kRgbLabel{{186, 5, 51, 26}, 106};
constexpr ChildSpot kBlue{{337, 5, 32, 26}, 107};
constexpr ChildSpot kGreen{{286, 5, 32, 26}, 108};
constexpr ChildSpot kGridView{{6, 68, 570, 358}, 109};
constexpr ChildSpot kHue{{234, 37, 32, 26}, 110};
constexpr ChildSpot kLuminance{{337, 37, 32, 26}, 111};
constexpr ChildSpot kSaturation{{286, 37, 32, 26}, 112};
constexpr ChildSpot kStatus{{407, 37, 382, 26}, 113};
constexpr ChildSpot kEslLabel{{186, 37, 51, 26}, 114};
constexpr ChildSpot kHexLabel{{6, 5, 70, 26}, 115};
constexpr ChildSpot kSlider{{407, 8, 382, 19}, 116};
constexpr ChildSpot kTimer{{672, 218, 21, 21}, 117};
constexpr ChildSpot kFrame{{237, 122, 557, 358}, 118};

void SetUpField(rg_edit_box& field, const char16_t* toolTip, bool number) {
    field.SetFontText(CWString(kFieldFont));
    field.SetToolTip(CWString(toolTip));
    if (number) {
        field.SetAlign(KorAlign::Centre);
        field.SetSpinRange(0, 255);
    }
}

void SetUpLabel(rg_label1& label, const char16_t* text, const char16_t* toolTip) {
    label.SetFontText(CWString(kFieldFont));
    label.SetText(CWString(text));
    label.SetToolTip(CWString(toolTip));
    label.SetCursor(KorCursor::Hand);
}

}  // namespace

PickerFields ComputePickerFields(const EslColor& esl, int32_t color) {
    PickerFields f;
    f.esl = esl;
    // kColorFromEsl marks a colour to be taken from esl; any other value is the colour itself, and
    // esl is recomputed from it.
    if (color == kColorFromEsl) {
        color = EslToRgb(esl);
    } else {
        // -1 is shown as white and 0xFF000000 as the button face colour, before the mask.
        if (color == -1)
            color = 0xFFFFFF;
        else if (color == static_cast<int32_t>(0xFF000000u))
            color = static_cast<int32_t>(kColorButtonFace);
        // Only the three channels make the colour; a top byte from a long hex
        // text would otherwise reach the status label and the result.
        color &= 0xFFFFFF;
        f.esl = RgbToEslValue(color);
    }
    f.color = color;
    f.decimal = ColorToDecimalText(color);
    f.hex = ColorToHexText(color);
    f.red = IntToText(color & 0xFF);
    f.green = IntToText((color >> 8) & 0xFF);
    f.blue = IntToText((color >> 16) & 0xFF);
    f.hue = IntToText(f.esl.e);
    f.saturation = IntToText(f.esl.s);
    f.luminance = IntToText(f.esl.l);
    f.statusBack = static_cast<uint32_t>(color);
    // The status text colour is ContrastColor of the E, S, L of the red-blue-swapped colour, not
    // of the colour itself.
    const EslColor swapped = RgbToEslValue(SwapRedBlue(color));
    f.statusText = static_cast<uint32_t>(ContrastColor(swapped.e, swapped.s, swapped.l));
    return f;
}

bool ParseColorTriple(const CWString& text, rg_WenBenShuZuLei& parts) {
    int32_t position = 0;
    const CWString inner = rg_Quorvane_MingLingJi::TextBetween(text, u"(", u")", position);
    // The text between the first "(" and ")" is split at commas; when that gives no parts, the
    // whole text is split instead.
    parts = SplitTextByChars(inner, u",", true, true);
    if (parts.empty()) parts = SplitTextByChars(text, u",", true, true);
    // Only exactly three parts pass; otherwise the caller shows the format message.
    return parts.GetCount() == 3;
}

CWString PickerCellInfoText(bool pinned, int32_t saturation) {
    CWString text(u"当前颜色 ");
    text.Append(pinned ? u"(已钉.同色右击解钉.不同色右击再钉)" : u"(右击下面色格可钉住数值不动)");
    // Full saturation 240 is left out of the text, and any other value is appended.
    if (saturation != 240) {
        text.Append(u" 饱和度");
        text.Append(IntToText(saturation).view());
    }
    return text;
}

rg_QuorvaneYanSeXuanZeChuangKouLei::rg_QuorvaneYanSeXuanZeChuangKouLei() {
    SetBorderStyle(0);
    SetVisible(false);
    m_slider.SetStep(kSliderStep);
    // Position 1 is saturation 240, the same value ResetState restores.
    m_slider.SetPosition(1);
    m_slider.SetMaximum(kSliderMaximum);
}

rg_QuorvaneYanSeXuanZeChuangKouLei::~rg_QuorvaneYanSeXuanZeChuangKouLei() {
    // Events are detached before the window goes, so the handlers bound in BindEvents are not
    // reached from the destructor.
    m_events.Detach();
    DestroyWindow();
}

void rg_QuorvaneYanSeXuanZeChuangKouLei::ResetState() {
    // Back to no result, no hovered or drawn cell, unpinned and full saturation, as a new window
    // needs.
    m_result = -1;
    m_hoveredRow = m_hoveredColumn = -1;
    m_drawnRow = m_drawnColumn = -1;
    m_currentEsl.Clear();
    m_hoveredEsl.Clear();
    m_cellGap = 0;
    m_updating = 0;
    m_pinned = 0;
    m_saturation = 240;
    m_slider.SetPosition(1);
}

int32_t rg_QuorvaneYanSeXuanZeChuangKouLei::ShowModal(const CKorWinControl* anchor, int32_t color) {
    rg_JuXingLei rect;
    if (anchor && anchor->Window()) rect = rg_Quorvane_MingLingJi::ControlRectInParent(anchor->Window(), true, false);
    return ShowModalAt(rect, color);
}

int32_t rg_QuorvaneYanSeXuanZeChuangKouLei::ShowModalAt(const rg_JuXingLei& anchor, int32_t color) {
    // A window still open from an earlier call is destroyed and the state reset, so nothing
    // carries over into this run.
    if (IsCreated()) {
        DestroyWindow();
        ResetState();
    }
    SetVisible(false);
    // When creation fails, m_result is returned at once, with nothing placed or shown.
    if (!CreateDefault()) return m_result;
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    // The work area is looked up at the anchor's centre point.
    const rg_JuXingLei area = ScreenWorkAreaAt(anchor.Left + anchor.Width() / 2, anchor.Top + anchor.Height() / 2);
    const rg_JuXingLei place = PlacePopupNextTo(anchor, width, height, area);
    // m_currentEsl holds the given colour's E, S, L, which the slider and pinning work on until a
    // cell is hovered.
    SetCurrentEsl(RgbToEslValue(color));
    Move(place.Left, place.Top, width, height);
    // An empty EslColor together with a colour other than kColorFromEsl makes ComputePickerFields
    // derive E, S, L from the colour.
    UpdateFields(EslColor{}, color, kFieldsAll);
    ShowCellInfo();
    SetVisible(true);
    if (QWidget* window = Window()) window->activateWindow();
    // This loop is the modal wait: it ends only once the window is gone, destroyed by a handler or
    // after a quit request, and it sleeps between passes.
    while (IsCreated()) {
        ProcessPendingMessages();
        if (!IsCreated()) break;
        if (QuitRequested()) {
            DestroyWindow();
            break;
        }
        services::Clock().SleepMilliseconds(kModalSleepMilliseconds);
    }
    return m_result;
}

void rg_QuorvaneYanSeXuanZeChuangKouLei::CreateChildren() {
    SetToolTipStyle(static_cast<int32_t>(kToolTipTextColor), DesignToPixels(kToolTipMargin));
    BindEvents();

    SetUpField(m_red, u"R，红色分量，值范围 0-255。手动输入后回车即可完成设置", true);
    SetUpField(m_hex, u"颜色的十六进制。手动输入后回车即可完成设置", false);
    SetUpField(m_decimal, u"颜色的十进制。手动输入后回车即可完成设置", false);
    SetUpField(m_blue, u"B，蓝色分量，值范围 0-255。手动输入后回车即可完成设置", true);
    SetUpField(m_green, u"G，绿色分量，值范围 0-255。手动输入后回车即可完成设置", true);
    SetUpField(m_hue, u"E，色调，值范围 0-240。手动输入后回车即可完成设置", true);
    SetUpField(m_luminance, u"L，亮度，值范围 0-240。手动输入后回车即可完成设置", true);
    SetUpField(m_saturationField, u"S，饱和度，值范围 0-240。手动输入后回车即可完成设置", true);
    SetUpLabel(m_decimalLabel, u"10进制：", u"点击粘贴10进制颜色值，右击则复制。");
    SetUpLabel(m_rgbLabel, u"RGB：", u"点击粘贴 RGB(128,128,128)，右击则复制。");
    SetUpLabel(m_eslLabel, u"ESL：", u"点击粘贴ESL (128,240,120)，右击则复制。");
    SetUpLabel(m_hexLabel, u"16进制：", u"点击粘贴16进制颜色值，右击则复制。");
    m_status.SetFontText(CWString(kStatusFont));
    m_status.SetText(CWString(u"当前颜色"));
    m_status.SetAlign(KorAlign::Centre);
    m_status.SetBorder(KorBorder::Thin);
    m_status.SetToolTip(CWString(u"点击完成设置"));
    for (rg_painter* canvas : {&m_gridCanvas, &m_gridView, &m_frame})
        canvas->SetKeepDrawing(true);
    // The canvas is only an off-screen picture copied to m_gridView, and the frame stays hidden as
    // well.
    m_gridCanvas.SetVisible(false);
    m_frame.SetVisible(false);
    m_frame.SetPenColor(kFramePen);
    m_frame.SetFillStyle(KorFillStyle::None);

    CreateChild(m_red, *this, kRed);
    CreateChild(m_gridCanvas, *this, kGridCanvas);
    CreateChild(m_hex, *this, kHex);
    CreateChild(m_decimal, *this, kDecimal);
    CreateChild(m_decimalLabel, *this, kDecimalLabel);
    CreateChild(m_rgbLabel, *this, kRgbLabel);
    CreateChild(m_blue, *this, kBlue);
    CreateChild(m_green, *this, kGreen);
    CreateChild(m_gridView, *this, kGridView);
    CreateChild(m_hue, *this, kHue);
    CreateChild(m_luminance, *this, kLuminance);
    CreateChild(m_saturationField, *this, kSaturation);
    CreateChild(m_status, *this, kStatus);
    CreateChild(m_eslLabel, *this, kEslLabel);
    CreateChild(m_hexLabel, *this, kHexLabel);
    CreateChild(m_slider, *this, kSlider);
    CreateChild(m_timer, *this, kTimer);
    CreateChild(m_frame, *this, kFrame);
}

void rg_QuorvaneYanSeXuanZeChuangKouLei::BindEvents() {
    using C = rg_QuorvaneYanSeXuanZeChuangKouLei;
    CKorEventObjectPointer* self = m_events.For(this);
    OnCreated.Bind<&C::FormCreated>(self);
    OnSizeChanged.Bind<&C::FormResized>(self);
    OnDeactivated.Bind<&C::FormDeactivated>(self);
    OnDestroyed.Bind<&C::FormDestroyed>(self);
    for (rg_edit_box* field :
         {&m_red, &m_hex, &m_decimal, &m_blue, &m_green, &m_hue, &m_luminance, &m_saturationField}) {
        // All eight fields share these handlers, which tell them apart by the sender's address.
        field->OnTextChanged.Bind<&C::FieldChanged>(self);
        field->OnKeyDown.Bind<&C::FieldKeyDown>(self);
        field->OnLeftDoubleClick.Bind<&C::FieldDoubleClicked>(self);
    }
    for (rg_label1* label : {&m_decimalLabel, &m_rgbLabel, &m_status, &m_eslLabel, &m_hexLabel}) {
        // The status label is bound like the other four; PasteTriple and CopyTriple do nothing for
        // it, and only LabelReleased acts on it.
        label->OnLeftButtonDown.Bind<&C::LabelPressed>(self);
        label->OnRightButtonUp.Bind<&C::LabelRightReleased>(self);
        label->OnLeftButtonUp.Bind<&C::LabelReleased>(self);
    }
    for (rg_painter* canvas : {&m_gridCanvas, &m_gridView, &m_frame}) {
        // The hidden canvas and frame are bound too, but each grid handler acts only when the
        // sender is m_gridView.
        canvas->OnMouseMove.Bind<&C::GridMoved>(self);
        canvas->OnLeftButtonUp.Bind<&C::GridReleased>(self);
        canvas->OnRightButtonUp.Bind<&C::GridRightReleased>(self);
    }
    m_slider.OnPositionChanged.Bind<&C::SliderMoved>(self);
    m_timer.OnTimer.Bind<&C::TimerTicked>(self);
}

int rg_QuorvaneYanSeXuanZeChuangKouLei::FormCreated(CKorObject* /*sender*/) {
    // CurrentEslValue and SetSaturationPosition need three entries before they act.
    m_currentEsl = rg_ZhengShuShuZuLei{0, 0, 0};
    m_hoveredEsl = rg_ZhengShuShuZuLei{0, 0, 0};
    return 0;
}

int rg_QuorvaneYanSeXuanZeChuangKouLei::FormResized(CKorObject* /*sender*/, int /*width*/, int /*height*/) {
    OnResize();
    return 0;
}

int rg_QuorvaneYanSeXuanZeChuangKouLei::FormDeactivated(CKorObject* /*sender*/) {
    // Losing activation closes the picker, and ShowModalAt's loop then ends with m_result
    // unchanged.
    DestroyWindow();
    return 0;
}

int rg_QuorvaneYanSeXuanZeChuangKouLei::FormDestroyed(CKorObject* /*sender*/) {
    // The cache is keyed by size only, so a grid drawn at another saturation is dropped here; the
    // next picker of this size then does not reuse it.
    if (m_saturation != 240) ColourPickerTable.Remove(CacheKey());
    return 0;
}

int32_t rg_QuorvaneYanSeXuanZeChuangKouLei::CacheKey() const {
    // Pickers with the same width and height share one cached grid picture.
    return rg_Quorvane_MingLingJi::PackTwoWords(GetWidth(), GetHeight());
}

EslColor rg_QuorvaneYanSeXuanZeChuangKouLei::CurrentEslValue() const {
    if (m_currentEsl.GetCount() < 3) return {};
    return {m_currentEsl[0], m_currentEsl[1], m_currentEsl[2]};
}

void rg_QuorvaneYanSeXuanZeChuangKouLei::SetCurrentEsl(const EslColor& esl) {
    m_currentEsl = rg_ZhengShuShuZuLei{esl.e, esl.s, esl.l};
}

void rg_QuorvaneYanSeXuanZeChuangKouLei::UpdateFields(EslColor esl, int32_t color, int32_t source) {
    // Setting a field's text raises its change event, which leads back here through OnFieldEdited;
    // the flag makes that nested call return at once.
    if (m_updating) return;
    m_updating = 1;
    const PickerFields f = ComputePickerFields(esl, color);
    // The field the edit came from is not rewritten, so what the user is typing stays as typed.
    if (source != kFieldsFromDecimal) m_decimal.SetText(f.decimal);
    if (source != kFieldsFromHex) m_hex.SetText(f.hex);
    if (source != kFieldsFromRgb) {
        m_red.SetText(f.red);
        m_green.SetText(f.green);
        m_blue.SetText(f.blue);
    }
    if (source != kFieldsFromEsl) {
        m_hue.SetText(f.hue);
        m_saturationField.SetText(f.saturation);
        m_luminance.SetText(f.luminance);
    }
    m_status.SetBackColor(static_cast<int32_t>(f.statusBack));
    m_status.SetTextColor(f.statusText);
    m_status.Invalidate();
    m_updating = 0;
}

void rg_QuorvaneYanSeXuanZeChuangKouLei::OnFieldEdited(const rg_edit_box& field) {
    if (&field == &m_hue || &field == &m_saturationField || &field == &m_luminance) {
        // Each of E, S, L is its field's leading integer, which is 0 when the field has no digits.
        const EslColor esl{LeadingInteger(m_hue.GetText().view()), LeadingInteger(m_saturationField.GetText().view()),
                           LeadingInteger(m_luminance.GetText().view())};
        UpdateFields(esl, kColorFromEsl, kFieldsFromEsl);
    } else if (&field == &m_red || &field == &m_green || &field == &m_blue) {
        const int32_t color =
            rg_Quorvane_MingLingJi::ColorFromRgbTexts(m_red.GetText(), m_green.GetText(), m_blue.GetText());
        UpdateFields(EslColor{}, color, kFieldsFromRgb);
    } else if (&field == &m_decimal) {
        UpdateFields(EslColor{}, rg_Quorvane_MingLingJi::DecimalTextToColor(m_decimal.GetText()), kFieldsFromDecimal);
    } else if (&field == &m_hex) {
        // The hex text may name four bytes; only the three channels count.
        const int32_t color = rg_Quorvane_MingLingJi::HexTextToColor(m_hex.GetText()) & 0xFFFFFF;
        UpdateFields(EslColor{}, color, kFieldsFromHex);
    }
}

void rg_QuorvaneYanSeXuanZeChuangKouLei::OnResize() {
    const int32_t width = GetClientWidth();
    const int32_t height = GetClientHeight();
    if (width <= 0 || height <= 0) return;
    // The gap grows with the width but is at least 2: a width of 800 gives 4, and 300 gives 2.
    m_cellGap = std::max(2, width / 200);
    const int32_t viewLeft = m_gridView.GetLeft();
    const int32_t viewTop = m_gridView.GetTop();
    // The canvas fills the client area less the grid view's left margin, taken on both sides and
    // at the bottom.
    m_gridCanvas.Move(-1, -1, width - 2 * viewLeft, height - viewTop - viewLeft);
    m_gridView.Move(-1, -1, m_gridCanvas.GetClientWidth(), m_gridCanvas.GetClientHeight());
    // The status label's right edge meets the grid view's right edge less half a gap, and the
    // slider takes the same width.
    m_status.SetWidth(m_gridView.GetWidth() + m_gridView.GetLeft() - m_cellGap / 2 - m_status.GetLeft());
    m_slider.SetWidth(m_status.GetWidth());
    m_frame.Move(0, 0, width, height);
    m_frame.DrawRectangle(0, 0, width, height);
    m_frame.Invalidate();
    DrawColorGrid(-1, -1);
}

void rg_QuorvaneYanSeXuanZeChuangKouLei::DrawColorGrid(int32_t x, int32_t y) {
    // Once a result is chosen, nothing more is drawn.
    if (m_result != -1) return;
    const bool full = x == -1;
    const int32_t key = CacheKey();
    if (full) {
        // A full redraw copies the cached picture for this size when there is one and draws no
        // cells.
        if (const auto* entry = ColourPickerTable.Find(key)) {
            if (const auto* bitmap = dynamic_cast<const rg_WeiTuDuiXiangLei*>(entry->get())) {
                m_gridCanvas.DrawBitmap(*bitmap, 0, 0, bitmap->Width(), bitmap->Height(), rg_painter::kCopy);
                m_gridView.DrawPainter(m_gridCanvas);
                return;
            }
        }
        m_gridCanvas.Clear();
    }
    const ColorGridGeometry geometry =
        ComputeColorGridGeometry(m_gridCanvas.GetClientWidth(), m_gridCanvas.GetClientHeight(), m_cellGap);
    // Reset before the hit test: a point in a gap leaves no hovered cell, so the old cell is
    // redrawn plain, and a full redraw enlarges no cell.
    m_hoveredRow = m_hoveredColumn = -1;
    int32_t oldRow = -1;
    int32_t oldColumn = -1;
    if (!full) {
        // Ctrl held keeps the picture and the fields as they are, so the
        // pointer can travel to the fields.
        if (IsKeyDown(vk::kControl)) return;
        geometry.CellAt(x, y, m_hoveredRow, m_hoveredColumn);
        // The pointer is still in the drawn cell, so moving within a cell costs no drawing.
        if (m_hoveredRow == m_drawnRow && m_hoveredColumn == m_drawnColumn) return;
        oldRow = m_drawnRow;
        oldColumn = m_drawnColumn;
        m_drawnRow = m_hoveredRow;
        m_drawnColumn = m_hoveredColumn;
    }
    const uint32_t background = m_gridCanvas.GetBackColor();
    for (int32_t r = 0; r < kGridCells; ++r) {
        for (int32_t c = 0; c < kGridCells; ++c) {
            const bool hovered = r == m_hoveredRow && c == m_hoveredColumn;
            const bool old = r == oldRow && c == oldColumn;
            // A partial redraw touches only the newly hovered cell and the one enlarged before it.
            if (!full && !hovered && !old) continue;
            const EslColor esl = GridCellEsl(r, c, m_saturation);
            int32_t enlarge = 0;
            if (hovered) {
                m_hoveredEsl = rg_ZhengShuShuZuLei{esl.e, esl.s, esl.l};
                // While pinned, hovering only records the cell in m_hoveredEsl, and the fields
                // keep the pinned colour.
                if (!m_pinned) {
                    m_currentEsl = m_hoveredEsl;
                    UpdateFields(esl, kColorFromEsl, kFieldsAll);
                }
                enlarge = m_cellGap / 2;
            }
            // The old cell is erased first so that the border of its enlarged drawing does not
            // stay around it.
            if (!full && old) EraseGridCell(m_gridCanvas, geometry, r, c, background);
            PaintGridCell(m_gridCanvas, geometry, r, c, EslToRgb(esl), enlarge);
        }
    }
    m_gridView.DrawPainter(m_gridCanvas);
    if (!ColourPickerTable.Contains(key))
        ColourPickerTable.Set(key, std::make_shared<rg_WeiTuDuiXiangLei>(m_gridCanvas.CaptureBitmap()));
}

void rg_QuorvaneYanSeXuanZeChuangKouLei::SetSaturationPosition(int32_t position) {
    if (m_currentEsl.GetCount() != 3) return;
    // The saturation is 241 minus the position: position 1 gives 240, 101 gives 140, and 241 gives
    // 0.
    m_saturation = std::clamp(241 - std::clamp(position, 1, 241), 0, 240);
    m_currentEsl[1] = m_saturation;
    UpdateFields(CurrentEslValue(), kColorFromEsl, kFieldsAll);
    ShowCellInfo();
    // The cached picture was drawn at the old saturation, so it is dropped before the full redraw
    // rebuilds and stores it.
    ColourPickerTable.Remove(CacheKey());
    DrawColorGrid(-1, -1);
}

void rg_QuorvaneYanSeXuanZeChuangKouLei::TogglePin() {
    // When pinned over a different cell, the pin moves to that cell and stays on; when pinned over
    // the same cell, or when unpinned, the pin flips.
    if (m_pinned && !(m_currentEsl == m_hoveredEsl)) {
        m_currentEsl = m_hoveredEsl;
        UpdateFields(CurrentEslValue(), kColorFromEsl, kFieldsAll);
        return;
    }
    m_pinned = m_pinned ? 0 : 1;
    ShowCellInfo();
}

void rg_QuorvaneYanSeXuanZeChuangKouLei::ShowCellInfo() {
    m_status.SetText(PickerCellInfoText(m_pinned, m_saturation));
}

void rg_QuorvaneYanSeXuanZeChuangKouLei::ShowStatus(const CWString& message) {
    // The timer's text holds the status text to restore, and TimerTicked puts it back after
    // kStatusMilliseconds.
    m_timer.SetText(m_status.GetText());
    m_status.SetText(message);
    m_timer.SetInterval(kStatusMilliseconds);
}

void rg_QuorvaneYanSeXuanZeChuangKouLei::PasteTriple(const rg_label1& label) {
    if (&label == &m_rgbLabel || &label == &m_eslLabel) {
        const bool rgb = &label == &m_rgbLabel;
        rg_WenBenShuZuLei parts;
        if (!ParseColorTriple(GetClipboardText(), parts)) {
            ShowStatus(CWString(rgb ? kRgbFormatMessage : kEslFormatMessage));
            return;
        }
        rg_edit_box& first = rgb ? m_red : m_hue;
        rg_edit_box& second = rgb ? m_green : m_saturationField;
        rg_edit_box& third = rgb ? m_blue : m_luminance;
        // The first two writes are made with updates muted; the third, written unmuted, raises the
        // one update, which reads all three fields.
        m_updating = 1;
        first.SetText(IntToText(LeadingInteger(parts[0].view())));
        second.SetText(IntToText(LeadingInteger(parts[1].view())));
        m_updating = 0;
        third.SetText(IntToText(LeadingInteger(parts[2].view())));
    } else if (&label == &m_decimalLabel) {
        // Writing the field raises its change event, which converts the pasted text and updates
        // the other fields.
        m_decimal.SetText(GetClipboardText());
    } else if (&label == &m_hexLabel) {
        m_hex.SetText(GetClipboardText());
    }
}

void rg_QuorvaneYanSeXuanZeChuangKouLei::CopyTriple(const rg_label1& label) {
    CWString text;
    if (&label == &m_rgbLabel || &label == &m_eslLabel) {
        const bool rgb = &label == &m_rgbLabel;
        // The copy has the form "RGB (r,g,b)", which ParseColorTriple reads back on paste.
        text = CWString(rgb ? u"RGB (" : u"ESL (");
        text.Append((rgb ? m_red : m_hue).GetText().view());
        text.Append(u',');
        text.Append((rgb ? m_green : m_saturationField).GetText().view());
        text.Append(u',');
        text.Append((rgb ? m_blue : m_luminance).GetText().view());
        text.Append(u')');
    } else if (&label == &m_hexLabel) {
        text = m_hex.GetText();
    } else if (&label == &m_decimalLabel) {
        text = m_decimal.GetText();
    } else {
        // The status label ends up here, so a right-click on it copies nothing.
        return;
    }
    SetClipboardText(text);
    ShowStatus(CWString(kCopiedMessage));
}

void rg_QuorvaneYanSeXuanZeChuangKouLei::CopyPlatformColor(const rg_edit_box& field) {
    CWString text;
    if (&field == &m_decimal)
        text = rg_Quorvane_MingLingJi::PlatformTextOfDecimal(m_decimal.GetText());
    else if (&field == &m_hex)
        text = rg_Quorvane_MingLingJi::PlatformTextOfHex(m_hex.GetText());
    else
        return;
    SetClipboardText(text);
    CWString message(kCopiedPlatformMessage);
    message.Append(GetClipboardText().view());
    ShowStatus(message);
}

void rg_QuorvaneYanSeXuanZeChuangKouLei::CloseWithDecimalColor() {
    // UpdateFields keeps the decimal field in step, so its text decides the returned colour;
    // DecimalTextToColor swaps it back to red in the low byte.
    m_result = rg_Quorvane_MingLingJi::DecimalTextToColor(m_decimal.GetText());
    DestroyWindow();
}

int rg_QuorvaneYanSeXuanZeChuangKouLei::FieldChanged(CKorObject* sender) {
    OnFieldEdited(static_cast<const rg_edit_box&>(*sender));
    return 0;
}

int rg_QuorvaneYanSeXuanZeChuangKouLei::FieldKeyDown(CKorObject* /*sender*/, int key, int /*flags*/) {
    // Enter in any of the eight fields closes the picker with the decimal field's colour.
    if (key == kEnterKey) CloseWithDecimalColor();
    return 0;
}

int rg_QuorvaneYanSeXuanZeChuangKouLei::FieldDoubleClicked(CKorObject* sender, int /*x*/, int /*y*/, int /*flags*/) {
    CopyPlatformColor(static_cast<const rg_edit_box&>(*sender));
    return 0;
}

int rg_QuorvaneYanSeXuanZeChuangKouLei::LabelPressed(CKorObject* sender, int /*x*/, int /*y*/, int /*flags*/) {
    PasteTriple(static_cast<const rg_label1&>(*sender));
    return 0;
}

int rg_QuorvaneYanSeXuanZeChuangKouLei::LabelRightReleased(CKorObject* sender, int /*x*/, int /*y*/, int /*flags*/) {
    CopyTriple(static_cast<const rg_label1&>(*sender));
    return 0;
}

int rg_QuorvaneYanSeXuanZeChuangKouLei::LabelReleased(CKorObject* sender, int /*x*/, int /*y*/, int /*flags*/) {
    // Only the status label closes on a left release; the other labels paste on press.
    if (sender == &m_status) CloseWithDecimalColor();
    return 0;
}

int rg_QuorvaneYanSeXuanZeChuangKouLei::GridMoved(CKorObject* sender, int x, int y, int /*flags*/) {
    if (sender == &m_gridView) DrawColorGrid(x, y);
    return 0;
}

int rg_QuorvaneYanSeXuanZeChuangKouLei::GridReleased(CKorObject* sender, int /*x*/, int /*y*/, int /*flags*/) {
    // The result is the hovered cell's colour, even while another colour is pinned.
    if (sender != &m_gridView || m_hoveredRow == -1 || m_hoveredColumn == -1) return 0;
    if (m_hoveredEsl.GetCount() < 3) return 0;
    m_result = EslToRgb(m_hoveredEsl[0], m_hoveredEsl[1], m_hoveredEsl[2]);
    DestroyWindow();
    return 0;
}

int rg_QuorvaneYanSeXuanZeChuangKouLei::GridRightReleased(CKorObject* sender, int x, int y, int /*flags*/) {
    // A cell must have been drawn as hovered, so a right-click before any hover is ignored.
    if (sender != &m_gridView || m_drawnRow == -1 || m_drawnColumn == -1) return 0;
    TogglePin();
    if (!m_pinned) {
        // Unpinned: load the cell under the pointer again.
        m_drawnRow = m_drawnColumn = -1;
        DrawColorGrid(x, y);
    }
    return 0;
}

int rg_QuorvaneYanSeXuanZeChuangKouLei::SliderMoved(CKorObject* /*sender*/, int position) {
    SetSaturationPosition(position);
    return 0;
}

int rg_QuorvaneYanSeXuanZeChuangKouLei::TimerTicked(CKorObject* /*sender*/) {
    // The interval is set to 0 so that the status is restored once per message.
    m_timer.SetInterval(0);
    // The window may already be gone when the tick arrives, and then the status is left alone.
    if (IsCreated()) m_status.SetText(m_timer.GetText());
    return 0;
}

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
