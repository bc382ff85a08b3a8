#pragma once
// The scroll bar: a position from 1 to a maximum, chosen with two end boxes,
// a track and a rounded thumb, horizontal or vertical.
//
// It has no ready flag: it draws whenever asked, and every request passes
// through a queue, so that a request made while a drawing runs (from a
// position-changed handler, say) is drawn afterwards and identical waiting
// requests collapse into one. A button held on an end box or the thumb
// starts a 30 ms poll of the left mouse button; on the thumb it follows the
// cursor. Mouse button and cursor come from the key-state service.

#include <cstdint>
#include <memory>
#include <vector>

#include "components/component.h"
#include "framework/core/mutex.h"
#include "framework/gui/timer.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

// Parts of the bar, as pressed part and as the part a drawing highlights.
inline constexpr int32_t kScrollNone = 0;
inline constexpr int32_t kScrollFirstBox = 1;
inline constexpr int32_t kScrollSecondBox = 2;
inline constexpr int32_t kScrollThumb = 3;

// The longest thumb worked out: far beyond any window, so a longer one would
// look the same, and sums of positions along the bar stay within 32 bits.
inline constexpr int32_t kScrollLongestThumb = 1 << 26;

// Where the thumb goes, in pixels along the bar.
struct ScrollBarGeometry {
    int32_t available = 0;         // A: the track between the end boxes
    int32_t thumbLength = 0;       // T
    double pixelsPerPosition = 0;  // Q; 0 when the thumb cannot move
    int32_t position = 1;          // the position clamped to 1..maximum
    int32_t thumbStart = 0;        // S
};

// thumbStepPixels is the thumb step already scaled by the DPI factor. A
// maximum below 1 counts as 1; with a maximum of 1 the thumb fills the
// track, and wherever the thumb has no room to move Q is 0. The thumb is at
// most kScrollLongestThumb long.
ScrollBarGeometry ComputeScrollBarGeometry(int32_t thickness, int32_t trackLength, int32_t maximum, int32_t pageSize,
                                           int32_t thumbStepPixels, int32_t position);

// The position a click at c on the track (before or after the thumb) jumps
// to: ceil((c - thickness - 1) / Q), or ceil((c - thickness - T - 1) / Q)
// after the thumb. With Q 0 the position stays; a position past the 32-bit
// range stays at its end.
int32_t TrackClickPosition(const ScrollBarGeometry& g, int32_t thickness, int32_t c, int32_t current);
// The position a drag of `distance` pixels from a press at `startPosition`
// reaches, clamped to 1..maximum.
int32_t DragPosition(const ScrollBarGeometry& g, int32_t maximum, int32_t startPosition, int32_t distance);

// Draws the bar on the canvas: part highlights an end box (1, 2) or the
// thumb (3); pressedLook draws a pressed end box.
void PaintScrollBar(rg_painter& canvas, bool vertical, int32_t thickness, int32_t trackLength,
                    const ScrollBarGeometry& g, int32_t part, bool pressedLook);

// The scroll bar.
class rg_QuorvaneGunDongTiao1 : public KorObject<rg_QuorvaneGunDongTiao1, rg_QuorvaneZuJianJiLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneGunDongTiao1";
    static constexpr int32_t kDesignWidth = 500;
    static constexpr int32_t kDesignHeight = 350;
    static constexpr int32_t kHoldPoll = 30;

    static constexpr auto KorMembers() {
        using C = rg_QuorvaneGunDongTiao1;
        return std::make_tuple(&C::m_canvas, &C::m_timer, &C::m_view, &C::m_step, &C::m_vertical, &C::m_maximum,
                               &C::m_position, &C::m_pageSize, &C::m_thumbStep, &C::m_drawingEnabled,
                               &C::m_lastReported, &C::m_dragPosition, &C::m_pixelsPerPosition, &C::m_thumbLength,
                               &C::m_thumbStart, &C::m_thickness, &C::m_trackLength);
    }

    rg_QuorvaneGunDongTiao1();
    rg_QuorvaneGunDongTiao1(const rg_QuorvaneGunDongTiao1&) = delete;
    rg_QuorvaneGunDongTiao1& operator=(const rg_QuorvaneGunDongTiao1&) = delete;
    ~rg_QuorvaneGunDongTiao1() override;

    int32_t DesignWidth() const override { return DesignToPixels(kDesignWidth); }
    int32_t DesignHeight() const override { return DesignToPixels(kDesignHeight); }

    // Stores the position unclamped and redraws; the drawing clamps it.
    void SetPosition(int32_t position);
    int32_t GetPosition() const { return m_position; }
    void SetMaximum(int32_t maximum);
    int32_t GetMaximum() const { return m_maximum; }
    // Positions moved by a click on an end box.
    void SetStep(int32_t step);
    int32_t GetStep() const { return m_step; }
    void SetVertical(bool vertical);
    bool IsVertical() const { return m_vertical != 0; }
    void SetPageSize(int32_t pageSize);
    int32_t GetPageSize() const { return m_pageSize; }
    // Design pixels of thumb length given up per position.
    void SetThumbStep(int32_t step);
    int32_t GetThumbStep() const { return m_thumbStep; }
    // While off, redraw requests are dropped.
    void SetDrawingEnabled(bool enabled);
    bool IsDrawingEnabled() const { return m_drawingEnabled != 0; }

    // Thickness and track length from the drawing canvas's window (0 without one).
    void MeasureTrack();
    int32_t Thickness() const { return m_thickness; }
    int32_t TrackLength() const { return m_trackLength; }
    int32_t ThumbStart() const { return m_thumbStart; }
    int32_t ThumbLength() const { return m_thumbLength; }
    double PixelsPerPosition() const { return m_pixelsPerPosition; }
    int32_t PressedPart() const { return m_pressedPart; }
    bool IsHeld() const { return m_held != 0; }
    bool IsDragging() const { return m_dragging != 0; }
    // Drawings done so far.
    int64_t DrawCount() const { return m_drawCount; }

    // Appends a drawing of (part, look) to the queue and, unless a drawing
    // is running, draws until the queue is empty.
    void RequestRedraw(int32_t part, bool pressedLook);

    rg_painter* DrawingCanvas() override { return &m_canvas; }
    rg_painter* VisibleCanvas() override { return &m_view; }
    rg_timer& HoldTimer() { return m_timer; }

    EventBinding<int> OnPositionChanged;
    EventBinding<int, int, int> OnPressed;
    EventBinding<int, int, int> OnReleased;
    EventBinding<> OnDragFinished;
    void SetOnPositionChanged(EventBinding<int>::Callback callback, CKorEventObjectPointer* target) {
        OnPositionChanged.Set(callback, target);
    }
    void SetOnPressed(EventBinding<int, int, int>::Callback callback, CKorEventObjectPointer* target) {
        OnPressed.Set(callback, target);
    }
    void SetOnReleased(EventBinding<int, int, int>::Callback callback, CKorEventObjectPointer* target) {
        OnReleased.Set(callback, target);
    }
    void SetOnDragFinished(EventBinding<>::Callback callback, CKorEventObjectPointer* target) {
        OnDragFinished.Set(callback, target);
    }

protected:
    std::vector<ChildPlace> ChildLayout() override;
    bool CanvasTakesDefaultFont() const override { return false; }
    void BindEvents() override;
    void ChildrenCreated() override;
    void ClientSizeReported(int32_t width, int32_t height) override;

private:
    struct Request {
        int32_t part;
        int32_t look;
        friend bool operator==(const Request&, const Request&) = default;
    };

    // One drawing; false when a handler destroyed the bar.
    bool Draw(const Request& request);
    void Hold();
    int32_t Along(int32_t x, int32_t y) const { return m_vertical ? y : x; }
    int32_t CursorAlong() const;

    int LeftDown(CKorObject* sender, int x, int y, int keyFlags);
    int LeftUp(CKorObject* sender, int x, int y, int keyFlags);
    int RightDown(CKorObject* sender, int x, int y, int keyFlags);
    int RightUp(CKorObject* sender, int x, int y, int keyFlags);
    int Wheel(CKorObject* sender, int steps, int keyFlags);
    int HoldTick(CKorObject* sender);

    rg_painter m_canvas;
    rg_timer m_timer;
    rg_painter m_view;
    int32_t m_step = 1;
    int32_t m_vertical = 0;
    int32_t m_maximum = 100;
    int32_t m_position = 1;
    int32_t m_pageSize = 0;
    int32_t m_thumbStep = 5;
    int32_t m_drawingEnabled = 1;

    int32_t m_lastReported = 0;
    int32_t m_dragPosition = 0;
    double m_pixelsPerPosition = 0;
    int32_t m_thumbLength = 0;
    int32_t m_thumbStart = 0;
    int32_t m_thickness = 0;
    int32_t m_trackLength = 0;
    int32_t m_pressedPart = kScrollNone;
    int32_t m_held = 0;
    int32_t m_dragging = 0;
    int32_t m_dragStart = 0;
    int32_t m_dragStartPosition = 0;
    int32_t m_lastCursor = 0;
    std::vector<Request> m_queue;
    int32_t m_busy = 0;
    int64_t m_drawCount = 0;
    rg_HuChiSuoLei m_positionLock;
    rg_HuChiSuoLei m_queueLock;
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
