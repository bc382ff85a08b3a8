#include "components/combo_box.h"

#include <QWidget>
#include <algorithm>

#include "components/color_picker.h"
#include "components/dpi_scale.h"
#include "components/open_address.h"
#include "components/text_measure.h"
#include "framework/core/services.h"
#include "framework/gui/clipboard.h"
#include "framework/gui/colors.h"
#include "textdata/globals.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

namespace {

using rg_Quorvane_MingLingJi::ScaleForDpi;

// Children: edit box 101, drawing canvas 102, visible canvas 103, poll
// timer 104 (design rectangles).
constexpr int32_t kEditRect[4] = {90, 173, 102, 26};
constexpr int32_t kCanvasRect[4] = {96, 77, 96, 80};
constexpr int32_t kViewRect[4] = {211, 70, 96, 80};
constexpr int32_t kPollRect[4] = {384, 77, 21, 21};

constexpr const char16_t* kChildFont = u"微软雅黑, 11, 0, 0, 0, 0, 0";
constexpr const char16_t* kEditToolTip = u"右击弹出手柄或图标可以粘贴到内容";
constexpr const char16_t* kLinkHint = u"右击可以打开网址";
constexpr const char16_t* kColourHint = u"如果需要定位上次颜色，按住Ctrl键再弹出列表";

constexpr int32_t kPollInterval = 50;

// Drawing colours.
constexpr uint32_t kListPen = 0xC0C0C0;
constexpr uint32_t kListBrush = 0xFFFFFF;
constexpr uint32_t kSeparatorPen = 0xC0C0C0;
constexpr uint32_t kGreyText = 0x808080;
constexpr uint32_t kHoverText = 0x0000FF;
constexpr uint32_t kNormalText = 0x000000;
constexpr uint32_t kSwatchPen = 0x999999;
constexpr uint32_t kHandleActivePen = 0xF9B7B7;
constexpr uint32_t kHandleActiveBrush = 0x1981F4;
constexpr uint32_t kHandlePen = 0xAD9EB1;
constexpr uint32_t kHandleBrush = 0xFFF2FA;
constexpr int32_t kSwatchGrow = 3;
constexpr int32_t kSwatchRightMargin = 5;
constexpr int32_t kSwatchTextInset = 3;

// The field and border colours: 0xFF000000 is the button face.
uint32_t FieldColor(int32_t colour) {
    if (colour == kParentBackground) return kColorButtonFace;
    return static_cast<uint32_t>(colour) & 0xFFFFFF;
}

// A colour of a colour list: -1 white, 0xFF000000 the button face.
uint32_t UserColor(int32_t colour) {
    if (colour == -1) return 0xFFFFFF;
    if (colour == kParentBackground) return kColorButtonFace;
    return static_cast<uint32_t>(colour) & 0xFFFFFF;
}

bool IsBright(uint32_t c) {
    const double r = c & 0xFF;
    const double g = (c >> 8) & 0xFF;
    const double b = (c >> 16) & 0xFF;
    return 0.299 * r + 0.587 * g + 0.114 * b >= 128;
}

// Sets a flag for the time of the component's own moves.
class FlagScope {
public:
    explicit FlagScope(int32_t& flag) : m_flag(flag) { m_flag = 1; }
    ~FlagScope() { m_flag = 0; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    int32_t& m_flag;
};

}  // namespace

rg_QuorvaneZuGeKuang1::rg_QuorvaneZuGeKuang1() {
    const CWString font(kChildFont);
    m_edit.SetFontText(font);
    m_edit.SetBorder(false);
    m_edit.SetToolTip(CWString(kEditToolTip));
    m_canvas.SetFontText(font);
    m_view.SetFontText(font);
    m_view.SetTabStop(true);
}

rg_QuorvaneZuGeKuang1::~rg_QuorvaneZuGeKuang1() { Destroy(); }

void rg_QuorvaneZuGeKuang1::CopyMembers(const CKorObject& other) { KorObject::CopyMembers(other); }

std::vector<rg_QuorvaneZuJianJiLei::ChildPlace> rg_QuorvaneZuGeKuang1::ChildLayout() {
    return {{&m_edit, kEditRect[0], kEditRect[1], kEditRect[2], kEditRect[3]},
            {&m_canvas, kCanvasRect[0], kCanvasRect[1], kCanvasRect[2], kCanvasRect[3]},
            {&m_view, kViewRect[0], kViewRect[1], kViewRect[2], kViewRect[3]},
            {&m_poll, kPollRect[0], kPollRect[1], kPollRect[2], kPollRect[3]}};
}

void rg_QuorvaneZuGeKuang1::BindEvents() {
    CKorEventObjectPointer* self = OwnEvents();
    m_view.OnLeftButtonDown.Bind<&rg_QuorvaneZuGeKuang1::CanvasLeftDown>(self);
    m_view.OnLeftButtonUp.Bind<&rg_QuorvaneZuGeKuang1::CanvasLeftUp>(self);
    m_view.OnLeftDoubleClick.Bind<&rg_QuorvaneZuGeKuang1::CanvasDoubleClick>(self);
    m_view.OnRightButtonUp.Bind<&rg_QuorvaneZuGeKuang1::CanvasRightUp>(self);
    m_view.OnMouseMove.Bind<&rg_QuorvaneZuGeKuang1::CanvasMouseMoved>(self);
    m_view.OnGotFocus.Bind<&rg_QuorvaneZuGeKuang1::CanvasGotFocus>(self);
    m_view.OnLostFocus.Bind<&rg_QuorvaneZuGeKuang1::CanvasLostFocus>(self);
    m_view.OnMouseWheel.Bind<&rg_QuorvaneZuGeKuang1::CanvasWheel>(self);
    m_edit.OnLeftButtonDown.Bind<&rg_QuorvaneZuGeKuang1::EditLeftDown>(self);
    m_edit.OnLeftButtonUp.Bind<&rg_QuorvaneZuGeKuang1::EditLeftUp>(self);
    m_edit.OnTextChanged.Bind<&rg_QuorvaneZuGeKuang1::EditTextChanged>(self);
    m_edit.OnKeyDown.Bind<&rg_QuorvaneZuGeKuang1::EditKeyDown>(self);
    m_edit.OnKeyUp.Bind<&rg_QuorvaneZuGeKuang1::EditKeyUp>(self);
    m_edit.OnMouseWheel.Bind<&rg_QuorvaneZuGeKuang1::CanvasWheel>(self);
    m_poll.OnTimer.Bind<&rg_QuorvaneZuGeKuang1::PollTick>(self);
    m_hover.OnLeave.Bind<&rg_QuorvaneZuGeKuang1::HoverLeave>(self);
    m_queue.OnEvent.Bind<&rg_QuorvaneZuGeKuang1::QueueEvent>(self);
}

void rg_QuorvaneZuGeKuang1::ChildrenCreated() {
    QWidget* w = Window();
    m_parentWindow = w ? w->parentWidget() : nullptr;
    QWidget* root = m_parentWindow ? m_parentWindow->window() : nullptr;
    m_rootWindow = root != m_parentWindow ? root : nullptr;
    if (m_colourMode > 0) SetToolTip(CWString());
    // The edit box is made first but sits over the canvases, which would hide it.
    m_edit.BringToTop();
    ApplyFont(GetFontDescription(), true, true);
}

// --- Properties ---

void rg_QuorvaneZuGeKuang1::SetCaption(const CWString& caption) {
    m_caption = caption;
    if (IsCreated()) {
        MeasureCaption();
        RedrawAll();
    }
}

void rg_QuorvaneZuGeKuang1::SetFontDescription(const CWString& description) {
    StoreFontDescription(description);
    if (IsCreated()) ApplyFont(description, false, false);
}

void rg_QuorvaneZuGeKuang1::ApplyFont(const CWString& description, bool noRedraw, bool forceIcons) {
    if (!description.IsEmpty()) {
        m_canvas.SetFontText(description);
        m_edit.SetFontText(description);
        m_font.FromText(description);
    }
    MeasureLineHeight();
    MeasureCaption();
    if (IsCreated() && (m_iconWidth == 0 || m_iconHeight == 0 || forceIcons)) RenderIcons();
    if (!noRedraw) RedrawAll();
}

void rg_QuorvaneZuGeKuang1::RenderIcons() {
    if (m_iconWidth != 0 && m_iconHeight != 0)
        m_pictures.Resize(m_iconWidth, m_iconHeight, false);
    else
        m_pictures.Resize(LineHeight(), LineHeight(), true);
}

void rg_QuorvaneZuGeKuang1::MeasureCaption() {
    if (m_caption.IsEmpty()) {
        m_captionWidth = 0;
        m_captionHeight = 0;
        return;
    }
    CWString description = GetFontDescription();
    if (m_edit.IsMultiLine()) {
        rg_WenBenShuZuLei lines;
        rg_ZhengShuShuZuLei widths;
        rg_ZhengShuShuZuLei heights;
        int32_t total = 0;
        m_captionWidth =
            rg_Quorvane_MingLingJi::MeasureTextLines(m_canvas, description, lines, widths, heights, total, m_caption);
        m_captionHeight = total;
    } else {
        m_captionWidth = rg_Quorvane_MingLingJi::MeasureTextWidth(m_canvas, m_caption, description);
        m_captionHeight = 0;
    }
}

void rg_QuorvaneZuGeKuang1::SetToolTip(const CWString& text) {
    m_toolTip = text;
    CWString tip = text;
    if (m_linkMode != 0) tip += text.IsEmpty() ? CWString(kLinkHint) : u"（" + CWString(kLinkHint) + u"）";
    if (m_colourMode > 0) {
        if (!text.IsEmpty()) tip += u"。";
        tip += kColourHint;
    }
    m_view.SetToolTip(tip);
}

void rg_QuorvaneZuGeKuang1::SetMode(int32_t mode) {
    m_mode = mode;
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::SetColourMode(int32_t mode) {
    m_colourMode = mode;
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::SetCustomColour(int32_t colour) {
    m_customColour = colour;
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::SetLinkMode(int32_t mode) {
    m_linkMode = mode;
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::SetNumbering(bool on) {
    m_numbering = on ? 1 : 0;
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::SetZeroPadNumbers(bool on) {
    m_zeroPadNumbers = on ? 1 : 0;
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::SetHideHandle(bool on) {
    m_hideHandle = on ? 1 : 0;
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::SetGreyed(bool on) {
    m_greyed = on ? 1 : 0;
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::SetLocateOnOpen(int32_t how) { m_locateOnOpen = how; }

void rg_QuorvaneZuGeKuang1::SetAllowEmptyOpen(bool on) { m_allowEmptyOpen = on ? 1 : 0; }

void rg_QuorvaneZuGeKuang1::SetRowPadding(int32_t designUnits) {
    m_rowPadding = designUnits;
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::SetDrawingEnabled(bool on) {
    m_drawingEnabled = on ? 1 : 0;
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::SetBorderColour(int32_t colour) {
    m_borderColour = colour;
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::SetHoverBorderColour(int32_t colour) {
    m_hoverBorderColour = colour;
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::SetFieldColour(int32_t colour) {
    m_fieldColour = colour;
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::SetCaptionColour(int32_t colour) {
    m_captionColour = colour;
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::SetIconDrawSize(int32_t width, int32_t height) {
    m_iconDrawWidth = width;
    m_iconDrawHeight = height;
    RedrawAll();
}

// --- Items ---

void rg_QuorvaneZuGeKuang1::SetItemsText(const CWString& text) {
    m_previousRequest = m_requestedIndex;
    ParseWholeItemsText(text, m_separator, m_blankIconMeansFirst != 0, m_items);
    m_tags.Clear();
    const int32_t c = CurrentIndex();
    if (c != m_previousRequest && !(IsCreated() && m_mode == 1)) {
        SelectIndex(m_previousRequest);
        return;
    }
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::AddItem(const CWString& text, int32_t iconIndex, const CWString& tag) {
    int32_t value = 0;
    if (!tag.IsEmpty()) {
        const auto& tags = m_tags.vec();
        const auto found = std::find(tags.begin(), tags.end(), tag);
        value = static_cast<int32_t>(found - tags.begin());
        if (found == tags.end()) m_tags.Add(tag);
    }
    m_items.insert(m_items.begin(), rg_QuorvaneXiangMu(text, value, iconIndex, -1, 0));
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::RemoveItem(int32_t index) {
    if (!HasItem(index)) return;
    m_items.erase(m_items.begin() + index);
    RedrawAll();
}

CWString rg_QuorvaneZuGeKuang1::ItemText(int32_t index) const {
    return HasItem(index) ? m_items[static_cast<size_t>(index)].Text : CWString();
}

int32_t rg_QuorvaneZuGeKuang1::ItemValue(int32_t index) const {
    return HasItem(index) ? m_items[static_cast<size_t>(index)].Value : 0;
}

int32_t rg_QuorvaneZuGeKuang1::CurrentIndex() const { return HasItem(m_currentIndex) ? m_currentIndex : -1; }

int32_t rg_QuorvaneZuGeKuang1::CurrentValue() const {
    const int32_t c = CurrentIndex();
    if (c < 0) return 0;
    if (c == 0) return m_customColour;
    return m_items[static_cast<size_t>(c)].Value;
}

int32_t rg_QuorvaneZuGeKuang1::SeparatorIndex() const {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].IsSeparator()) return static_cast<int32_t>(i);
    }
    return -1;
}

CWString rg_QuorvaneZuGeKuang1::GetText() const {
    if (m_mode == 2) return ItemText(CurrentIndex());
    return m_edit.GetText();
}

// --- Selection ---

void rg_QuorvaneZuGeKuang1::SelectIndex(int32_t index) {
    m_requestedIndex = index;
    if (!HasItem(index)) {
        m_currentIndex = -1;
        m_edit.SetText(CWString());
    } else {
        m_currentIndex = index;
        const CWString text = m_items[static_cast<size_t>(index)].Text;
        const std::shared_ptr<const bool> alive = LifeToken();
        const int keep = OnSelectionChanged.Fire(this, text);
        if (!*alive) return;
        if (keep == 0) m_edit.SetText(text);
    }
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::SelectByText(const CWString& text) {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].Text == text) {
            const std::shared_ptr<const bool> alive = LifeToken();
            SelectIndex(static_cast<int32_t>(i));
            if (*alive) m_edit.SetText(text);
            return;
        }
    }
    m_requestedIndex = -1;
    m_currentIndex = -1;
    m_edit.SetText(CWString());
    RedrawAll();
    m_edit.SetText(text);
}

void rg_QuorvaneZuGeKuang1::SelectByValue(int32_t colour) {
    m_customColour = colour;
    if (m_colourMode <= 0) return;
    m_currentIndex = 0;
    for (size_t i = 1; i < m_items.size(); ++i) {
        if (m_items[i].Value == colour) {
            m_currentIndex = static_cast<int32_t>(i);
            break;
        }
    }
    RedrawAll();
}

// --- Icons ---

void rg_QuorvaneZuGeKuang1::SetDefaultIconSize() {
    m_iconWidth = 22;
    if (m_iconHeight == 0) m_iconHeight = 22;
    if (IsCreated()) m_pictures.Resize(m_iconWidth, m_iconHeight, false);
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::SetIconSize(int32_t size) {
    m_iconHeight = size;
    if (m_iconWidth == 0) m_iconWidth = size;
    if (IsCreated()) RenderIcons();
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::SetItemIcon(int32_t resourceId, int32_t index) {
    CKorMem svg;
    StoreIcon(resourceId, svg, index);
}

void rg_QuorvaneZuGeKuang1::SetItemIconSvg(const CKorMem& svg, int32_t index) {
    CKorMem copy = svg;
    StoreIcon(0, copy, index);
}

void rg_QuorvaneZuGeKuang1::StoreIcon(int32_t resourceId, CKorMem& svg, int32_t index) {
    if (index < 0) return;
    if (!IsCreated())
        m_pictures.SetImage(index, resourceId, svg, rg_QuorvaneTuPianZu::kDeferred, 0, false, false);
    else if (m_iconWidth != 0 && m_iconHeight != 0)
        m_pictures.SetImage(index, resourceId, svg, m_iconWidth, m_iconHeight, false, false);
    else
        m_pictures.SetImage(index, resourceId, svg, LineHeight(), LineHeight(), true, false);
    RedrawAll();
}

int32_t rg_QuorvaneZuGeKuang1::PictureWidth() const { return m_pictures.LargestWidth(); }
int32_t rg_QuorvaneZuGeKuang1::PictureHeight() const { return m_pictures.LargestHeight(); }

// --- Geometry ---

int32_t rg_QuorvaneZuGeKuang1::Padding() const { return ScaleForDpi(m_rowPadding); }

int32_t rg_QuorvaneZuGeKuang1::RowHeight() const { return ComboRowHeight(PictureHeight(), LineHeight(), Padding()); }

int32_t rg_QuorvaneZuGeKuang1::VisibleRows() const { return ComboVisibleRows(m_listHeight, Padding(), RowHeight()); }

int32_t rg_QuorvaneZuGeKuang1::HandleLeft() const {
    return ComboHandleLeft(m_canvas.GetClientWidth(), m_closedHeight, m_hideHandle != 0);
}

int32_t rg_QuorvaneZuGeKuang1::ScrollBarWidthShown() const {
    return m_bar && m_bar->IsCreated() && m_bar->GetVisible() ? m_bar->GetWidth() : 0;
}

rg_QuorvaneGunDongTiao1& rg_QuorvaneZuGeKuang1::ListScrollBar() {
    if (!m_bar) {
        m_bar = std::make_unique<rg_QuorvaneGunDongTiao1>();
        rg_QuorvaneGunDongTiao1& bar = *m_bar;
        bar.SetVertical(true);
        bar.MeasureTrack();
        bar.SetVisible(false);
        CKorEventObjectPointer* self = OwnEvents();
        bar.OnPositionChanged.Bind<&rg_QuorvaneZuGeKuang1::BarPositionChanged>(self);
        bar.OnPressed.Bind<&rg_QuorvaneZuGeKuang1::BarPressed>(self);
        bar.OnDragFinished.Bind<&rg_QuorvaneZuGeKuang1::BarDragFinished>(self);
    }
    if (!m_bar->IsCreated() && IsCreated()) {
        const int32_t width = DesignToPixels(kListScrollBarWidth);
        m_bar->CreateInContainer(*this, std::max(0, GetClientWidth() - width - 1), m_closedHeight, width,
                                 std::max(1, GetClientHeight() - m_closedHeight), kFirstChildId + 4);
        m_bar->BringToTop();
    }
    return *m_bar;
}

int rg_QuorvaneZuGeKuang1::BarPositionChanged(CKorObject* /*sender*/, int position) {
    m_topIndex = position - 1;
    if (m_bar && m_bar->GetVisible()) {
        if (m_painting)
            m_redrawDue = true;
        else
            RedrawAll();
    }
    return 0;
}

int rg_QuorvaneZuGeKuang1::BarPressed(CKorObject* /*sender*/, int, int, int) {
    m_busy = 1;
    return 0;
}

int rg_QuorvaneZuGeKuang1::BarDragFinished(CKorObject* /*sender*/) {
    m_busy = 0;
    return 0;
}

int32_t rg_QuorvaneZuGeKuang1::ComputeListHeight(int32_t top) {
    if (top == kOwnTop) top = GetTop();
    QWidget* w = Window();
    QWidget* parent = w ? w->parentWidget() : nullptr;
    const int32_t parentHeight = parent ? parent->contentsRect().height() : 0;
    const ComboListPlacement p =
        ComputeComboListPlacement(ItemCount(), RowHeight(), Padding(), m_closedHeight, top, parentHeight);
    m_listHeight = p.height;
    m_opensUp = p.opensUp ? 1 : 0;
    return m_listHeight;
}

void rg_QuorvaneZuGeKuang1::PlacePopup() {
    const bool changed = m_listOpen != m_listWasOpen;
    m_listWasOpen = m_listOpen;
    QWidget* w = Window();
    if (!w) return;
    const int32_t h = m_closedHeight;
    if (m_rootWindow && m_parentWindow) {
        if (!changed) return;
        if (m_listOpen) {
            const int32_t left = GetLeft();
            const int32_t top = GetTop();
            m_closedRect = rg_JuXingLei(left, top, left + GetWidth(), top + GetHeight());
            const QPoint parentOrigin =
                m_parentWindow->mapTo(m_rootWindow.data(), m_parentWindow->contentsRect().topLeft());
            const QPoint offset = parentOrigin - m_rootWindow->contentsRect().topLeft();
            FlagScope suppress(m_suppressResize);
            SetParentWindow(m_rootWindow.data(), left + offset.x(), top + offset.y());
            ComputeListHeight(top + offset.y());
            Move(left + offset.x(), (m_opensUp ? top - m_listHeight : top) + offset.y(), -1, h + m_listHeight);
            BringToTop();
        } else {
            {
                FlagScope suppress(m_suppressResize);
                SetParentWindow(m_parentWindow.data(), m_closedRect.Left, m_closedRect.Top);
                Move(m_closedRect.Left, m_closedRect.Top, -1, h);
            }
            OnListClosed.Fire(this);
        }
        return;
    }
    if (changed && m_listOpen) {
        ComputeListHeight(GetTop());
        if (m_opensUp) {
            FlagScope suppress(m_suppressResize);
            Move(-1, GetTop() - m_listHeight, -1, h + m_listHeight);
        }
    } else if (changed && m_opensUp) {
        FlagScope suppress(m_suppressResize);
        Move(-1, GetTop() + m_listHeight, -1, h);
    }
    if (m_listOpen) BringToTop();
}

void rg_QuorvaneZuGeKuang1::RedrawAll() {
    if (!m_drawingEnabled) return;
    if (m_painting) {
        m_redrawDue = true;
        return;
    }
    // A scroll bar moved by the drawing itself asks for one more.
    for (int pass = 0; pass < 3; ++pass) {
        m_redrawDue = false;
        const std::shared_ptr<const bool> alive = LifeToken();
        m_painting = true;
        Redraw();
        if (!*alive) return;
        m_painting = false;
        if (!m_redrawDue) break;
    }
    m_redrawDue = false;
}

// --- Opening and closing ---

void rg_QuorvaneZuGeKuang1::TogglePopup() {
    const std::shared_ptr<const bool> alive = LifeToken();
    if (!m_listOpen) {
        m_listOpen = 1;
        if (OnListOpening.Fire(this) != 0) {
            if (*alive) m_listOpen = 0;
            return;
        }
        if (!*alive) return;
        bool locate = false;
        if (m_colourMode > 0)
            locate = IsKeyDown(vk::kControl);
        else if (m_colourMode == 0)
            locate = m_locateOnOpen == 1;
        if (locate) {
            if (m_mode != 2) {
                const CWString typed = m_edit.GetText();
                for (size_t i = 0; i < m_items.size(); ++i) {
                    if (m_items[i].Text == typed) {
                        if (static_cast<int32_t>(i) != CurrentIndex()) SelectIndex(static_cast<int32_t>(i));
                        break;
                    }
                }
                if (!*alive) return;
            }
            const int32_t c = CurrentIndex();
            if (c >= 0) {
                PlacePopup();
                const int32_t v = VisibleRows();
                const int32_t top = ComboTopToShow(c, m_topIndex, v);
                // The bar is made here when the list will need one, so that
                // the first opening shows the chosen item too.
                if (top != m_topIndex && (m_bar || ItemCount() > v) && IsCreated()) {
                    rg_QuorvaneGunDongTiao1& bar = ListScrollBar();
                    bar.SetMaximum(std::max(1, ItemCount() - v + 1));
                    bar.SetPosition(top + 1);
                    m_topIndex = bar.GetPosition() - 1;
                }
            }
        } else if ((m_colourMode > 0 || (m_colourMode == 0 && m_locateOnOpen == 2)) && m_bar) {
            m_bar->SetPosition(1);
            m_topIndex = m_bar->GetPosition() - 1;
        }
        RedrawAll();
    } else {
        m_listOpen = 0;
        const int32_t i = m_hoverIndex;
        if (!HasItem(i) || !m_items[static_cast<size_t>(i)].IsChoosable()) {
            RedrawAll();
        } else {
            SelectIndex(i);
            if (!*alive) return;
            if (m_colourMode <= 0) {
                if (m_mode == 1) {
                    OnEditItemChosen.Fire(this);
                } else {
                    ProcessPendingMessages();
                    if (!*alive) return;
                    OnItemChosen.Fire(this);
                }
            } else if (CurrentIndex() != 0) {
                m_customColour = ItemValue(CurrentIndex());
                ProcessPendingMessages();
                if (!*alive) return;
                OnColorChosen.Fire(this);
            } else {
                const int32_t chosen = PickColour(CurrentValue());
                if (!*alive) return;
                if (chosen != -1) {
                    SelectByValue(chosen);
                    ProcessPendingMessages();
                    if (!*alive) return;
                    OnColorChosen.Fire(this);
                } else {
                    SelectByValue(m_customColour);
                }
            }
            if (!*alive) return;
        }
    }
    if (m_hasFocus && !m_listOpen) m_view.SetFocus();
}

int32_t rg_QuorvaneZuGeKuang1::PickColour(int32_t colour) {
    rg_QuorvaneYanSeXuanZeChuangKouLei picker;
    return picker.ShowModal(this, colour);
}

void rg_QuorvaneZuGeKuang1::CloseWithoutChoice() {
    m_listOpen = 0;
    if (m_hasFocus) m_view.SetFocus();
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::OpenLink() {
    const int32_t c = CurrentIndex();
    if (m_linkMode == 0 || c < 0) return;
    const CWString address = LinkAddress(m_items[static_cast<size_t>(c)].Text, m_linkMode);
    if (address.IsEmpty()) return;
    rg_Quorvane_MingLingJi::OpenAddress(address, CWString());
}

// --- Handlers ---

int rg_QuorvaneZuGeKuang1::CanvasLeftDown(CKorObject* /*sender*/, int x, int y, int keyFlags) {
    const std::shared_ptr<const bool> alive = LifeToken();
    OnMouseDown.Fire(this, x, y, keyFlags);
    if (!*alive) return 0;
    m_busy = 1;
    m_pressed = 1;
    return 0;
}

int rg_QuorvaneZuGeKuang1::CanvasLeftUp(CKorObject* /*sender*/, int x, int /*y*/, int /*keyFlags*/) {
    m_busy = 0;
    if (!m_pressed) return 0;
    m_pressed = 0;
    if (m_listOpen) {
        TogglePopup();
        return 0;
    }
    if (x < HandleLeft() - Padding()) {
        const std::shared_ptr<const bool> alive = LifeToken();
        if (OnFieldClick.Fire(this) == 1 || !*alive) return 0;
        if (m_items.empty() && !m_allowEmptyOpen) return 0;
    }
    TogglePopup();
    return 0;
}

int rg_QuorvaneZuGeKuang1::CanvasDoubleClick(CKorObject* /*sender*/, int /*x*/, int /*y*/, int /*keyFlags*/) {
    const std::shared_ptr<const bool> alive = LifeToken();
    if (m_listOpen) TogglePopup();
    if (*alive) OnDoubleClick.Fire(this);
    return 0;
}

int rg_QuorvaneZuGeKuang1::CanvasRightUp(CKorObject* /*sender*/, int /*x*/, int /*y*/, int /*keyFlags*/) {
    const std::shared_ptr<const bool> alive = LifeToken();
    if (m_listOpen) TogglePopup();
    if (!*alive) return 0;
    if (m_mode == 2)
        OpenLink();
    else
        SelectByText(GetClipboardText());
    if (*alive) OnRightClick.Fire(this);
    return 0;
}

int rg_QuorvaneZuGeKuang1::CanvasMouseMoved(CKorObject* /*sender*/, int x, int y, int keyFlags) {
    OnListMouseMove(x, y, keyFlags);
    return 0;
}

int rg_QuorvaneZuGeKuang1::CanvasGotFocus(CKorObject* /*sender*/) {
    m_hasFocus = 1;
    return 0;
}

int rg_QuorvaneZuGeKuang1::CanvasLostFocus(CKorObject* /*sender*/) {
    m_hasFocus = 0;
    m_listOpen = 0;
    RedrawAll();
    return 0;
}

int rg_QuorvaneZuGeKuang1::EditLeftDown(CKorObject* /*sender*/, int, int, int) {
    m_busy = 1;
    return 0;
}

int rg_QuorvaneZuGeKuang1::EditLeftUp(CKorObject* /*sender*/, int, int, int) {
    m_busy = 0;
    return 0;
}

int rg_QuorvaneZuGeKuang1::EditTextChanged(CKorObject* /*sender*/) {
    if (m_mode == 1 && m_colourMode == 0) OnTextChanged.Fire(this);
    return 0;
}

int rg_QuorvaneZuGeKuang1::EditKeyDown(CKorObject* /*sender*/, int key, int flags) {
    OnEditKeyDown.Fire(this, key, flags);
    return 0;
}

int rg_QuorvaneZuGeKuang1::EditKeyUp(CKorObject* /*sender*/, int key, int flags) {
    OnEditKeyUp.Fire(this, key, flags);
    return 0;
}

int rg_QuorvaneZuGeKuang1::PollTick(CKorObject* /*sender*/) {
    IsKeyDown(vk::kLeftButton);
    const bool down = IsKeyDown(vk::kLeftButton);
    if (down && !m_busy) {
        m_poll.SetInterval(0);
        if (m_listOpen) CloseWithoutChoice();
    } else if (!down) {
        m_busy = 0;
    }
    return 0;
}

int rg_QuorvaneZuGeKuang1::CanvasWheel(CKorObject* /*sender*/, int steps, int /*keyFlags*/) {
    MouseWheel(steps);
    return 0;
}

void rg_QuorvaneZuGeKuang1::MouseWheel(int32_t steps) {
    if (steps == 0) return;
    const int32_t d = steps > 0 ? 1 : -1;
    if (m_bar && m_bar->IsCreated() && m_bar->GetVisible()) {
        m_bar->SetPosition(m_bar->GetPosition() - d);
        return;
    }
    if (!m_mouseOverField || m_items.empty()) return;
    const int32_t i = ComboWheelIndex(CurrentIndex(), d, ItemCount());
    if (i < 0) return;
    const std::shared_ptr<const bool> alive = LifeToken();
    SelectIndex(i);
    if (*alive) OnItemChosen.Fire(this);
}

int rg_QuorvaneZuGeKuang1::HoverLeave(CKorObject* /*sender*/, CKorWinControl* /*control*/, CKorWinControl* /*same*/,
                                      int32_t /*tag*/) {
    HoverLeft();
    return 0;
}

int rg_QuorvaneZuGeKuang1::QueueEvent(CKorObject* /*sender*/) {
    RedrawAll();
    return 0;
}

void rg_QuorvaneZuGeKuang1::HoverLeft() {
    m_mouseOverField = 0;
    m_mouseOverHandle = 0;
    m_hoverIndex = -1;
    m_lastHoverIndex = -1;
    RedrawAll();
    if (m_listOpen) m_poll.SetInterval(kPollInterval);
}

void rg_QuorvaneZuGeKuang1::OnListMouseMove(int32_t x, int32_t y, int32_t keyFlags) {
    const int32_t h = m_closedHeight;
    m_hoverIndex = ComboRowAt(y, Padding(), h, m_opensUp != 0, m_listHeight, RowHeight(), m_topIndex);
    bool due = false;
    if (m_hoverIndex != m_lastHoverIndex) {
        m_lastHoverIndex = m_hoverIndex;
        due = true;
    }
    const std::shared_ptr<const bool> alive = LifeToken();
    if (m_hover.OnMouseMove(this, x, y) == 1) {
        if (!*alive) return;
        m_mouseOverField = 1;
        due = true;
        m_poll.SetInterval(0);
    }
    if (!*alive) return;
    const bool overHandle = x >= HandleLeft() && (m_opensUp ? y > GetClientHeight() - h : y < h);
    if (overHandle != (m_mouseOverHandle != 0)) {
        m_mouseOverHandle = overHandle ? 1 : 0;
        RedrawAll();
    } else if (due) {
        RedrawAll();
    }
    if (*alive) OnMouseMove.Fire(this, x, y, keyFlags);
}

// --- Size and showing ---

void rg_QuorvaneZuGeKuang1::VisibilityChanged(bool visible) { rg_QuorvaneZuJianJiLei::VisibilityChanged(visible); }

void rg_QuorvaneZuGeKuang1::ClientSizeReported(int32_t width, int32_t height) {
    if (width > 0 && height > 0) {
        m_view.Move(0, 0, width, height);
        m_canvas.Move(0, 0, width, height);
        if (!m_listOpen) m_closedHeight = m_canvas.GetHeight();
        if (!m_suppressResize) RedrawAll();
    }
    rg_ZuJianBuJuQi1::ClientSizeReported(width, height);
}

// --- Drawing ---

CWString rg_QuorvaneZuGeKuang1::RowFont(bool bold) {
    m_font.Bold = bold ? 1 : 0;
    return m_font.ToText();
}

void rg_QuorvaneZuGeKuang1::Paint(rg_painter& canvas) {
    if (!m_drawingEnabled) return;
    PlacePopup();
    const int32_t p = Padding();
    const int32_t h = m_closedHeight;
    const int32_t pictureWidth = PictureWidth();
    const bool up = m_listOpen && m_opensUp;

    // Edit box.
    const int32_t c = ComboFieldTextLeft(pictureWidth, m_captionWidth, p);
    m_fieldTextLeft = c;
    if (m_mode == 2) {
        m_edit.SetVisible(false);
    } else {
        m_edit.SetVisible(true);
        m_edit.Move(c + 1, (up ? m_listHeight : 0) + 1, HandleLeft() - h / 8 - c - 1, h - 2);
    }

    if (m_listOpen) {
        {
            FlagScope suppress(m_suppressResize);
            SetHeight(h + m_listHeight);
        }
        canvas.SetPenStyle(KorPenStyle::Solid);
        canvas.SetFillStyle(KorFillStyle::Solid);
        canvas.SetPenColor(kListPen);
        canvas.SetBrushColor(kListBrush);
        const int32_t n = ItemCount();
        const int32_t v = VisibleRows();
        const int32_t width = GetClientWidth();
        if (n > v) {
            rg_QuorvaneGunDongTiao1& bar = ListScrollBar();
            if (bar.GetPageSize() != n) bar.SetPageSize(n);
            bar.SetMaximum(n - v + 1);
            bar.Move(width - bar.GetWidth() - 1, m_opensUp ? 0 : h, -1, GetClientHeight() - h);
            bar.SetVisible(true);
        } else {
            // Every row fits: a scroll position left from a longer list would hide them.
            m_topIndex = 0;
            if (m_bar) {
                m_bar->SetVisible(false);
                m_bar->SetPosition(1);
            }
        }
        const int32_t canvasHeight = canvas.GetClientHeight();
        canvas.DrawRectangle(0, m_opensUp ? 0 : h, width, m_opensUp ? canvasHeight - h : canvasHeight);
        m_drawY = (m_opensUp ? 0 : h) + p;
        if (m_numbering) {
            m_numberedCount = 0;
            for (const rg_QuorvaneXiangMu& item : m_items) {
                if (!item.IsSeparator()) ++m_numberedCount;
            }
        }
        int32_t number = 0;
        const int32_t row = RowHeight();
        for (int64_t i = m_topIndex; i <= int64_t(m_topIndex) + v; ++i) {
            if (i < 0 || i >= n) {
                m_drawY += row;
                continue;
            }
            const rg_QuorvaneXiangMu& item = m_items[static_cast<size_t>(i)];
            m_drawX = p;
            if (m_numbering && !item.IsSeparator()) ++number;
            DrawItem(canvas, item, row, i == m_hoverIndex, i == m_currentIndex, false, 0, false, number, false);
            m_drawY += row;
        }
    } else {
        if (h != 0 && h != canvas.GetHeight()) {
            FlagScope suppress(m_suppressResize);
            SetHeight(h);
        }
        if (m_bar) m_bar->SetVisible(false);
    }

    // Field row.
    const int32_t y = up ? m_listHeight : 0;
    const int32_t width = GetClientWidth();
    canvas.SetPenStyle(KorPenStyle::Solid);
    canvas.SetFillStyle(KorFillStyle::Solid);
    canvas.SetPenColor(FieldColor(m_mouseOverField ? m_hoverBorderColour : m_borderColour));
    canvas.SetBrushColor(FieldColor(m_fieldColour));
    canvas.DrawRectangle(0, y, width, y + h);
    if (m_mode != 2) {
        if (pictureWidth > 0 || m_captionWidth > 0) canvas.DrawLine(c, y, c, y + h);
        const int32_t editRight = m_edit.GetLeft() + m_edit.GetWidth();
        canvas.DrawLine(editRight, y, editRight, y + h);
    }
    m_drawX = p;
    m_drawY = y;
    const int32_t current = CurrentIndex();
    if (current >= 0) {
        DrawItem(canvas, m_items[static_cast<size_t>(current)], h, false, false, m_mode != 2, width - HandleLeft(),
                 true, 0, false);
    } else if (!m_items.empty()) {
        DrawItem(canvas, m_items.front(), h, false, false, true, 0, true, 0, false);
    } else {
        DrawItem(canvas, rg_QuorvaneXiangMu(), h, false, false, true, 0, true, 0, true);
    }

    // Drop handle.
    if (!m_hideHandle) {
        const int32_t s = h / 4;
        if (s > 0) {
            const int32_t g = s / 6;
            const bool active = m_mouseOverHandle || m_listOpen;
            canvas.SetPenColor(active ? kHandleActivePen : kHandlePen);
            canvas.SetBrushColor(active ? kHandleActiveBrush : kHandleBrush);
            const int32_t x = HandleLeft();
            int32_t top = y + (h - 3 * s - 2 * g) / 2;
            for (int k = 0; k < 3; ++k) {
                canvas.DrawRectangle(x, top, x + s, top + s);
                top += s + g;
            }
        }
    }
}

void rg_QuorvaneZuGeKuang1::DrawItem(rg_painter& canvas, const rg_QuorvaneXiangMu& item, int32_t h, bool hovered,
                                     bool chosen, bool editText, int32_t handleWidth, bool withCaption, int32_t number,
                                     bool temporary) {
    const int32_t p = Padding();
    int32_t x = m_drawX;
    const int32_t y = m_drawY;
    const int32_t barWidth = ScrollBarWidthShown();
    if (!temporary && item.IsSeparator()) {
        canvas.SetPenColor(kSeparatorPen);
        canvas.DrawLine(2 * p, y + h / 2, canvas.GetClientWidth() - 2 * p - barWidth, y + h / 2);
        return;
    }
    const int32_t pictureWidth = PictureWidth();
    if (pictureWidth > 0) {
        const int32_t icon = item.IconIndex;
        if (icon >= 0 && icon < m_pictures.Count() && !m_pictures.Image(icon).IsEmpty()) {
            const rg_WeiTuDuiXiangLei& picture = m_pictures.Image(icon);
            const int32_t mark = m_pictures.Mark(icon);
            const int32_t box = h != 0 ? h : PictureHeight();
            canvas.DrawBitmap(picture, x + 1 + (pictureWidth - picture.Width()) / 2,
                              y + 1 + (box - picture.Height()) / 2, m_iconDrawWidth, m_iconDrawHeight,
                              mark != 0 && mark != -1 ? -mark : rg_painter::kCopy);
        }
        x += p + pictureWidth;
    }

    canvas.SetFontText(RowFont(chosen));

    const int32_t lineHeight = LineHeight();
    if (withCaption && m_captionWidth > 0) {
        canvas.SetTextColor(FieldColor(m_captionColour));
        const int32_t c = m_captionHeight ? m_captionHeight + 2 : lineHeight;
        canvas.OutputText(m_caption, x, y + (h - c) / 2);
        x += p + m_captionWidth;
    }
    if (editText) return;

    uint32_t colour = kNormalText;
    if (m_greyed || item.Look == 1 || item.Look >= 2) {
        colour = (m_greyed || item.Look == 1) ? kGreyText : static_cast<uint32_t>(item.Look) & 0xFFFFFF;
        if (hovered && !m_savedToolTip.IsEmpty()) m_view.SetToolTip(CWString());
    } else if (hovered) {
        colour = kHoverText;
        m_savedToolTip = m_toolTip;
        CWString description = GetFontDescription();
        const int32_t textWidth = rg_Quorvane_MingLingJi::MeasureTextWidth(m_canvas, item.Text, description);
        m_view.SetToolTip(x + textWidth > m_canvas.GetWidth() - barWidth ? item.Text : CWString());
    } else if (!m_savedToolTip.IsEmpty() && m_hoverIndex == -1) {
        m_view.SetToolTip(m_savedToolTip);
        m_savedToolTip.Clear();
    }
    if (temporary) return;

    if (m_colourMode <= 0) {
        if (withCaption && m_ownerColoursText)
            colour = static_cast<uint32_t>(OnFieldTextColour.Fire(this, static_cast<int>(colour))) & 0xFFFFFF;
        canvas.SetTextColor(colour);
        CWString label;
        if (m_numbering && number > 0) label = RowNumberLabel(number, m_numberedCount, m_zeroPadNumbers != 0);
        canvas.OutputText(label + item.Text, x, y + (h - lineHeight) / 2);
        return;
    }

    const uint32_t brush = UserColor(item.Value == -2 ? m_customColour : item.Value);
    canvas.SetPenColor(kSwatchPen);
    canvas.SetBrushColor(brush);
    const int32_t v = handleWidth != 0 ? handleWidth : (m_bar && m_bar->IsCreated() ? m_bar->GetWidth() : 0);
    const int32_t e = hovered ? ScaleForDpi(kSwatchGrow) : 0;
    const int32_t t = y + (h - lineHeight) / 2;
    canvas.DrawRectangle(x - e, t - e, GetClientWidth() + e - v - ScaleForDpi(kSwatchRightMargin), t + lineHeight + e);
    canvas.SetTextColor(IsBright(brush) ? 0x000000 : 0xFFFFFF);
    canvas.OutputText(item.Text, x + ScaleForDpi(kSwatchTextInset), t);
}

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
