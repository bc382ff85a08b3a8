#pragma once
// The combo box: a field row (optional icon, optional caption, an edit box
// in the editable modes, a drop handle) and a drop-down list that the
// component draws inside itself. Opening the list grows the component by
// the list's height, downward or upward; a combo inside a nested container
// moves into the top-level window while its list is open and back after.
//
// Modes: 1 editable (the edit box holds free text), 2 list only (the field
// shows the chosen item), others show the edit box and report choices as 2
// does. Colour mode lists colours (item 0 opens the colour picker); link
// mode opens the chosen item's web address on a right click.
//
// Everything is drawn on the hidden canvas 102 and copied onto canvas 103,
// which takes the mouse. Only the rows in view are drawn.

#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "components/combo_item.h"
#include "components/combo_layout.h"
#include "components/component.h"
#include "components/font_object.h"
#include "components/hover_tracker.h"
#include "components/picture_group.h"
#include "components/queue_holder.h"
#include "components/scroll_bar.h"
#include "framework/core/geometry.h"
#include "framework/gui/edit_box.h"
#include "framework/gui/timer.h"
#include "textdata/keyed_hash.h"

class QWidget;

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

// The combo box.
class rg_QuorvaneZuGeKuang1 : public KorObject<rg_QuorvaneZuGeKuang1, rg_QuorvaneZuJianJiLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneZuGeKuang1";
    static constexpr int32_t kDesignWidth = 636;
    static constexpr int32_t kDesignHeight = 223;
    // ComputeListHeight's marker for "the component's own top".
    static constexpr int32_t kOwnTop = INT32_MIN;

    static constexpr auto KorMembers() {
        using C = rg_QuorvaneZuGeKuang1;
        return std::make_tuple(
            &C::m_iconDrawWidth, &C::m_iconDrawHeight, &C::m_caption, &C::m_captionWidth, &C::m_captionHeight,
            &C::m_colourMode, &C::m_customColour, &C::m_edit, &C::m_canvas, &C::m_view, &C::m_poll, &C::m_items,
            &C::m_pictures, &C::m_closedHeight, &C::m_drawingEnabled, &C::m_font, &C::m_linkMode, &C::m_toolTip,
            &C::m_numbering, &C::m_blankIconMeansFirst, &C::m_iconHeight, &C::m_iconWidth, &C::m_previousRequest,
            &C::m_separator, &C::m_currentIndex, &C::m_requestedIndex, &C::m_listOpen, &C::m_rowPadding,
            &C::m_borderColour, &C::m_hoverBorderColour, &C::m_fieldColour, &C::m_mouseOverField, &C::m_mouseOverHandle,
            &C::m_drawX, &C::m_drawY, &C::m_listWasOpen, &C::m_topIndex, &C::m_tags, &C::m_zeroPadNumbers,
            &C::m_opensUp, &C::m_listHeight, &C::m_captionColour, &C::m_savedToolTip, &C::m_ownerColoursText,
            &C::m_numberedCount, &C::m_hideHandle, &C::m_suppressResize, &C::m_lastHoverIndex, &C::m_hoverIndex,
            &C::m_closedRect, &C::m_mode, &C::m_greyed, &C::m_locateOnOpen, &C::m_busy, &C::m_pressed,
            &C::m_allowEmptyOpen, &C::m_hasFocus);
    }

    rg_QuorvaneZuGeKuang1();
    ~rg_QuorvaneZuGeKuang1() override;
    // Copies share no scroll bar: a copy makes its own on first use.
    void CopyMembers(const CKorObject& other) override;
    bool LoadMembers(KorStream& in) override;

    int32_t DesignWidth() const override { return DesignToPixels(kDesignWidth); }
    int32_t DesignHeight() const override { return DesignToPixels(kDesignHeight); }

    // --- Properties ---
    void SetCaption(const CWString& caption);
    CWString GetCaption() const { return m_caption; }
    void SetFontDescription(const CWString& description);
    const CWString& GetFontDescriptionText() const { return GetFontDescription(); }
    // Applies a font description to the drawing and the edit box, measures
    // the line height and the caption and renders the icons again.
    void ApplyFont(const CWString& description, bool noRedraw, bool forceIcons);
    void MeasureCaption();
    void SetToolTip(const CWString& text);
    const CWString& GetToolTipText() const { return m_toolTip; }
    void SetMode(int32_t mode);
    int32_t GetMode() const { return m_mode; }
    void SetColourMode(int32_t mode);
    int32_t GetColourMode() const { return m_colourMode; }
    void SetCustomColour(int32_t colour);
    int32_t GetCustomColour() const { return m_customColour; }
    void SetLinkMode(int32_t mode);
    int32_t GetLinkMode() const { return m_linkMode; }
    void SetNumbering(bool on);
    void SetZeroPadNumbers(bool on);
    void SetHideHandle(bool on);
    void SetGreyed(bool on);
    void SetLocateOnOpen(int32_t how);
    void SetAllowEmptyOpen(bool on);
    void SetRowPadding(int32_t designUnits);
    void SetBlankIconMeansFirst(bool on) { m_blankIconMeansFirst = on ? 1 : 0; }
    void SetSeparator(const CWString& separator) { m_separator = separator; }
    const CWString& GetSeparator() const { return m_separator; }
    void SetDrawingEnabled(bool on);
    void SetOwnerColoursText(bool on) { m_ownerColoursText = on ? 1 : 0; }
    void SetBorderColour(int32_t colour);
    void SetHoverBorderColour(int32_t colour);
    void SetFieldColour(int32_t colour);
    void SetCaptionColour(int32_t colour);
    void SetIconDrawSize(int32_t width, int32_t height);

    // --- Items ---
    // Replaces the list; an index asked for before the items existed takes
    // effect now (unless an editable combo with a window holds typed text).
    void SetItemsText(const CWString& text);
    // Puts a new item first; its value is the tag's position among the tags.
    void AddItem(const CWString& text, int32_t iconIndex, const CWString& tag);
    void RemoveItem(int32_t index);
    CWString ItemText(int32_t index) const;
    int32_t ItemValue(int32_t index) const;
    int32_t ItemCount() const { return static_cast<int32_t>(m_items.size()); }
    const ComboItems& Items() const { return m_items; }
    const rg_WenBenShuZuLei& Tags() const { return m_tags; }
    int32_t CurrentIndex() const;
    int32_t CurrentValue() const;
    int32_t SeparatorIndex() const;
    int32_t RequestedIndex() const { return m_requestedIndex; }
    // The chosen item's text in list-only mode, else the edit box's text.
    CWString GetText() const override;

    // --- Selection ---
    void SelectIndex(int32_t index);
    void SelectByText(const CWString& text);
    void SelectByValue(int32_t colour);

    // --- Icons ---
    void SetDefaultIconSize();
    void SetIconSize(int32_t size);
    // The SVG resource as the picture of an icon index; an index the
    // picture group cannot hold changes nothing.
    void SetItemIcon(int32_t resourceId, int32_t index);
    // The same with the document given.
    void SetItemIconSvg(const CKorMem& svg, int32_t index);

    // --- The list ---
    void TogglePopup();
    bool IsListOpen() const { return m_listOpen != 0; }
    bool OpensUp() const { return m_opensUp != 0; }
    int32_t ListHeight() const { return m_listHeight; }
    int32_t ClosedHeight() const { return m_closedHeight; }
    int32_t TopIndex() const { return m_topIndex; }
    int32_t HoverIndex() const { return m_hoverIndex; }
    bool IsMouseOverField() const { return m_mouseOverField != 0; }
    bool IsMouseOverHandle() const { return m_mouseOverHandle != 0; }
    // Design width of the list's scroll bar.
    static constexpr int32_t kListScrollBarWidth = 16;
    int32_t RowHeight() const;
    int32_t VisibleRows() const;
    int32_t HandleLeft() const;
    // The list's scroll bar, made on first use; null before.
    rg_QuorvaneGunDongTiao1& ListScrollBar();
    rg_QuorvaneGunDongTiao1* ExistingListScrollBar() const { return m_bar.get(); }
    int32_t ComputeListHeight(int32_t top = kOwnTop);
    void PlacePopup();
    void RedrawAll();
    // Hover tracking for a mouse move on the visible canvas.
    void OnListMouseMove(int32_t x, int32_t y, int32_t keyFlags);
    // Wheel steps over the component (positive: away from the user).
    void MouseWheel(int32_t steps);

    void FireItemChosen() { OnItemChosen.Fire(this); }
    void FireColorChosen() { OnColorChosen.Fire(this); }

    rg_edit_box& EditBox() { return m_edit; }
    rg_painter* DrawingCanvas() override { return &m_canvas; }
    rg_painter* VisibleCanvas() override { return &m_view; }
    rg_timer& PollTimer() { return m_poll; }
    rg_QuorvaneTuPianZu& Pictures() { return m_pictures; }

    // --- Events ---
    EventBinding<> OnItemChosen;
    EventBinding<> OnEditItemChosen;
    // The item's text; non-zero keeps the edit box's text.
    EventBinding<const CWString&> OnSelectionChanged;
    EventBinding<> OnColorChosen;
    // Non-zero keeps the list closed.
    EventBinding<> OnListOpening;
    EventBinding<> OnListClosed;
    // 1: handled, the list does not open.
    EventBinding<> OnFieldClick;
    EventBinding<> OnTextChanged;
    EventBinding<int, int> OnEditKeyDown;
    EventBinding<int, int> OnEditKeyUp;
    EventBinding<int, int, int> OnMouseDown;
    EventBinding<int, int, int> OnMouseMove;
    EventBinding<> OnRightClick;
    EventBinding<> OnDoubleClick;
    // The text colour so far; answers the colour to use.
    EventBinding<int> OnFieldTextColour;

    void SetOnItemChosen(EventBinding<>::Callback callback, CKorEventObjectPointer* target) {
        OnItemChosen.Set(callback, target);
    }
    void SetOnListOpening(EventBinding<>::Callback callback, CKorEventObjectPointer* target) {
        OnListOpening.Set(callback, target);
    }
    void SetOnListClosed(EventBinding<>::Callback callback, CKorEventObjectPointer* target) {
        OnListClosed.Set(callback, target);
    }

protected:
    std::vector<ChildPlace> ChildLayout() override;
    bool CanvasTakesDefaultFont() const override { return false; }
    void ChildrenCreated() override;
    void BindEvents() override;
    void Paint(rg_painter& canvas) override;
    void VisibilityChanged(bool visible) override;
    void ClientSizeReported(int32_t width, int32_t height) override;

    // Runs the colour picker next to the component at a colour; -1 when the
    // user left it without choosing.
    virtual int32_t PickColour(int32_t colour);

private:
    int CanvasLeftDown(CKorObject* sender, int x, int y, int keyFlags);
    int CanvasLeftUp(CKorObject* sender, int x, int y, int keyFlags);
    int CanvasDoubleClick(CKorObject* sender, int x, int y, int keyFlags);
    int CanvasRightUp(CKorObject* sender, int x, int y, int keyFlags);
    int CanvasMouseMoved(CKorObject* sender, int x, int y, int keyFlags);
    int CanvasGotFocus(CKorObject* sender);
    int CanvasLostFocus(CKorObject* sender);
    int EditLeftDown(CKorObject* sender, int x, int y, int keyFlags);
    int EditLeftUp(CKorObject* sender, int x, int y, int keyFlags);
    int EditTextChanged(CKorObject* sender);
    int EditKeyDown(CKorObject* sender, int key, int flags);
    int EditKeyUp(CKorObject* sender, int key, int flags);
    int PollTick(CKorObject* sender);
    int CanvasWheel(CKorObject* sender, int steps, int keyFlags);
    int BarPositionChanged(CKorObject* sender, int position);
    int BarPressed(CKorObject* sender, int x, int y, int keyFlags);
    int BarDragFinished(CKorObject* sender);
    int HoverLeave(CKorObject* sender, CKorWinControl* control, CKorWinControl* same, int32_t tag);
    int QueueEvent(CKorObject* sender);

    // The pointer left the component.
    void HoverLeft();
    void CloseWithoutChoice();
    void OpenLink();
    void DrawItem(rg_painter& canvas, const rg_QuorvaneXiangMu& item, int32_t h, bool hovered, bool chosen,
                  bool editText, int32_t handleWidth, bool withCaption, int32_t number, bool temporary);
    // Largest picture width and height (0 without pictures).
    int32_t PictureWidth() const;
    int32_t PictureHeight() const;
    void RenderIcons();
    void StoreIcon(int32_t resourceId, CKorMem& svg, int32_t index);
    int32_t Padding() const;
    int32_t ScrollBarWidthShown() const;
    CWString RowFont(bool bold);
    bool HasItem(int32_t index) const { return index >= 0 && index < ItemCount(); }
    // The tag's position among the tags, appending it when it is new.
    int32_t TagPosition(const CWString& tag);

    int32_t m_iconDrawWidth = 0;
    int32_t m_iconDrawHeight = 0;
    CWString m_caption;
    int32_t m_captionWidth = 0;
    int32_t m_captionHeight = 0;
    int32_t m_colourMode = 0;
    int32_t m_customColour = 0;
    rg_edit_box m_edit;
    rg_painter m_canvas;
    rg_painter m_view;
    rg_timer m_poll;
    ComboItems m_items;
    rg_QuorvaneTuPianZu m_pictures;
    int32_t m_closedHeight = 0;
    int32_t m_drawingEnabled = 1;
    rg_Quorvane_MingLingJi::rg_QuorvaneZiTiLei1 m_font;
    int32_t m_linkMode = 0;
    CWString m_toolTip;
    int32_t m_numbering = 0;
    int32_t m_blankIconMeansFirst = 1;
    int32_t m_iconHeight = 0;
    int32_t m_iconWidth = 0;
    int32_t m_previousRequest = 0;
    CWString m_separator = CWString(kDefaultFieldSeparator);
    int32_t m_currentIndex = -1;
    int32_t m_requestedIndex = -1;
    int32_t m_listOpen = 0;
    int32_t m_rowPadding = 5;
    int32_t m_borderColour = 0xAD9EB1;
    int32_t m_hoverBorderColour = 0xFF8800;
    int32_t m_fieldColour = 0xECECEC;
    int32_t m_mouseOverField = 0;
    int32_t m_mouseOverHandle = 0;
    int32_t m_drawX = 0;
    int32_t m_drawY = 0;
    int32_t m_listWasOpen = 0;
    int32_t m_topIndex = 0;
    rg_WenBenShuZuLei m_tags;
    int32_t m_zeroPadNumbers = 1;
    int32_t m_opensUp = 0;
    int32_t m_listHeight = 0;
    int32_t m_captionColour = 0xC06000;
    CWString m_savedToolTip;
    int32_t m_ownerColoursText = 0;
    int32_t m_numberedCount = 0;
    int32_t m_hideHandle = 0;
    int32_t m_suppressResize = 0;
    int32_t m_lastHoverIndex = -1;
    int32_t m_hoverIndex = -1;
    rg_JuXingLei m_closedRect;
    int32_t m_mode = 2;
    int32_t m_greyed = 0;
    int32_t m_locateOnOpen = 1;
    int32_t m_busy = 0;
    int32_t m_pressed = 0;
    int32_t m_allowEmptyOpen = 0;
    int32_t m_hasFocus = 0;
    rg_Quorvane_MingLingJi::rg_QuorvaneYiRuYiChuShiJianLei m_hover;
    rg_Quorvane_MingLingJi::rg_QuorvaneDuiLieLei m_queue;
    // Not copied: a copy makes its own.
    std::unique_ptr<rg_QuorvaneGunDongTiao1> m_bar;
    // A drawing is running; a redraw asked for meanwhile follows it.
    bool m_painting = false;
    bool m_redrawDue = false;
    QPointer<QWidget> m_parentWindow;
    QPointer<QWidget> m_rootWindow;
    // Edit box left edge of the last drawing.
    int32_t m_fieldTextLeft = 0;
    // Where each tag stands in m_tags, so that adding many items stays
    // linear; it covers the first m_tagsIndexed tags (-1: none, rebuild).
    std::unordered_map<std::u16string, int32_t, rg_Quorvane_MingLingJi::KeyedTextHash,
                       rg_Quorvane_MingLingJi::CountedTextEqual>
        m_tagIndex;
    int64_t m_tagsIndexed = -1;
};

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
