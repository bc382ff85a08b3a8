// The main window's commands: the six buttons, the presets, the Enter rule
// of the question box, the Escape rule of the close query and the hidden
// "same as GPT-4" box. Each handler first checks that the event comes from
// its own control.

#include "app/main_window.h"
#include "framework/core/services.h"
#include "framework/gui/clipboard.h"

namespace rg_korlin_app {

inline constexpr const char16_t* kSettingsOpenCaption = u"接口设置";
inline constexpr const char16_t* kSettingsCloseCaption = u"关闭设置";

void rg_ZhuChuangKouLei::BindCommandEvents() {
    CKorEventObjectPointer* target = m_events.For(this);
    for (MainButton* button :
         {&CopyAnswerButton, &NewChatButton, &CopyCodeButton, &SettingsButton, &SendButton, &PasteButton}) {
        button->OnClick.Bind<&rg_ZhuChuangKouLei::OnButtonClick>(target);
    }
    SendButton.OnLeftButtonUp.Bind<&rg_ZhuChuangKouLei::OnSendButtonReleased>(target);
    PresetCombo.OnItemChosen.Bind<&rg_ZhuChuangKouLei::OnPresetSelected>(target);
    PresetCombo.OnListOpening.Bind<&rg_ZhuChuangKouLei::OnPresetListOpened>(target);
    PresetCombo.OnListClosed.Bind<&rg_ZhuChuangKouLei::OnPresetListClosed>(target);
    QuestionEditBox.OnChar.Bind<&rg_ZhuChuangKouLei::OnQuestionChar>(target);
    for (MainSuperEdit* box : {&ChatViewBox, &QuestionEditBox}) {
        box->OnKeyDown.Bind<&rg_ZhuChuangKouLei::OnKeyDown>(target);
        box->OnLostFocus.Bind<&rg_ZhuChuangKouLei::ClearEscapeFlag>(target);
    }
    SameAsGpt4Check.OnClick.Bind<&rg_ZhuChuangKouLei::OnSameAsGpt4Toggled>(target);
}

int rg_ZhuChuangKouLei::OnButtonClick(CKorObject* sender, int32_t) {
    if (sender == &CopyCodeButton) {
        SetClipboardText(LastAnswerCode);
    } else if (sender == &CopyAnswerButton) {
        if (!AnswersHistory.empty()) SetClipboardText(AnswersHistory.back());
    } else if (sender == &PasteButton) {
        // A clipboard without text (an image, an empty text) leaves the question as it is.
        const CWString text = GetClipboardText();
        if (!text.IsEmpty()) QuestionEditBox.ReplaceAllUndoable(text);
    } else if (sender == &SendButton) {
        SendQuestion();
    } else if (sender == &NewChatButton) {
        ChatViewBox.SetText(CWString());
        AnswersHistory.Clear();
        QuestionsHistory.Clear();
    } else if (sender == &SettingsButton) {
        ToggleSettingsPanel();
    }
    return 0;
}

void rg_ZhuChuangKouLei::ToggleSettingsPanel() {
    if (SettingsButton.GetCaption() == CWString(kSettingsOpenCaption)) {
        SettingsButton.SetCaption(CWString(kSettingsCloseCaption));
        // The panel's lower right corner meets the upper right corner of the question heading.
        SettingsPanel.Move(QuestionHeading.GetLeft() + QuestionHeading.GetWidth() - SettingsPanel.GetWidth(),
                           QuestionHeading.GetTop() - SettingsPanel.GetHeight());
        SettingsPanel.SetVisible(true);
        SettingsPanel.BringToTop();
    } else {
        SettingsButton.SetCaption(CWString(kSettingsOpenCaption));
        SettingsPanel.SetVisible(false);
        LoadSaveSettings(1);
    }
}

int rg_ZhuChuangKouLei::OnSendButtonReleased(CKorObject* sender, int32_t, int, int, int) {
    if (sender == &SendButton) ScrollChatAndFocusQuestion();
    return 0;
}

int rg_ZhuChuangKouLei::OnPresetSelected(CKorObject* sender, int32_t) {
    if (sender == &PresetCombo) QuestionEditBox.ReplaceAllUndoable(PresetCombo.GetText());
    return 0;
}

int rg_ZhuChuangKouLei::OnPresetListOpened(CKorObject* sender, int32_t) {
    if (sender != &PresetCombo) return 0;
    PresetComboWidth = PresetCombo.GetWidth();
    PresetCombo.Move(PresetCombo.GetLeft(), PresetCombo.GetTop(), QuestionHeading.GetWidth() - PresetCombo.GetLeft(),
                     PresetCombo.GetHeight());
    return 0;
}

int rg_ZhuChuangKouLei::OnPresetListClosed(CKorObject* sender, int32_t) {
    if (sender != &PresetCombo || PresetComboWidth <= 0) return 0;
    PresetCombo.Move(PresetCombo.GetLeft(), PresetCombo.GetTop(), PresetComboWidth, PresetCombo.GetHeight());
    return 0;
}

int rg_ZhuChuangKouLei::OnQuestionChar(CKorObject* sender, int32_t, int character) {
    if (sender != &QuestionEditBox) return 0;
    if (character != 13 && character != 10) return 0;
    // A line break an input method commits is text; only a key sends.
    if (!CKorWinControl::CharFromKeyPress()) return 0;
    // The key itself says whether Ctrl was held: a busy window handles it
    // after Ctrl may have been let go again.
    const bool ctrl = character == 10;
    // With the option on, Ctrl+Enter types the line break; with it off, Enter does.
    if (EnterSendsCheck.GetChecked() == ctrl) return 0;
    // The key sends: the line break it produced never reaches the box.
    SendQuestion();
    return -1;
}

int rg_ZhuChuangKouLei::OnKeyDown(CKorObject* sender, int32_t, int key, int) {
    if (sender != &ChatViewBox && sender != &QuestionEditBox) return 0;
    EscapeFlag = key == vk::kEscape ? 1 : 0;
    return 0;
}

int rg_ZhuChuangKouLei::ClearEscapeFlag(CKorObject* sender, int32_t) {
    if (sender != &ChatViewBox && sender != &QuestionEditBox) return 0;
    EscapeFlag = 0;
    return 0;
}

int rg_ZhuChuangKouLei::OnSameAsGpt4Toggled(CKorObject* sender, int32_t) {
    if (sender != &SameAsGpt4Check) return 0;
    const bool enabled = !SameAsGpt4Check.GetChecked();
    TongyiDomainCombo.SetEnabled(enabled);
    TongyiKeyEdit.SetEnabled(enabled);
    return 0;
}

}  // namespace rg_korlin_app
