#pragma once
// The base of every window control of the framework.
//
// A control is an object first: it is constructed without a window, keeps its
// properties (place, text, font, tool-tip, ...) and applies them when its
// window is created inside a container; it can lose its window and get a new
// one. Setters work in both states. The window reports mouse, keyboard, focus
// and drop events through the control's EventBinding members, with the
// arguments Windows gives them: client x and y with key flags, whole wheel
// steps of 120 (parts of a notch add up over the events), virtual-key codes,
// characters that a handler may drop (negative result) or replace (positive
// result).

#include <QPointer>
#include <cstdint>
#include <memory>

#include "framework/core/arrays.h"
#include "framework/core/object.h"
#include "framework/core/wheel_steps.h"
#include "framework/gui/events.h"
#include "framework/gui/font.h"

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QObject;
class QRect;
class QWidget;
class KorControlBridge;

enum class KorCursor : int32_t { Default = 0, Arrow, Hand, IBeam, Wait, Cross, SizeAll, Forbidden };

// The framework's reference-counted object base. Windows controls keep their
// lifetime with their owner, so the count is never used here.
class CKorRefObject : public KorObject<CKorRefObject> {
public:
    static constexpr const char16_t* kClassName = u"CKorRefObject";
};

class CKorWinControl : public KorObject<CKorWinControl, CKorRefObject> {
public:
    static constexpr const char16_t* kClassName = u"CKorWinControl";
    // As width or height of a creation: the control's default size.
    static constexpr int32_t kDefaultSize = INT32_MIN;

    static constexpr auto KorMembers() {
        using C = CKorWinControl;
        return std::make_tuple(&C::m_id, &C::m_left, &C::m_top, &C::m_width, &C::m_height, &C::m_visible, &C::m_enabled,
                               &C::m_text, &C::m_fontSet, &C::m_fontText, &C::m_toolTip, &C::m_cursor, &C::m_tabStop,
                               &C::m_acceptFiles);
    }

    CKorWinControl();
    ~CKorWinControl() override;

    // A control equals only itself.
    bool Equals(const CKorObject& other) const override { return this == &other; }
    // Copies the properties; a control with a window applies them at once.
    bool AssignFrom(const CKorObject& other) override;

    // Creation. The rectangle is in pixels, relative to the parent's client
    // area (screen coordinates for a top-level window).
    bool CreateInContainer(CKorWinControl& container, int32_t left, int32_t top, int32_t width, int32_t height,
                           int32_t id);
    bool CreateInWidget(QWidget* parent, int32_t left, int32_t top, int32_t width, int32_t height, int32_t id);
    // Destroys the window (children with it); the object and its properties stay.
    void DestroyWindow();
    bool IsCreated() const;
    QWidget* Window() const;
    // The control whose window holds this one's, if any.
    CKorWinControl* Parent() const;
    // Moves the window, with its children, into another window at (left,
    // top) of that window's client area, keeping its size. Its bindings,
    // timers and keyboard focus go with it; the focus changes of the move
    // itself are not reported. False (and nothing moves) without a window,
    // for a top-level window, or into the window itself or one inside it.
    bool SetParentWindow(QWidget* parent, int32_t left, int32_t top);
    // True while SetParentWindow moves some window.
    static bool IsReparenting();
    // While OnChar runs: whether its character comes from a key pressed,
    // rather than from an input method's commit, which is text whatever it
    // holds (a line break included).
    static bool CharFromKeyPress();
    int32_t GetId() const { return m_id; }
    // The control a window belongs to, or nullptr.
    static CKorWinControl* FromWindow(const QWidget* window);

    // Outer rectangle: in the parent's client coordinates, or on the screen
    // for a top-level window.
    int32_t GetLeft() const;
    int32_t GetTop() const;
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    int32_t GetClientWidth() const;
    int32_t GetClientHeight() const;
    // -1 keeps a value.
    void Move(int32_t left, int32_t top, int32_t width = -1, int32_t height = -1);
    // As Move, but left and top are always a position, -1 as well; only a
    // width or height of -1 keeps the current one.
    void MoveTo(int32_t left, int32_t top, int32_t width = -1, int32_t height = -1);
    void SetLeft(int32_t left) { Move(left, -1); }
    void SetTop(int32_t top) { Move(-1, top); }
    void SetWidth(int32_t width) { Move(-1, -1, width); }
    void SetHeight(int32_t height) { Move(-1, -1, -1, height); }

    // Whether the window and every window around it are shown; without a
    // window, the visible property.
    bool IsVisible() const;
    bool GetVisible() const { return m_visible; }
    void SetVisible(bool visible);
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

    virtual CWString GetText() const;
    virtual void SetText(const CWString& text);

    // Sets the font from a description (see font.h); the description is
    // kept. Until one is set the control has the default GUI font. Pixels
    // follow the screen's DPI when the font is used.
    void SetFontText(const CWString& description);
    const CWString& GetFontText() const { return m_fontText; }
    KorFontSpec FontSpec() const;
    QFont Font() const;

    void SetToolTip(const CWString& text);
    const CWString& GetToolTip() const { return m_toolTip; }
    void SetCursor(KorCursor cursor);
    KorCursor GetCursor() const { return static_cast<KorCursor>(m_cursor); }
    // A tab stop takes the focus by Tab and by click.
    void SetTabStop(bool tabStop);
    bool IsTabStop() const { return m_tabStop; }
    void SetFocus();
    bool HasFocus() const;
    // Z order among the siblings (a top-level window: among the windows).
    void BringToTop();
    void SendToBottom();
    // Dropped files arrive through OnFilesDropped.
    void SetAcceptFiles(bool accept);
    // Repaints the window.
    void Invalidate();

    EventBinding<int, int, int> OnLeftButtonDown;
    EventBinding<int, int, int> OnLeftButtonUp;
    EventBinding<int, int, int> OnLeftDoubleClick;
    EventBinding<int, int, int> OnRightButtonDown;
    EventBinding<int, int, int> OnRightButtonUp;
    EventBinding<int, int, int> OnMiddleButtonDown;
    EventBinding<int, int, int> OnMiddleButtonUp;
    EventBinding<int, int, int> OnMouseMove;
    // Whole wheel steps (positive away from the user), key flags; fired only
    // once the deltas of a fine wheel or a touchpad have made a notch.
    EventBinding<int, int> OnMouseWheel;
    // Virtual-key code, modifier flags.
    EventBinding<int, int> OnKeyDown;
    EventBinding<int, int> OnKeyUp;
    // Character; a negative result drops it, a positive one replaces it.
    EventBinding<int> OnChar;
    EventBinding<> OnGotFocus;
    EventBinding<> OnLostFocus;
    EventBinding<const rg_WenBenShuZuLei&> OnFilesDropped;

protected:
    // The window of this kind of control.
    virtual QWidget* MakeWidget(QWidget* parent);
    // Where mouse and drop events arrive (a scroll area's viewport).
    virtual QWidget* InputWidget() const { return Window(); }
    // The client area in the window's coordinates.
    virtual QRect ClientRect() const;
    virtual bool IsTopLevel() const { return false; }
    // The size a creation with kDefaultSize gives.
    virtual void DefaultSize(int32_t& width, int32_t& height) const;
    // Applies every property to the window.
    virtual void ApplyProperties();
    // Runs once the window exists and its properties are applied, before it
    // is shown.
    virtual void AfterCreate() {}
    // Runs before the window goes; the control keeps what it needs of it.
    virtual void BeforeDestroy() {}
    // The window's place or size changed (also set while there is no window).
    virtual void GeometryChanged() {}
    // The visible property changed while the window exists.
    virtual void VisibilityChanged(bool /*visible*/) {}
    virtual void TextChanged() {}
    // After SetFontText, with or without a window.
    virtual void FontChanged() {}
    // Every event of the window; true consumes it. Overrides call the base first.
    virtual bool FilterEvent(QObject* watched, QEvent* event);
    void ApplyGeometry();
    // Takes the rectangle (a width or height of -1 keeps the current one);
    // `positioned` ends the system's default position of a top-level window.
    void SetGeometry(int32_t left, int32_t top, int32_t width, int32_t height, bool positioned);
    // The focus policy for this kind of control.
    virtual int FocusPolicy() const;

    // False once the control is destroyed; a handler may destroy the control
    // whose event it handles, so event code holds this across the call.
    std::shared_ptr<const bool> LifeToken() const { return m_runtime.alive; }

    // Applies a value to the window unless one is missing; for the
    // properties of derived controls.
    template <class F>
    void WithWindow(F&& apply) const {
        if (QWidget* w = Window()) apply(w);
    }

    int32_t m_id = 0;
    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_visible = true;
    bool m_enabled = true;
    CWString m_text;
    bool m_fontSet = false;
    CWString m_fontText;
    CWString m_toolTip;
    int32_t m_cursor = 0;
    bool m_tabStop = false;
    bool m_acceptFiles = false;
    // A top-level window created without a position goes where the system puts it.
    bool m_defaultPosition = false;

private:
    friend class KorControlBridge;
    friend class KorDispatchGuard;

    // The window side of the control; never copied.
    struct Runtime {
        Runtime();
        Runtime(const Runtime&);
        Runtime& operator=(const Runtime&) { return *this; }
        ~Runtime();
        QPointer<QWidget> widget;
        std::unique_ptr<KorControlBridge> bridge;
        std::shared_ptr<bool> alive = std::make_shared<bool>(true);
        bool created = false;
        // Double-click detection.
        int lastButton = 0;
        uint64_t lastPressTime = 0;
        int lastPressX = 0;
        int lastPressY = 0;
        bool lastWasDouble = false;
        bool pressConverted = false;
        // Last reported client size and place.
        int clientWidth = -1;
        int clientHeight = -1;
        int placeX = INT32_MIN;
        int placeY = INT32_MIN;
        WheelSteps wheel;
    };

    void AttachWindow(QWidget* widget);
    // Forgets the window (which is deleted elsewhere, or later).
    void DetachWindow();
    void WindowDestroyed();
    void NoteGeometry();
    bool HandleMouse(QMouseEvent* event);
    bool HandleKey(QObject* watched, QKeyEvent* event);
    void HandleChars(QObject* watched, QEvent* event, bool& consume);

protected:
    // Reports of the client size and place that changed since the last report.
    virtual void ClientSizeReported(int32_t /*width*/, int32_t /*height*/) {}
    virtual void PlaceReported(int32_t /*left*/, int32_t /*top*/) {}

private:
    Runtime m_runtime;
};

// While our handlers run inside the delivery of a window event, windows are
// deleted only after the event has been delivered.
class KorDispatchGuard {
public:
    KorDispatchGuard();
    ~KorDispatchGuard();
    KorDispatchGuard(const KorDispatchGuard&) = delete;
    KorDispatchGuard& operator=(const KorDispatchGuard&) = delete;
    static bool Active();
};
