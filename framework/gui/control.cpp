/*
 * Each control owns a QWidget from MakeWidget. The widget carries a pointer back to the control in
 * a dynamic property, and a per-control bridge filters events on the widget and its input widget,
 * turning them into the control's events with Windows-like rules. Properties live in members while
 * there is no window; ApplyProperties pushes them at creation. Geometry is read from the widget
 * while it exists and saved back on detach. Handlers may destroy the control, so code checks a
 * life token after each fire.
 */
#include "framework/gui/control.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "framework/core/services.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/qt_text.h"
#include "framework/gui/window_reaper.h"

namespace {

// The dynamic property holding the control's address as a quintptr.
constexpr const char* kControlProperty = "qpControl";

// Nesting depth of event dispatch through KorDispatchGuard; Active reports whether it is above
// zero.
int g_dispatchDepth = 0;
// Set while a window moves to another parent: the focus leaves and comes
// back then, which is no change for the program.
int g_reparenting = 0;
// Set while a key event that replaces a typed character is delivered.
bool g_replayingKey = false;
// Set while OnChar offers the characters of a key press.
bool g_charFromKeyPress = false;

// Default and any unlisted cursor map to the arrow.
Qt::CursorShape ToQtCursor(KorCursor cursor) {
    switch (cursor) {
        case KorCursor::Hand:
            return Qt::PointingHandCursor;
        case KorCursor::IBeam:
            return Qt::IBeamCursor;
        case KorCursor::Wait:
            return Qt::WaitCursor;
        case KorCursor::Cross:
            return Qt::CrossCursor;
        case KorCursor::SizeAll:
            return Qt::SizeAllCursor;
        case KorCursor::Forbidden:
            return Qt::ForbiddenCursor;
        default:
            return Qt::ArrowCursor;
    }
}

// Children are placed relative to the client area, inside any border.
QPoint ClientOrigin(const QWidget* parent) { return parent ? parent->contentsRect().topLeft() : QPoint(); }

// The event carries the keyboard state at its time, Alt included.
int MouseKeyFlags(Qt::KeyboardModifiers modifiers) { return KeyFlagsFromQt(modifiers); }

// The key a replacement character is typed with, so that editors treat it
// as they would the real key.
int KeyForText(const QString& text) {
    // Only single-character text gets a key. For example, "b" and "B" both give Key_B, and "7"
    // gives Key_7.
    if (text.size() != 1) return Qt::Key_unknown;
    const char16_t c = text.at(0).unicode();
    if (c == u'\r' || c == u'\n') return Qt::Key_Return;
    if (c == u'\t') return Qt::Key_Tab;
    // 8 and 27 are the backspace and escape control characters.
    if (c == 8) return Qt::Key_Backspace;
    if (c == 27) return Qt::Key_Escape;
    if (c >= u'a' && c <= u'z') return Qt::Key_A + (c - u'a');
    if (c >= u'A' && c <= u'Z') return Qt::Key_A + (c - u'A');
    if (c >= u'0' && c <= u'9') return Qt::Key_0 + (c - u'0');
    if (c == u' ') return Qt::Key_Space;
    return Qt::Key_unknown;
}

// Whether a key event reaches its first receiver here rather than being
// passed up from a child that ignored it: keys belong to the focus window only.
bool IsKeyReceiver(QObject* watched) {
    QObject* focus = QGuiApplication::focusObject();
    // With no focus object, or when the focus is the watched object itself, the watched object is
    // the receiver.
    if (!focus || focus == watched) return true;
    auto* focusWidget = qobject_cast<QWidget*>(focus);
    auto* watchedWidget = qobject_cast<QWidget*>(watched);
    // An ancestor of the focus widget sees the key only after a child passed it up, so it is not
    // the receiver. A focus object that is not a widget counts as receiving.
    return !(focusWidget && watchedWidget && watchedWidget->isAncestorOf(focusWidget));
}

}  // namespace

class KorControlBridge : public QObject {
public:
    explicit KorControlBridge(CKorWinControl* owner) : m_owner(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The guard keeps the dispatch depth raised for the whole handler.
        KorDispatchGuard guard;
        return m_owner->FilterEvent(watched, event);
    }

private:
    CKorWinControl* m_owner;
};

KorDispatchGuard::KorDispatchGuard() { ++g_dispatchDepth; }
KorDispatchGuard::~KorDispatchGuard() { --g_dispatchDepth; }
bool KorDispatchGuard::Active() { return g_dispatchDepth > 0; }

CKorWinControl::Runtime::Runtime() = default;
// A copied runtime keeps none of the source's window state; each member starts from its default,
// so a copy of a control has no window.
CKorWinControl::Runtime::Runtime(const Runtime&) {}
// Clearing the shared flag tells anyone holding a LifeToken that the control is gone.
CKorWinControl::Runtime::~Runtime() { *alive = false; }

CKorWinControl::CKorWinControl() = default;

CKorWinControl::~CKorWinControl() { DestroyWindow(); }

bool CKorWinControl::AssignFrom(const CKorObject& other) {
    if (!KorObject::AssignFrom(other)) return false;
    // An assignment to a control that has a window pushes the new properties to it at once.
    if (IsCreated()) ApplyProperties();
    return true;
}

CKorWinControl* CKorWinControl::FromWindow(const QWidget* window) {
    if (!window) return nullptr;
    // A widget without the property reads as 0, which gives null.
    return reinterpret_cast<CKorWinControl*>(window->property(kControlProperty).value<quintptr>());
}

// The widget pointer becomes null if Qt deletes the window, so both checks are needed.
bool CKorWinControl::IsCreated() const { return m_runtime.created && m_runtime.widget; }
QWidget* CKorWinControl::Window() const { return IsCreated() ? m_runtime.widget.data() : nullptr; }

CKorWinControl* CKorWinControl::Parent() const {
    QWidget* w = Window();
    // Starts at the parent, skipping plain Qt widgets until one that belongs to a control.
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (CKorWinControl* c = FromWindow(p)) return c;
    }
    return nullptr;
}

bool CKorWinControl::IsReparenting() { return g_reparenting > 0; }

bool CKorWinControl::CharFromKeyPress() { return g_charFromKeyPress; }

bool CKorWinControl::SetParentWindow(QWidget* parent, int32_t left, int32_t top) {
    QWidget* w = Window();
    // Top-level windows, the window itself and its own descendants are refused; a descendant would
    // form a parent cycle.
    if (!w || !parent || w->isWindow() || parent == w || w->isAncestorOf(parent)) return false;
    // With the same parent, it only moves the window.
    if (parent == w->parentWidget()) {
        Move(left, top);
        return true;
    }
    QWidget* focus = QApplication::focusWidget();
    const bool hadFocus = focus && (focus == w || w->isAncestorOf(focus));
    const bool shown = !w->isHidden();
    // Raises the counter so the focus leaving and returning during setParent fires no focus
    // events.
    ++g_reparenting;
    // setParent hides the window and drops the focus inside it.
    w->setParent(parent);
    m_left = left;
    m_top = top;
    m_defaultPosition = false;
    // Places the window relative to the new parent's client origin; an explicit place ends default
    // positioning.
    ApplyGeometry();
    if (shown) w->show();
    if (hadFocus && focus) focus->setFocus(Qt::OtherFocusReason);
    --g_reparenting;
    // The geometry is noted after the counter drops, so the move to the new place is reported.
    NoteGeometry();
    return true;
}

QWidget* CKorWinControl::MakeWidget(QWidget* parent) { return new QWidget(parent); }

QRect CKorWinControl::ClientRect() const {
    QWidget* w = Window();
    return w ? w->contentsRect() : QRect(0, 0, m_width, m_height);
}

void CKorWinControl::DefaultSize(int32_t& width, int32_t& height) const {
    width = 0;
    height = 0;
}

int CKorWinControl::FocusPolicy() const { return m_tabStop ? Qt::StrongFocus : Qt::NoFocus; }

bool CKorWinControl::CreateInContainer(CKorWinControl& container, int32_t left, int32_t top, int32_t width,
                                       int32_t height, int32_t id) {
    QWidget* parent = container.Window();
    if (!parent) return false;
    return CreateInWidget(parent, left, top, width, height, id);
}

bool CKorWinControl::CreateInWidget(QWidget* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                                    int32_t id) {
    if (IsCreated()) return false;
    // Each dimension is filled in separately. For example, width kDefaultSize with height 50 takes
    // its width from DefaultSize and keeps height 50.
    if (width == kDefaultSize || height == kDefaultSize) {
        int32_t dw = 0;
        int32_t dh = 0;
        DefaultSize(dw, dh);
        if (width == kDefaultSize) width = dw;
        if (height == kDefaultSize) height = dh;
    }
    m_id = id;
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;

    QWidget* widget = MakeWidget(parent);
    AttachWindow(widget);
    // The window stays hidden while properties are applied and children created; it is shown
    // afterwards only if m_visible is set.
    widget->setVisible(false);
    ApplyProperties();
    AfterCreate();
    // AfterCreate or its handlers may have destroyed the window.
    if (!IsCreated()) return false;
    NoteGeometry();
    if (m_visible && IsCreated()) {
        Window()->setVisible(true);
        VisibilityChanged(true);
    }
    return IsCreated();
}

void CKorWinControl::AttachWindow(QWidget* widget) {
    m_runtime.bridge = std::make_unique<KorControlBridge>(this);
    m_runtime.widget = widget;
    m_runtime.created = true;
    // Sentinels that no real size or place matches, so the first NoteGeometry reports both.
    m_runtime.clientWidth = -1;
    m_runtime.clientHeight = -1;
    m_runtime.placeX = INT32_MIN;
    m_runtime.placeY = INT32_MIN;
    m_runtime.lastPressTime = 0;
    m_runtime.lastWasDouble = false;
    m_runtime.pressConverted = false;
    m_runtime.wheel.Reset();
    widget->setProperty(kControlProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    // Windows sends a click to the window under the pointer only.
    widget->setAttribute(Qt::WA_NoMousePropagation);
    widget->setMouseTracking(true);
    // The bridge watches both the widget and the input widget; FilterEvent decides per event type
    // which of them counts.
    widget->installEventFilter(m_runtime.bridge.get());
    QWidget* input = InputWidget();
    if (input && input != widget) {
        input->setAttribute(Qt::WA_NoMousePropagation);
        input->setMouseTracking(true);
        input->installEventFilter(m_runtime.bridge.get());
    }
    // The connection belongs to the bridge, so it ends when the bridge is reset on detach. Until
    // then, a window that Qt deletes is simply forgotten.
    QObject::connect(widget, &QObject::destroyed, m_runtime.bridge.get(), [this] { WindowDestroyed(); });
}

void CKorWinControl::DetachWindow() {
    QWidget* widget = m_runtime.widget.data();
    if (!widget || !m_runtime.created) return;
    // Keep the place the window had, so a new window starts there.
    m_left = GetLeft();
    m_top = GetTop();
    m_width = GetWidth();
    m_height = GetHeight();
    BeforeDestroy();
    // Children go with their parent; each keeps its state first.
    const QList<QWidget*> children = widget->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (CKorWinControl* control = FromWindow(child)) control->DetachWindow();
    }
    widget->setProperty(kControlProperty, QVariant());
    widget->removeEventFilter(m_runtime.bridge.get());
    if (QWidget* input = InputWidget(); input && input != widget) input->removeEventFilter(m_runtime.bridge.get());
    // Resetting the bridge also drops the destroyed connection.
    m_runtime.bridge.reset();
    m_runtime.created = false;
    m_runtime.widget = nullptr;
}

void CKorWinControl::DestroyWindow() {
    QWidget* widget = m_runtime.widget.data();
    if (!widget) return;
    DetachWindow();
    // The widget is handed to window_reaper::DeleteWhenSafe once the control no longer refers to
    // it.
    window_reaper::DeleteWhenSafe(widget);
}

void CKorWinControl::WindowDestroyed() {
    m_runtime.created = false;
    m_runtime.widget = nullptr;
}

int32_t CKorWinControl::GetLeft() const {
    QWidget* w = Window();
    if (!w) return m_left;
    // A top-level window reports its frame, title bar included; a child reports its place relative
    // to the parent's client area.
    if (w->isWindow()) return w->frameGeometry().x();
    return w->geometry().x() - ClientOrigin(w->parentWidget()).x();
}

int32_t CKorWinControl::GetTop() const {
    QWidget* w = Window();
    if (!w) return m_top;
    if (w->isWindow()) return w->frameGeometry().y();
    return w->geometry().y() - ClientOrigin(w->parentWidget()).y();
}

int32_t CKorWinControl::GetWidth() const {
    QWidget* w = Window();
    if (!w) return m_width;
    return w->isWindow() ? w->frameGeometry().width() : w->width();
}

int32_t CKorWinControl::GetHeight() const {
    QWidget* w = Window();
    if (!w) return m_height;
    return w->isWindow() ? w->frameGeometry().height() : w->height();
}

int32_t CKorWinControl::GetClientWidth() const { return IsCreated() ? ClientRect().width() : m_width; }
int32_t CKorWinControl::GetClientHeight() const { return IsCreated() ? ClientRect().height() : m_height; }

void CKorWinControl::Move(int32_t left, int32_t top, int32_t width, int32_t height) {
    // Passing -1 keeps the current left or top, and the control counts as positioned only if one
    // of them is given. For example, Move(-1, -1, 300, -1) resizes only and keeps the default
    // position.
    SetGeometry(left == -1 ? GetLeft() : left, top == -1 ? GetTop() : top, width, height, left != -1 || top != -1);
}

void CKorWinControl::MoveTo(int32_t left, int32_t top, int32_t width, int32_t height) {
    SetGeometry(left, top, width, height, true);
}

void CKorWinControl::SetGeometry(int32_t left, int32_t top, int32_t width, int32_t height, bool positioned) {
    if (positioned) m_defaultPosition = false;
    m_left = left;
    m_top = top;
    // A width or height of -1 keeps the current value.
    m_width = width == -1 ? GetWidth() : width;
    m_height = height == -1 ? GetHeight() : height;
    if (IsCreated()) {
        ApplyGeometry();
        NoteGeometry();
    } else {
        // Without a window, only GeometryChanged runs; size and place reports need a window.
        GeometryChanged();
    }
}

void CKorWinControl::ApplyGeometry() {
    QWidget* w = Window();
    if (!w) return;
    if (w->isWindow()) {
        // m_width and m_height are outer sizes, while resize takes the client size. For example, a
        // frame 816 wide around an 800-wide client with m_width 816 resizes the client to 800.
        const int frameW = w->frameGeometry().width() - w->width();
        const int frameH = w->frameGeometry().height() - w->height();
        // While the position is still the default, the window system places the window.
        if (!m_defaultPosition) w->move(m_left, m_top);
        w->resize(std::max(0, m_width - frameW), std::max(0, m_height - frameH));
    } else {
        const QPoint origin = ClientOrigin(w->parentWidget());
        // Negative sizes are clamped to 0.
        w->setGeometry(m_left + origin.x(), m_top + origin.y(), std::max(0, m_width), std::max(0, m_height));
    }
}

void CKorWinControl::NoteGeometry() {
    if (!IsCreated()) return;
    const QRect client = ClientRect();
    // Compared with the last reported values, so only real changes are reported.
    const bool sized = client.width() != m_runtime.clientWidth || client.height() != m_runtime.clientHeight;
    const int32_t left = GetLeft();
    const int32_t top = GetTop();
    const bool moved = left != m_runtime.placeX || top != m_runtime.placeY;
    m_runtime.clientWidth = client.width();
    m_runtime.clientHeight = client.height();
    m_runtime.placeX = left;
    m_runtime.placeY = top;
    // The token is taken first because GeometryChanged or a report handler may destroy the
    // control.
    const std::shared_ptr<const bool> alive = LifeToken();
    GeometryChanged();
    if (sized && *alive) ClientSizeReported(client.width(), client.height());
    // The window is rechecked because the size handler may have destroyed it.
    if (moved && *alive && IsCreated()) PlaceReported(left, top);
}

bool CKorWinControl::IsVisible() const {
    QWidget* w = Window();
    // With a window, the result is false while an ancestor is hidden, even when m_visible is set.
    return w ? w->isVisible() : m_visible;
}

void CKorWinControl::SetVisible(bool visible) {
    // Without a window, only the flag is kept. VisibilityChanged fires only for a real change
    // while a window exists.
    const bool changed = m_visible != visible;
    m_visible = visible;
    QWidget* w = Window();
    if (!w) return;
    w->setVisible(visible);
    if (changed) VisibilityChanged(visible);
}

void CKorWinControl::SetEnabled(bool enabled) {
    m_enabled = enabled;
    WithWindow([&](QWidget* w) { w->setEnabled(enabled); });
}

CWString CKorWinControl::GetText() const { return m_text; }

void CKorWinControl::SetText(const CWString& text) {
    m_text = text;
    // Without a window, ApplyProperties pushes the text at creation.
    if (IsCreated()) TextChanged();
}

void CKorWinControl::SetFontText(const CWString& description) {
    m_fontText = description;
    m_fontSet = true;
    WithWindow([&](QWidget* w) { w->setFont(Font()); });
    FontChanged();
}

KorFontSpec CKorWinControl::FontSpec() const {
    // With no font set, the default GUI font at the screen's DPI is used.
    return m_fontSet ? FontSpecFromDescription(m_fontText, ScreenDpi()) : DefaultGuiFontSpec(ScreenDpi());
}

QFont CKorWinControl::Font() const { return ToQFont(FontSpec()); }

void CKorWinControl::SetToolTip(const CWString& text) {
    m_toolTip = text;
    WithWindow([&](QWidget* w) { w->setToolTip(ToolTipText(text)); });
}

void CKorWinControl::SetCursor(KorCursor cursor) {
    m_cursor = static_cast<int32_t>(cursor);
    WithWindow([&](QWidget* w) {
        // The cursor goes on the input widget when there is one, because that is where the pointer
        // events arrive.
        QWidget* target = InputWidget() ? InputWidget() : w;
        if (cursor == KorCursor::Default)
            target->unsetCursor();
        else
            target->setCursor(ToQtCursor(cursor));
    });
}

void CKorWinControl::SetTabStop(bool tabStop) {
    m_tabStop = tabStop;
    WithWindow([&](QWidget* w) { w->setFocusPolicy(static_cast<Qt::FocusPolicy>(FocusPolicy())); });
}

void CKorWinControl::SetFocus() {
    WithWindow([](QWidget* w) { w->setFocus(Qt::OtherFocusReason); });
}

bool CKorWinControl::HasFocus() const {
    QWidget* w = Window();
    return w && w->hasFocus();
}

void CKorWinControl::BringToTop() {
    WithWindow([](QWidget* w) { w->raise(); });
}

void CKorWinControl::SendToBottom() {
    WithWindow([](QWidget* w) { w->lower(); });
}

void CKorWinControl::SetAcceptFiles(bool accept) {
    m_acceptFiles = accept;
    WithWindow([&](QWidget* w) {
        w->setAcceptDrops(accept);
        if (QWidget* input = InputWidget(); input && input != w) input->setAcceptDrops(accept);
    });
}

void CKorWinControl::Invalidate() {
    WithWindow([&](QWidget* w) {
        w->update();
        if (QWidget* input = InputWidget(); input && input != w) input->update();
    });
}

void CKorWinControl::ApplyProperties() {
    QWidget* w = Window();
    if (!w) return;
    ApplyGeometry();
    w->setFont(Font());
    w->setToolTip(ToolTipText(m_toolTip));
    w->setEnabled(m_enabled);
    // Goes through SetCursor so the cursor lands on the input widget.
    SetCursor(GetCursor());
    w->setFocusPolicy(static_cast<Qt::FocusPolicy>(FocusPolicy()));
    // Only turns drops on; a new widget starts without them.
    if (m_acceptFiles) SetAcceptFiles(true);
    TextChanged();
}

bool CKorWinControl::FilterEvent(QObject* watched, QEvent* event) {
    QWidget* window = Window();
    if (!window) return false;
    QWidget* input = InputWidget();
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            // Mouse events count only from the input widget, so one press is not reported twice.
            if (watched == input) return HandleMouse(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::Wheel:
            if (watched == input) {
                auto* wheel = static_cast<QWheelEvent*>(event);
                const QPoint delta = wheel->angleDelta();
                // Prefers the vertical delta and falls back to the horizontal one; the wheel
                // accumulator fires an event only when it yields whole steps.
                const int steps = m_runtime.wheel.Add(delta.y() != 0 ? delta.y() : delta.x());
                if (steps != 0) OnMouseWheel.Fire(this, steps, MouseKeyFlags(wheel->modifiers()));
            }
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Keys count only on the window, never for a replayed replacement, and only at their
            // first receiver.
            if (watched == window && !g_replayingKey && IsKeyReceiver(watched))
                return HandleKey(watched, static_cast<QKeyEvent*>(event));
            break;
        case QEvent::InputMethod:
            // For committed IME text, the characters are offered to OnChar and the commit string
            // is rewritten in place, so the event itself is never consumed.
            if (watched == window) {
                bool consume = false;
                HandleChars(watched, event, consume);
            }
            break;
        case QEvent::FocusIn:
            if (watched == window && !g_reparenting) OnGotFocus.Fire(this);
            break;
        case QEvent::FocusOut:
            if (watched == window && !g_reparenting) OnLostFocus.Fire(this);
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
            if (watched == input && m_acceptFiles) {
                auto* drag = static_cast<QDropEvent*>(event);
                // Only drags that carry URLs are accepted; a plain-text drag falls through.
                if (drag->mimeData() && drag->mimeData()->hasUrls()) {
                    drag->acceptProposedAction();
                    return true;
                }
            }
            break;
        case QEvent::Drop:
            if (watched == input && m_acceptFiles) {
                auto* drop = static_cast<QDropEvent*>(event);
                if (drop->mimeData() && drop->mimeData()->hasUrls()) {
                    rg_WenBenShuZuLei paths;
                    for (const QUrl& url : drop->mimeData()->urls()) {
                        // Non-local URLs are skipped. If none are local, the drop is still
                        // accepted but no event fires.
                        if (url.isLocalFile()) paths.Add(FromQString(url.toLocalFile()));
                    }
                    drop->acceptProposedAction();
                    if (!paths.empty()) OnFilesDropped.Fire(this, paths);
                    return true;
                }
            }
            break;
        case QEvent::Resize:
        case QEvent::Move:
            // NoteGeometry reports only the changes.
            if (watched == window) NoteGeometry();
            break;
        default:
            break;
    }
    return false;
}

bool CKorWinControl::HandleMouse(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int x = pos.x();
    const int y = pos.y();
    const int flags = MouseKeyFlags(event->modifiers());
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const int button = event->button();
            if (button == Qt::LeftButton) {
                // Windows turns the second press of a double click into the
                // double-click message; Qt sends the press and then a
                // double-click event. Decide here, with Qt's own rule.
                const uint64_t time = event->timestamp();
                const QStyleHints* hints = QGuiApplication::styleHints();
                const int distance = hints->mouseDoubleClickDistance();
                // For example, with a 400 ms interval, two left presses 300 ms apart within the
                // distance make the second a double click. A third press is a plain press because
                // lastWasDouble is set. A zero timestamp never makes a double click.
                const bool isDouble = time != 0 && m_runtime.lastPressTime != 0 && m_runtime.lastButton == button &&
                                      !m_runtime.lastWasDouble &&
                                      time - m_runtime.lastPressTime < uint64_t(hints->mouseDoubleClickInterval()) &&
                                      std::abs(x - m_runtime.lastPressX) <= distance &&
                                      std::abs(y - m_runtime.lastPressY) <= distance;
                m_runtime.lastButton = button;
                m_runtime.lastPressTime = time;
                m_runtime.lastPressX = x;
                m_runtime.lastPressY = y;
                m_runtime.lastWasDouble = isDouble;
                // Marks that Qt's double-click event for this press must be swallowed.
                m_runtime.pressConverted = isDouble;
                if (isDouble)
                    OnLeftDoubleClick.Fire(this, x, y, flags);
                else
                    OnLeftButtonDown.Fire(this, x, y, flags);
            } else if (button == Qt::RightButton) {
                m_runtime.lastButton = button;
                OnRightButtonDown.Fire(this, x, y, flags);
            } else if (button == Qt::MiddleButton) {
                m_runtime.lastButton = button;
                OnMiddleButtonDown.Fire(this, x, y, flags);
            }
            break;
        }
        case QEvent::MouseButtonDblClick:
            if (event->button() == Qt::LeftButton) {
                // After a converted press, Qt's event is dropped. Otherwise Qt saw a double click
                // where the rule above did not, and it fires here.
                if (m_runtime.pressConverted) {
                    m_runtime.pressConverted = false;
                } else {
                    m_runtime.lastWasDouble = true;
                    OnLeftDoubleClick.Fire(this, x, y, flags);
                }
            }
            break;
        case QEvent::MouseButtonRelease:
            m_runtime.pressConverted = false;
            if (event->button() == Qt::LeftButton)
                OnLeftButtonUp.Fire(this, x, y, flags);
            else if (event->button() == Qt::RightButton)
                OnRightButtonUp.Fire(this, x, y, flags);
            else if (event->button() == Qt::MiddleButton)
                OnMiddleButtonUp.Fire(this, x, y, flags);
            break;
        case QEvent::MouseMove:
            OnMouseMove.Fire(this, x, y, flags);
            break;
        default:
            break;
    }
    // Returns false so the widget still gets the mouse event.
    return false;
}

bool CKorWinControl::HandleKey(QObject* watched, QKeyEvent* event) {
    const int virtualKey = VirtualKeyFromQt(event->key(), event->modifiers());
    const int flags = KeyFlagsFromQt(event->modifiers(), virtualKey);
    if (event->type() == QEvent::KeyRelease) {
        // Holding a key repeats its key-down only.
        if (!event->isAutoRepeat()) OnKeyUp.Fire(this, virtualKey, flags);
        return false;
    }
    const std::shared_ptr<const bool> alive = LifeToken();
    OnKeyDown.Fire(this, virtualKey, flags);
    // When the handler destroyed the control or its window, the key is consumed.
    if (!*alive || !IsCreated()) return true;
    bool consume = false;
    HandleChars(watched, event, consume);
    return consume;
}

void CKorWinControl::HandleChars(QObject* watched, QEvent* event, bool& consume) {
    consume = false;
    QString text;
    QKeyEvent* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    QInputMethodEvent* ime = event->type() == QEvent::InputMethod ? static_cast<QInputMethodEvent*>(event) : nullptr;
    if (key) {
        text = key->text();
        // Ctrl+Enter types a line feed on Windows.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier))
            text = QString(QChar(u'\n'));
    } else if (ime) {
        text = ime->commitString();
    }
    // With no text or no OnChar handler, the event goes on untouched.
    if (text.isEmpty() || !OnChar.IsBound()) return;

    QString typed;
    bool changed = false;
    const std::shared_ptr<const bool> alive = LifeToken();
    for (const QChar c : text) {
        // DEL is passed through without being offered.
        if (c.unicode() == 0x7F) {
            typed += c;
            continue;
        }
        // A handler may wait, and the characters of other events be offered meanwhile.
        const bool outer = std::exchange(g_charFromKeyPress, key != nullptr);
        const int result = OnChar.Fire(this, c.unicode());
        g_charFromKeyPress = outer;
        // A negative result drops the character; a positive, different result replaces it; 0 or
        // the same code keeps it. For example, typing "a" with a handler returning 'A' types "A",
        // while returning -1 types nothing.
        if (result < 0) {
            changed = true;
        } else if (result > 0 && result != c.unicode()) {
            typed += QChar(char16_t(result));
            changed = true;
        } else {
            typed += c;
        }
        // When a handler destroyed the control, the original event is consumed.
        if (!*alive || !IsCreated()) {
            consume = true;
            return;
        }
    }
    // With nothing changed, the original event goes on.
    if (!changed) return;
    if (ime) {
        // The IME event is edited in place and delivered with the new commit string.
        ime->setCommitString(typed, ime->replacementStart(), ime->replacementLength());
        return;
    }
    consume = true;
    // When every character was dropped, the key is consumed and nothing is sent.
    if (typed.isEmpty()) return;
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() & ~(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    QKeyEvent replacement(QEvent::KeyPress, KeyForText(typed), modifiers, typed, key->isAutoRepeat());
    // The flag stops FilterEvent from taking the replacement and offering its characters again.
    g_replayingKey = true;
    QCoreApplication::sendEvent(watched, &replacement);
    g_replayingKey = false;
}
