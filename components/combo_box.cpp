// The combo box's children, properties, items, selection and icons. The
// list pop-up, the input handlers and the drawing are in combo_box_list.cpp,
// combo_box_input.cpp and combo_box_paint.cpp.

#include "components/combo_box.h"

#include <QWidget>
#include <algorithm>

#include "components/text_measure.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

namespace {

// Children: edit box 101, drawing canvas 102, visible canvas 103, poll
// timer 104 (design rectangles).
constexpr DesignRect kEditRect{90, 173, 102, 26};
// The drawing canvas and the visible canvas share one 96 x 80 design size. ClientSizeReported
// later moves both to (0, 0) at the full client size, so these positions hold only until a
// positive size is reported.
constexpr DesignRect kCanvasRect{96, 77, 96, 80};
constexpr DesignRect kViewRect{211, 70, 96, 80};
constexpr DesignRect kPollRect{384, 77, 21, 21};

// One font description, used by the constructor for the edit box and both canvases, and passed on
// later by ApplyFont.
constexpr const char16_t* kChildFont = u"微软雅黑, 11, 0, 0, 0, 0, 0";
// Tool tip of the edit box, set once in the constructor.
constexpr const char16_t* kEditToolTip = u"右击弹出手柄或图标可以粘贴到内容";
// Added by SetToolTip to the visible canvas's tip whenever link mode is non-zero.
constexpr const char16_t* kLinkHint = u"右击可以打开网址";
// Added by SetToolTip to the visible canvas's tip whenever colour mode is positive.
constexpr const char16_t* kColourHint = u"如果需要定位上次颜色，按住Ctrl键再弹出列表";

}  // namespace

// The view takes tab stops so that it can receive the focus events bound in BindEvents.
rg_QuorvaneZuGeKuang1::rg_QuorvaneZuGeKuang1() {
    const CWString font(kChildFont);
    m_edit.SetFontText(font);
    m_edit.SetBorder(false);
    m_edit.SetToolTip(CWString(kEditToolTip));
    m_canvas.SetFontText(font);
    m_view.SetFontText(font);
    m_view.SetTabStop(true);
}

// Destroy runs here, while the member children still exist.
rg_QuorvaneZuGeKuang1::~rg_QuorvaneZuGeKuang1() { Destroy(); }

// -1 never equals a tag count, so the next TagPosition call rebuilds m_tagIndex from the copied
// tags.
void rg_QuorvaneZuGeKuang1::CopyMembers(const CKorObject& other) {
    KorObject::CopyMembers(other);
    m_tagsIndexed = -1;
}

// Reset before loading for the same reason: loaded tags must be indexed afresh.
bool rg_QuorvaneZuGeKuang1::LoadMembers(KorStream& in) {
    m_tagsIndexed = -1;
    return KorObject::LoadMembers(in);
}

std::vector<rg_QuorvaneZuJianJiLei::ChildPlace> rg_QuorvaneZuGeKuang1::ChildLayout() {
    return {{&m_edit, kEditRect}, {&m_canvas, kCanvasRect}, {&m_view, kViewRect}, {&m_poll, kPollRect}};
}

// The wheel on the edit box goes to CanvasWheel too, so scrolling works the same over either
// child.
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

// m_rootWindow is the parent's top-level window, or null when the parent is itself top-level.
void rg_QuorvaneZuGeKuang1::ChildrenCreated() {
    QWidget* w = Window();
    m_parentWindow = w ? w->parentWidget() : nullptr;
    QWidget* root = m_parentWindow ? m_parentWindow->window() : nullptr;
    m_rootWindow = root != m_parentWindow ? root : nullptr;
    // In colour mode an empty tip is set so that the view shows the colour hint.
    if (m_colourMode > 0) SetToolTip(CWString());
    // The edit box is made first but sits over the canvases, which would hide it.
    m_edit.BringToTop();
    // The icons are forced to render at creation, but nothing is redrawn yet.
    ApplyFont(GetFontDescription(), true, true);
}

// --- Properties ---

void rg_QuorvaneZuGeKuang1::SetCaption(const CWString& caption) {
    // Before creation the caption is only stored; measuring needs the created canvas.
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

// An empty description leaves every font as it is, but the line height and caption are measured
// again. Icons that follow the line height (either icon dimension 0) are re-rendered, as are all
// icons when forced.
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

// An explicit icon size renders at that size with the last flag false. Otherwise the icons are
// squares of the line height with the flag true.
void rg_QuorvaneZuGeKuang1::RenderIcons() {
    if (m_iconWidth != 0 && m_iconHeight != 0)
        m_pictures.Resize(m_iconWidth, m_iconHeight, false);
    else
        m_pictures.Resize(LineHeight(), LineHeight(), true);
}

// A multi-line edit box measures the caption line by line, so its height is the lines' total. A
// single-line caption gets height 0 and only a width.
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

// m_toolTip keeps the text as given, and only the view gets the composed tip. With link mode on,
// "A" becomes "A（hint）" and an empty text gives the hint alone. The "。" before the colour hint
// depends on text, not on tip.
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
    // Booleans are stored as 0 or 1.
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

// Stored without a redraw, unlike the other setters.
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
    // The requested index is kept before reparsing. If the old selection no longer matches it, for
    // example a request of 5 against three items, SelectIndex reapplies it and does the redraw
    // itself. This is skipped for a created box in mode 1.
    m_previousRequest = m_requestedIndex;
    ParseWholeItemsText(text, m_separator, m_blankIconMeansFirst != 0, m_items);
    m_tags.Clear();
    m_tagsIndexed = -1;
    const int32_t c = CurrentIndex();
    if (c != m_previousRequest && !(IsCreated() && m_mode == 1)) {
        SelectIndex(m_previousRequest);
        return;
    }
    RedrawAll();
}

// The index is rebuilt whenever its recorded count differs from the tag count. Otherwise a missing
// tag is appended. For example, with tags a and b, "c" returns 2 and the count becomes 3.
int32_t rg_QuorvaneZuGeKuang1::TagPosition(const CWString& tag) {
    const std::vector<CWString>& tags = m_tags.vec();
    if (m_tagsIndexed != static_cast<int64_t>(tags.size())) {
        // The first of equal tags counts, as a search from the start finds it.
        m_tagIndex.clear();
        for (size_t i = 0; i < tags.size(); ++i)
            m_tagIndex.emplace(tags[i].str(), static_cast<int32_t>(i));
        m_tagsIndexed = static_cast<int64_t>(tags.size());
    }
    const auto found = m_tagIndex.find(tag.str());
    if (found != m_tagIndex.end()) return found->second;
    const int32_t position = static_cast<int32_t>(tags.size());
    m_tags.Add(tag);
    m_tagIndex.emplace(tag.str(), position);
    m_tagsIndexed = static_cast<int64_t>(m_tags.vec().size());
    return position;
}

void rg_QuorvaneZuGeKuang1::AddItem(const CWString& text, int32_t iconIndex, const CWString& tag) {
    // An empty tag gives value 0 without touching the tag list.
    const int32_t value = tag.IsEmpty() ? 0 : TagPosition(tag);
    // push_front makes the new item index 0 and moves every existing item up by one.
    m_items.push_front(rg_QuorvaneXiangMu(text, value, iconIndex, -1, 0));
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::RemoveItem(int32_t index) {
    // An index outside the items is ignored.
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

// A stored index that no longer names an item reads as -1.
int32_t rg_QuorvaneZuGeKuang1::CurrentIndex() const { return HasItem(m_currentIndex) ? m_currentIndex : -1; }

int32_t rg_QuorvaneZuGeKuang1::CurrentValue() const {
    const int32_t c = CurrentIndex();
    if (c < 0) return 0;
    // Item 0 reports m_customColour instead of its own value.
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
    // Mode 2 reads the text from the selected item, not from the edit box.
    if (m_mode == 2) return ItemText(CurrentIndex());
    return m_edit.GetText();
}

// --- Selection ---

void rg_QuorvaneZuGeKuang1::SelectIndex(int32_t index) {
    // The request is recorded even when the index is invalid, so SetItemsText can reapply it
    // later.
    m_requestedIndex = index;
    if (!HasItem(index)) {
        m_currentIndex = -1;
        m_edit.SetText(CWString());
    } else {
        m_currentIndex = index;
        const CWString text = m_items[static_cast<size_t>(index)].Text;
        // The handler may destroy this box. The token shows whether members may still be touched,
        // and if not the method returns at once.
        const std::shared_ptr<const bool> alive = LifeToken();
        const int keep = OnSelectionChanged.Fire(this, text);
        if (!*alive) return;
        // A handler returning non-zero keeps the edit box text as it is.
        if (keep == 0) m_edit.SetText(text);
    }
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::SelectByText(const CWString& text) {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].Text == text) {
            const std::shared_ptr<const bool> alive = LifeToken();
            SelectIndex(static_cast<int32_t>(i));
            // The matched text is written again after SelectIndex, whatever the handler returned.
            if (*alive) m_edit.SetText(text);
            return;
        }
    }
    // With no match the selection is cleared and redrawn, and then the edit box shows the given
    // text anyway.
    m_requestedIndex = -1;
    m_currentIndex = -1;
    m_edit.SetText(CWString());
    RedrawAll();
    m_edit.SetText(text);
}

void rg_QuorvaneZuGeKuang1::SelectByValue(int32_t colour) {
    // The custom colour is stored in every mode; only colour mode selects.
    m_customColour = colour;
    if (m_colourMode <= 0) return;
    m_currentIndex = 0;
    // The search starts at 1 because index 0 stands for the custom colour, which is also the
    // result when nothing matches.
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
    // The width always becomes 22, but the height only when it was unset.
    m_iconWidth = 22;
    if (m_iconHeight == 0) m_iconHeight = 22;
    if (IsCreated()) m_pictures.Resize(m_iconWidth, m_iconHeight, false);
    RedrawAll();
}

// The size sets the height, and sets the width only when the width is unset.
void rg_QuorvaneZuGeKuang1::SetIconSize(int32_t size) {
    m_iconHeight = size;
    if (m_iconWidth == 0) m_iconWidth = size;
    if (IsCreated()) RenderIcons();
    RedrawAll();
}

void rg_QuorvaneZuGeKuang1::SetItemIcon(int32_t resourceId, int32_t index) {
    // An empty buffer with a resource id; SetItemIconSvg passes a copy with id 0, since StoreIcon
    // takes a non-const reference.
    CKorMem svg;
    StoreIcon(resourceId, svg, index);
}

void rg_QuorvaneZuGeKuang1::SetItemIconSvg(const CKorMem& svg, int32_t index) {
    CKorMem copy = svg;
    StoreIcon(0, copy, index);
}

void rg_QuorvaneZuGeKuang1::StoreIcon(int32_t resourceId, CKorMem& svg, int32_t index) {
    // Indices the picture group cannot hold are ignored silently.
    if (!rg_QuorvaneTuPianZu::CanHold(index)) return;
    // Before creation the image is stored with kDeferred. After it, the image uses the icon size,
    // or the line height when either dimension is 0.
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

// --- Size and showing ---

void rg_QuorvaneZuGeKuang1::VisibilityChanged(bool visible) { rg_QuorvaneZuJianJiLei::VisibilityChanged(visible); }

void rg_QuorvaneZuGeKuang1::ClientSizeReported(int32_t width, int32_t height) {
    // Sizes that are not positive leave the children alone, but the base class is told in every
    // case.
    if (width > 0 && height > 0) {
        m_view.Move(0, 0, width, height);
        m_canvas.Move(0, 0, width, height);
        // While the list is open the canvas height is not recorded, so m_closedHeight keeps the
        // closed box's height.
        if (!m_listOpen) m_closedHeight = m_canvas.GetHeight();
        if (!m_suppressResize) RedrawAll();
    }
    rg_ZuJianBuJuQi1::ClientSizeReported(width, height);
}

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
