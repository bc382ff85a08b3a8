/*
 * Saves a control's state into the settings store or restores it from there, with one call per
 * kind of control that reads SaveMode to pick the direction. Each call first turns the caller's
 * key into a full key through FullKey, which puts the kind's key word in front and, for an empty
 * key, uses the control's own text and remembers the result by the control's address in
 * ControlKeyCache. Window placement is stored as five comma-separated numbers;
 * ParseWindowPlacement reads them back, and PlacementUsable checks them against the screens
 * attached now before the window moves. Restoring passes the current state as the default, so a
 * missing key changes nothing.
 */
#include "components/control_state_binding.h"

#include <QGuiApplication>
#include <QScreen>

#include "components/button.h"
#include "components/combo_box.h"
#include "framework/core/numbers.h"
#include "framework/core/services.h"
#include "framework/core/split.h"
#include "framework/gui/edit_box.h"
#include "framework/gui/form.h"
#include "framework/gui/rich_edit.h"

rg_Quorvane_MingLingJi::rg_QuorvaneMFCZuJianPeiZhiLei SettingsStore;

namespace rg_Quorvane_MingLingJi {

namespace {
// The stored text has five numbers: left, top, width, height and state.
constexpr int kPlacementFields = 5;
}  // namespace

CWString ControlStateKey(const char16_t* keyWord, const CWString& key) { return CWString(keyWord) + key; }

CWString WindowPlacementEntry(const CWString& key) {
    // The UI scale is part of the entry, so each scale keeps its own placement and a rectangle
    // saved at one scale is never applied at another.
    return CWString(u"窗口位置<DPI") + DoubleToText(UiScale()) + CWString(u">") + key;
}

bool ParseWindowPlacement(const CWString& text, WindowPlacementFields& out) {
    rg_WenBenShuZuLei fields = SplitTextByChars(text, u",", true, true);
    if (fields.empty()) return false;
    // Padding lets a short text still parse. For example, "10,20" gives left 10 and top 20, with
    // width, height and state all 0. PlacementUsable then rejects width 0, so nothing moves.
    while (fields.size() < kPlacementFields)
        fields.Add(CWString());
    out.left = LeadingInteger(fields[0].str());
    out.top = LeadingInteger(fields[1].str());
    out.width = LeadingInteger(fields[2].str());
    out.height = LeadingInteger(fields[3].str());
    out.state = LeadingInteger(fields[4].str());
    return true;
}

bool PlacementUsable(int32_t left, int32_t top, int32_t width, int32_t height, const std::vector<QRect>& workAreas,
                     const QSize& largest) {
    // A size beyond the union of all screens is refused even when the window would overlap a work
    // area.
    if (width < 1 || height < 1 || width > largest.width() || height > largest.height()) return false;
    // In 64 bits: a stored edge plus a stored size may pass the 32-bit range.
    const int64_t right = int64_t{left} + width;
    const int64_t bottom = int64_t{top} + height;
    for (const QRect& area : workAreas) {
        if (area.isEmpty()) continue;
        const int64_t areaRight = int64_t{area.x()} + area.width();
        const int64_t areaBottom = int64_t{area.y()} + area.height();
        // The window is usable when it overlaps any non-empty work area by at least one pixel.
        // Touching edges do not count. For example, left -50 and width 100 give right 50, which
        // overlaps an area at (0,0) of size 1920x1040.
        if (left < areaRight && area.x() < right && top < areaBottom && area.y() < bottom) return true;
    }
    return false;
}

std::vector<QRect> ScreenWorkAreas() {
    std::vector<QRect> areas;
    for (QScreen* screen : QGuiApplication::screens())
        areas.push_back(screen->availableGeometry());
    return areas;
}

std::vector<QRect> ScreenRectangles() {
    std::vector<QRect> rectangles;
    for (QScreen* screen : QGuiApplication::screens())
        rectangles.push_back(screen->geometry());
    return rectangles;
}

QSize LargestWindowSize(const std::vector<QRect>& screens) {
    QRect round;
    for (const QRect& screen : screens)
        round = round.united(screen);
    // QRect's united with an empty rectangle returns the other one, so the loop can start from an
    // empty rectangle. Two 1920x1080 screens side by side give 3840x1080.
    return round.isEmpty() ? QSize() : round.size();
}

CWString rg_QuorvaneMFCZuJianPeiZhiLei::FullKey(const void* control, const CWString& prefix, const CWString& key,
                                                const CWString& ownText) {
    // A key the caller gives is never cached, and it is formed anew on each call.
    if (!key.IsEmpty()) return prefix + key;
    const auto id = reinterpret_cast<intptr_t>(control);
    auto found = ControlKeyCache.map.find(id);
    if (found != ControlKeyCache.map.end()) return found->second;
    CWString full = prefix + ownText;
    // The first own text is kept, so the key stays the same when a caption changes later.
    ControlKeyCache.map[id] = full;
    return full;
}

void rg_QuorvaneMFCZuJianPeiZhiLei::SaveRestoreWindowPlacement(CKorWinForm& window, CWString& key) {
    key = FullKey(&window, WindowPlacementEntry(CWString()), key, window.GetText());
    // Saving writes the window's current rectangle and state as-is.
    if (SaveMode != 0) {
        CWString value = IntToText(window.GetLeft()) + CWString(u",") + IntToText(window.GetTop()) + CWString(u",") +
                         IntToText(window.GetWidth()) + CWString(u",") + IntToText(window.GetHeight()) +
                         CWString(u",") + IntToText(window.GetWindowState());
        SetItem(key, value);
        return;
    }
    // The first reading only clears a press remembered from before.
    IsKeyDown(vk::kControl);
    if (IsKeyDown(vk::kControl)) return;
    WindowPlacementFields fields;
    if (!ParseWindowPlacement(GetItem(key, CWString()), fields)) return;
    // A maximised placement only sets the state and ignores the stored rectangle.
    if (fields.state == winstate::kMaximised) {
        window.SetWindowState(winstate::kMaximised);
        return;
    }
    if (fields.state == winstate::kMinimised) return;
    if (!window.IsCreated()) return;
    // A width or height of -1 keeps the current one; the check below sees
    // the size the window would get.
    const int32_t width = fields.width == -1 ? window.GetWidth() : fields.width;
    const int32_t height = fields.height == -1 ? window.GetHeight() : fields.height;
    if (!PlacementUsable(fields.left, fields.top, width, height, ScreenWorkAreas(),
                         LargestWindowSize(ScreenRectangles())))
        return;
    // The window is not moved when the stored rectangle equals its current one.
    if (fields.left == window.GetLeft() && fields.top == window.GetTop() && width == window.GetWidth() &&
        height == window.GetHeight())
        return;
    window.MoveTo(fields.left, fields.top, fields.width, fields.height);
}

void rg_QuorvaneMFCZuJianPeiZhiLei::SaveRestoreEditBox(rg_edit_box& box, CWString& key) {
    key = FullKey(&box, CWString(kEditBoxKeyWord), key, IntToText(box.GetId()));
    if (SaveMode != 0) {
        SetItem(key, box.GetText());
        return;
    }
    box.SetText(GetItem(key, box.GetText()));
}

void rg_QuorvaneMFCZuJianPeiZhiLei::SaveRestoreRichEditBox(rg_ChaoJiBianJiKuang& box, CWString& key) {
    key = FullKey(&box, CWString(kRichEditBoxKeyWord), key, IntToText(box.GetId()));
    if (SaveMode != 0) {
        SetItem(key, box.GetText());
        return;
    }
    box.SetText(GetItem(key, box.GetText()));
}

void rg_QuorvaneMFCZuJianPeiZhiLei::SaveRestoreComboBox(
    rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneZuGeKuang1& combo, CWString& key) {
    const CWString caption = combo.GetCaption();
    key = FullKey(&combo, CWString(kComboBoxKeyWord), key, caption.IsEmpty() ? IntToText(combo.GetId()) : caption);
    const CWString valueKey = key + CWString(kComboBoxValueSuffix);
    if (SaveMode != 0) {
        SetItem(valueKey, combo.GetText());
        return;
    }
    // With the current text as the default, a missing value selects what is already shown.
    combo.SelectByText(GetItem(valueKey, combo.GetText()));
}

void rg_QuorvaneMFCZuJianPeiZhiLei::SaveRestoreCheckBox(
    rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneXuanZhongKuang1& box, CWString& key) {
    key = FullKey(&box, CWString(kCheckBoxKeyWord), key, box.GetCaption());
    const bool checked = box.GetChecked();
    const CWString current(checked ? kCheckedText : kUncheckedText);
    if (SaveMode != 0) {
        SetValue(CurrentSection, key, current);
        return;
    }
    // Any stored text other than kCheckedText reads as unchecked.
    const bool stored = GetValue(CurrentSection, key, current) == CWString(kCheckedText);
    // Setting the property redraws and raises no event.
    if (stored != checked) box.SetChecked(stored);
}

}  // namespace rg_Quorvane_MingLingJi
