#include "framework/gui/painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "framework/gui/qt_text.h"

// The window of a canvas: it shows the canvas's picture.
class KorCanvasWidget : public QWidget {
public:
    KorCanvasWidget(QWidget* parent, rg_painter* owner) : QWidget(parent), m_owner(owner) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void Forget() { m_owner = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor back = m_owner ? ColorFromRef(m_owner->m_backColor) : QColor(Qt::white);
        p.fillRect(rect(), back);
        if (m_owner) p.drawImage(0, 0, m_owner->m_image);
    }

private:
    rg_painter* m_owner;
};

namespace {

// Dash patterns of cosmetic pens, in pixels on and off.
const std::vector<int>& Pattern(KorPenStyle style) {
    static const std::vector<int> solid;
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> dashDot{9, 6, 3, 6};
    static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
        case KorPenStyle::Dash:
            return dash;
        case KorPenStyle::Dot:
            return dot;
        case KorPenStyle::DashDot:
            return dashDot;
        case KorPenStyle::DashDotDot:
            return dashDotDot;
        default:
            return solid;
    }
}

bool PatternOn(const std::vector<int>& pattern, int64_t step) {
    if (pattern.empty()) return true;
    int period = 0;
    for (int v : pattern)
        period += v;
    int pos = static_cast<int>(step % period);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pos < pattern[i]) return i % 2 == 0;
        pos -= pattern[i];
    }
    return true;
}

// A pen wider than this is drawn as if it were this wide.
constexpr int64_t kWidestPen = int64_t{1} << 28;

// The width a pen of the given width is drawn with.
int DrawnWidth(int32_t width) { return static_cast<int>(std::clamp<int64_t>(width, 1, kWidestPen)); }

// A rounded rectangle with a one-pixel pen that the canvas cuts is drawn on a
// picture of its own reaching this far beyond the part of the canvas it
// covers at most. Larger corners would need a picture far larger than the
// canvas: they are drawn on the canvas directly.
constexpr int64_t kWidestLayerMargin = 256;

// How far a join may reach from its corner, in pen widths.
constexpr int kMiterLimit = 2;

// A coordinate held a margin outside [0, size]: a shape's parts beyond it
// never show, and the painter's work no longer grows with the shape.
int32_t Held(int64_t v, int size, int64_t margin) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, -margin, size + margin));
}

// Whether every coordinate lies within the margin, so that the shape is drawn as given.
bool Within(std::initializer_list<int64_t> coordinates, int64_t lowest, int64_t highest) {
    for (int64_t v : coordinates) {
        if (v < lowest || v > highest) return false;
    }
    return true;
}

}  // namespace

rg_painter::rg_painter() = default;

rg_painter::~rg_painter() { DestroyWindow(); }

// The window may be deleted later than this object.
void rg_painter::BeforeDestroy() {
    if (auto* w = static_cast<KorCanvasWidget*>(Window())) w->Forget();
}

void rg_painter::CopyMembers(const CKorObject& other) {
    KorObject::CopyMembers(other);
    m_image = static_cast<const rg_painter&>(other).m_image;
}

QWidget* rg_painter::MakeWidget(QWidget* parent) { return new KorCanvasWidget(parent, this); }

void rg_painter::GeometryChanged() { ResizeImage(GetClientWidth(), GetClientHeight()); }

void rg_painter::ResizeImage(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (m_image.width() == width && m_image.height() == height) return;
    if (width == 0 || height == 0) {
        m_image = QImage();
        return;
    }
    QImage resized(width, height, QImage::Format_RGB32);
    resized.fill(ColorFromRef(m_backColor));
    if (!m_image.isNull()) {
        QPainter p(&resized);
        p.drawImage(0, 0, m_image);
    }
    m_image = std::move(resized);
}

void rg_painter::Changed() { Invalidate(); }

int64_t rg_painter::GetPixel(int32_t x, int32_t y) const {
    if (m_image.isNull() || x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height()) return -1;
    return RefFromColor(QColor(m_image.pixel(x, y)));
}

void rg_painter::Clear() { Clear(m_backColor); }

void rg_painter::Clear(uint32_t color) {
    if (m_image.isNull()) return;
    m_image.fill(ColorFromRef(color));
    Changed();
}

void rg_painter::PlotStyled(int64_t x, int64_t y, int64_t step) {
    if (!PatternOn(Pattern(static_cast<KorPenStyle>(m_penStyle)), step)) return;
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height()) return;
    m_image.setPixel(static_cast<int>(x), static_cast<int>(y), ColorFromRef(m_penColor).rgb());
}

// Bresenham's line, pixel k worked out directly: the long axis moves one
// pixel a step and the short one by (2 * short * k + long) / (2 * long),
// rounded down. Only the steps whose long-axis coordinate lies on the
// picture are visited; the dash pattern still counts every step.
void rg_painter::StyledLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool includeEnd, int64_t& step) {
    const int64_t dx = std::abs(int64_t{x2} - x1);
    const int64_t dy = std::abs(int64_t{y2} - y1);
    const int64_t sx = x1 < x2 ? 1 : -1;
    const int64_t sy = y1 < y2 ? 1 : -1;
    const bool alongX = dx >= dy;
    const int64_t longer = alongX ? dx : dy;
    const int64_t shorter = alongX ? dy : dx;
    const int64_t count = longer + (includeEnd ? 1 : 0);
    const int64_t from = alongX ? x1 : y1;
    const int64_t direction = alongX ? sx : sy;
    const int64_t size = alongX ? m_image.width() : m_image.height();
    int64_t first = direction > 0 ? -from : from - (size - 1);
    int64_t last = direction > 0 ? size - 1 - from : from;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, count - 1);
    for (int64_t k = first; k <= last; ++k) {
        using Wide = unsigned __int128;
        const int64_t across =
            longer == 0 ? 0 : static_cast<int64_t>((Wide(2 * shorter) * Wide(k) + Wide(longer)) / Wide(2 * longer));
        const int64_t x = x1 + sx * (alongX ? k : across);
        const int64_t y = y1 + sy * (alongX ? across : k);
        PlotStyled(x, y, step + k);
    }
    step += count;
}

void rg_painter::DrawRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (m_image.isNull()) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const bool fill = static_cast<KorFillStyle>(m_fillStyle) == KorFillStyle::Solid;
    const KorPenStyle pen = static_cast<KorPenStyle>(m_penStyle);
    const int64_t width = int64_t{right} - left;
    const int64_t height = int64_t{bottom} - top;
    const int w = m_image.width();
    const int h = m_image.height();
    QPainter p(&m_image);
    if (pen == KorPenStyle::Null) {
        // Without a pen the rectangle is one pixel smaller each way; one
        // that has no inside then draws nothing.
        if (fill && width > 1 && height > 1)
            p.fillRect(QRect(QPoint(Held(left, w, 2), Held(top, h, 2)),
                             QPoint(Held(int64_t{right} - 2, w, 2), Held(int64_t{bottom} - 2, h, 2))),
                       ColorFromRef(m_brushColor));
    } else if (m_penWidth <= 1) {
        if (width <= 0 || height <= 0) return;
        if (fill && width > 2 && height > 2)
            p.fillRect(QRect(QPoint(Held(int64_t{left} + 1, w, 2), Held(int64_t{top} + 1, h, 2)),
                             QPoint(Held(int64_t{right} - 2, w, 2), Held(int64_t{bottom} - 2, h, 2))),
                       ColorFromRef(m_brushColor));
        p.end();
        int64_t step = 0;
        StyledLine(left, top, right - 1, top, false, step);
        StyledLine(right - 1, top, right - 1, bottom - 1, false, step);
        StyledLine(right - 1, bottom - 1, left, bottom - 1, false, step);
        StyledLine(left, bottom - 1, left, top, false, step);
        if (width == 1 || height == 1) StyledLine(left, top, right - 1, bottom - 1, true, step);
    } else {
        // The joins of a rectangle of no width or height reach out as far as
        // the miter limit lets them: a side held closer would show them.
        const int penWidth = DrawnWidth(m_penWidth);
        const int64_t margin = int64_t{kMiterLimit} * penWidth + 2;
        const int32_t l = Held(left, w, margin);
        const int32_t t = Held(top, h, margin);
        const int32_t r = Held(right, w, margin);
        const int32_t b = Held(bottom, h, margin);
        QPen stroke(ColorFromRef(m_penColor), penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        stroke.setMiterLimit(kMiterLimit);
        p.setPen(stroke);
        p.setBrush(fill ? QBrush(ColorFromRef(m_brushColor)) : QBrush(Qt::NoBrush));
        p.drawRect(QRect(l, t, r - l - 1, b - t - 1));
    }
    Changed();
}

void rg_painter::DrawRoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
                               int32_t ellipseHeight) {
    if (m_image.isNull()) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    QPainter p(&m_image);
    const KorPenStyle pen = static_cast<KorPenStyle>(m_penStyle);
    const int penWidth = DrawnWidth(m_penWidth);
    if (pen == KorPenStyle::Null)
        p.setPen(Qt::NoPen);
    else
        p.setPen(QPen(ColorFromRef(m_penColor), penWidth));
    const bool fill = static_cast<KorFillStyle>(m_fillStyle) == KorFillStyle::Solid;
    p.setBrush(fill ? QBrush(ColorFromRef(m_brushColor)) : QBrush(Qt::NoBrush));
    // The corners as drawn: no wider than half the rectangle; one of no size
    // or less makes them square, as the drawing engine draws it.
    const double width = double(right) - left - 1;
    const double height = double(bottom) - top - 1;
    const bool square = ellipseWidth <= 0 || ellipseHeight <= 0;
    const double rx = square ? 0 : std::min(ellipseWidth / 2.0, std::abs(width) / 2);
    const double ry = square ? 0 : std::min(ellipseHeight / 2.0, std::abs(height) / 2);
    const int w = m_image.width();
    const int h = m_image.height();
    // A side held this far out keeps its corners out of sight, and the
    // rectangle stays wide enough for them.
    const int64_t margin = penWidth + 2 * static_cast<int64_t>(std::max(rx, ry)) + 4;
    // The engine's one-pixel pen loses the pixel where a side meets the
    // corner before it when that side ends more than a pixel off the picture.
    // Such a shape is drawn on a picture that holds all of it (its sides
    // held) around the part of the canvas it covers, and that part copied.
    const bool onePixelPen = pen != KorPenStyle::Null && penWidth == 1;
    const bool inside = left >= 0 && top >= 0 && right <= w && bottom <= h;
    if (onePixelPen && !inside && margin <= kWidestLayerMargin) {
        // The pen stays within a pixel of the rectangle.
        const int32_t x0 = Held(int64_t{left} - 1, w, 0);
        const int32_t x1 = Held(int64_t{right} + 1, w, 0);
        const int32_t y0 = Held(int64_t{top} - 1, h, 0);
        const int32_t y1 = Held(int64_t{bottom} + 1, h, 0);
        if (x0 < x1 && y0 < y1) {
            // The held sides lie inside the layer, at positive coordinates
            // as on a canvas that holds the whole shape.
            const int room = static_cast<int>(margin) + 2;
            const int32_t l = Held(int64_t{left} - x0, x1 - x0, margin) + room;
            const int32_t t = Held(int64_t{top} - y0, y1 - y0, margin) + room;
            const int32_t r = Held(int64_t{right} - x0, x1 - x0, margin) + room;
            const int32_t b = Held(int64_t{bottom} - y0, y1 - y0, margin) + room;
            QImage layer(x1 - x0 + 2 * room, y1 - y0 + 2 * room, QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
            QPainter lp(&layer);
            lp.setPen(p.pen());
            lp.setBrush(p.brush());
            lp.drawRoundedRect(QRectF(l, t, double(r) - l - 1, double(b) - t - 1), rx, ry);
            lp.end();
            p.drawImage(QPoint(x0, y0), layer, QRect(room, room, x1 - x0, y1 - y0));
        }
        p.end();
        Changed();
        return;
    }
    // Corners far larger than any canvas go to the drawing engine as given:
    // like an ellipse, a few curves whatever their size.
    const bool asGiven = margin > kWidestPen ||
                         (Within({left, right}, -margin, w + margin) && Within({top, bottom}, -margin, h + margin));
    if (asGiven) {
        p.drawRoundedRect(QRectF(left, top, width, height), rx, ry);
    } else {
        const int32_t l = Held(left, w, margin);
        const int32_t t = Held(top, h, margin);
        const int32_t r = Held(right, w, margin);
        const int32_t b = Held(bottom, h, margin);
        p.drawRoundedRect(QRectF(l, t, double(r) - l - 1, double(b) - t - 1), rx, ry);
    }
    Changed();
}

void rg_painter::DrawEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, bool antialiased) {
    if (m_image.isNull()) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const int64_t w = int64_t{right} - left;
    const int64_t h = int64_t{bottom} - top;
    if (w <= 0 || h <= 0) return;
    // The ellipse stays inside its rectangle: one that misses the canvas draws nothing.
    if (right < -1 || bottom < -1 || left > m_image.width() || top > m_image.height()) return;
    QPainter p(&m_image);
    p.setRenderHint(QPainter::Antialiasing, antialiased);
    const KorPenStyle pen = static_cast<KorPenStyle>(m_penStyle);
    const int width = DrawnWidth(m_penWidth);
    if (pen == KorPenStyle::Null)
        p.setPen(Qt::NoPen);
    else
        p.setPen(QPen(ColorFromRef(m_penColor), width));
    const bool fill = static_cast<KorFillStyle>(m_fillStyle) == KorFillStyle::Solid;
    p.setBrush(fill ? QBrush(ColorFromRef(m_brushColor)) : QBrush(Qt::NoBrush));
    // A pen of width w is centred on the outline; keep it inside the rectangle.
    const double inset = pen == KorPenStyle::Null ? 0.0 : width / 2.0;
    p.drawEllipse(QRectF(left + inset, top + inset, double(w) - 2 * inset, double(h) - 2 * inset));
    Changed();
}

void rg_painter::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (m_image.isNull()) return;
    const KorPenStyle pen = static_cast<KorPenStyle>(m_penStyle);
    if (pen == KorPenStyle::Null) return;
    if (m_penWidth <= 1) {
        int64_t step = 0;
        StyledLine(x1, y1, x2, y2, false, step);
    } else {
        QPainter p(&m_image);
        const int penWidth = DrawnWidth(m_penWidth);
        p.setPen(QPen(ColorFromRef(m_penColor), penWidth, Qt::SolidLine, Qt::FlatCap));
        const int w = m_image.width();
        const int h = m_image.height();
        const int64_t margin = penWidth + 2;
        if (Within({x1, x2}, -margin, w + margin) && Within({y1, y2}, -margin, h + margin)) {
            p.drawLine(x1, y1, x2, y2);
        } else {
            // Cut the line where it leaves the canvas and its pen: the flat
            // ends then lie out of sight.
            const double dx = double(x2) - x1;
            const double dy = double(y2) - y1;
            double from = 0;
            double to = 1;
            const auto cut = [&](double q, double room) {
                if (q == 0) return room >= 0;
                const double t = room / q;
                if (q < 0)
                    from = std::max(from, t);
                else
                    to = std::min(to, t);
                return from <= to;
            };
            const double m = double(margin);
            if (cut(-dx, x1 + m) && cut(dx, w + m - x1) && cut(-dy, y1 + m) && cut(dy, h + m - y1))
                p.drawLine(QLineF(x1 + from * dx, y1 + from * dy, x1 + to * dx, y1 + to * dy));
        }
    }
    Changed();
}

void rg_painter::OutputText(const CWString& text, int32_t x, int32_t y) { DrawText(text, x, y, nullptr); }

void rg_painter::OutputText(const CWString& text, int32_t x, int32_t y, int32_t clipRight) {
    DrawText(text, x, y, &clipRight);
}

void rg_painter::DrawText(const CWString& text, int32_t x, int32_t y, const int32_t* clipRight) {
    if (m_image.isNull() || text.IsEmpty()) return;
    if (clipRight && *clipRight <= 0) return;
    QPainter p(&m_image);
    if (clipRight) p.setClipRect(0, 0, std::min(*clipRight, m_image.width()), m_image.height());
    const QFont font = Font();
    p.setFont(font);
    p.setPen(ColorFromRef(m_textColor));
    const QFontMetrics metrics(font);
    const KorFontSpec spec = FontSpec();
    if (spec.escapement != 0) {
        p.translate(x, y);
        p.rotate(-spec.escapement / 10.0);
        p.drawText(QPointF(0, metrics.ascent()), ToQString(text));
    } else {
        p.drawText(QPointF(x, double(y) + metrics.ascent()), ToQString(text));
    }
    Changed();
}

void rg_painter::DrawBitmap(const rg_WeiTuDuiXiangLei& bitmap, int32_t x, int32_t y, int32_t width, int32_t height,
                            int32_t mode) {
    if (m_image.isNull() || bitmap.IsEmpty()) return;
    QImage source = bitmap.Image();
    if (mode < 0) {
        const QRgb key = ColorFromRef(uint32_t(-int64_t(mode))).rgb() & 0xFFFFFF;
        source = source.convertToFormat(QImage::Format_ARGB32);
        for (int row = 0; row < source.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(source.scanLine(row));
            for (int col = 0; col < source.width(); ++col) {
                if ((line[col] & 0xFFFFFF) == key) line[col] = 0;
            }
        }
    }
    const int w = width > 0 ? width : source.width();
    const int h = height > 0 ? height : source.height();
    QPainter p(&m_image);
    p.setCompositionMode(source.hasAlphaChannel() ? QPainter::CompositionMode_SourceOver
                                                  : QPainter::CompositionMode_Source);
    // A picture stretched far beyond any canvas is scaled while it is drawn,
    // only where it shows, instead of into a picture that would not fit in memory.
    constexpr int64_t kLargestScaled = int64_t{1} << 24;
    if (int64_t{w} * h > kLargestScaled) {
        p.drawImage(QRectF(x, y, w, h), source);
        Changed();
        return;
    }
    if (w != source.width() || h != source.height())
        source = source.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    p.drawImage(x, y, source);
    Changed();
}

void rg_painter::DrawPainter(const rg_painter& source, int32_t x, int32_t y) {
    if (m_image.isNull() || source.m_image.isNull()) return;
    QPainter p(&m_image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(x, y, source.m_image);
    Changed();
}

rg_CheCunLei rg_painter::TextExtent(const CWString& text) const {
    const QFontMetrics metrics(Font());
    return rg_CheCunLei(metrics.horizontalAdvance(ToQString(text)), metrics.height());
}
