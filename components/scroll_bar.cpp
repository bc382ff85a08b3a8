/*
 * Geometry, painting and mouse handling of a scroll bar. ComputeScrollBarGeometry turns thickness,
 * track length, maximum, page size and the scaled thumb step into a thumb length, a thumb start
 * and pixels per position. TrackClickPosition and DragPosition turn clicks and drags back into
 * positions. Every setter and mouse handler changes the stored values, taking the position lock
 * for the position, and then calls RequestRedraw. RequestRedraw queues the request and drains the
 * queue through Draw. Draw clamps the position, caches the geometry for the mouse handlers,
 * paints, and fires OnPositionChanged only on a change; callers check an m_alive token because a
 * handler may destroy the bar.
 */
#include "components/scroll_bar.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "components/dpi_scale.h"
#include "framework/core/saturate.h"
#include "framework/core/services.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

namespace {

// Children: drawing canvas 101, hold timer 102, visible canvas 103.
constexpr DesignRect kCanvasRect{104, 144, 120, 100};
constexpr DesignRect kTimerRect{288, 136, 26, 26};
constexpr DesignRect kViewRect{4, 4, 120, 100};

constexpr const char16_t* kToolTip = u"单击空白处可以定位该位置，右击方框可以定位到开头或末尾";

constexpr uint32_t kBackground = 0xECECEC;
constexpr uint32_t kFill = 0xEEF5FF;
constexpr uint32_t kActivePen = 0x8050FF;
constexpr uint32_t kPen = 0xB99D7F;
constexpr int32_t kThumbCorner = 5;

// ceil(numerator / q) for q > 0; a tiny q (a huge maximum) may give more
// positions than 32 bits hold.
int32_t CeilDiv(int64_t numerator, double q) { return TruncateToInt32(std::ceil(static_cast<double>(numerator) / q)); }

}  // namespace

ScrollBarGeometry ComputeScrollBarGeometry(int32_t thickness, int32_t trackLength, int32_t maximum, int32_t pageSize,
                                           int32_t thumbStepPixels, int32_t position) {
    // Sums are taken in 64 bits and held at the ends of the 32-bit range.
    ScrollBarGeometry g;
    const int32_t max = std::max(1, maximum);
    // The track between the end boxes, with one pixel kept at each end: thickness 17 and track 200
    // give 200 - 36 = 164.
    g.available = ClampToInt32(int64_t{trackLength} - (2 * int64_t{thickness} + 2));
    // pageSize is only divided by when it exceeds max, which is at least 1, so a page size of 0 or
    // 1 never divides. With available 164, page 10 and max 4 the thumb is 164 / 10 * 6 = 96, the
    // integer division coming first.
    if (max == 1)
        g.thumbLength = g.available;  // one position: the thumb fills the track
    else if (max < pageSize)
        g.thumbLength = g.available / pageSize * (pageSize - max);
    else
        g.thumbLength = static_cast<int32_t>(
            std::clamp<int64_t>(g.available - int64_t{max} * thumbStepPixels, INT32_MIN, kScrollLongestThumb));
    // max 100 with step 5 gives 164 - 500 = -336, which this raises to the thickness, 17.
    g.thumbLength = std::max(g.thumbLength, thickness);
    const int64_t room = int64_t{g.available} - g.thumbLength;
    // room 164 - 17 = 147 over 99 gaps gives Q of about 1.485. A thumb raised to the thickness on
    // a short track leaves room of 0 or less, so Q stays 0 and the thumb cannot move.
    g.pixelsPerPosition = max > 1 && room > 0 ? static_cast<double>(room) / (max - 1) : 0.0;
    g.position = position <= 0 ? 1 : std::min(position, max);
    // Position 100 gives round(99 * 1.485) = 147, plus 18 = 165; the thumb then ends at 182, which
    // is 200 - 17 - 1.
    g.thumbStart = ClampToInt32(std::llround((g.position - 1) * g.pixelsPerPosition) + int64_t{thickness} + 1);
    return g;
}

int32_t TrackClickPosition(const ScrollBarGeometry& g, int32_t thickness, int32_t c, int32_t current) {
    if (g.pixelsPerPosition <= 0) return current;
    // Results may be 0 or beyond the maximum; the next drawing clamps them. With thickness 17 and
    // Q 1.485, a click at 50 gives ceil(32 / 1.485) = 22.
    if (c < g.thumbStart) return CeilDiv(int64_t{c} - thickness - 1, g.pixelsPerPosition);
    // Taking T off as well makes the thumb end near the click instead of starting there.
    if (c > int64_t{g.thumbStart} + g.thumbLength)
        return CeilDiv(int64_t{c} - thickness - g.thumbLength - 1, g.pixelsPerPosition);
    // A click on the thumb itself leaves the position alone.
    return current;
}

int32_t DragPosition(const ScrollBarGeometry& g, int32_t maximum, int32_t startPosition, int32_t distance) {
    // The distance is measured from the press, not from the last poll. A drag of -30 pixels at Q
    // 1.485 is ceil(20.2) = 21 positions back from the start; with Q 0 it is no steps.
    const int64_t steps = g.pixelsPerPosition > 0 ? CeilDiv(std::abs(int64_t{distance}), g.pixelsPerPosition) : 0;
    const int64_t position = distance < 1 ? startPosition - steps : startPosition + steps;
    return static_cast<int32_t>(std::clamp<int64_t>(position, 1, std::max(1, maximum)));
}

void PaintScrollBar(rg_painter& canvas, bool vertical, int32_t thickness, int32_t trackLength,
                    const ScrollBarGeometry& g, int32_t part, bool pressedLook) {
    const int64_t th = thickness;
    // A rectangle given along and across the bar, its ends held within 32 bits.
    const auto rect = [&](int64_t along, int64_t across, int64_t length, int64_t width) {
        const int32_t a = ClampToInt32(along);
        const int32_t b = ClampToInt32(along + length);
        const int32_t c = ClampToInt32(across);
        const int32_t d = ClampToInt32(across + width);
        if (vertical)
            canvas.DrawRectangle(c, a, d, b);
        else
            canvas.DrawRectangle(a, c, b, d);
    };
    canvas.Clear(kBackground);
    canvas.SetPenStyle(KorPenStyle::Solid);
    canvas.SetPenWidth(1);
    canvas.SetFillStyle(KorFillStyle::Solid);
    canvas.SetBrushColor(kFill);

    for (int32_t box : {kScrollFirstBox, kScrollSecondBox}) {
        // The first box sits at the start of the bar and the second ends at its far end.
        const int64_t offset = box == kScrollFirstBox ? 0 : trackLength - th;
        canvas.SetPenColor(part == box ? kActivePen : kPen);
        rect(offset, 0, th, th);
        const auto inner = [&](int64_t inset) { rect(offset + inset, inset, th - 2 * inset, th - 2 * inset); };
        // A pressed box gets three nested squares and a plain one gets one. With thickness 16, the
        // insets are 2, 4 and 6 against 3.
        if (part == box && pressedLook) {
            inner(th / 8);
            inner(th / 4);
            inner(static_cast<int64_t>(th / 2.66));
        } else {
            inner(static_cast<int64_t>(th / 5.33));
        }
    }

    canvas.SetPenColor(part == kScrollThumb ? kActivePen : kPen);
    const int64_t s = g.thumbStart;
    const int64_t t = g.thumbLength;
    // The thumb spans the whole thickness across the bar.
    const int32_t across = thickness;
    if (vertical)
        canvas.DrawRoundRect(0, g.thumbStart, across, ClampToInt32(s + t), kThumbCorner, kThumbCorner);
    else
        canvas.DrawRoundRect(g.thumbStart, 0, ClampToInt32(s + t), across, kThumbCorner, kThumbCorner);
    const int64_t m = s + t / 2;
    const auto grip = [&](int64_t at) {
        if (vertical)
            canvas.DrawLine(0, ClampToInt32(at), across, ClampToInt32(at));
        else
            canvas.DrawLine(ClampToInt32(at), 0, ClampToInt32(at), across);
    };
    if (t <= 10) {
        grip(m - 1);
        grip(m);
    } else {
        for (int64_t d : {-4, -2, 0, 2, 4})
            grip(m + d);
    }
}

rg_QuorvaneGunDongTiao1::rg_QuorvaneGunDongTiao1() {
    m_canvas.SetToolTip(CWString(kToolTip));
    m_view.SetToolTip(CWString(kToolTip));
    // Until the canvas window exists this measures zeros; ChildrenCreated measures again.
    MeasureTrack();
}

rg_QuorvaneGunDongTiao1::~rg_QuorvaneGunDongTiao1() { Destroy(); }

std::vector<rg_QuorvaneZuJianJiLei::ChildPlace> rg_QuorvaneGunDongTiao1::ChildLayout() {
    return {{&m_canvas, kCanvasRect}, {&m_timer, kTimerRect}, {&m_view, kViewRect}};
}

void rg_QuorvaneGunDongTiao1::BindEvents() {
    CKorEventObjectPointer* self = OwnEvents();
    // Both canvases send the mouse to the same handlers, so a press on either reaches the bar.
    for (rg_painter* canvas : {&m_canvas, &m_view}) {
        canvas->OnLeftButtonDown.Bind<&rg_QuorvaneGunDongTiao1::LeftDown>(self);
        canvas->OnLeftButtonUp.Bind<&rg_QuorvaneGunDongTiao1::LeftUp>(self);
        canvas->OnRightButtonDown.Bind<&rg_QuorvaneGunDongTiao1::RightDown>(self);
        canvas->OnRightButtonUp.Bind<&rg_QuorvaneGunDongTiao1::RightUp>(self);
        canvas->OnMouseWheel.Bind<&rg_QuorvaneGunDongTiao1::Wheel>(self);
    }
    m_timer.OnTimer.Bind<&rg_QuorvaneGunDongTiao1::HoldTick>(self);
}

void rg_QuorvaneGunDongTiao1::ChildrenCreated() { MeasureTrack(); }

// A size of 0 skips the resize but is still passed to the base. The redraw may fire
// OnPositionChanged, and when its handler destroys the bar the base must not be reached.
void rg_QuorvaneGunDongTiao1::ClientSizeReported(int32_t width, int32_t height) {
    if (width > 0 && height > 0) {
        m_canvas.Move(0, 0, width, height);
        m_view.Move(0, 0, width, height);
        MeasureTrack();
        const std::weak_ptr<const bool> alive = m_alive;
        RequestRedraw(kScrollNone, false);
        if (alive.expired()) return;
    }
    rg_ZuJianBuJuQi1::ClientSizeReported(width, height);
}

void rg_QuorvaneGunDongTiao1::MeasureTrack() {
    if (!m_canvas.IsCreated()) {
        m_thickness = 0;
        m_trackLength = 0;
        return;
    }
    const int32_t width = m_canvas.GetWidth();
    const int32_t height = m_canvas.GetHeight();
    // A vertical canvas of 17 x 200 gives thickness 17 and track length 200.
    m_thickness = m_vertical ? width : height;
    m_trackLength = m_vertical ? height : width;
}

void rg_QuorvaneGunDongTiao1::SetPosition(int32_t position) {
    {
        // Draw reads and clamps m_position under this same lock.
        std::lock_guard<rg_HuChiSuoLei> lock(m_positionLock);
        m_position = position;
    }
    RequestRedraw(kScrollNone, false);
}

void rg_QuorvaneGunDongTiao1::SetMaximum(int32_t maximum) {
    // An unchanged maximum returns without drawing; the other setters always redraw.
    if (maximum == m_maximum) return;
    m_maximum = maximum;
    RequestRedraw(kScrollNone, false);
}

void rg_QuorvaneGunDongTiao1::SetStep(int32_t step) {
    m_step = step;
    RequestRedraw(kScrollNone, false);
}

void rg_QuorvaneGunDongTiao1::SetVertical(bool vertical) {
    m_vertical = vertical ? 1 : 0;
    MeasureTrack();
    RequestRedraw(kScrollNone, false);
}

void rg_QuorvaneGunDongTiao1::SetPageSize(int32_t pageSize) {
    m_pageSize = pageSize;
    RequestRedraw(kScrollNone, false);
}

void rg_QuorvaneGunDongTiao1::SetThumbStep(int32_t step) {
    m_thumbStep = step;
    RequestRedraw(kScrollNone, false);
}

void rg_QuorvaneGunDongTiao1::SetDrawingEnabled(bool enabled) {
    m_drawingEnabled = enabled ? 1 : 0;
    RequestRedraw(kScrollNone, false);
}

void rg_QuorvaneGunDongTiao1::RequestRedraw(int32_t part, bool pressedLook) {
    if (!m_drawingEnabled) return;
    // A copy shares the mutex and keeps it alive should a handler destroy the bar.
    rg_HuChiSuoLei queueLock = m_queueLock;
    std::lock_guard<rg_HuChiSuoLei> lock(queueLock);
    m_queue.push_back({part, pressedLook ? 1 : 0});
    // A request made while a drawing runs is drawn by the running drain.
    if (m_busy) return;
    // The front request stays queued while it draws and is erased only after Draw returns. Waiting
    // copies identical to it are removed first. A queue of (0,0), (3,1), (0,0) draws (0,0) once,
    // then (3,1). When Draw reports the bar destroyed, no member is touched again.
    while (!m_queue.empty()) {
        m_busy = 1;
        const Request request = m_queue.front();
        m_queue.erase(std::remove(m_queue.begin() + 1, m_queue.end(), request), m_queue.end());
        if (!Draw(request)) return;
        m_queue.erase(m_queue.begin());
        m_busy = 0;
    }
}

// m_position is written back clamped, and the geometry is cached for LeftDown and HoldTick. The
// thumb step is DPI-scaled before use.
bool rg_QuorvaneGunDongTiao1::Draw(const Request& request) {
    ++m_drawCount;
    int32_t position = 0;
    {
        std::lock_guard<rg_HuChiSuoLei> lock(m_positionLock);
        const ScrollBarGeometry g =
            ComputeScrollBarGeometry(m_thickness, m_trackLength, m_maximum, m_pageSize,
                                     rg_Quorvane_MingLingJi::ScaleForDpi(m_thumbStep), m_position);
        m_position = g.position;
        m_thumbLength = g.thumbLength;
        m_pixelsPerPosition = g.pixelsPerPosition;
        m_thumbStart = g.thumbStart;
        PaintScrollBar(m_canvas, m_vertical != 0, m_thickness, m_trackLength, g, request.part, request.look != 0);
        position = m_position;
    }
    m_view.DrawPainter(m_canvas);
    // m_lastReported starts at 0 while positions are at least 1, so the first drawing always
    // fires. It is updated before firing, so a drawing nested in the handler does not report the
    // same position again.
    if (position == m_lastReported) return true;
    m_lastReported = position;
    const std::weak_ptr<const bool> alive = m_alive;
    OnPositionChanged.Fire(this, position);
    return !alive.expired();
}

int32_t rg_QuorvaneGunDongTiao1::CursorAlong() const {
    // The cursor comes in screen coordinates, so drag distances are screen-pixel differences from
    // the press.
    const ScreenPoint cursor = services::KeyState().CursorPosition();
    return m_vertical ? cursor.y : cursor.x;
}

// The press cursor and the position become the drag origin, and the hold timer starts polling.
void rg_QuorvaneGunDongTiao1::Hold() {
    m_dragStart = CursorAlong();
    m_lastCursor = m_dragStart;
    m_dragStartPosition = m_position;
    m_held = 1;
    m_timer.SetInterval(kHoldPoll);
}

int rg_QuorvaneGunDongTiao1::LeftDown(CKorObject* /*sender*/, int x, int y, int keyFlags) {
    const int32_t c = Along(x, y);
    const std::weak_ptr<const bool> alive = m_alive;
    bool hold = true;
    // With thickness 17 and track 200, a press at 10 hits the first box and one at 190 (past 183)
    // hits the second. A box press steps by m_step, with the lower clamp to 1 left to the drawing.
    if (c < m_thickness) {
        m_pressedPart = kScrollFirstBox;
        {
            std::lock_guard<rg_HuChiSuoLei> lock(m_positionLock);
            m_position = ClampToInt32(int64_t{m_position} - m_step);
        }
        RequestRedraw(kScrollFirstBox, true);
    } else if (c > m_trackLength - m_thickness) {
        m_pressedPart = kScrollSecondBox;
        {
            std::lock_guard<rg_HuChiSuoLei> lock(m_positionLock);
            m_position = ClampToInt32(int64_t{m_position} + m_step);
        }
        RequestRedraw(kScrollSecondBox, true);
    } else if (c >= m_thumbStart && c <= int64_t{m_thumbStart} + m_thumbLength) {
        m_pressedPart = kScrollThumb;
        m_dragging = 1;
    } else {
        m_pressedPart = kScrollNone;
        ScrollBarGeometry g;
        g.thumbStart = m_thumbStart;
        g.thumbLength = m_thumbLength;
        g.pixelsPerPosition = m_pixelsPerPosition;
        {
            std::lock_guard<rg_HuChiSuoLei> lock(m_positionLock);
            m_position = TrackClickPosition(g, m_thickness, c, m_position);
        }
        RequestRedraw(kScrollNone, false);
        hold = false;
    }
    // The redraw may have fired a handler that destroyed the bar.
    if (alive.expired()) return 0;
    // Presses on the end boxes and the thumb hold; a track click jumps once and does not hold.
    if (hold) Hold();
    OnPressed.Fire(this, x, y, keyFlags);
    return 0;
}

int rg_QuorvaneGunDongTiao1::LeftUp(CKorObject* /*sender*/, int x, int y, int keyFlags) {
    OnReleased.Fire(this, x, y, keyFlags);
    return 0;
}

// Right-clicking the first box goes to 1 and the second to the maximum. Anywhere else the position
// and the pressed part stay as they are, but the bar still redraws with that part pressed.
int rg_QuorvaneGunDongTiao1::RightDown(CKorObject* /*sender*/, int x, int y, int /*keyFlags*/) {
    const int32_t c = Along(x, y);
    {
        std::lock_guard<rg_HuChiSuoLei> lock(m_positionLock);
        if (c < m_thickness) {
            m_pressedPart = kScrollFirstBox;
            m_position = 1;
        } else if (c > m_trackLength - m_thickness) {
            m_pressedPart = kScrollSecondBox;
            m_position = m_maximum;
        }
    }
    RequestRedraw(m_pressedPart, true);
    return 0;
}

int rg_QuorvaneGunDongTiao1::RightUp(CKorObject* /*sender*/, int /*x*/, int /*y*/, int /*keyFlags*/) {
    m_pressedPart = kScrollNone;
    RequestRedraw(kScrollNone, false);
    return 0;
}

// Positive wheel steps move toward 1; the drawing clamps the result.
int rg_QuorvaneGunDongTiao1::Wheel(CKorObject* /*sender*/, int steps, int /*keyFlags*/) {
    {
        std::lock_guard<rg_HuChiSuoLei> lock(m_positionLock);
        m_position = ClampToInt32(int64_t{m_position} - steps);
    }
    RequestRedraw(kScrollNone, false);
    return 0;
}

// On release the timer stops and a drag ends with OnDragFinished, then the highlight is cleared.
// While held, only the thumb moves: it sets start position plus the cursor distance since the
// press.
int rg_QuorvaneGunDongTiao1::HoldTick(CKorObject* /*sender*/) {
    // The first answer may still report a press that has ended since the last poll.
    IsKeyDown(vk::kLeftButton);
    const bool down = IsKeyDown(vk::kLeftButton);
    if (!down) {
        m_timer.SetInterval(0);
        m_held = 0;
        if (m_dragging) {
            m_dragging = 0;
            const std::weak_ptr<const bool> alive = m_alive;
            OnDragFinished.Fire(this);
            if (alive.expired()) return 0;
        }
        m_pressedPart = kScrollNone;
        RequestRedraw(kScrollNone, false);
        return 0;
    }
    if (!m_held || m_pressedPart != kScrollThumb) return 0;
    m_lastCursor = CursorAlong();
    ScrollBarGeometry g;
    // DragPosition reads only Q from the geometry.
    g.pixelsPerPosition = m_pixelsPerPosition;
    m_dragPosition = DragPosition(g, m_maximum, m_dragStartPosition, m_lastCursor - m_dragStart);
    // An unchanged position skips the redraw.
    if (m_dragPosition == m_position) return 0;
    {
        std::lock_guard<rg_HuChiSuoLei> lock(m_positionLock);
        m_position = m_dragPosition;
    }
    RequestRedraw(kScrollThumb, true);
    return 0;
}

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
