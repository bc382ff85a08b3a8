#pragma once
// The kinds of control the main window is made of, and the few operations it
// needs of each, so that the window's code names one type per kind.

#include <cstdint>
#include <vector>

#include "components/label.h"
#include "components/super_edit_box.h"
#include "framework/gui/container.h"
#include "framework/gui/edit_box.h"
#include "framework/gui/hyperlink.h"
#include "framework/gui/label.h"

namespace rg_korlin_app {

// Check box: a caption and a checked state.
class MainCheckBox : public KorObject<MainCheckBox, rg_label1> {
public:
    static constexpr const char16_t* kClassName = u"rg_korlin_app::MainCheckBox";
    static constexpr auto KorMembers() { return std::make_tuple(&MainCheckBox::m_checked); }

    void SetCaption(const CWString& caption) { SetText(caption); }
    CWString GetCaption() const { return GetText(); }
    void SetChecked(bool checked) { m_checked = checked; }
    bool IsChecked() const { return m_checked; }

private:
    bool m_checked = false;
};

// Combo box: a caption, an item list and a text, which is the chosen item's
// in list-only mode and the typed text in editable mode.
class MainComboBox : public KorObject<MainComboBox, rg_edit_box> {
public:
    static constexpr const char16_t* kClassName = u"rg_korlin_app::MainComboBox";
    static constexpr int32_t kEditable = 1;
    static constexpr int32_t kListOnly = 2;

    void SetMode(int32_t mode) { m_mode = mode; }
    int32_t GetMode() const { return m_mode; }
    void SetCaption(const CWString& caption) { m_caption = caption; }
    CWString GetCaption() const { return m_caption; }
    void SetFontDescription(const CWString& description) { SetFontText(description); }
    void SetIconSize(int32_t size) { m_iconSize = size; }
    void SetItemIcon(int32_t resourceId, int32_t index);
    const std::vector<int32_t>& ItemIcons() const { return m_icons; }
    // One item per CR LF line; the text before the first "|" is the item's.
    void SetItemsText(const CWString& text);
    int32_t ItemCount() const { return static_cast<int32_t>(m_items.size()); }
    CWString ItemText(int32_t index) const;
    void SelectIndex(int32_t index);
    void SelectByText(const CWString& text);
    int32_t CurrentIndex() const;
    // The chosen item's text in list-only mode, else the typed text.
    CWString GetText() const override;
    // What the field shows.
    CWString FieldText() const { return rg_edit_box::GetText(); }

private:
    int32_t m_mode = kListOnly;
    CWString m_caption;
    int32_t m_iconSize = 0;
    std::vector<int32_t> m_icons;
    std::vector<CWString> m_items;
    int32_t m_current = -1;
    int32_t m_requested = -1;
};

// Push button: a caption with a picture drawn from an SVG resource.
class MainButton : public KorObject<MainButton, rg_label1> {
public:
    static constexpr const char16_t* kClassName = u"rg_korlin_app::MainButton";
    static constexpr auto KorMembers() { return std::make_tuple(&MainButton::m_picture); }

    void SetCaption(const CWString& caption) { SetText(caption); }
    CWString GetCaption() const { return GetText(); }
    void SetFont(const CWString& description) { SetFontText(description); }
    void SetPictureResource(int32_t resourceId) { m_picture = resourceId; }
    int32_t PictureResource() const { return m_picture; }

private:
    int32_t m_picture = 0;
};

// The brand banner across the top.
class MainBanner : public KorObject<MainBanner, rg_ZuJianBuJuQi1> {
public:
    static constexpr const char16_t* kClassName = u"rg_korlin_app::MainBanner";
    static constexpr auto KorMembers() { return std::make_tuple(&MainBanner::m_homePage); }

    void SetHomePageAddress(const CWString& address) { m_homePage = address; }
    const CWString& HomePageAddress() const { return m_homePage; }

private:
    CWString m_homePage;
};

using MainHeading = rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneBiaoQian;
using MainSuperEdit = rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_QuorvaneChaoJiBianJiKuang1;
using MainEditBox = rg_edit_box;
using MainLink = rg_ChaoJiLianJieKuang;
using MainLine = rg_label1;
using MainPanel = rg_ZuJianBuJuQi1;

}  // namespace rg_korlin_app
