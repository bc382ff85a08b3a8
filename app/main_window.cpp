/*
 * Builds and runs the main window: the constructor maps each control id to a member control,
 * BuildControls creates them in the order of the MainWindowControls table, and FormResized
 * recomputes where the resizable ones sit. On first show the settings are loaded into the controls
 * and the question box is formatted; on a close query they are saved back, with API keys passing
 * through m_protector so that the settings file holds only their protected form. Failures to read
 * or save the settings or to get a key file are each reported in a message box at most once per
 * run.
 */
#include "app/main_window.h"

#include <QImage>
#include <algorithm>

#include "components/control_state_binding.h"
#include "components/dpi_scale.h"
#include "components/icon_cache.h"
#include "components/input_box.h"
#include "components/svg_render.h"
#include "components/tray_icon.h"
#include "framework/core/services.h"
#include "framework/gui/application.h"
#include "framework/gui/colors.h"
#include "textdata/globals.h"

namespace rg_korlin_app {

namespace {

using rg_Quorvane_MingLingJi::CreateAtDesignRect;
using rg_Quorvane_MingLingJi::DesignToPixels;
using rg_Quorvane_MingLingJi::rg_QuorvaneMFCZuJianPeiZhiLei;

constexpr int32_t kProgramIconResource = 128;
constexpr int32_t kTrayIconSize = 16;

// Each item is followed by a line break, the last one included: {"a", "b"} gives "a\r\nb\r\n", the
// form SetItemsText takes.
CWString JoinItems(std::span<const std::u16string_view> items) {
    CWString text;
    for (std::u16string_view item : items) {
        text += item;
        text += u"\r\n";
    }
    return text;
}

// The cast is unchecked; callers pick T from a spec's or binding's kind, so the control behind
// that id must really be a T.
template <class T>
T& As(CKorWinControl* control) {
    return *static_cast<T*>(control);
}

}  // namespace

rg_Quorvane_MingLingJi::rg_QuorvaneMFCZuJianPeiZhiLei& MainSettingsStore() { return SettingsStore; }

rg_ZhuChuangKouLei::rg_ZhuChuangKouLei() {
    // Entry i of this list serves id kFirstControlId + i in ControlById, so an entry's position,
    // not its name, decides which id reaches it; moving an entry moves its id.
    CKorWinControl* controls[] = {
        &SettingsPanel,
        &SearchResultsCheck,
        &Gpt35KeyEdit,
        &Gpt35DomainCombo,
        &GptVersionCombo,
        &Gpt40DomainCombo,
        &Gpt40KeyEdit,
        &RoleCombo,
        &ClearAfterSendCheck,
        &PanelRule,
        &EnterSendsCheck,
        &TongyiDomainCombo,
        &TongyiKeyEdit,
        &GptTokensCombo,
        &GptTemperatureCombo,
        &GptTopPCombo,
        &GptFrequencyCombo,
        &GptPresenceCombo,
        &GptHistoryCombo,
        &TongyiTokensCombo,
        &TongyiTemperatureCombo,
        &TongyiTopPCombo,
        &TongyiSeedCombo,
        &TongyiRepetitionCombo,
        &TongyiHistoryCombo,
        &TongyiKeyLink,
        &SameAsGpt4Check,
        &RelayKeyLink,
        &YiDomainCombo,
        &YiKeyEdit,
        &YiTokensCombo,
        &YiTemperatureCombo,
        &YiTopPCombo,
        &YiFrequencyCombo,
        &YiPresenceCombo,
        &YiHistoryCombo,
        &YiVersionCombo,
        &YiKeyLink,
        &OpenAiKeyLink,
        &KimiDomainCombo,
        &KimiKeyEdit,
        &KimiTokensCombo,
        &KimiTemperatureCombo,
        &KimiTopPCombo,
        &KimiFrequencyCombo,
        &KimiPresenceCombo,
        &KimiHistoryCombo,
        &KimiVersionCombo,
        &KimiKeyLink,
        &ChatViewBox,
        &QuestionEditBox,
        &Banner,
        &ChatHeading,
        &CopyAnswerButton,
        &NewChatButton,
        &CopyCodeButton,
        &QuestionHeading,
        &PresetCombo,
        &SettingsButton,
        &ModelCombo,
        &SendButton,
        &PasteButton,
    };
    // This only checks that the counts match m_byId; it cannot catch two entries in swapped order.
    static_assert(std::size(controls) == std::tuple_size_v<decltype(m_byId)>);
    std::copy(std::begin(controls), std::end(controls), m_byId.begin());

    SetTitle(kMainWindowTitle);
    SetBorderStyle(1);
    SetCaptionBar(true);
    SetSystemMenu(true);
    SetMinimizeBox(true);
    SetMaximizeBox(true);
}

rg_ZhuChuangKouLei::~rg_ZhuChuangKouLei() {
    m_events.Detach();
    DestroyWindow();
}

int32_t rg_ZhuChuangKouLei::DefaultWidth() const { return DesignToPixels(kDesignClientWidth); }
int32_t rg_ZhuChuangKouLei::DefaultHeight() const { return DesignToPixels(kDesignClientHeight); }

CKorWinControl* rg_ZhuChuangKouLei::ControlById(int32_t id) {
    // Ids outside the range give nullptr. Callers such as ParentOf and BuildControl dereference
    // the result without checking it, so the tables must use ids from this range.
    if (id < kFirstControlId || id > kLastControlId) return nullptr;
    return m_byId[static_cast<size_t>(id - kFirstControlId)];
}

void rg_ZhuChuangKouLei::BindEvents() {
    // All handlers go through m_events, which the destructor detaches before the window is
    // destroyed.
    CKorEventObjectPointer* target = m_events.For(this);
    OnSizeChanged.Bind<&rg_ZhuChuangKouLei::FormResized>(target);
    CKorWinForm::OnFirstShow.Bind<&rg_ZhuChuangKouLei::FormFirstShown>(target);
    CKorWinForm::OnCloseQuery.Bind<&rg_ZhuChuangKouLei::FormCloseQuery>(target);
    OnTrayEvent.Bind<&rg_ZhuChuangKouLei::FormTrayEvent>(target);
    BindCommandEvents();
}

int rg_ZhuChuangKouLei::FormResized(CKorObject*, int, int) {
    LayoutControls();
    return 0;
}

int rg_ZhuChuangKouLei::FormFirstShown(CKorObject*) {
    OnFirstShow();
    return 0;
}

int rg_ZhuChuangKouLei::FormCloseQuery(CKorObject*) { return OnCloseQuery(); }

int rg_ZhuChuangKouLei::FormTrayEvent(CKorObject*, int type) {
    rg_Quorvane_MingLingJi::HandleTrayEvent(*this, type);
    return 0;
}

CKorWinControl& rg_ZhuChuangKouLei::ParentOf(const MainControlSpec& spec) {
    // A parent is only looked up here, not built.
    if (spec.parent == kFormParent) return *this;
    return *ControlById(spec.parent);
}

// Events are bound before any control exists, and the controls are then created strictly in table
// order.
void rg_ZhuChuangKouLei::BuildControls() {
    BindEvents();
    for (const MainControlSpec& spec : MainWindowControls())
        BuildControl(spec);
}

void rg_ZhuChuangKouLei::BuildControl(const MainControlSpec& spec) {
    CKorWinControl* control = ControlById(spec.id);
    // Each case below sets what the control takes before its window exists, calls create, and sets
    // the tool-tip and other later settings only after that.
    const auto create = [&] {
        CreateAtDesignRect(*control, ParentOf(spec), {spec.left, spec.top, spec.width, spec.height}, spec.id);
    };
    const CWString font(spec.font);
    switch (spec.kind) {
        case MainControlKind::Container: {
            auto& panel = As<MainPanel>(control);
            panel.SetVisible(!spec.hidden);
            panel.SetBorder(KorBorder::Thin);
            // It opens over the chat view, which must not show through it.
            panel.SetBackColor(static_cast<int32_t>(kColorButtonFace));
            create();
            break;
        }
        case MainControlKind::Check: {
            auto& check = As<MainCheckBox>(control);
            check.SetCaption(CWString(spec.caption));
            check.SetChecked(spec.checked);
            check.SetVisible(!spec.hidden);
            create();
            check.SetToolTip(CWString(spec.tip));
            break;
        }
        case MainControlKind::Edit: {
            auto& edit = As<MainEditBox>(control);
            edit.SetFontText(font);
            edit.SetPassword(spec.apiKey);
            create();
            edit.SetHint(CWString(spec.hint));
            edit.SetToolTip(CWString(spec.tip));
            break;
        }
        case MainControlKind::EditableCombo:
        case MainControlKind::ListCombo: {
            auto& combo = As<MainComboBox>(control);
            combo.SetMode(spec.kind == MainControlKind::EditableCombo ? kComboEditable : kComboListOnly);
            combo.SetCaption(CWString(spec.caption));
            combo.SetFontDescription(font);
            // A size, icon or icon2 of 0 is skipped, so the combo box keeps its own default there.
            if (spec.iconSize) combo.SetIconSize(spec.iconSize);
            if (spec.icon) combo.SetItemIcon(spec.icon, 0);
            if (spec.icon2) combo.SetItemIcon(spec.icon2, 1);
            combo.SelectIndex(spec.startItem);
            combo.SetItemsText(JoinItems(spec.items));
            create();
            combo.SetToolTip(CWString(spec.tip));
            break;
        }
        case MainControlKind::Link: {
            auto& link = As<MainLink>(control);
            link.SetText(CWString(spec.caption));
            link.SetFontText(font);
            link.SetAddress(CWString(spec.address));
            create();
            link.SetToolTip(CWString(spec.tip));
            break;
        }
        case MainControlKind::Line: {
            As<MainLine>(control).SetBackColor(spec.color);
            create();
            break;
        }
        case MainControlKind::SuperEdit: {
            auto& box = As<MainSuperEdit>(control);
            box.InitEditMenu();
            box.SetReadOnly(spec.readOnly);
            box.SetHideSelection(false);
            create();
            box.SetToolTip(CWString(spec.tip));
            break;
        }
        case MainControlKind::Banner: {
            As<MainBanner>(control).SetHomePageAddress(CWString(spec.address));
            create();
            break;
        }
        case MainControlKind::Heading: {
            auto& heading = As<MainHeading>(control);
            heading.SetCaption(CWString(spec.caption));
            heading.SetFont(font);
            heading.SetColor(spec.color);
            if (spec.handCursor) heading.SetCursor(KorCursor::Hand);
            create();
            // The canvas exists only after creation, so a hand cursor is set again on it once the
            // heading is built.
            if (spec.handCursor && heading.VisibleCanvas()) heading.VisibleCanvas()->SetCursor(KorCursor::Hand);
            break;
        }
        case MainControlKind::Button: {
            auto& button = As<MainButton>(control);
            button.SetCaption(CWString(spec.caption));
            button.SetFont(font);
            CKorMem svg;
            // A button gets an SVG picture only when the spec names a resource and it loads;
            // otherwise it shows just its caption.
            if (spec.icon && services::Resources().Load(spec.icon, svg)) button.SetSvgData(0, svg);
            create();
            button.SetToolTip(CWString(spec.tip));
            break;
        }
    }
}

// Only these nine controls are measured and moved on resize; every other control stays where
// BuildControl put it.
MainLayout rg_ZhuChuangKouLei::CurrentLayout() const {
    const auto rect = [](const CKorWinControl& c) {
        return PixelRect{c.GetLeft(), c.GetTop(), c.GetWidth(), c.GetHeight()};
    };
    MainLayout l;
    l.banner152 = rect(Banner);
    l.heading153 = rect(ChatHeading);
    l.newChat155 = rect(NewChatButton);
    l.chat150 = rect(ChatViewBox);
    l.heading157 = rect(QuestionHeading);
    l.settings159 = rect(SettingsButton);
    l.model160 = rect(ModelCombo);
    l.preset158 = rect(PresetCombo);
    l.question151 = rect(QuestionEditBox);
    return l;
}

void rg_ZhuChuangKouLei::ApplyLayout(const MainLayout& l) {
    // A form made smaller than its fixed parts leaves no room: lengths stop at 0.
    const auto place = [](CKorWinControl& c, const PixelRect& r) {
        // A computed width of -12 is placed as 0.
        c.Move(r.left, r.top, std::max(0, r.width), std::max(0, r.height));
    };
    place(Banner, l.banner152);
    place(ChatHeading, l.heading153);
    place(NewChatButton, l.newChat155);
    place(ChatViewBox, l.chat150);
    place(QuestionHeading, l.heading157);
    place(SettingsButton, l.settings159);
    place(ModelCombo, l.model160);
    place(PresetCombo, l.preset158);
    place(QuestionEditBox, l.question151);
}

void rg_ZhuChuangKouLei::LayoutControls() {
    if (!IsCreated()) return;
    const int32_t cw = GetClientWidth();
    const int32_t ch = GetClientHeight();
    // A zero client width or height gives no layout, and the controls keep their last places.
    if (cw == 0 || ch == 0) return;
    ApplyLayout(ComputeMainLayout(CurrentLayout(), cw, ch, UiScale()));
}

void rg_ZhuChuangKouLei::BindApiKey(const MainSettingBinding& binding, MainEditBox& box, bool save) {
    // The slot is the count of API-key bindings before this one in the table: the third API-key
    // binding uses slot 2. A slot beyond m_keySettings is clamped to the last one.
    size_t slot = 0;
    for (const MainSettingBinding& b : MainSettingBindings()) {
        if (&b == &binding) break;
        if (b.kind == MainBindingKind::ApiKey) ++slot;
    }
    ApiKeySetting& setting = m_keySettings[std::min(slot, m_keySettings.size() - 1)];
    rg_QuorvaneMFCZuJianPeiZhiLei& store = MainSettingsStore();
    // The edit box's key, holding the protected form of the box's text.
    const CWString key =
        rg_Quorvane_MingLingJi::ControlStateKey(rg_Quorvane_MingLingJi::kEditBoxKeyWord, CWString(binding.name));
    if (save) {
        // Saving stores ToStore's protected form of the box's text, never the text itself.
        store.SetItem(key, setting.ToStore(box.GetText(), m_protector));
    } else {
        // On load, the box's current text is the default when the store has no item, and Loaded
        // opens the stored value.
        box.SetText(setting.Loaded(store.GetItem(key, box.GetText()), m_protector));
    }
}

void rg_ZhuChuangKouLei::LoadSaveSettings(int32_t save) {
    rg_QuorvaneMFCZuJianPeiZhiLei& store = MainSettingsStore();
    // SaveMode decides whether each SaveRestore call below reads into the control or writes from
    // it, so the same walk over the table serves both directions.
    store.SaveMode = save;
    store.CurrentSection = CWString(kMainSection);
    for (const MainSettingBinding& b : MainSettingBindings()) {
        CWString name(b.name);
        CKorWinControl* control = ControlById(b.control);
        switch (b.kind) {
            case MainBindingKind::Combo:
                store.SaveRestoreComboBox(As<MainComboBox>(control), name);
                break;
            case MainBindingKind::ApiKey:
                BindApiKey(b, As<MainEditBox>(control), save != 0);
                break;
            case MainBindingKind::Edit:
                store.SaveRestoreEditBox(As<MainEditBox>(control), name);
                break;
            case MainBindingKind::Check:
                store.SaveRestoreCheckBox(As<MainCheckBox>(control), name);
                break;
            case MainBindingKind::RichEdit:
                store.SaveRestoreRichEditBox(As<MainSuperEdit>(control), name);
                break;
            case MainBindingKind::WindowPlacement:
                store.SaveRestoreWindowPlacement(*this, name);
                break;
        }
    }
    if (save != 0) {
        CWString path;
        // A file kept as it is was reported when it was loaded.
        const bool failed = !store.SaveIfChanged(path) && !path.IsEmpty() && !store.KeepsAsItIs(path);
        // The token is read again after the first message box, so the key file report runs only
        // while *alive still holds.
        const std::shared_ptr<const bool> alive = LifeToken();
        if (failed) ReportFailedSave(path);
        if (*alive) ReportKeyFileProblem();
        return;
    }
    // The tray icon is shown only after loading, not after saving.
    ShowProgramTrayIcon();
}

void rg_ZhuChuangKouLei::ShowProgramTrayIcon() {
    CKorMem svg;
    const CKorMem png = rg_Quorvane_MingLingJi::RenderSvgIconCached(
        kProgramIconResource, svg, kTrayIconSize, kTrayIconSize, 0, rg_Quorvane_MingLingJi::kIconFormatPng, false);
    QImage image;
    if (!png.IsEmpty()) image.loadFromData(png.data(), static_cast<int>(png.size()));
    TrayIconObject.SetImage(image);
    rg_Quorvane_MingLingJi::ShowTrayIcon(*this);
}

void rg_ZhuChuangKouLei::OnFirstShow() {
    if (QuestionHeading.VisibleCanvas()) QuestionHeading.VisibleCanvas()->SendToBottom();
    if (ChatHeading.VisibleCanvas()) ChatHeading.VisibleCanvas()->SendToBottom();

    rg_ChaoJiBianJiKuangZiFuGeShi format;
    format.Face = kQuestionFace;
    format.Size = kQuestionSize;
    format.Color = kQuestionColor;

    // Loading can run handlers, so nothing below touches the window unless *alive still holds
    // afterwards.
    const std::shared_ptr<const bool> alive = LifeToken();
    LoadSaveSettings(0);
    if (!*alive) return;

    const CWString restored = QuestionEditBox.GetText();
    // An empty box gets a space in the question format that is then cleared; a restored text is
    // cleared and appended again in that format.
    if (restored.IsEmpty()) {
        QuestionEditBox.AppendFormattedText(u" ", format, rg_ChaoJiBianJiKuangDuanLaGeShi::None(), true);
        QuestionEditBox.SetText(CWString());
    } else {
        QuestionEditBox.SetText(CWString());
        QuestionEditBox.AppendFormattedText(restored, format, rg_ChaoJiBianJiKuangDuanLaGeShi::None(), true);
    }
    QuestionEditBox.SetFocus();
    // The settings report comes first, and the key file report follows only if the window is still
    // alive after that box.
    ReportUnreadableSettings();
    if (*alive) ReportKeyFileProblem();
}

// Each message below is shown at most once per run; the flag is set first, so
// that a handler running while the box is open does not show it again.
void rg_ZhuChuangKouLei::ReportUnreadableSettings() {
    const rg_QuorvaneMFCZuJianPeiZhiLei& store = MainSettingsStore();
    const bool unreadable = !store.UnreadableFileName.IsEmpty();
    // An unreadable file takes precedence over a read-only one, and nothing is shown when neither
    // is recorded.
    if (m_unreadableReported || (!unreadable && store.ReadOnlyFileName.IsEmpty())) return;
    m_unreadableReported = true;
    CWString text(unreadable ? kUnreadableSettingsText : kReadOnlySettingsText);
    text.Replace(u"%s", (unreadable ? store.UnreadableFileName : store.ReadOnlyFileName).view());
    services::Dialogs().MessageBox(text, ProgramName, mb::kOk | mb::kIconWarning);
}

void rg_ZhuChuangKouLei::ReportFailedSave(const CWString& path) {
    if (m_failedSaveReported) return;
    m_failedSaveReported = true;
    CWString text(kSettingsNotSavedText);
    text.Replace(u"%s", path.view());
    services::Dialogs().MessageBox(text, ProgramName, mb::kOk | mb::kIconWarning);
}

void rg_ZhuChuangKouLei::ReportKeyFileProblem() {
    if (m_keyFileProblemReported || m_protector.Problem() == KeyFileProblem::None) return;
    m_keyFileProblemReported = true;
    services::Dialogs().MessageBox(KeyFileProblemText(m_protector), ProgramName, mb::kOk | mb::kIconWarning);
}

int rg_ZhuChuangKouLei::OnCloseQuery() {
    // With EscapeFlag set, the flag is cleared and 1 is returned at once, with nothing saved. Any
    // other close query saves the settings, writes back the icon cache, destroys the shared input
    // box and returns 0.
    if (EscapeFlag) {
        EscapeFlag = 0;
        return 1;
    }
    LoadSaveSettings(1);
    rg_Quorvane_MingLingJi::WriteBackIconCache();
    if (SharedInputBox.IsCreated()) SharedInputBox.DestroyWindow();
    return 0;
}

void rg_ZhuChuangKouLei::CloseForTermination() {
    // The flag is cleared first, so the close query that Close triggers takes the saving path.
    EscapeFlag = 0;
    if (Window() != nullptr) Close();
    // Closed, or the window had gone already: nothing is left to wait for.
    if (Window() == nullptr) KorGuiApplication::RequestQuit();
}

CWString rg_ZhuChuangKouLei::SettingText(std::u16string_view name) const {
    const MainSettingBinding* b = FindMainSettingBinding(name);
    // Bindings tied to the form itself, such as window placement, have no text and give empty.
    if (!b || b->control == kFormParent) return CWString();
    // ControlById is not const, so the lookup needs a non-const this; only reads follow.
    auto* self = const_cast<rg_ZhuChuangKouLei*>(this);
    CKorWinControl* control = self->ControlById(b->control);
    switch (b->kind) {
        case MainBindingKind::Combo:
            return As<MainComboBox>(control).GetText();
        case MainBindingKind::ApiKey:
        case MainBindingKind::Edit:
            return As<MainEditBox>(control).GetText();
        case MainBindingKind::RichEdit:
            return As<MainSuperEdit>(control).GetText();
        default:
            return CWString();
    }
}

bool rg_ZhuChuangKouLei::OptionChecked(std::u16string_view name) const {
    auto* self = const_cast<rg_ZhuChuangKouLei*>(this);
    // A check box bound to a setting is found by its setting name first.
    if (const MainSettingBinding* b = FindMainSettingBinding(name); b && b->kind == MainBindingKind::Check) {
        return As<MainCheckBox>(self->ControlById(b->control)).GetChecked();
    }
    // Options that are not stored go by their caption.
    for (const MainControlSpec& spec : MainWindowControls()) {
        if (spec.kind == MainControlKind::Check && spec.caption == name) {
            return As<MainCheckBox>(self->ControlById(spec.id)).GetChecked();
        }
    }
    // A name that is neither a Check binding nor a Check caption counts as unchecked.
    return false;
}

CWString rg_ZhuChuangKouLei::ModelText() const { return ModelCombo.GetText(); }
CWString rg_ZhuChuangKouLei::RoleDefinition() const { return RoleCombo.GetText(); }
CWString rg_ZhuChuangKouLei::SendCaption() const { return SendButton.GetCaption(); }
void rg_ZhuChuangKouLei::SetSendCaption(const CWString& caption) { SendButton.SetCaption(caption); }

}  // namespace rg_korlin_app
