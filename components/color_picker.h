#pragma once
// The colour picker: a borderless pop-up with a 30 x 30 grid of colours for
// one saturation, number fields for R, G, B (0-255) and E, S, L (0-240), the
// colour as hex text and as decimal number, labels that paste a colour from
// the clipboard (left click) or copy it there (right click), a status label
// showing the colour and short messages, and a saturation slider.
//
// ShowModal places it next to an anchor, keeps the program's messages
// flowing until the picker's window is gone and returns the chosen colour,
// or -1 when the user left without choosing. Use a fresh picker per choice.
//
//     rg_QuorvaneYanSeXuanZeChuangKouLei picker;
//     const int32_t chosen = picker.ShowModal(&anchorControl, currentColour);
//     if (chosen != -1) ...

#include <cstdint>

#include "components/color_conversions.h"
#include "components/scroll_bar.h"
#include "framework/core/arrays.h"
#include "framework/gui/edit_box.h"
#include "framework/gui/events.h"
#include "framework/gui/form.h"
#include "framework/gui/label.h"
#include "framework/gui/painter.h"
#include "framework/gui/timer.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

// Sources of a field update: which fields the user edited and so are left
// as they stand.
inline constexpr int32_t kFieldsAll = 0;
inline constexpr int32_t kFieldsFromRgb = 1;
inline constexpr int32_t kFieldsFromDecimal = 2;
inline constexpr int32_t kFieldsFromHex = 3;
inline constexpr int32_t kFieldsFromEsl = 4;
// As the colour of a field update: take it from the E, S, L given.
inline constexpr int32_t kColorFromEsl = static_cast<int32_t>(0x80000000u);

// What the fields and the status label show for a colour.
struct PickerFields {
    int32_t color = 0;
    rg_Quorvane_MingLingJi::EslColor esl;
    CWString decimal, hex, red, green, blue, hue, saturation, luminance;
    uint32_t statusBack = 0;
    uint32_t statusText = 0;
};
// The colour is kColorFromEsl (take the E, S, L), -1 (white), 0xFF000000
// (the button face) or a colour, whose E, S, L then replace the ones given.
PickerFields ComputePickerFields(const rg_Quorvane_MingLingJi::EslColor& esl, int32_t color);

// The three parts of a pasted "RGB (10, 20, 30)" or "10,20,30": the
// comma-separated parts between the first parentheses, or of the whole
// text when there is nothing between them; trimmed, empty parts dropped.
// False unless there are exactly three.
bool ParseColorTriple(const CWString& text, rg_WenBenShuZuLei& parts);

// The status label's text when no message is shown.
CWString PickerCellInfoText(bool pinned, int32_t saturation);

// The colour picker window.
class rg_QuorvaneYanSeXuanZeChuangKouLei : public KorObject<rg_QuorvaneYanSeXuanZeChuangKouLei, CKorWinForm> {
public:
    static constexpr const char16_t* kClassName =
        u"rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneYanSeXuanZeChuangKouLei";
    static constexpr int32_t kDesignWidth = 797;
    static constexpr int32_t kDesignHeight = 490;
    static constexpr int32_t kStatusMilliseconds = 1000;
    static constexpr int32_t kModalSleepMilliseconds = 10;

    static constexpr auto KorMembers() {
        using C = rg_QuorvaneYanSeXuanZeChuangKouLei;
        return std::make_tuple(&C::m_result, &C::m_red, &C::m_gridCanvas, &C::m_hex, &C::m_decimal, &C::m_decimalLabel,
                               &C::m_rgbLabel, &C::m_blue, &C::m_green, &C::m_gridView, &C::m_hue, &C::m_luminance,
                               &C::m_saturationField, &C::m_status, &C::m_eslLabel, &C::m_hexLabel, &C::m_slider,
                               &C::m_timer, &C::m_frame, &C::m_hoveredRow, &C::m_hoveredColumn, &C::m_drawnRow,
                               &C::m_drawnColumn, &C::m_currentEsl, &C::m_hoveredEsl, &C::m_cellGap, &C::m_updating,
                               &C::m_pinned, &C::m_saturation);
    }

    rg_QuorvaneYanSeXuanZeChuangKouLei();
    ~rg_QuorvaneYanSeXuanZeChuangKouLei() override;

    // Shows the picker next to the anchor control's window (or the anchor
    // rectangle, in screen coordinates) with the colour in its fields, and
    // returns when its window is gone: the chosen colour (0x00BBGGRR), or -1
    // when nothing was chosen. The colour may be -1 (shown as white) or
    // 0xFF000000 (shown as the button face). A picker whose window is still
    // open is closed and reset first.
    int32_t ShowModal(const CKorWinControl* anchor, int32_t color);
    int32_t ShowModalAt(const rg_JuXingLei& anchor, int32_t color);

    int32_t DesignWidth() const override { return DesignToPixels(kDesignWidth); }
    int32_t DesignHeight() const override { return DesignToPixels(kDesignHeight); }

    int32_t Result() const { return m_result; }
    int32_t Saturation() const { return m_saturation; }
    bool IsPinned() const { return m_pinned != 0; }
    int32_t HoveredRow() const { return m_hoveredRow; }
    int32_t HoveredColumn() const { return m_hoveredColumn; }
    int32_t DrawnRow() const { return m_drawnRow; }
    int32_t DrawnColumn() const { return m_drawnColumn; }
    const rg_ZhengShuShuZuLei& CurrentEsl() const { return m_currentEsl; }
    const rg_ZhengShuShuZuLei& HoveredEsl() const { return m_hoveredEsl; }

    // The children, for the owner's tests and for automation.
    rg_edit_box& RedField() { return m_red; }
    rg_edit_box& GreenField() { return m_green; }
    rg_edit_box& BlueField() { return m_blue; }
    rg_edit_box& HueField() { return m_hue; }
    rg_edit_box& SaturationField() { return m_saturationField; }
    rg_edit_box& LuminanceField() { return m_luminance; }
    rg_edit_box& HexField() { return m_hex; }
    rg_edit_box& DecimalField() { return m_decimal; }
    rg_label1& DecimalLabel() { return m_decimalLabel; }
    rg_label1& RgbLabel() { return m_rgbLabel; }
    rg_label1& EslLabel() { return m_eslLabel; }
    rg_label1& HexLabel() { return m_hexLabel; }
    rg_label1& StatusLabel() { return m_status; }
    rg_painter& GridCanvas() { return m_gridCanvas; }
    rg_painter& GridView() { return m_gridView; }
    rg_painter& FrameCanvas() { return m_frame; }
    rg_QuorvaneGunDongTiao1& SaturationSlider() { return m_slider; }
    rg_timer& StatusTimer() { return m_timer; }

    // What the saturation slider's position (1-241) does: saturation
    // 241 - position for the grid and the current colour, grid redrawn.
    void SetSaturationPosition(int32_t position);
    // Shows a message in the status label for a second.
    void ShowStatus(const CWString& message);
    // Draws the whole grid (x = -1), or handles the pointer at (x, y) over
    // the visible grid: enlarges the cell under it and loads its colour.
    void DrawColorGrid(int32_t x, int32_t y);

protected:
    void CreateChildren() override;
    void BindEvents() override;

private:
    void ResetState();
    void UpdateFields(rg_Quorvane_MingLingJi::EslColor esl, int32_t color, int32_t source);
    void OnFieldEdited(const rg_edit_box& field);
    void OnResize();
    void PasteTriple(const rg_label1& label);
    void CopyTriple(const rg_label1& label);
    void CopyPlatformColor(const rg_edit_box& field);
    void ShowCellInfo();
    void CloseWithDecimalColor();
    void TogglePin();
    int32_t CacheKey() const;
    rg_Quorvane_MingLingJi::EslColor CurrentEslValue() const;
    void SetCurrentEsl(const rg_Quorvane_MingLingJi::EslColor& esl);

    int FormCreated(CKorObject* sender);
    int FormResized(CKorObject* sender, int width, int height);
    int FormDeactivated(CKorObject* sender);
    int FormDestroyed(CKorObject* sender);
    int FieldChanged(CKorObject* sender);
    int FieldKeyDown(CKorObject* sender, int key, int flags);
    int FieldDoubleClicked(CKorObject* sender, int x, int y, int flags);
    int LabelPressed(CKorObject* sender, int x, int y, int flags);
    int LabelRightReleased(CKorObject* sender, int x, int y, int flags);
    int LabelReleased(CKorObject* sender, int x, int y, int flags);
    int GridMoved(CKorObject* sender, int x, int y, int flags);
    int GridReleased(CKorObject* sender, int x, int y, int flags);
    int GridRightReleased(CKorObject* sender, int x, int y, int flags);
    int SliderMoved(CKorObject* sender, int position);
    int TimerTicked(CKorObject* sender);

    int32_t m_result = -1;
    rg_edit_box m_red;                 // 101
    rg_painter m_gridCanvas;           // 102, hidden: the grid is drawn here
    rg_edit_box m_hex;                 // 103
    rg_edit_box m_decimal;             // 104
    rg_label1 m_decimalLabel;          // 105
    rg_label1 m_rgbLabel;              // 106
    rg_edit_box m_blue;                // 107
    rg_edit_box m_green;               // 108
    rg_painter m_gridView;             // 109, the grid the user sees
    rg_edit_box m_hue;                 // 110
    rg_edit_box m_luminance;           // 111
    rg_edit_box m_saturationField;     // 112
    rg_label1 m_status;                // 113
    rg_label1 m_eslLabel;              // 114
    rg_label1 m_hexLabel;              // 115
    rg_QuorvaneGunDongTiao1 m_slider;  // 116, the saturation slider
    rg_timer m_timer;                  // 117
    rg_painter m_frame;                // 118, hidden
    int32_t m_hoveredRow = -1;
    int32_t m_hoveredColumn = -1;
    int32_t m_drawnRow = -1;
    int32_t m_drawnColumn = -1;
    rg_ZhengShuShuZuLei m_currentEsl;
    rg_ZhengShuShuZuLei m_hoveredEsl;
    int32_t m_cellGap = 0;
    int32_t m_updating = 0;
    int32_t m_pinned = 0;
    int32_t m_saturation = 240;
    KorOwnEventPointer m_events;
};

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
