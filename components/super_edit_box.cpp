/*
 * An edit box with its own right-click edit menu. The menu is held through a shared pointer that
 * copies share. On a right button release the items are enabled from the box's state and the popup
 * is shown near the cursor. The chosen id is fired as a command message, which OnEditMenuCommand
 * turns into undo, cut, copy, paste, delete or select all.
 */
#include "components/super_edit_box.h"

#include "components/text_measure.h"
#include "framework/core/services.h"

namespace rg_QuorvaneMingLingJi_ChangYongJiChengLei {

CWString rg_ChaoJiBianJiKuangYouJianCaiChanLei::MenuDefinitionText() const {
    // Per item: level, caption, name, id, two empty lines, five flags (the
    // third marks a separator).
    return CWString(
        u"1\n"
        u"0\n顶级菜单\n顶级菜单\n9000\n\n\n0\n0\n0\n0\n0\n"
        u"1\n撤销(&U)\n撤销\n9001\n\n\n0\n0\n0\n0\n0\n"
        u"1\n\n\n0\n\n\n0\n0\n1\n0\n0\n"
        u"1\n剪切(&C)\n剪切\n9002\n\n\n0\n0\n0\n0\n0\n"
        u"1\n复制(&O)\n复制\n9003\n\n\n0\n0\n0\n0\n0\n"
        u"1\n粘贴(&P)\n粘贴\n9004\n\n\n0\n0\n0\n0\n0\n"
        u"1\n删除(&D)\n删除\n9005\n\n\n0\n0\n0\n0\n0\n"
        u"1\n\n\n0\n\n\n0\n0\n1\n0\n0\n"
        u"1\n全选(&A)\n全选\n9006\n\n\n0\n0\n0\n0\n0");
}

rg_QuorvaneChaoJiBianJiKuang1::rg_QuorvaneChaoJiBianJiKuang1()
    : m_menu(std::make_shared<rg_ChaoJiBianJiKuangYouJianCaiChanLei>()) {
    InitEditMenu();
}

// The copy shares the original's menu but binds the handlers to itself, so its own menu commands
// act on the copy.
rg_QuorvaneChaoJiBianJiKuang1::rg_QuorvaneChaoJiBianJiKuang1(const rg_QuorvaneChaoJiBianJiKuang1& other)
    : KorObject(other), m_menu(other.m_menu) {
    BindMenuEvents();
}

rg_QuorvaneChaoJiBianJiKuang1::~rg_QuorvaneChaoJiBianJiKuang1() { Destroy(); }

void rg_QuorvaneChaoJiBianJiKuang1::InitEditMenu() {
    SetFontText(CWString(rg_Quorvane_MingLingJi::kDefaultFontDescription));
    BindMenuEvents();
}

void rg_QuorvaneChaoJiBianJiKuang1::BindMenuEvents() {
    CKorEventObjectPointer* self = m_events.For(this);
    OnRightButtonUp.Bind<&rg_QuorvaneChaoJiBianJiKuang1::BoxRightButtonUp>(self);
    OnWindowMessage.Bind<&rg_QuorvaneChaoJiBianJiKuang1::OnEditMenuCommand>(self);
}

// Handlers are detached and cleared before the menu reference and the window go. A running popup
// still holds its own reference to the menu.
void rg_QuorvaneChaoJiBianJiKuang1::Destroy() {
    m_events.Detach();
    OnRightButtonUp.Clear();
    OnWindowMessage.Clear();
    m_menu.reset();
    DestroyWindow();
}

int rg_QuorvaneChaoJiBianJiKuang1::BoxRightButtonUp(CKorObject* sender, int /*x*/, int /*y*/, int /*keyFlags*/) {
    return ShowEditMenu(sender);
}

int rg_QuorvaneChaoJiBianJiKuang1::ShowEditMenu(CKorObject* /*box*/) {
    if (!m_menu) return 0;
    const bool created = IsCreated();
    int32_t selection = GetSelLength();
    // A negative selection length counts as no selection.
    if (selection < 0) selection = 0;
    rg_ChaoJiBianJiKuangYouJianCaiChanLei& menu = *m_menu;
    menu.EnableItem(kEditMenuUndo, created && CanUndo());
    menu.EnableItem(kEditMenuCut, selection != 0 && !IsReadOnly());
    menu.EnableItem(kEditMenuCopy, selection != 0);
    menu.EnableItem(kEditMenuPaste, created && CanPaste());
    menu.EnableItem(kEditMenuDelete, selection != 0 && !IsReadOnly());
    menu.EnableItem(kEditMenuSelectAll, selection != -1);
    // Focus is taken before the popup, and a window is required again afterwards.
    if (created) SetFocus();
    if (!IsCreated() || !menu.Build() || !menu.HasSubMenu(0)) return 0;

    const ScreenPoint pointer = services::KeyState().CursorPosition();
    // The popup waits in a message loop: the menu and the box may be gone
    // when it returns.
    const std::shared_ptr<rg_ChaoJiBianJiKuangYouJianCaiChanLei> keep = m_menu;
    const std::shared_ptr<const bool> alive = LifeToken();
    // The popup returns the chosen id, or 0 when dismissed. The alive token tells whether the box
    // outlived the popup's message loop.
    const int32_t chosen = keep->TrackPopup(0, pointer.x + kEditMenuOffset, pointer.y + kEditMenuOffset, this);
    if (!*alive || chosen == 0) return 0;
    // Firing the chosen id as a command message delivers it to OnEditMenuCommand through the
    // binding made in BindMenuEvents.
    OnWindowMessage.Fire(this, kWmCommand, chosen);
    return 0;
}

// Every command except select all needs the box's window; select all runs either way.
int rg_QuorvaneChaoJiBianJiKuang1::OnEditMenuCommand(CKorObject* /*sender*/, int32_t message, int64_t wParam) {
    if (message != kWmCommand) return 0;
    const bool created = IsCreated();
    switch (wParam) {
        case kEditMenuUndo:
            if (created) Undo();
            break;
        case kEditMenuCut:
            if (created) Cut();
            break;
        case kEditMenuCopy:
            if (created) Copy();
            break;
        case kEditMenuPaste:
            if (created) Paste();
            break;
        case kEditMenuDelete:
            if (created) Clear();
            break;
        case kEditMenuSelectAll:
            SetSel(0, -1);
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace rg_QuorvaneMingLingJi_ChangYongJiChengLei
