#pragma once
// The input box: one shared, always-on-top, sizable window that shows a text
// read-only in a super edit box, with a title, an optional prompt line above
// the text and a close button. ShowInputBox opens it and returns once the
// user has closed it; the program's other windows and timers keep working
// meanwhile. Dropping files on the text replaces it by the list of the files.

#include <cstdint>

#include "components/button.h"
#include "components/super_edit_box.h"
#include "framework/gui/edit_box.h"
#include "framework/gui/form.h"
#include "framework/gui/painter.h"
#include "textdata/records.h"

namespace rg_Quorvane_MingLingJi {

inline constexpr const char16_t* kInputBoxDefaultTitle = u"信息：";
inline constexpr const char16_t* kInputBoxCloseCaption = u"关闭";
inline constexpr uint32_t kInputBoxTextBackColor = 0xECECEC;
inline constexpr int32_t kInputBoxCloseIconId = 519;

// Places of the controls for a client area of w x h (every size an outer size).
struct InputBoxLayout {
    int32_t promptLeft, promptTop, promptWidth, promptHeight;
    int32_t textLeft, textTop, textWidth, textHeight;
    int32_t rowLeft, rowTop;
    int32_t closeLeft, closeTop;
};
// promptHeight is the prompt's wrapped height (0 for an empty prompt).
InputBoxLayout ComputeInputBoxLayout(int32_t clientWidth, int32_t clientHeight, int32_t promptHeight, int32_t rowHeight,
                                     int32_t closeWidth, int32_t closeHeight);

// The input box window: a text shown read-only, with a title and a close button.
class rg_QuorvaneShuRuKuangLei : public KorObject<rg_QuorvaneShuRuKuangLei, CKorWinForm> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvaneShuRuKuangLei";
    static constexpr int32_t kDesignWidth = 884;
    static constexpr int32_t kDesignHeight = 610;

    // A window-less object: caption bar with system menu, minimise and
    // maximise boxes, a sizable border, always on top, Escape closes.
    rg_QuorvaneShuRuKuangLei();
    // A copy has the settings and texts, no window and no bindings.
    rg_QuorvaneShuRuKuangLei(const rg_QuorvaneShuRuKuangLei& other) = default;
    ~rg_QuorvaneShuRuKuangLei() override;

    int32_t DesignWidth() const override;
    int32_t DesignHeight() const override;
    void BindEvents() override;
    // Nothing reaches the form any more; the controls go in reverse order,
    // then the form's window.
    void Destroy();

    // Handlers of the form's and its controls' events.
    int OnFirstShow(CKorObject* sender);
    int OnResize(CKorObject* sender, int width, int height);
    int OnCloseQuery(CKorObject* sender);
    int OnButtonClick(CKorObject* sender);
    int OnFilesDropped(CKorObject* sender, const rg_WenBenShuZuLei& paths);

    rg_edit_box& PromptLine() { return m_prompt; }
    rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_QuorvaneChaoJiBianJiKuang1& TextBox() { return m_text; }
    rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneAnNiu1& CloseButton() { return m_close; }
    CKorWinContainer& ToolRow() { return m_toolRow; }
    // One text cell of the prompt font, measured at each first showing.
    const rg_QuorvaneWeiZhiLei& CharacterCell() const { return m_cell; }

protected:
    void CreateChildren() override;

private:
    CKorWinContainer m_toolRow;
    rg_edit_box m_prompt;
    rg_painter m_measure;
    rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_QuorvaneChaoJiBianJiKuang1 m_text;
    rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneAnNiu1 m_close;
    rg_QuorvaneWeiZhiLei m_cell;
    KorOwnEventPointer m_events;
};

// Shows the text in the shared input box and returns once its window is
// gone; while it is open, a second call returns at once and changes nothing.
void ShowInputBox(const CWString& text, const CWString& prompt, const CWString& title);

}  // namespace rg_Quorvane_MingLingJi

// The process's input box, without a window until ShowInputBox.
extern rg_Quorvane_MingLingJi::rg_QuorvaneShuRuKuangLei SharedInputBox;
