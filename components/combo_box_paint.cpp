// The combo box's drawing: the open list's rows, the field row and the drop
// handle, all on the hidden canvas.

#include "components/combo_box.h"

#include "components/combo_box_internal.h"
#include "components/dpi_scale.h"
#include "components/text_measure.h"
#include "framework/gui/colors.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

namespace {

using combo_box_detail::FlagScope;
using rg_Quorvane_MingLingJi::ScaleForDpi;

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
// Swatch sizes are in design pixels, scaled through ScaleForDpi where used.
constexpr int32_t kSwatchGrow = 3;
constexpr int32_t kSwatchRightMargin = 5;
constexpr int32_t kSwatchTextInset = 3;

// The field and border colours: 0xFF000000 is the button face.
uint32_t FieldColor(int32_t colour) {
    // kParentBackground maps to the button face; other values keep only their low 24 bits.
    if (colour == kParentBackground) return kColorButtonFace;
    return static_cast<uint32_t>(colour) & 0xFFFFFF;
}

// A colour of a colour list: -1 white, 0xFF000000 the button face.
uint32_t UserColor(int32_t colour) {
    if (colour == -1) return 0xFFFFFF;
    if (colour == kParentBackground) return kColorButtonFace;
    return static_cast<uint32_t>(colour) & 0xFFFFFF;
}

// The DrawBitmap mode of a picture's mark: 0 and -1 copy the picture; any
// other mark leaves out the pixels of its colour, of which only red, green
// and blue count. A top byte of 1 keeps the negation within 32 bits and
// keeps black from reading as a plain copy.
int32_t MarkMode(int32_t mark) {
    // For example, mark 0x00FF00 gives -0x100FF00, and mark 0xFF000000 (black) gives -0x1000000,
    // not a copy.
    if (mark == 0 || mark == -1) return rg_painter::kCopy;
    return -static_cast<int32_t>((static_cast<uint32_t>(mark) & 0xFFFFFF) | 0x1000000);
}

// The test weighs red in the low byte, then green and blue, by 0.299, 0.587 and 0.114. For
// example, 0x00FFFF scores about 226 and counts as bright, so black text is used; 0xFF0000 scores
// about 29, so white text is used.
bool IsBright(uint32_t c) {
    const double r = c & 0xFF;
    const double g = (c >> 8) & 0xFF;
    const double b = (c >> 16) & 0xFF;
    return 0.299 * r + 0.587 * g + 0.114 * b >= 128;
}

}  // namespace

// A redraw asked for during a drawing is recorded, not nested. Up to three passes run, and any
// request still pending after the third is dropped. If the component dies during Redraw, the
// method returns before touching any member.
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
// The shared m_font keeps the last bold setting; chosen rows are drawn bold.
CWString rg_QuorvaneZuGeKuang1::RowFont(bool bold) {
    m_font.Bold = bold ? 1 : 0;
    return m_font.ToText();
}

void rg_QuorvaneZuGeKuang1::Paint(rg_painter& canvas) {
    if (!m_drawingEnabled) return;
    // PlacePopup runs first so that the window, the list height and the direction are settled
    // before anything is measured.
    PlacePopup();
    const int32_t p = Padding();
    const int32_t h = m_closedHeight;
    const int32_t pictureWidth = PictureWidth();
    const bool up = m_listOpen && m_opensUp;

    // Edit box.
    const int32_t c = ComboFieldTextLeft(pictureWidth, m_captionWidth, p);
    // c is the text area's left edge, after the picture column and the caption.
    m_fieldTextLeft = c;
    if (m_mode == 2) {
        m_edit.SetVisible(false);
    } else {
        m_edit.SetVisible(true);
        // The edit box fills the field row from c to H/8 before the handle, moved down by the list
        // height when the list opens upward.
        m_edit.Move(c + 1, (up ? m_listHeight : 0) + 1, HandleLeft() - h / 8 - c - 1, h - 2);
    }

    // The component grows to the closed height plus the list height. The bar is shown only when
    // there are more items than visible rows. A maximum of n - v + 1 lets the last position show
    // the final rows; for example, with n = 10 and v = 4, position 7 shows rows 6 to 9.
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
        // The list rectangle lies below the field row, or above it ending at the canvas height
        // less h.
        canvas.DrawRectangle(0, m_opensUp ? 0 : h, width, m_opensUp ? canvasHeight - h : canvasHeight);
        m_drawY = (m_opensUp ? 0 : h) + p;
        if (m_numbering) {
            // Non-separator items are counted so that RowNumberLabel can size the numbers.
            m_numberedCount = 0;
            for (const rg_QuorvaneXiangMu& item : m_items) {
                if (!item.IsSeparator()) ++m_numberedCount;
            }
        }
        int32_t number = 0;
        const int32_t row = RowHeight();
        // The loop draws up to v + 1 rows, with 64-bit indices so top + v cannot overflow. Rows
        // out of range only advance y.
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
        // A closed component shrinks back to the field height. A zero height leaves the size
        // alone.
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
    // In the non-list modes the chosen item draws only its picture and caption, since the edit box
    // shows the text. The handle width is passed so that a swatch ends before the handle. With no
    // choice, the first item's picture and caption are drawn. With an empty list, a blank
    // temporary item draws the caption alone.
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
        // The handle is three squares of side h/4, with gaps of s/6, centred vertically. For
        // example, h = 24 gives s = 6, g = 1, a stack 20 high and a top at y + 2.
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

// The item is drawn at m_drawX and m_drawY. A separator is a line across the middle of the row,
// inset by 2 padding at each side and ending before a shown bar.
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
        // The picture is centred in the picture column and the row box. A missing or empty picture
        // leaves the column blank, but x still advances past it.
        if (icon >= 0 && icon < m_pictures.Count() && !m_pictures.Image(icon).IsEmpty()) {
            const rg_WeiTuDuiXiangLei& picture = m_pictures.Image(icon);
            const int32_t box = h != 0 ? h : PictureHeight();
            canvas.DrawBitmap(picture, x + 1 + (pictureWidth - picture.Width()) / 2,
                              y + 1 + (box - picture.Height()) / 2, m_iconDrawWidth, m_iconDrawHeight,
                              MarkMode(m_pictures.Mark(icon)));
        }
        x += p + pictureWidth;
    }

    canvas.SetFontText(RowFont(chosen));

    // The field row's text ends where the edit box would: H / 8 before the
    // drop handle. List rows are cut by the canvas only.
    const int32_t textRight = withCaption ? HandleLeft() - m_closedHeight / 8 : canvas.GetClientWidth();
    const int32_t lineHeight = LineHeight();
    if (withCaption && m_captionWidth > 0) {
        canvas.SetTextColor(FieldColor(m_captionColour));
        // The caption is centred by its measured height plus 2, or by the line height when it has
        // not been measured.
        const int32_t c = m_captionHeight ? m_captionHeight + 2 : lineHeight;
        canvas.OutputText(m_caption, x, y + (h - c) / 2, textRight);
        x += p + m_captionWidth;
    }
    // Field rows in the editable modes stop after the picture and the caption.
    if (editText) return;

    uint32_t colour = kNormalText;
    // A greyed component or Look 1 gives grey text; Look 2 or above is itself the colour. A
    // hovered plain row turns blue, and its tooltip shows the full text only when that text runs
    // past the canvas width less the bar. The saved tooltip comes back once no row is hovered.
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
    // Temporary items draw nothing past this point.
    if (temporary) return;

    if (m_colourMode <= 0) {
        // OnFieldTextColour is asked only for the field row, and only with m_ownerColoursText set.
        if (withCaption && m_ownerColoursText)
            colour = static_cast<uint32_t>(OnFieldTextColour.Fire(this, static_cast<int>(colour))) & 0xFFFFFF;
        canvas.SetTextColor(colour);
        CWString label;
        if (m_numbering && number > 0) label = RowNumberLabel(number, m_numberedCount, m_zeroPadNumbers != 0);
        canvas.OutputText(label + item.Text, x, y + (h - lineHeight) / 2, textRight);
        return;
    }

    // In colour mode, a value of -2 stands for the custom colour. The swatch stops before the
    // handle or the bar and a margin, and grows by kSwatchGrow on each side while hovered. Its
    // text is black or white, whichever contrasts with the swatch.
    const uint32_t brush = UserColor(item.Value == -2 ? m_customColour : item.Value);
    canvas.SetPenColor(kSwatchPen);
    canvas.SetBrushColor(brush);
    const int32_t v = handleWidth != 0 ? handleWidth : (m_bar && m_bar->IsCreated() ? m_bar->GetWidth() : 0);
    const int32_t e = hovered ? ScaleForDpi(kSwatchGrow) : 0;
    const int32_t t = y + (h - lineHeight) / 2;
    canvas.DrawRectangle(x - e, t - e, GetClientWidth() + e - v - ScaleForDpi(kSwatchRightMargin), t + lineHeight + e);
    canvas.SetTextColor(IsBright(brush) ? 0x000000 : 0xFFFFFF);
    canvas.OutputText(item.Text, x + ScaleForDpi(kSwatchTextInset), t, textRight);
}

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
