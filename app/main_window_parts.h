#pragma once
// The kinds of control the main window is made of, so that the window's code
// names one type per kind.

#include <cstdint>

#include "app/brand_banner.h"
#include "components/button.h"
#include "components/combo_box.h"
#include "components/label.h"
#include "components/super_edit_box.h"
#include "framework/gui/container.h"
#include "framework/gui/edit_box.h"
#include "framework/gui/hyperlink.h"
#include "framework/gui/label.h"

namespace rg_korlin_app {

using MainCheckBox = rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneXuanZhongKuang1;
using MainComboBox = rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneZuGeKuang1;
using MainButton = rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneAnNiu1;
using MainHeading = rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneBiaoQian;
using MainSuperEdit = rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_QuorvaneChaoJiBianJiKuang1;
using MainEditBox = rg_edit_box;
using MainLink = rg_ChaoJiLianJieKuang;
using MainLine = rg_label1;
using MainPanel = rg_ZuJianBuJuQi1;
using MainBanner = rg_Quorvane_GongNengChuangKou::rg_QuorvanePinPaiHengFuLei1;

// Combo modes: free text, or the chosen item's text.
inline constexpr int32_t kComboEditable = 1;
inline constexpr int32_t kComboListOnly = 2;

}  // namespace rg_korlin_app
