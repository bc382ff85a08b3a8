#pragma once
// The program's main window: the brand banner, the chat view, the question
// box, the buttons and combos on the two area headings, and the hidden
// settings panel with one group of fields per model family.
//
// Life: construct (no window yet) → CreateDefault() (the form's window is
// made at DefaultWidth x DefaultHeight; BuildControls binds the events and
// creates every control) → show (the first showing loads the settings,
// shows the tray icon and focuses the question box) → close (the close
// query saves the settings and writes the icon cache back) → destroy.

#include <array>
#include <cstdint>

#include "app/api_key_setting.h"
#include "app/key_protection.h"
#include "app/main_window_layout.h"
#include "app/main_window_parts.h"
#include "app/main_window_tables.h"
#include "app/send_question.h"
#include "components/control_state_binding.h"
#include "framework/gui/form.h"

namespace rg_korlin_app {

inline constexpr const char16_t* kMainWindowTitle = u"Quorvane·Parlomi v[版本名称]";
inline constexpr int32_t kDesignClientWidth = 1200;
inline constexpr int32_t kDesignClientHeight = 720;
// The question box's text as restored at first show.
inline constexpr const char16_t* kQuestionFace = u"微软雅黑";
inline constexpr int32_t kQuestionSize = 13;
inline constexpr uint32_t kQuestionColor = 0xFF0090;
inline constexpr const char16_t* kUnreadableSettingsText =
    u"设置文件无法读取：\r\n%s\r\n\r\n本次运行将不会保存设置，以免覆盖该文件。";
inline constexpr const char16_t* kReadOnlySettingsText =
    u"设置文件是只读的：\r\n%s\r\n\r\n本次运行将不会保存设置，以免覆盖该文件。";
inline constexpr const char16_t* kSettingsNotSavedText =
    u"设置无法保存到文件：\r\n%s\r\n\r\n请检查磁盘空间、文件夹是否存在以及写入权限。原来的设置文件没有改动。";

// The settings store the main window binds its controls to (SettingsStore).
rg_Quorvane_MingLingJi::rg_QuorvaneMFCZuJianPeiZhiLei& MainSettingsStore();

// The main window.
class rg_ZhuChuangKouLei : public KorObject<rg_ZhuChuangKouLei, CKorWinForm>, public SendQuestionFlow {
public:
    static constexpr const char16_t* kClassName = u"rg_korlin_app::rg_ZhuChuangKouLei";
    static constexpr auto KorMembers() {
        using C = rg_ZhuChuangKouLei;
        return std::make_tuple(&C::PresetComboWidth, &C::EscapeFlag);
    }

    rg_ZhuChuangKouLei();
    rg_ZhuChuangKouLei(const rg_ZhuChuangKouLei&) = delete;
    rg_ZhuChuangKouLei& operator=(const rg_ZhuChuangKouLei&) = delete;
    ~rg_ZhuChuangKouLei() override;

    // The form's size at creation, in pixels: design size x UI scale, rounded.
    int32_t DefaultWidth() const;
    int32_t DefaultHeight() const;
    int32_t DesignWidth() const override { return DefaultWidth(); }
    int32_t DesignHeight() const override { return DefaultHeight(); }

    // Binds the events, then creates the hidden panel and every control 102
    // to 162 into its parent at its scaled design rectangle. Runs when the
    // form's window is created.
    void BuildControls();
    // Binds the form's resize, first-show, close-query and tray events.
    void BindEvents() override;
    // Places the controls for the form's client size.
    void LayoutControls();
    // 0 loads every bound control from MainSettingsStore() under "主界面",
    // then shows the tray icon; any other value saves them and writes the
    // file when its text changed, and says once per run when that failed or
    // when no usable key file could be had.
    void LoadSaveSettings(int32_t save);
    // Headings' canvases to the back, settings loaded, the question restored
    // in its format, the focus on the question box; then, once, the message
    // that the settings file could not be read or may not be written, and
    // why no usable key file could be had.
    void OnFirstShow();
    // 1 refuses the close (once, after an Escape key); otherwise saves the
    // settings, writes the icon cache back and returns 0.
    int OnCloseQuery();
    // Closes the window as the user's close does (settings saved, icon
    // cache written back), without the one refusal after an Escape key; ends
    // the program when the window is already gone.
    void CloseForTermination();

    // The control with that id (101 to 162), or null.
    CKorWinControl* ControlById(int32_t id);
    // Where the API keys' AES key lives; tests point it elsewhere. Takes
    // effect for the next load or save.
    void SetKeyFilePath(const CWString& path) { m_protector = ApiKeyProtector(path); }

    // ISendQuestionWindow.
    CWString SettingText(std::u16string_view name) const override;
    bool OptionChecked(std::u16string_view name) const override;
    CWString ModelText() const override;
    CWString RoleDefinition() const override;
    CWString SendCaption() const override;
    void SetSendCaption(const CWString& caption) override;
    rg_ChaoJiBianJiKuang& ChatView() override { return ChatViewBox; }
    rg_ChaoJiBianJiKuang& QuestionBox() override { return QuestionEditBox; }

    // The controls, by id.
    MainPanel SettingsPanel;              // 101
    MainCheckBox SearchResultsCheck;      // 102
    MainEditBox Gpt35KeyEdit;             // 103
    MainComboBox Gpt35DomainCombo;        // 104
    MainComboBox GptVersionCombo;         // 105
    MainComboBox Gpt40DomainCombo;        // 106
    MainEditBox Gpt40KeyEdit;             // 107
    MainComboBox RoleCombo;               // 108
    MainCheckBox ClearAfterSendCheck;     // 109
    MainLine PanelRule;                   // 110
    MainCheckBox EnterSendsCheck;         // 111
    MainComboBox TongyiDomainCombo;       // 112
    MainEditBox TongyiKeyEdit;            // 113
    MainComboBox GptTokensCombo;          // 114
    MainComboBox GptTemperatureCombo;     // 115
    MainComboBox GptTopPCombo;            // 116
    MainComboBox GptFrequencyCombo;       // 117
    MainComboBox GptPresenceCombo;        // 118
    MainComboBox GptHistoryCombo;         // 119
    MainComboBox TongyiTokensCombo;       // 120
    MainComboBox TongyiTemperatureCombo;  // 121
    MainComboBox TongyiTopPCombo;         // 122
    MainComboBox TongyiSeedCombo;         // 123
    MainComboBox TongyiRepetitionCombo;   // 124
    MainComboBox TongyiHistoryCombo;      // 125
    MainLink TongyiKeyLink;               // 126
    MainCheckBox SameAsGpt4Check;         // 127
    MainLink RelayKeyLink;                // 128
    MainComboBox YiDomainCombo;           // 129
    MainEditBox YiKeyEdit;                // 130
    MainComboBox YiTokensCombo;           // 131
    MainComboBox YiTemperatureCombo;      // 132
    MainComboBox YiTopPCombo;             // 133
    MainComboBox YiFrequencyCombo;        // 134
    MainComboBox YiPresenceCombo;         // 135
    MainComboBox YiHistoryCombo;          // 136
    MainComboBox YiVersionCombo;          // 137
    MainLink YiKeyLink;                   // 138
    MainLink OpenAiKeyLink;               // 139
    MainComboBox KimiDomainCombo;         // 140
    MainEditBox KimiKeyEdit;              // 141
    MainComboBox KimiTokensCombo;         // 142
    MainComboBox KimiTemperatureCombo;    // 143
    MainComboBox KimiTopPCombo;           // 144
    MainComboBox KimiFrequencyCombo;      // 145
    MainComboBox KimiPresenceCombo;       // 146
    MainComboBox KimiHistoryCombo;        // 147
    MainComboBox KimiVersionCombo;        // 148
    MainLink KimiKeyLink;                 // 149
    MainSuperEdit ChatViewBox;            // 150
    MainSuperEdit QuestionEditBox;        // 151
    MainBanner Banner;                    // 152
    MainHeading ChatHeading;              // 153
    MainButton CopyAnswerButton;          // 154
    MainButton NewChatButton;             // 155
    MainButton CopyCodeButton;            // 156
    MainHeading QuestionHeading;          // 157
    MainComboBox PresetCombo;             // 158
    MainButton SettingsButton;            // 159
    MainComboBox ModelCombo;              // 160
    MainButton SendButton;                // 161
    MainButton PasteButton;               // 162

    // The preset combo's width while its list is closed.
    int32_t PresetComboWidth = 0;
    // Set by an Escape key in the chat view or the question box.
    int32_t EscapeFlag = 0;

    // The commands (bound by BindEvents).
    // The six buttons: copy answer, new chat, copy code, settings panel, send, paste. Returns 0.
    int OnButtonClick(CKorObject* sender, int32_t extra);
    // The mouse button released over the send button: the focus goes back to the question box.
    int OnSendButtonReleased(CKorObject* sender, int32_t extra, int x, int y, int keyFlags);
    // The chosen preset sentence replaces the question box's whole text.
    int OnPresetSelected(CKorObject* sender, int32_t extra);
    // While its list is open the preset combo reaches the heading's right edge.
    int OnPresetListOpened(CKorObject* sender, int32_t extra);
    int OnPresetListClosed(CKorObject* sender, int32_t extra);
    // Enter or Ctrl+Enter (by the "回车键发送" box) sends; -1 when the key was consumed.
    int OnQuestionChar(CKorObject* sender, int32_t extra, int character);
    // Escape in the chat view or the question box sets EscapeFlag; any other key clears it.
    int OnKeyDown(CKorObject* sender, int32_t extra, int key, int flags);
    int ClearEscapeFlag(CKorObject* sender, int32_t extra);
    // Box 127 disables the Tongyi domain and key while it is checked.
    int OnSameAsGpt4Toggled(CKorObject* sender, int32_t extra);

protected:
    void CreateChildren() override { BuildControls(); }

private:
    void BindCommandEvents();
    void ToggleSettingsPanel();
    int FormResized(CKorObject* sender, int width, int height);
    int FormFirstShown(CKorObject* sender);
    int FormCloseQuery(CKorObject* sender);
    int FormTrayEvent(CKorObject* sender, int type);

    void BuildControl(const MainControlSpec& spec);
    CKorWinControl& ParentOf(const MainControlSpec& spec);
    void BindApiKey(const MainSettingBinding& binding, MainEditBox& box, bool save);
    MainLayout CurrentLayout() const;
    void ApplyLayout(const MainLayout& layout);
    void ShowProgramTrayIcon();
    void ReportUnreadableSettings();
    void ReportFailedSave(const CWString& path);
    void ReportKeyFileProblem();

    std::array<CKorWinControl*, kLastControlId - kFirstControlId + 1> m_byId{};
    ApiKeyProtector m_protector;
    std::array<ApiKeySetting, 5> m_keySettings;
    bool m_unreadableReported = false;
    bool m_failedSaveReported = false;
    bool m_keyFileProblemReported = false;
    // Last: detached first, so that nothing reaches a window being destroyed.
    KorOwnEventPointer m_events;
};

}  // namespace rg_korlin_app
