#pragma once
// The drawing canvas. Everything drawn lands on a picture the canvas keeps
// (sized with the canvas, also while it is hidden or has no window), and the
// window shows that picture. Shapes follow GDI's rules: a rectangle from
// (left, top) to (right, bottom) covers the pixels left..right-1 and
// top..bottom-1, a line leaves out its end point.

#include <QImage>
#include <cstdint>

#include "framework/core/geometry.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/colors.h"
#include "framework/gui/control.h"

enum class KorPenStyle : int32_t { Solid = 0, Dash, Dot, DashDot, DashDotDot, Null };
enum class KorFillStyle : int32_t { Solid = 0, None };

class rg_painter : public KorObject<rg_painter, CKorWinControl> {
public:
    static constexpr const char16_t* kClassName = u"rg_painter";
    static constexpr auto KorMembers() {
        using C = rg_painter;
        return std::make_tuple(&C::m_penColor, &C::m_penStyle, &C::m_penWidth, &C::m_brushColor, &C::m_fillStyle,
                               &C::m_textColor, &C::m_backColor, &C::m_keepDrawing);
    }
    // DrawBitmap modes: copy (a picture with alpha is blended by it); a
    // negative mode -c leaves out every pixel of colour c.
    static constexpr int32_t kCopy = 0;

    rg_painter();
    ~rg_painter() override;

    void CopyMembers(const CKorObject& other) override;

    void SetPenColor(uint32_t color) { m_penColor = color; }
    uint32_t GetPenColor() const { return m_penColor; }
    void SetPenStyle(KorPenStyle style) { m_penStyle = static_cast<int32_t>(style); }
    void SetPenWidth(int32_t width) { m_penWidth = width; }
    void SetBrushColor(uint32_t color) { m_brushColor = color; }
    uint32_t GetBrushColor() const { return m_brushColor; }
    void SetFillStyle(KorFillStyle style) { m_fillStyle = static_cast<int32_t>(style); }
    void SetTextColor(uint32_t color) { m_textColor = color; }
    uint32_t GetTextColor() const { return m_textColor; }
    void SetBackColor(uint32_t color) { m_backColor = color; }
    uint32_t GetBackColor() const { return m_backColor; }
    // The drawing is always kept; the setting is recorded for callers that ask.
    void SetKeepDrawing(bool keep) { m_keepDrawing = keep; }
    bool GetKeepDrawing() const { return m_keepDrawing; }

    // Fills the canvas with the background colour, or with the colour given.
    void Clear();
    void Clear(uint32_t color);
    void DrawRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void DrawRoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
                       int32_t ellipseHeight);
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // The ellipse inside the rectangle, outlined with the pen and filled with
    // the brush; smoothed edges blend into what lies under them.
    void DrawEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, bool antialiased = false);
    // Text in the canvas's font and text colour, its top-left corner at (x, y).
    void OutputText(const CWString& text, int32_t x, int32_t y);
    // The same, cut at clipRight: no pixel at or right of it is drawn.
    void OutputText(const CWString& text, int32_t x, int32_t y, int32_t clipRight);
    // Width and height 0 take the picture's own.
    void DrawBitmap(const rg_WeiTuDuiXiangLei& bitmap, int32_t x, int32_t y, int32_t width = 0, int32_t height = 0,
                    int32_t mode = kCopy);
    // Copies another canvas's picture onto this one.
    void DrawPainter(const rg_painter& source, int32_t x = 0, int32_t y = 0);
    rg_WeiTuDuiXiangLei CaptureBitmap() const { return rg_WeiTuDuiXiangLei(m_image.copy()); }

    // Extent of a text as one line in the canvas's font; it needs no window.
    rg_CheCunLei TextExtent(const CWString& text) const;

    const QImage& Image() const { return m_image; }
    // COLORREF of a pixel; -1 outside the picture.
    int64_t GetPixel(int32_t x, int32_t y) const;

protected:
    QWidget* MakeWidget(QWidget* parent) override;
    void GeometryChanged() override;
    void BeforeDestroy() override;

private:
    friend class KorCanvasWidget;
    void ResizeImage(int width, int height);
    void PlotStyled(int64_t x, int64_t y, int64_t step);
    void StyledLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool includeEnd, int64_t& step);
    void Changed();
    void DrawText(const CWString& text, int32_t x, int32_t y, const int32_t* clipRight);

    uint32_t m_penColor = 0;
    int32_t m_penStyle = 0;
    int32_t m_penWidth = 1;
    uint32_t m_brushColor = 0xFFFFFF;
    int32_t m_fillStyle = 0;
    uint32_t m_textColor = 0;
    uint32_t m_backColor = kColorButtonFace;
    bool m_keepDrawing = false;
    QImage m_image;
};

using CVWnd_Painter = rg_painter;
