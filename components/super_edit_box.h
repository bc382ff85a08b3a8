#pragma once
// The super edit box: the framework's rich edit box with the default font
// "微软雅黑, 11, 0, 0, 0, 0, 0" and a right-click menu of the usual edit
// commands, whose items are enabled from the box's state at every opening.

#include <cstdint>
#include <memory>

#include "framework/gui/events.h"
#include "framework/gui/menu.h"
#include "framework/gui/rich_edit.h"

namespace rg_QuorvaneMingLingJi_ChangYongJiChengLei {

// Command ids of the edit menu, as WM_COMMAND delivers them.
inline constexpr int32_t kWmCommand = 273;
inline constexpr int32_t kEditMenuRoot = 9000;
inline constexpr int32_t kEditMenuUndo = 9001;
inline constexpr int32_t kEditMenuCut = 9002;
inline constexpr int32_t kEditMenuCopy = 9003;
inline constexpr int32_t kEditMenuPaste = 9004;
inline constexpr int32_t kEditMenuDelete = 9005;
inline constexpr int32_t kEditMenuSelectAll = 9006;
// The popup's top-left corner lies this far right of and below the pointer.
inline constexpr int32_t kEditMenuOffset = 3;

// The right-click edit menu of the super edit box.
class rg_ChaoJiBianJiKuangYouJianCaiChanLei : public KorObject<rg_ChaoJiBianJiKuangYouJianCaiChanLei, rg_CaiChanLei> {
public:
    static constexpr const char16_t* kClassName =
        u"rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_ChaoJiBianJiKuangYouJianCaiChanLei";
    // The 100-line definition: the version line and nine items.
    CWString MenuDefinitionText() const override;
};

// The super edit box: a rich edit box with a right-click edit menu.
class rg_QuorvaneChaoJiBianJiKuang1 : public KorObject<rg_QuorvaneChaoJiBianJiKuang1, rg_ChaoJiBianJiKuang> {
public:
    static constexpr const char16_t* kClassName =
        u"rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_QuorvaneChaoJiBianJiKuang1";
    static constexpr auto KorMembers() { return std::make_tuple(&rg_QuorvaneChaoJiBianJiKuang1::m_menu); }

    rg_QuorvaneChaoJiBianJiKuang1();
    // A copy shares the menu and binds its own events.
    rg_QuorvaneChaoJiBianJiKuang1(const rg_QuorvaneChaoJiBianJiKuang1& other);
    ~rg_QuorvaneChaoJiBianJiKuang1() override;

    // Sets the default font and binds the right click to ShowEditMenu and
    // the window's messages to OnEditMenuCommand.
    void InitEditMenu();
    // Enables the items from the box's state and pops the menu up 3 pixels
    // right of and below the pointer; a chosen command arrives as WM_COMMAND
    // through OnWindowMessage. Returns 0.
    int ShowEditMenu(CKorObject* box);
    // WM_COMMAND (273) with wParam 9001-9006 performs undo, cut, copy, paste,
    // delete or select all; anything else is ignored. Returns 0.
    int OnEditMenuCommand(CKorObject* sender, int32_t message, int64_t wParam);
    // Nothing reaches the box any more; the menu is released and the window goes.
    void Destroy();

    rg_ChaoJiBianJiKuangYouJianCaiChanLei* EditMenu() const { return m_menu.get(); }

    // Messages the box's window receives from its popup menu: message, wParam.
    EventBinding<int32_t, int64_t> OnWindowMessage;

private:
    int BoxRightButtonUp(CKorObject* sender, int x, int y, int keyFlags);
    void BindMenuEvents();

    std::shared_ptr<rg_ChaoJiBianJiKuangYouJianCaiChanLei> m_menu;
    KorOwnEventPointer m_events;
};

}  // namespace rg_QuorvaneMingLingJi_ChangYongJiChengLei
