/*
 * Builds and runs the shared input box window. CreateChildren binds the handlers, then creates the
 * tool row, prompt, a hidden measuring painter, the text box and the close button at their design
 * rectangles. At the first showing, a text cell is measured with the hidden painter and the tool
 * row is sized. Everything is then laid out through OnResize, which every later size change
 * repeats through ComputeInputBoxLayout. ShowInputBox fills the texts while the form has no
 * window, creates it, and then pumps messages until the window is gone.
 */
#include "components/input_box.h"

#include <cmath>

#include "components/dpi_scale.h"
#include "framework/core/services.h"
#include "framework/gui/colors.h"
#include "textdata/folder_files.h"
#include "textdata/text_commands.h"

// ShowInputBox works on this one object, so while its window exists a second box cannot open.
rg_Quorvane_MingLingJi::rg_QuorvaneShuRuKuangLei SharedInputBox;

namespace rg_Quorvane_MingLingJi {

namespace {

// Design rectangles.
constexpr DesignRect kToolRowRect{10, 339, 595, 51};
constexpr DesignRect kPromptRect{5, 6, 464, 40};
constexpr DesignRect kMeasureRect{493, 86, 136, 32};
constexpr DesignRect kTextRect{5, 62, 480, 184};
constexpr DesignRect kCloseRect{714, 339, 96, 45};
// The tool row's last button: left edge and width in the row, height.
constexpr int32_t kRowLastButtonLeft = 445;
constexpr int32_t kRowLastButtonWidth = 136;
constexpr int32_t kRowButtonHeight = 45;

constexpr const char16_t* kPromptFont = u"微软雅黑, 12, 0, 0, 0, 0, 0";
constexpr const char16_t* kMeasureFont = u"微软雅黑, 13, 0, 0, 0, 0, 0";
constexpr const char16_t* kTextFont = u"微软雅黑, 11, 0, 0, 0, 0, 0";
constexpr const char16_t* kCloseFont = u"微软雅黑, 16, 0, 0, 0, 0, 0";
constexpr uint32_t kPromptTextColor = 0x008000;
constexpr int32_t kCloseIconSize = 28;
constexpr int32_t kMargin = 5;

}  // namespace

// Stacks the prompt, text and tool row downward with 5-pixel margins, and gives the text whatever
// height is left. Example for a 600 x 400 client, prompt 40, row 45 and close button 96 x 45: the
// prompt is at (5, 5), 590 x 40; the text top is 50 and its height is 400 - 45 - 45 - 15 = 295;
// the row top is 350; the close button is at (499, 350).
InputBoxLayout ComputeInputBoxLayout(int32_t clientWidth, int32_t clientHeight, int32_t promptHeight, int32_t rowHeight,
                                     int32_t closeWidth, int32_t closeHeight) {
    InputBoxLayout l{};
    l.promptLeft = kMargin;
    l.promptTop = kMargin;
    l.promptWidth = clientWidth - 2 * kMargin;
    l.promptHeight = promptHeight;
    // The prompt's bottom edge, including the top margin.
    const int32_t rowBottom = l.promptTop + l.promptHeight;
    l.textLeft = kMargin;
    l.textTop = rowBottom + kMargin;
    l.textWidth = l.promptWidth;
    // Three margins are subtracted: between prompt and text, between text and row, and below the
    // row.
    l.textHeight = clientHeight - rowHeight - rowBottom - 3 * kMargin;
    l.rowTop = l.textTop + l.textHeight + kMargin;
    l.rowLeft = kMargin;
    l.closeLeft = clientWidth - closeWidth - kMargin;
    // Centres the close button on the row's height; integer halves truncate.
    l.closeTop = l.rowTop + rowHeight / 2 - closeHeight / 2;
    return l;
}

rg_QuorvaneShuRuKuangLei::rg_QuorvaneShuRuKuangLei() {
    SetCaptionBar(true);
    SetSystemMenu(true);
    SetMinimizeBox(true);
    SetMaximizeBox(true);
    SetBorderStyle(1);
    SetAlwaysOnTop(true);
    SetEscapeCloses(true);
}

rg_QuorvaneShuRuKuangLei::~rg_QuorvaneShuRuKuangLei() { Destroy(); }

int32_t rg_QuorvaneShuRuKuangLei::DesignWidth() const { return DesignToPixels(kDesignWidth); }

int32_t rg_QuorvaneShuRuKuangLei::DesignHeight() const { return DesignToPixels(kDesignHeight); }

void rg_QuorvaneShuRuKuangLei::BindEvents() {
    // Without an event pointer, nothing is bound and the form ignores all these events.
    CKorEventObjectPointer* self = m_events.For(this);
    if (!self) return;
    CKorWinForm::OnFirstShow.Bind<&rg_QuorvaneShuRuKuangLei::OnFirstShow>(self);
    OnSizeChanged.Bind<&rg_QuorvaneShuRuKuangLei::OnResize>(self);
    CKorWinForm::OnCloseQuery.Bind<&rg_QuorvaneShuRuKuangLei::OnCloseQuery>(self);
    m_close.OnClick.Bind<&rg_QuorvaneShuRuKuangLei::OnButtonClick>(self);
    m_text.CKorWinControl::OnFilesDropped.Bind<&rg_QuorvaneShuRuKuangLei::OnFilesDropped>(self);
}

void rg_QuorvaneShuRuKuangLei::Destroy() {
    m_events.Detach();
    m_close.DestroyWindow();
    m_text.DestroyWindow();
    m_measure.DestroyWindow();
    m_prompt.DestroyWindow();
    m_toolRow.DestroyWindow();
    DestroyWindow();
}

void rg_QuorvaneShuRuKuangLei::CreateChildren() {
    BindEvents();

    m_toolRow.SetVisible(false);
    CreateAtDesignRect(m_toolRow, *this, kToolRowRect, 101);

    m_prompt.SetFontText(CWString(kPromptFont));
    m_prompt.SetMultiLine(true);
    m_prompt.SetTextColor(kPromptTextColor);
    m_prompt.SetBackColor(static_cast<int32_t>(kColorButtonFace));
    m_prompt.SetBorder(false);
    CreateAtDesignRect(m_prompt, *this, kPromptRect, 102);

    m_measure.SetFontText(CWString(kMeasureFont));
    // Never shown; it only gives TextExtent in OnFirstShow a device with the 13-point font.
    m_measure.SetVisible(false);
    CreateAtDesignRect(m_measure, *this, kMeasureRect, 103);

    m_text.SetFontText(CWString(kTextFont));
    m_text.SetHideSelection(false);
    m_text.SetBorder(KorBorder::StaticEdge);
    m_text.SetAcceptFiles(true);
    CreateAtDesignRect(m_text, *this, kTextRect, 104);

    m_close.SetFont(CWString(kCloseFont));
    m_close.SetSvgWidth(kCloseIconSize);
    m_close.SetSvgHeight(kCloseIconSize);
    // The close button's SVG is loaded from resource 519 and set for the normal state.
    CKorMem icon;
    services::Resources().Load(kInputBoxCloseIconId, icon);
    m_close.SetSvgData(rg_QuorvaneMingLingJi_ChuangKouZuJian::kStateNormal, icon);
    m_close.SetCaption(CWString(kInputBoxCloseCaption));
    CreateAtDesignRect(m_close, *this, kCloseRect, 105);
}

// The cell width is the ceiling of a third of the widths of "A" plus "岚": 9 + 17 = 26 gives 26 / 3
// = 8.67, rounded up to 9. The cell height is the height of "屿" plus 1.
int rg_QuorvaneShuRuKuangLei::OnFirstShow(CKorObject*) {
    const rg_CheCunLei a = m_measure.TextExtent(CWString(u"A"));
    const rg_CheCunLei lan = m_measure.TextExtent(CWString(u"岚"));
    const rg_CheCunLei yu = m_measure.TextExtent(CWString(u"屿"));
    const double width = (a.Width + lan.Width) / 3.0;
    m_cell.Width = static_cast<int32_t>(std::ceil(width));
    m_cell.Height = yu.Height + 1;
    // With KeepInStep set, Right and Bottom are inclusive edges: Left 0 and Width 9 give Right 8.
    if (m_cell.KeepInStep != 0) {
        m_cell.Right = m_cell.Left + m_cell.Width - 1;
        m_cell.Bottom = m_cell.Top + m_cell.Height - 1;
    }
    // The row's width reaches the right edge of its last button, 445 + 136 design units, and its
    // height is one button height.
    m_toolRow.Move(-1, -1, DesignToPixels(kRowLastButtonLeft) + DesignToPixels(kRowLastButtonWidth),
                   DesignToPixels(kRowButtonHeight));
    // The layout of the creation ran before the cell was known.
    OnResize(this, GetClientWidth(), GetClientHeight());
    // Gives the text box the keyboard focus at the first showing.
    m_text.SetFocus();
    return 0;
}

int rg_QuorvaneShuRuKuangLei::OnResize(CKorObject*, int width, int height) {
    const CWString prompt = m_prompt.GetText();
    // The prompt is wrapped at the client width minus 12 using the measured cell. An empty prompt
    // takes no height, so the text starts just below two margins.
    const int32_t promptHeight = prompt.IsEmpty() ? 0 : EstimateWrappedTextHeight(prompt, width - 12, m_cell);
    const InputBoxLayout l = ComputeInputBoxLayout(width, height, promptHeight, m_toolRow.GetHeight(),
                                                   m_close.GetWidth(), m_close.GetHeight());
    m_prompt.Move(l.promptLeft, l.promptTop, l.promptWidth, l.promptHeight);
    m_text.Move(l.textLeft, l.textTop, l.textWidth, l.textHeight);
    // The row and the close button only move; their sizes stay as set.
    m_toolRow.Move(l.rowLeft, l.rowTop);
    m_close.Move(l.closeLeft, l.closeTop);
    return 0;
}

int rg_QuorvaneShuRuKuangLei::OnCloseQuery(CKorObject*) {
    // The text is read-only: nothing can be lost.
    return 0;
}

int rg_QuorvaneShuRuKuangLei::OnButtonClick(CKorObject* sender) {
    // The close button is the only sender bound here. Destroying the window ends the wait loop in
    // ShowInputBox, because IsCreated then turns false.
    if (sender == &m_close) DestroyWindow();
    return 0;
}

int rg_QuorvaneShuRuKuangLei::OnFilesDropped(CKorObject* sender, const rg_WenBenShuZuLei& paths) {
    if (sender != &m_text) return 0;
    int32_t folderChoice = kFolderChoiceNotAsked;
    // Holding Ctrl while dropping passes true for titles to ExpandDroppedPaths.
    const bool titles = IsKeyDown(vk::kControl);
    CWString result;
    // The token reports whether the form still lives after ExpandDroppedPaths returns. If the form
    // was destroyed meanwhile, the result is dropped instead of being written to m_text.
    const std::shared_ptr<const bool> alive = LifeToken();
    ExpandDroppedPaths(folderChoice, paths, result, CWString(u"*.*"), reinterpret_cast<intptr_t>(Window()), titles);
    if (!*alive) return 0;
    m_text.SetText(result);
    return 0;
}

// Every setting is applied before CreateDefault, so the window is created with the new texts, the
// read-only text and its background colour.
void ShowInputBox(const CWString& text, const CWString& prompt, const CWString& title) {
    rg_QuorvaneShuRuKuangLei& box = SharedInputBox;
    if (box.IsCreated()) return;
    box.PromptLine().SetText(prompt);
    box.TextBox().SetText(text);
    box.SetTitle(title);
    // An empty title falls back to the default title.
    if (box.GetTitle().IsEmpty()) box.SetTitle(CWString(kInputBoxDefaultTitle));
    box.TextBox().SetReadOnly(true);
    box.TextBox().SetBackColor(static_cast<int32_t>(kInputBoxTextBackColor));
    box.CloseButton().SetCaption(CWString(kInputBoxCloseCaption));
    box.ToolRow().SetVisible(false);
    box.SetVisible(true);
    // If the window cannot be created, the call returns at once without waiting.
    if (!box.CreateDefault()) return;
    // Each pass handles the pending messages and sleeps 1 ms, so other windows and timers keep
    // running. The loop also ends when a quit is requested.
    while (box.IsCreated() && !QuitRequested()) {
        ProcessPendingMessages();
        services::Clock().SleepMilliseconds(1);
    }
    box.TextBox().SetSel(box.TextBox().GetSelStart(), 0);
}

}  // namespace rg_Quorvane_MingLingJi
