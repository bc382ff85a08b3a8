#pragma once
// Keeping the state of window controls in the settings store: a window's
// placement, the text of edit boxes and rich edit boxes, the text of combo
// boxes and the checked state of check boxes. One operation per kind of
// control both saves and restores; SaveMode decides which. The operations
// work in CurrentSection.
//
// Keys, with the caller's key K (the caller's variable receives the full key):
//   edit box        "编辑框" + K                    text, CR LF as U+001E
//   rich edit box   "Quorvane超级编辑框" + K        text, CR LF as U+001E
//   combo box       "组合框" + K, value under the full key + ".内容"
//   check box       "Quorvane选中框" + K            "真" or "假"
//   window          "窗口位置<DPI" + UI scale + ">" + K   "left,top,width,height,state"
// An empty K takes the control's own text (a window's caption, a check box's
// or combo's caption, else the control's id), formed once per control and kept.

#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

#include "framework/core/wstring.h"
#include "textdata/hash_tables.h"
#include "textdata/settings_store.h"

class CKorWinControl;
class CKorWinForm;
class rg_edit_box;
class rg_ChaoJiBianJiKuang;

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {
class rg_QuorvaneXuanZhongKuang1;
class rg_QuorvaneZuGeKuang1;
}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian

namespace rg_Quorvane_MingLingJi {

inline constexpr const char16_t* kEditBoxKeyWord = u"编辑框";
inline constexpr const char16_t* kRichEditBoxKeyWord = u"Quorvane超级编辑框";
inline constexpr const char16_t* kComboBoxKeyWord = u"组合框";
inline constexpr const char16_t* kComboBoxValueSuffix = u".内容";
inline constexpr const char16_t* kCheckBoxKeyWord = u"Quorvane选中框";
inline constexpr const char16_t* kCheckedText = u"真";
inline constexpr const char16_t* kUncheckedText = u"假";

// The key word of a control kind followed by K.
CWString ControlStateKey(const char16_t* keyWord, const CWString& key);
// "窗口位置<DPI" + the UI scale as DoubleToText writes it + ">" + K.
CWString WindowPlacementEntry(const CWString& key);

// A stored window placement.
struct WindowPlacementFields {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t state = 0;
};
// Splits at "," (fields trimmed, empty fields dropped), pads to five fields
// and converts each (non-numbers count as 0). False when there is no field.
bool ParseWindowPlacement(const CWString& text, WindowPlacementFields& out);
// Whether a window of that rectangle can be moved there: width and height
// at least 1 and at most those of `largest`, and some part of it on one of
// the work areas. Any stored numbers are taken, the largest and smallest
// ones too.
bool PlacementUsable(int32_t left, int32_t top, int32_t width, int32_t height, const std::vector<QRect>& workAreas,
                     const QSize& largest);
// The work areas of the screens attached now.
std::vector<QRect> ScreenWorkAreas();
// The whole rectangles of the screens attached now.
std::vector<QRect> ScreenRectangles();
// The largest window that screens can show: the size of the rectangle round
// all of them (empty without a screen). A larger one only costs memory for
// pixels that nobody sees.
QSize LargestWindowSize(const std::vector<QRect>& screens);

// The control state store: saves and restores windows' and controls' state in the settings.
class rg_QuorvaneMFCZuJianPeiZhiLei : public KorObject<rg_QuorvaneMFCZuJianPeiZhiLei, rg_QuorvanePeiZhiLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvaneMFCZuJianPeiZhiLei";
    static constexpr auto KorMembers() {
        using C = rg_QuorvaneMFCZuJianPeiZhiLei;
        return std::make_tuple(&C::SaveMode, &C::ControlKeyCache);
    }

    // Saving stores the state; restoring gives the control the stored state
    // (a missing key keeps the current one).
    //
    // Window: restoring skips everything while Ctrl is held; state 3
    // maximises, state 2 restores nothing, any other state moves the window
    // (a width or height of -1 keeps that size; a left or top of -1 is a
    // position) unless the rectangle lies off every screen or has a width or
    // height below 1. A window without its window yet is not moved.
    void SaveRestoreWindowPlacement(CKorWinForm& window, CWString& key);
    void SaveRestoreEditBox(rg_edit_box& box, CWString& key);
    // Restored as plain text, its line breaks kept.
    void SaveRestoreRichEditBox(rg_ChaoJiBianJiKuang& box, CWString& key);
    // Restoring selects the first item with the stored text, or shows the
    // text as typed text when none has it.
    void SaveRestoreComboBox(rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneZuGeKuang1& combo, CWString& key);
    // Restoring changes the checked state without click or change events.
    void SaveRestoreCheckBox(rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneXuanZhongKuang1& box, CWString& key);

    // Nonzero: the operations save; 0: they restore.
    int32_t SaveMode = 0;
    // Full keys formed for controls bound with an empty key, by control.
    rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_BianZhengShuDaoWenBenXingHaXiBiao ControlKeyCache;

private:
    // The full key, formed from K or, for an empty K, from the cache or the
    // control's own text.
    CWString FullKey(const void* control, const CWString& prefix, const CWString& key, const CWString& ownText);
};

}  // namespace rg_Quorvane_MingLingJi

// The process's settings store; the start routine loads "软件配置.ini" into it.
extern rg_Quorvane_MingLingJi::rg_QuorvaneMFCZuJianPeiZhiLei SettingsStore;
