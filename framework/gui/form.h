#pragma once
// Top-level windows. A form asks its owner before it closes (a close query
// handler returning non-zero refuses), reports its first showing, its
// activation and the mouse actions on its tray icon (1 left click, 2 double
// click, 3 right click or context menu).

#include <cstdint>

#include "framework/gui/bitmap.h"
#include "framework/gui/container.h"

class QSystemTrayIcon;

// Window states as the framework numbers them.
namespace winstate {
inline constexpr int32_t kNormal = 0;
// Restored and centred on the screen; only for a form not yet created.
inline constexpr int32_t kCentred = 1;
inline constexpr int32_t kMinimised = 2;
inline constexpr int32_t kMaximised = 3;
}  // namespace winstate

class CKorWinForm : public KorObject<CKorWinForm, rg_ZuJianBuJuQi1> {
public:
    static constexpr const char16_t* kClassName = u"CKorWinForm";
    static constexpr auto KorMembers() {
        using C = CKorWinForm;
        return std::make_tuple(&C::m_borderStyle, &C::m_captionBar, &C::m_systemMenu, &C::m_minimizeBox,
                               &C::m_maximizeBox, &C::m_alwaysOnTop, &C::m_escapeCloses, &C::m_windowState);
    }
    // The tray shows at most this many characters of a tip.
    static constexpr int kTrayTipMaxLength = 126;

    CKorWinForm();
    ~CKorWinForm() override;

    // Creates the window without owner, where the system puts new windows,
    // at the design size (client area).
    bool CreateDefault();

    // The title is the form's text.
    void SetTitle(const CWString& title) { SetText(title); }
    CWString GetTitle() const { return GetText(); }
    // 0: no frame and no caption bar; 1: a sizable frame.
    void SetBorderStyle(int32_t style);
    int32_t GetBorderStyle() const { return m_borderStyle; }
    void SetCaptionBar(bool on);
    void SetSystemMenu(bool on);
    void SetMinimizeBox(bool on);
    void SetMaximizeBox(bool on);
    void SetAlwaysOnTop(bool on);
    bool IsAlwaysOnTop() const { return m_alwaysOnTop; }
    // The Escape key closes the form (through the close query).
    void SetEscapeCloses(bool on) { m_escapeCloses = on; }
    int32_t GetWindowState() const;
    void SetWindowState(int32_t state);
    // Above every other window, without taking the focus.
    void Raise();

    // Through the close query, at once.
    void Close();
    // Through the close query, once the running handler has returned.
    void PostClose();

    // Shows or replaces the tray icon; false when the system has no tray or
    // the form no window.
    bool SetTrayIcon(const rg_TuBiaoDuiXiangLei& icon, const CWString& tip);
    void RemoveTrayIcon();
    bool HasTrayIcon() const { return m_tray != nullptr; }
    CWString TrayTip() const { return m_trayTip; }
    void FireTrayEvent(int type) { OnTrayEvent.Fire(this, type); }
    // Turns the tray icon's activations into tray events: 1 for a left
    // click, 2 then 1 for a double click, 3 for a right click.
    void ConnectTrayActivation(QSystemTrayIcon* tray);

    EventBinding<> OnCloseQuery;
    EventBinding<> OnFirstShow;
    EventBinding<> OnActivated;
    EventBinding<> OnDeactivated;
    EventBinding<int> OnTrayEvent;

protected:
    QWidget* MakeWidget(QWidget* parent) override;
    bool IsTopLevel() const override { return true; }
    void ApplyProperties() override;
    void AfterCreate() override;
    void BeforeDestroy() override;
    void VisibilityChanged(bool visible) override;
    void TextChanged() override;
    bool FilterEvent(QObject* watched, QEvent* event) override;

    int32_t m_borderStyle = 1;
    bool m_captionBar = true;
    bool m_systemMenu = true;
    bool m_minimizeBox = true;
    bool m_maximizeBox = true;
    bool m_alwaysOnTop = false;
    bool m_escapeCloses = false;
    int32_t m_windowState = winstate::kNormal;

private:
    Qt::WindowFlags Flags() const;
    void ApplyFlags();

    bool m_firstShown = false;
    QSystemTrayIcon* m_tray = nullptr;
    CWString m_trayTip;
};

using CVWnd_WinForm = CKorWinForm;
