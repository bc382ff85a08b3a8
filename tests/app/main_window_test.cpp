// The main window in process, off-screen: its controls as built, the layout
// on resize, the settings it loads at first show and saves on close, the
// API keys kept protected, settings files that are unreadable, read-only or
// links, saves that fail, and key files that cannot be used.

#include "app/main_window.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <memory>
#include <set>

#include "app/main_window_tables.h"
#include "components/dpi_scale.h"
#include "components/icon_cache.h"
#include "framework/core/files.h"
#include "framework/core/services.h"
#include "tests/app/chat_view_runs.h"
#include "tests/support/environment.h"
#include "tests/support/fakes.h"
#include "textdata/globals.h"

namespace {

using namespace rg_korlin_app;
using rg_Quorvane_MingLingJi::ScaleRounded;
using K = MainControlKind;

// Records every control's rectangle as it is created, before any layout.
class RecordingWindow : public rg_ZhuChuangKouLei {
public:
    // Each control's rectangle as CreateChildren left it; nothing else writes this map, so later
    // layout passes cannot change what the tests compare.
    std::map<int32_t, PixelRect> created;

protected:
    // Lets the base class build every child first, then reads ids kFirstControlId through
    // kLastControlId inclusive; each of those ids must name a control, since the pointer is used
    // without a check.
    void CreateChildren() override {
        rg_ZhuChuangKouLei::CreateChildren();
        for (int32_t id = kFirstControlId; id <= kLastControlId; ++id) {
            CKorWinControl* c = ControlById(id);
            created[id] = {c->GetLeft(), c->GetTop(), c->GetWidth(), c->GetHeight()};
        }
    }
};

// Builds little-endian UTF-16 file bytes: the FF FE mark, then each code unit with its low byte
// before its high byte, so u"A" becomes FF FE 41 00.
CKorMem Utf16File(const std::u16string& text) {
    CKorMem bytes;
    bytes.AppendByte(0xFF);
    bytes.AppendByte(0xFE);
    for (char16_t c : text) {
        bytes.AppendByte(static_cast<uint8_t>(c & 0xFF));
        bytes.AppendByte(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

// Undoes Utf16File: the first two bytes are skipped without being checked, the rest are paired low
// byte first, and a trailing odd byte is dropped; the read status is not looked at, so when no
// bytes are read the text is empty.
std::u16string FileText(const CWString& path) {
    CKorMem bytes;
    ReadFileBytes(path, bytes);
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return text;
}

// Returns 0 when stat fails, because the struct starts zeroed; an equal number before and after a
// close shows that the settings file was not replaced by a new file.
ino_t InodeOf(const CWString& path) {
    struct stat st {};
    ::stat(path.ToUtf8().c_str(), &st);
    return st.st_ino;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings file lives in prog/ inside the temporary folder, while the key file sits
        // under cfg, the folder XDG_CONFIG_HOME points to; neither file exists when a test starts.
        SetProgramDirectoryOverride(CWString::FromUtf8(dir.path() + "prog/"));
        ::mkdir((dir.path() + "prog").c_str(), 0755);
        settingsPath = dir.File("prog/软件配置.ini");
        keyFile = dir.File("cfg/QuorvaneParlomi/api-keys.key");
    }
    // Only the program-directory override is undone here; the environment variable and the dialogs
    // service are put back by their guards' destructors.
    void TearDown() override { SetProgramDirectoryOverride(CWString()); }

    // One run of the program: load the store, create and show the window.
    std::unique_ptr<rg_ZhuChuangKouLei> Start(bool show = true) {
        // The store is loaded before the window exists, and the key file path is set before
        // CreateDefault, so the window sees both of them from its first use.
        MainSettingsStore().LoadFile(settingsPath);
        auto w = std::make_unique<rg_ZhuChuangKouLei>();
        w->SetKeyFilePath(keyFile);
        EXPECT_TRUE(w->CreateDefault());
        // Pumping events after SetVisible delivers the show event, which is when the window
        // applies its stored settings; Start(false) leaves a window that was created but never
        // shown.
        if (show) {
            w->SetVisible(true);
            QApplication::processEvents();
        }
        return w;
    }
    void Close(std::unique_ptr<rg_ZhuChuangKouLei>& w) {
        // Processing events after Close lets the close, and the save that comes with it, run
        // before reset destroys the window.
        w->Close();
        QApplication::processEvents();
        w.reset();
    }
    // Writes the main section header followed by the given lines, in the UTF-16 form the program
    // reads; each body line must end in \r\n.
    void WriteSettings(const std::u16string& body) {
        ASSERT_TRUE(WriteFileAtomic(settingsPath, Utf16File(u"[主界面]\r\n" + body)));
    }
    // Looks for key= only right after a line break, so it never matches the header line or text
    // inside another value; it returns a null string when the key is absent, which tests tell
    // apart from a present empty value, and the value runs to the next \r\n or to the end.
    CWString StoredValue(const std::u16string& key) {
        const std::u16string text = FileText(settingsPath);
        const std::u16string line = key + u"=";
        const size_t at = text.find(u"\r\n" + line);
        if (at == std::u16string::npos) return CWString::Null();
        const size_t start = at + 2 + line.size();
        return CWString(text.substr(start, text.find(u"\r\n", start) - start));
    }

    // Declared before xdg so that the temporary folder exists when xdg's initializer calls
    // dir.path(); members are initialized in declaration order.
    TempDir dir;
    EnvGuard xdg{"XDG_CONFIG_HOME", (dir.path() + "cfg").c_str()};
    // Records each message box in shown; installed as the dialogs service for the whole test, so
    // no real box opens and tests can count the warnings.
    ScriptedDialogs dialogs;
    ScopedService<IDialogs> dialogsGuard{services::SetDialogs, &dialogs};
    CWString settingsPath;
    CWString keyFile;
};

// Both combo kinds report one class; the empty string after the switch makes any kind the switch
// does not list fail its comparison.
const char* KindClass(K kind) {
    switch (kind) {
        case K::Container:
            return "rg_ZuJianBuJuQi1";
        case K::Check:
            return "rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneXuanZhongKuang1";
        case K::Edit:
            return "rg_edit_box";
        case K::EditableCombo:
        case K::ListCombo:
            return "rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneZuGeKuang1";
        case K::Link:
            return "rg_ChaoJiLianJieKuang";
        case K::Line:
            return "rg_label1";
        case K::SuperEdit:
            return "rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_QuorvaneChaoJiBianJiKuang1";
        case K::Heading:
            return "rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneBiaoQian";
        case K::Button:
            return "rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneAnNiu1";
        case K::Banner:
            return "rg_Quorvane_GongNengChuangKou::rg_QuorvanePinPaiHengFuLei1";
    }
    return "";
}

TEST_F(MainWindowTest, EveryControlIsCreatedAtItsScaledDesignRectangle) {
    // At 96 and 144 dots per inch the factor u is 1 and then 1.5, and every design value passes
    // through ScaleRounded.
    for (double dpi : {96.0, 144.0}) {
        SCOPED_TRACE(dpi);
        FixedDpi fixed(dpi);
        // The fixed scale must be installed before the window is constructed, which is why a new
        // RecordingWindow is made on each pass inside its scope.
        ScopedService<IUiScale> scale(services::SetUiScale, &fixed);
        const double u = dpi / 96.0;
        RecordingWindow w;
        // Checked before CreateDefault, so the title is already set by construction.
        EXPECT_EQ(w.GetTitle(), CWString(u"Quorvane·Parlomi v[版本名称]"));
        ASSERT_TRUE(w.CreateDefault());
        EXPECT_EQ(w.GetClientWidth(), ScaleRounded(1200, u));
        EXPECT_EQ(w.GetClientHeight(), ScaleRounded(720, u));
        for (const MainControlSpec& s : MainWindowControls()) {
            SCOPED_TRACE(s.id);
            CKorWinControl* c = w.ControlById(s.id);
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->IsCreated());
            EXPECT_EQ(c->GetId(), s.id);
            EXPECT_EQ(c->ClassName().ToUtf8(), KindClass(s.kind));
            // kFormParent marks controls whose parent is the window itself; any other value is the
            // id of the parent control.
            const CKorWinControl* parent =
                s.parent == kFormParent ? static_cast<CKorWinControl*>(&w) : w.ControlById(s.parent);
            EXPECT_EQ(c->Parent(), parent);
            PixelRect expected{ScaleRounded(s.left, u), ScaleRounded(s.top, u), ScaleRounded(s.width, u),
                               ScaleRounded(s.height, u)};
            // The banner keeps its own height (its rule below included).
            if (s.kind == K::Banner) expected.height = w.created[s.id].height;
            EXPECT_EQ(w.created[s.id], expected);
        }
        if (dpi == 144.0) {
            // Pins one control to absolute pixels at scale 1.5, so an error shared by the table
            // and ScaleRounded would still fail here.
            EXPECT_EQ(w.created[150], (PixelRect{9, 212, 1773, 576}));
        }
    }
}

TEST_F(MainWindowTest, CaptionsTipsItemsAndStartingStates) {
    // The window is never shown, so these are the states set at creation, not anything the first
    // show loads.
    auto w = Start(false);
    for (const MainControlSpec& s : MainWindowControls()) {
        SCOPED_TRACE(s.id);
        CKorWinControl* c = w->ControlById(s.id);
        CWString tip = c->GetToolTip();
        // Check boxes and buttons read their tip through MainButton and combos through
        // GetToolTipText, replacing the generic GetToolTip for those kinds.
        if (s.kind == K::Check || s.kind == K::Button) tip = static_cast<MainButton&>(*c).GetToolTip();
        if (s.kind == K::EditableCombo || s.kind == K::ListCombo) tip = static_cast<MainComboBox&>(*c).GetToolTipText();
        EXPECT_EQ(tip, CWString(s.tip));
        switch (s.kind) {
            case K::Check: {
                auto& check = static_cast<MainCheckBox&>(*c);
                EXPECT_EQ(check.GetCaption(), CWString(s.caption));
                EXPECT_EQ(check.GetChecked(), s.checked);
                break;
            }
            case K::Edit: {
                auto& edit = static_cast<rg_edit_box&>(*c);
                EXPECT_EQ(edit.GetHint(), CWString(s.hint));
                EXPECT_EQ(edit.GetFontText(), CWString(s.font));
                EXPECT_TRUE(edit.GetText().IsEmpty());
                break;
            }
            case K::EditableCombo:
            case K::ListCombo: {
                auto& combo = static_cast<MainComboBox&>(*c);
                EXPECT_EQ(combo.GetCaption(), CWString(s.caption));
                // Mode 1 is the editable combo and mode 2 the list-only one.
                EXPECT_EQ(combo.GetMode(), s.kind == K::EditableCombo ? 1 : 2);
                EXPECT_EQ(combo.GetFontDescriptionText(), CWString(s.font));
                ASSERT_EQ(combo.ItemCount(), static_cast<int32_t>(s.items.size()));
                for (size_t i = 0; i < s.items.size(); ++i) {
                    std::u16string_view item = s.items[i];
                    // The shown text is everything before the first '|'; with no '|', find returns
                    // npos and substr keeps the whole item.
                    item = item.substr(0, item.find(u'|'));
                    EXPECT_EQ(combo.ItemText(static_cast<int32_t>(i)), CWString(item));
                    // Group headings show picture 1, greyed and not choosable.
                    const bool heading = s.items[i].ends_with(u"||1||1");
                    EXPECT_EQ(combo.Items()[i].IconIndex, heading ? 1 : 0);
                    EXPECT_EQ(combo.Items()[i].IsChoosable(), !heading);
                }
                EXPECT_EQ(combo.CurrentIndex(), s.startItem);
                // A negative start item means nothing is chosen, and the combo's text is then
                // empty.
                const CWString start = s.startItem < 0 ? CWString() : combo.ItemText(s.startItem);
                EXPECT_EQ(combo.GetText(), start);
                break;
            }
            case K::Link: {
                auto& link = static_cast<rg_ChaoJiLianJieKuang&>(*c);
                EXPECT_EQ(link.GetText(), CWString(s.caption));
                EXPECT_EQ(link.GetAddress(), CWString(s.address));
                break;
            }
            case K::Heading: {
                auto& heading = static_cast<MainHeading&>(*c);
                EXPECT_EQ(heading.GetCaption(), CWString(s.caption));
                EXPECT_EQ(heading.GetFont(), CWString(s.font));
                EXPECT_EQ(heading.GetColor(), 0x0060C0);
                break;
            }
            case K::Button: {
                auto& button = static_cast<MainButton&>(*c);
                EXPECT_EQ(button.GetCaption(), CWString(s.caption));
                EXPECT_EQ(button.GetFont(), CWString(s.font));
                CKorMem svg;
                ASSERT_TRUE(services::Resources().Load(s.icon, svg));
                EXPECT_EQ(button.GetSvgData(0), svg);
                break;
            }
            case K::Line:
                EXPECT_EQ(static_cast<rg_label1&>(*c).GetBackColor(), 0xFF8800);
                break;
            case K::Banner:
                EXPECT_EQ(static_cast<MainBanner&>(*c).HomePageAddress, CWString(s.address));
                break;
            default:
                break;
        }
    }
    EXPECT_TRUE(w->ChatViewBox.IsReadOnly());
    EXPECT_FALSE(w->QuestionEditBox.IsReadOnly());
    EXPECT_EQ(w->ModelText(), CWString(u"qwen-long (最多输入1000万字,输入百万字/0.5元,输出百万字/2元)"));
    EXPECT_EQ(w->SendCaption(), CWString(u"发送提问"));
}

TEST_F(MainWindowTest, PanelStaysHiddenAndTheSameAsGpt4BoxIsNeverShown) {
    auto w = Start();
    EXPECT_TRUE(w->IsVisible());
    EXPECT_FALSE(w->SettingsPanel.IsVisible());
    EXPECT_FALSE(w->SettingsPanel.GetVisible());
    EXPECT_FALSE(w->SameAsGpt4Check.GetVisible());
    w->SettingsPanel.SetVisible(true);
    // Making the panel visible shows its key boxes, but SameAsGpt4Check keeps its own visible flag
    // off and stays hidden.
    EXPECT_TRUE(w->Gpt35KeyEdit.IsVisible());
    EXPECT_FALSE(w->SameAsGpt4Check.IsVisible());
}

TEST_F(MainWindowTest, KeyBoxesAreMaskedAndTakeTypedAndPastedText) {
    auto w = Start();
    for (rg_edit_box* box : {&w->Gpt35KeyEdit, &w->Gpt40KeyEdit, &w->TongyiKeyEdit, &w->YiKeyEdit, &w->KimiKeyEdit}) {
        EXPECT_TRUE(box->IsPassword());
        auto* line = qobject_cast<QLineEdit*>(box->Window());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->echoMode(), QLineEdit::Password);
        // Text inserted straight into the QLineEdit, as typing or pasting would do, must reach
        // GetText with no call on the box itself.
        line->insert(QStringLiteral("sk-typed"));
        EXPECT_EQ(box->GetText(), CWString(u"sk-typed"));
    }
    // The Kimi box is the last one filled, and SettingText reads its current text with no save in
    // between.
    EXPECT_EQ(w->SettingText(u"Kimi接口Key"), CWString(u"sk-typed"));
}

TEST_F(MainWindowTest, LayoutFollowsResizesIncludingATinyOne) {
    auto w = Start();
    struct Size {
        int32_t cw, ch;
    };
    // Sizes larger and smaller than the design, a near-empty 12 by 8 that drives sizes negative
    // before clamping, and finally the design size, which leaves the window as it started.
    for (const Size& s : {Size{1000, 650}, Size{1600, 900}, Size{300, 200}, Size{12, 8}, Size{1200, 720}}) {
        SCOPED_TRACE(s.cw);
        w->Window()->resize(s.cw, s.ch);
        QApplication::processEvents();
        ASSERT_EQ(w->GetClientWidth(), s.cw);
        // Six pixels on each side at top 96, 45 high; at a width of 12 this gives 12 - 12 = 0.
        const PixelRect h{6, 96, std::max(0, s.cw - 12), 45};
        EXPECT_EQ((PixelRect{w->ChatHeading.GetLeft(), w->ChatHeading.GetTop(), w->ChatHeading.GetWidth(),
                             w->ChatHeading.GetHeight()}),
                  h);
        // The height shared by the chat view and the question box; at 720 it is 720 - 18 - 90 - 96
        // = 516, giving a chat view of int(412.8) = 412, a question box of int(103.2) = 103 and a
        // question heading at 141 + 412 + 12 = 565.
        const int32_t a = s.ch - 18 - 90 - 96;
        EXPECT_EQ(w->Banner.GetWidth(), s.cw);
        EXPECT_EQ(w->ChatViewBox.GetTop(), 141);
        EXPECT_EQ(w->ChatViewBox.GetHeight(), std::max(0, static_cast<int32_t>(a * 0.8)));
        // Only sizes are clamped: at a height of 8, a is -196, the chat height -156 clamps to 0,
        // yet the heading's top is 141 - 156 + 12 = -3.
        EXPECT_EQ(w->QuestionHeading.GetTop(), 141 + static_cast<int32_t>(a * 0.8) + 12);
        EXPECT_EQ(w->QuestionEditBox.GetTop(), w->QuestionHeading.GetTop() + 45);
        EXPECT_EQ(w->QuestionEditBox.GetHeight(), std::max(0, static_cast<int32_t>(a * 0.2)));
        // The settings button sits 113 in from the heading's right end, the model combo 392 wide
        // with a gap of 10 to its left, and the preset combo takes what is left of the model
        // combo's left edge after 516 and a gap of 10, never below 0.
        EXPECT_EQ(w->SettingsButton.GetLeft(), w->QuestionHeading.GetWidth() - 113);
        EXPECT_EQ(w->ModelCombo.GetLeft(), w->SettingsButton.GetLeft() - 10 - 392);
        EXPECT_EQ(w->PresetCombo.GetWidth(), std::max(0, w->ModelCombo.GetLeft() - 10 - 516));
        EXPECT_EQ(w->NewChatButton.GetLeft(), w->ChatHeading.GetWidth() - 230);
    }
}

TEST_F(MainWindowTest, FreshStartShowsTheDefaultsAndCloseWritesAllEntries) {
    auto w = Start();
    EXPECT_EQ(w->Gpt35DomainCombo.GetText(), CWString(DomainListA()[2]));
    EXPECT_EQ(w->Gpt40DomainCombo.GetText(), CWString(DomainListB()[2]));
    EXPECT_EQ(w->TongyiDomainCombo.GetText(), CWString(DomainListC()[0]));
    EXPECT_EQ(w->YiDomainCombo.GetText(), CWString(DomainListD()[0]));
    EXPECT_EQ(w->KimiDomainCombo.GetText(), CWString(DomainListE()[0]));
    for (MainComboBox* v : {&w->GptVersionCombo, &w->YiVersionCombo, &w->KimiVersionCombo}) {
        EXPECT_EQ(v->GetText(), CWString(u"v1"));
    }
    EXPECT_EQ(w->ModelCombo.GetText(), CWString(ModelList()[1]));
    EXPECT_TRUE(w->ClearAfterSendCheck.GetChecked());
    EXPECT_TRUE(w->EnterSendsCheck.GetChecked());
    // Every one of these combos starts with empty text when no settings file exists.
    for (int32_t id : {114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125,
                       131, 132, 133, 134, 135, 136, 142, 143, 144, 145, 146, 147}) {
        EXPECT_TRUE(static_cast<MainComboBox*>(w->ControlById(id))->GetText().IsEmpty()) << id;
    }
    // Off-screen there may be no focus window at all, so focus is required only when one exists.
    EXPECT_TRUE(w->QuestionEditBox.HasFocus() || !QApplication::focusWindow());
    // Showing the window never writes; the file appears only at close.
    EXPECT_FALSE(FileExists(settingsPath));

    Close(w);
    ASSERT_TRUE(FileExists(settingsPath));
    const std::u16string text = FileText(settingsPath);
    ASSERT_EQ(text.find(u"[主界面]\r\n"), 0u);
    size_t lines = 0;
    // Counts every \r\n, the header's included.
    for (size_t at = 0; (at = text.find(u"\r\n", at)) != std::u16string::npos; at += 2)
        ++lines;
    EXPECT_EQ(lines, 46u);
    EXPECT_EQ(StoredValue(u"组合框GPT接口域名35.内容"), CWString(DomainListA()[2]));
    EXPECT_EQ(StoredValue(u"组合框模型.内容"), CWString(ModelList()[1]));
    // Check boxes are stored as 真 when checked and 假 when not, and an empty key box is written as
    // an empty value rather than left out.
    EXPECT_EQ(StoredValue(u"Quorvane选中框同GPT4设置"), CWString(u"假"));
    EXPECT_EQ(StoredValue(u"Quorvane选中框问后清空提问"), CWString(u"真"));
    EXPECT_EQ(StoredValue(u"编辑框GPT接口Key35"), CWString(u""));
    // The window position is saved as well.
    EXPECT_FALSE(StoredValue(u"窗口位置<DPI1>主窗口").IsNull());
}

TEST_F(MainWindowTest, ClosingTwiceWithoutChangesWritesOnce) {
    // The first close writes because the GPT-4.0 key changed; the second run loads both keys and
    // changes nothing, so its close must leave the file as it was, by inode and by text.
    WriteSettings(u"编辑框GPT接口Key35=sk-one\r\n");
    auto w = Start();
    w->Gpt40KeyEdit.SetText(u"sk-two");
    Close(w);
    const ino_t first = InodeOf(settingsPath);
    const std::u16string written = FileText(settingsPath);

    w = Start();
    EXPECT_EQ(w->Gpt35KeyEdit.GetText(), CWString(u"sk-one"));
    EXPECT_EQ(w->Gpt40KeyEdit.GetText(), CWString(u"sk-two"));
    Close(w);
    EXPECT_EQ(InodeOf(settingsPath), first);
    EXPECT_EQ(FileText(settingsPath), written);
}

TEST_F(MainWindowTest, ClearTextKeyIsUsedAndStoredProtectedAtTheNextSave) {
    // A key stored in clear text is read and used as it is; the close rewrites it in protected
    // form, starting with kProtectedKeyPrefix, and no clear copy is left in the file.
    WriteSettings(u"编辑框通义接口Key=sk-clear-123\r\n");
    auto w = Start();
    EXPECT_EQ(w->TongyiKeyEdit.GetText(), CWString(u"sk-clear-123"));
    EXPECT_EQ(w->SettingText(u"通义接口Key"), CWString(u"sk-clear-123"));
    Close(w);
    const CWString stored = StoredValue(u"编辑框通义接口Key");
    EXPECT_TRUE(stored.StartsWith(kProtectedKeyPrefix));
    EXPECT_EQ(FileText(settingsPath).find(u"sk-clear-123"), std::u16string::npos);

    w = Start();
    EXPECT_EQ(w->TongyiKeyEdit.GetText(), CWString(u"sk-clear-123"));
    Close(w);
    // Opening an unchanged protected key and closing again must not produce a new protected value:
    // the stored text stays exactly the same.
    EXPECT_EQ(StoredValue(u"编辑框通义接口Key"), stored);
}

TEST_F(MainWindowTest, AnotherUsersProtectedKeyReadsEmptyAndIsKept) {
    TempDir other;
    ApiKeyProtector theirs(other.File("k.key"));
    CWString foreign;
    // A value protected with another key file cannot be opened here, so the box and the setting
    // read empty, yet the close keeps the stored value instead of storing the empty box.
    ASSERT_TRUE(theirs.Protect(CWString(u"sk-not-mine"), foreign));
    WriteSettings(u"编辑框Kimi接口Key=" + foreign.str() + u"\r\n");
    auto w = Start();
    EXPECT_TRUE(w->KimiKeyEdit.GetText().IsEmpty());
    EXPECT_TRUE(w->SettingText(u"Kimi接口Key").IsEmpty());
    Close(w);
    EXPECT_EQ(StoredValue(u"编辑框Kimi接口Key"), foreign);

    w = Start();
    // Typing a key replaces the foreign value with one that this test's key file opens.
    w->KimiKeyEdit.SetText(u"sk-mine");
    Close(w);
    const CWString mine = StoredValue(u"编辑框Kimi接口Key");
    EXPECT_NE(mine, foreign);
    CWString key;
    EXPECT_EQ(ApiKeyProtector(keyFile).Open(mine, key), ApiKeyProtector::OpenResult::Opened);
    EXPECT_EQ(key, CWString(u"sk-mine"));
}

TEST_F(MainWindowTest, QuestionWithLineBreaksIsRestoredInItsFormat) {
    auto w = Start();
    w->QuestionEditBox.SetText(u"第一行\r\n第二行");
    Close(w);
    // Line breaks are stored as \x1E, which keeps the entry on one line, and turned back into \r\n
    // when the text is loaded.
    EXPECT_EQ(StoredValue(u"Quorvane超级编辑框我的提问"), CWString(u"第一行\x1E第二行"));

    w = Start();
    EXPECT_EQ(w->QuestionEditBox.GetText(), CWString(u"第一行\r\n第二行"));
    const ViewRuns runs = RunsOf(w->QuestionEditBox);
    ASSERT_FALSE(runs.runs.empty());
    // The restored text carries one format across all its runs.
    for (const ViewRun& r : runs.runs) {
        EXPECT_EQ(r.size, 13);
        EXPECT_EQ(r.color, 0xFF0090u);
        EXPECT_FALSE(r.bold);
    }
}

TEST_F(MainWindowTest, StoredTextsOverwriteTheDesignerDefaults) {
    WriteSettings(
        u"组合框模型.内容=gpt-4o (百万字/15美元,中转卡密换算人民币54到60元)\r\n"
        u"组合框提问句型.内容=不在列表里\r\n"
        u"组合框GPT多样性.内容=0.7\r\n"
        u"Quorvane选中框回车键发送=假\r\n");
    auto w = Start();
    EXPECT_EQ(w->ModelText(), CWString(u"gpt-4o (百万字/15美元,中转卡密换算人民币54到60元)"));
    // The stored text equals item 28 exactly, so that item becomes the chosen one.
    EXPECT_EQ(w->ModelCombo.CurrentIndex(), 28);
    // A list-only combo with a text of no item: nothing chosen, value empty.
    EXPECT_EQ(w->PresetCombo.CurrentIndex(), -1);
    EXPECT_TRUE(w->PresetCombo.GetText().IsEmpty());
    // The edit part still shows the unmatched text.
    EXPECT_EQ(w->PresetCombo.EditBox().GetText(), CWString(u"不在列表里"));
    EXPECT_EQ(w->SettingText(u"GPT多样性"), CWString(u"0.7"));
    EXPECT_FALSE(w->EnterSendsCheck.GetChecked());
    // Options with no stored entry keep the state they were created with.
    EXPECT_TRUE(w->OptionChecked(u"问后清空提问"));
    EXPECT_FALSE(w->OptionChecked(u"参考搜索结果"));
}

TEST_F(MainWindowTest, UnreadableSettingsAreReportedOnceAndNeverOverwritten) {
    // A folder where the file should be cannot be read by anyone.
    ASSERT_EQ(::mkdir(settingsPath.ToUtf8().c_str(), 0755), 0);
    auto w = Start();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.Find(settingsPath.view()), -1);
    EXPECT_NE(dialogs.shown[0].text.Find(u"不会保存设置"), -1);
    EXPECT_EQ(dialogs.shown[0].flags, mb::kOk | mb::kIconWarning);
    EXPECT_EQ(dialogs.shown[0].caption, ProgramName);
    Close(w);
    // The close must not write over the folder, which is still there.
    EXPECT_TRUE(IsDirectory(settingsPath));
}

TEST_F(MainWindowTest, SettingsWithoutReadPermissionAreReportedOnceAndNeverOverwritten) {
    // Root ignores file permissions and could read the file, so the test means nothing there.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    WriteSettings(u"编辑框GPT接口Key35=sk-keep\r\n");
    const std::u16string before = FileText(settingsPath);
    ::chmod(settingsPath.ToUtf8().c_str(), 0);
    auto w = Start();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.Find(settingsPath.view()), -1);
    EXPECT_NE(dialogs.shown[0].text.Find(u"不会保存设置"), -1);
    EXPECT_EQ(dialogs.shown[0].flags, mb::kOk | mb::kIconWarning);
    // A second first-show call must not warn again.
    w->OnFirstShow();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    Close(w);
    ::chmod(settingsPath.ToUtf8().c_str(), 0600);
    EXPECT_EQ(FileText(settingsPath), before);
}

TEST_F(MainWindowTest, ReadOnlySettingsAreReportedOnceAndNeverOverwritten) {
    WriteSettings(u"编辑框GPT接口Key35=sk-keep\r\n");
    const std::u16string before = FileText(settingsPath);
    ::chmod(settingsPath.ToUtf8().c_str(), 0444);
    auto w = Start();
    EXPECT_EQ(w->Gpt35KeyEdit.GetText(), CWString(u"sk-keep")) << "it is read all the same";
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.Find(settingsPath.view()), -1);
    EXPECT_NE(dialogs.shown[0].text.Find(u"只读"), -1);
    EXPECT_NE(dialogs.shown[0].text.Find(u"不会保存设置"), -1);
    EXPECT_EQ(dialogs.shown[0].flags, mb::kOk | mb::kIconWarning);
    // A changed question would normally make the close write; here the file must stay as it is.
    w->QuestionEditBox.SetText(u"改过的提问");
    w->OnFirstShow();
    Close(w);
    EXPECT_EQ(dialogs.shown.size(), 1u) << "said once; a file kept as it is is no failed save";
    EXPECT_EQ(FileText(settingsPath), before);
    struct stat st {};
    ::stat(settingsPath.ToUtf8().c_str(), &st);
    // The close also leaves the file's mode at 0444.
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST_F(MainWindowTest, SettingsLinkToNothingIsReportedAndNotReplaced) {
    // The link points into a folder, gone, that never exists.
    ASSERT_EQ(::symlink((dir.path() + "gone/软件配置.ini").c_str(), settingsPath.ToUtf8().c_str()), 0);
    auto w = Start();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.Find(settingsPath.view()), -1);
    EXPECT_NE(dialogs.shown[0].text.Find(u"无法读取"), -1);
    Close(w);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    struct stat st {};
    EXPECT_EQ(::lstat(settingsPath.ToUtf8().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // The close neither replaces the link with a plain file nor creates the folder it points into.
    EXPECT_FALSE(IsDirectory(dir.File("gone")));
}

TEST_F(MainWindowTest, SettingsLinkIsSavedThroughAndStays) {
    ::mkdir((dir.path() + "elsewhere").c_str(), 0755);
    const CWString target = dir.File("elsewhere/设置.ini");
    ASSERT_TRUE(WriteFileAtomic(target, Utf16File(u"[主界面]\r\n编辑框GPT接口Key35=sk-clear\r\n")));
    // The relative target is resolved from the link's own folder prog, so it reaches
    // elsewhere/设置.ini.
    ASSERT_EQ(::symlink("../elsewhere/设置.ini", settingsPath.ToUtf8().c_str()), 0);
    auto w = Start();
    EXPECT_EQ(w->Gpt35KeyEdit.GetText(), CWString(u"sk-clear"));
    Close(w);
    // A link to a readable file counts as an ordinary settings file and raises no warning.
    EXPECT_TRUE(dialogs.shown.empty());
    struct stat st {};
    ASSERT_EQ(::lstat(settingsPath.ToUtf8().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    const std::u16string text = FileText(target);
    EXPECT_NE(text.find(u"[主界面]\r\n"), std::u16string::npos);
    EXPECT_EQ(text.find(u"sk-clear"), std::u16string::npos) << "the target no longer holds the key in clear text";
}

// Saving fails as a full disk makes it fail: no write may pass 16 bytes.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored first, so a write past the limit fails with an error instead of ending
    // the test process; only the soft limit drops to 16 bytes.
    FileSizeLimit() {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_old;
        small.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // Puts back the limit and the earlier handler, both saved by the constructor.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        ::signal(SIGXFSZ, m_oldHandler);
    }
    // Not copyable, so only one object restores the saved state.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    sighandler_t m_oldHandler = nullptr;
};

TEST_F(MainWindowTest, FailedSaveIsReportedOnceAndTheOldFileStays) {
    WriteSettings(u"组合框GPT多样性.内容=0.7\r\n");
    const std::u16string before = FileText(settingsPath);
    auto w = Start();
    ASSERT_TRUE(dialogs.shown.empty());
    w->QuestionEditBox.SetText(u"没保存的提问");
    {
        FileSizeLimit full;
        // The save made by LoadSaveSettings(1) within this scope must fail on its first write past
        // 16 bytes.
        w->LoadSaveSettings(1);
    }
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.Find(settingsPath.view()), -1);
    EXPECT_NE(dialogs.shown[0].text.Find(u"设置无法保存"), -1);
    EXPECT_EQ(dialogs.shown[0].flags, mb::kOk | mb::kIconWarning);
    EXPECT_EQ(dialogs.shown[0].caption, ProgramName);
    // The failed save leaves the old file unchanged.
    EXPECT_EQ(FileText(settingsPath), before);
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() + "prog"))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"软件配置.ini"}) << "no temporary left behind";

    // The folder removed under the running program: the close fails too, silently this time.
    std::filesystem::remove_all(dir.path() + "prog");
    Close(w);
    // The second failure adds no dialog.
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(MainWindowTest, FolderRemovedBeforeTheSaveIsReported) {
    auto w = Start();
    w->QuestionEditBox.SetText(u"提问");
    std::filesystem::remove_all(dir.path() + "prog");
    // No failure was reported before this one, so this save failure shows its warning.
    Close(w);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.Find(settingsPath.view()), -1);
    EXPECT_NE(dialogs.shown[0].text.Find(u"设置无法保存"), -1);
}

TEST_F(MainWindowTest, KeyFileThatOthersMayReadIsReportedOnceAndTypedKeysStayForTheRun) {
    CWString stored;
    ASSERT_TRUE(ApiKeyProtector(keyFile).Protect(CWString(u"sk-old"), stored));
    ::chmod(keyFile.ToUtf8().c_str(), 0644);
    WriteSettings(u"编辑框GPT接口Key35=" + stored.str() + u"\r\n");
    auto w = Start();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.Find(keyFile.view()), -1);
    EXPECT_NE(dialogs.shown[0].text.Find(u"其他用户"), -1);
    EXPECT_EQ(dialogs.shown[0].flags, mb::kOk | mb::kIconWarning);
    // A stored key is not opened with a key file that others may read, so the box starts empty.
    EXPECT_TRUE(w->Gpt35KeyEdit.GetText().IsEmpty());

    w->Gpt35KeyEdit.SetText(u"sk-typed-35");
    w->KimiKeyEdit.SetText(u"sk-typed-kimi");
    // An explicit save still uses the typed keys for this run without storing them.
    w->LoadSaveSettings(1);
    EXPECT_EQ(w->SettingText(u"GPT接口Key35"), CWString(u"sk-typed-35")) << "used for this run";
    EXPECT_EQ(w->SettingText(u"Kimi接口Key"), CWString(u"sk-typed-kimi"));
    Close(w);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    const std::u16string text = FileText(settingsPath);
    EXPECT_EQ(text.find(u"sk-typed"), std::u16string::npos) << "never in clear text";
    EXPECT_EQ(StoredValue(u"编辑框GPT接口Key35"), stored) << "the value read is kept";
    // The Kimi key typed this run cannot be protected, so it is stored as an empty value.
    EXPECT_EQ(StoredValue(u"编辑框Kimi接口Key"), CWString(u""));
    struct stat st {};
    ::stat(keyFile.ToUtf8().c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "the key file is left as it is";
}

TEST_F(MainWindowTest, KeyFolderThatCannotBeMadeIsReportedAtTheSave) {
    keyFile = dir.File("plain/QuorvaneParlomi/api-keys.key");
    // A plain file named plain makes plain/QuorvaneParlomi impossible to create.
    ASSERT_TRUE(WriteFileAtomic(dir.File("plain"), CKorMem::FromString("a file, not a folder")));
    auto w = Start();
    EXPECT_TRUE(dialogs.shown.empty()) << "nothing needed the key file yet";
    w->TongyiKeyEdit.SetText(u"sk-typed");
    Close(w);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.Find(u"无法创建保存密钥文件的文件夹"), -1);
    EXPECT_NE(dialogs.shown[0].text.Find(dir.File("plain/QuorvaneParlomi").view()), -1);
    // When protection fails, the typed key is not written out in clear text instead.
    EXPECT_EQ(FileText(settingsPath).find(u"sk-typed"), std::u16string::npos);
}

TEST_F(MainWindowTest, DamagedKeyFileIsReportedKeptAsideAndReplaced) {
    ::mkdir((dir.path() + "cfg").c_str(), 0700);
    ::mkdir((dir.path() + "cfg/QuorvaneParlomi").c_str(), 0700);
    // Only the content is wrong here; the folders and the file carry owner-only modes.
    ASSERT_TRUE(WriteFileAtomic(keyFile, CKorMem::FromString("not a key")));
    ::chmod(keyFile.ToUtf8().c_str(), 0600);
    auto w = Start();
    // Nothing reads the key file until a key must be protected at close.
    EXPECT_TRUE(dialogs.shown.empty());
    w->YiKeyEdit.SetText(u"sk-new");
    Close(w);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The damaged file is moved aside under the .damaged-1 name with its bytes kept, and the
    // message names that path.
    const CWString aside = keyFile + u".damaged-1";
    EXPECT_NE(dialogs.shown[0].text.Find(aside.view()), -1);
    CKorMem bytes;
    ASSERT_EQ(ReadFileBytes(aside, bytes), FileReadStatus::Ok);
    EXPECT_EQ(bytes.AsStringView(), "not a key");
    CWString key;
    // A new key file takes its place, and the key stored with it opens to the typed text.
    EXPECT_EQ(ApiKeyProtector(keyFile).Open(StoredValue(u"编辑框零一接口Key"), key),
              ApiKeyProtector::OpenResult::Opened);
    EXPECT_EQ(key, CWString(u"sk-new"));
}

TEST_F(MainWindowTest, EscapeRefusesOneClose) {
    auto w = Start();
    // With EscapeFlag at 1 the next close is refused, the flag drops back to 0 and nothing is
    // saved; a later close goes through and writes the file.
    w->EscapeFlag = 1;
    w->Close();
    QApplication::processEvents();
    EXPECT_TRUE(w->IsCreated());
    EXPECT_EQ(w->EscapeFlag, 0);
    EXPECT_FALSE(FileExists(settingsPath));
    Close(w);
    EXPECT_TRUE(FileExists(settingsPath));
}

}  // namespace
