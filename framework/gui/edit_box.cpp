/*
 * An edit box control that makes either a one-line editor, optionally with spin arrows, or a
 * multi-line editor, and keeps the stored text m_text in step with it. Edits by the user reach
 * UserEdited, which stores the text and fires OnTextChanged. Text set in code goes to the window
 * through TextChanged, with m_settingText guarding against the editor's echo. Line breaks are CRLF
 * in m_text and LF in the multi-line editor. Each setter stores its property and applies it only
 * while a window exists; ApplyProperties applies them all at creation.
 */
#include "framework/gui/edit_box.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <algorithm>

#include "framework/core/numbers.h"

#include "framework/gui/colors.h"
#include "framework/gui/qt_text.h"

namespace {

// Each CRLF pair becomes LF, so "a\r\nb" becomes "a\nb"; a lone CR stays as it is.
QString ToEditorText(const CWString& text) {
    QString q = ToQString(text);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return q;
}

// Each LF becomes CRLF, so "a\nb" read from the editor is stored as "a\r\nb".
CWString FromEditorText(const QString& text) {
    QString q = text;
    q.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    return FromQString(q);
}

// Width of the up-down control at 96 DPI.
constexpr int kSpinWidth = 14;

}  // namespace

// The up-down control of a one-line box: an up and a down arrow stacked
// just right of the box, beside it in the same parent (inside the box's
// right edge when the box has no parent).
class KorSpinArrows : public QWidget {
public:
    // Inside the box, a right text margin of kSpinWidth keeps the text from running under the
    // arrows; the event filter on the box lets Place follow its moves, resizes, shows and hides.
    KorSpinArrows(QLineEdit* edit, rg_edit_box* owner)
        : QWidget(edit->parentWidget() ? edit->parentWidget() : edit), m_edit(edit), m_owner(owner) {
        setCursor(Qt::ArrowCursor);
        if (Inside()) edit->setTextMargins(0, 0, kSpinWidth, 0);
        edit->installEventFilter(this);
        Place();
    }
    // After this, clicks on the arrows do nothing, because m_owner is null.
    void Forget() { m_owner = nullptr; }
    // Beside the box, a box at (10, 20) of 80 by 22 puts the arrows at (90, 20), 14 by 22, shown
    // only while the box is visible in the parent.
    void Place() {
        if (!m_edit) return;
        if (Inside()) {
            setGeometry(m_edit->width() - kSpinWidth, 0, kSpinWidth, m_edit->height());
        } else {
            setGeometry(m_edit->x() + m_edit->width(), m_edit->y(), kSpinWidth, m_edit->height());
            setVisible(m_edit->isVisibleTo(parentWidget()));
        }
    }

protected:
    // Always returns false, so the box still gets every event it is sent.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_edit) {
            switch (event->type()) {
                case QEvent::Resize:
                case QEvent::Move:
                case QEvent::Show:
                case QEvent::Hide:
                    Place();
                    break;
                default:
                    break;
            }
        }
        return false;
    }
    // With a height of 22 the divider is at y 11; the up triangle has its base at 7.5 and its tip
    // at 4, and the down triangle its base at 14.5 and its tip at 18.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().mid().color());
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.drawLine(0, height() / 2, width(), height() / 2);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().buttonText());
        const qreal cx = width() / 2.0;
        const qreal up = height() / 4.0;
        const qreal down = height() * 3 / 4.0;
        const QPointF upArrow[] = {{cx - 3, up + 2}, {cx + 3, up + 2}, {cx, up - 1.5}};
        const QPointF downArrow[] = {{cx - 3, down - 2}, {cx + 3, down - 2}, {cx, down + 1.5}};
        p.drawPolygon(upArrow, 3);
        p.drawPolygon(downArrow, 3);
    }
    // The upper half steps by +1 and the lower half by -1; the guard covers OnTextChanged handlers
    // run by SpinStep.
    void mousePressEvent(QMouseEvent* event) override {
        if (!m_owner || event->button() != Qt::LeftButton) return;
        KorDispatchGuard guard;
        m_owner->SpinStep(event->position().y() < height() / 2.0 ? 1 : -1);
    }

private:
    bool Inside() const { return parentWidget() == m_edit; }

    // A plain widget pointer: events still arrive while the box is being destroyed.
    QPointer<QWidget> m_edit;
    rg_edit_box* m_owner;
};

// Edit boxes start as tab stops.
rg_edit_box::rg_edit_box() { m_tabStop = true; }

// Destroying the window here lets this class's BeforeDestroy override still run.
rg_edit_box::~rg_edit_box() { DestroyWindow(); }

QWidget* rg_edit_box::MakeWidget(QWidget* parent) {
    if (m_multiLine) {
        auto* edit = new QPlainTextEdit(parent);
        // As the platform's multi-line edit without scroll styles: no scroll
        // bars, and the text starts at the box's edge, so that a box as tall
        // as its lines shows them all.
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->document()->setDocumentMargin(0);
        // textChanged also fires for setPlainText, so text set in code is skipped through
        // m_settingText.
        m_edited = QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this, edit] {
            if (m_settingText) return;
            KorDispatchGuard guard;
            UserEdited(FromEditorText(edit->toPlainText()));
        });
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    // textEdited fires only for the user's edits and not for setText, so this editor needs no
    // flag.
    m_edited = QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString& text) {
        KorDispatchGuard guard;
        UserEdited(FromQString(text));
    });
    // Arrows appear only when the spin range was set before the window is made; SetSpinRange adds
    // none.
    if (m_spin) {
        m_arrows = new KorSpinArrows(edit, this);
    }
    return edit;
}

// The window may be deleted later than this object.
void rg_edit_box::BeforeDestroy() {
    // The window may outlive this object, so its signal must no longer call into it.
    QObject::disconnect(m_edited);
    if (m_arrows) {
        static_cast<KorSpinArrows*>(m_arrows.data())->Forget();
        // Beside the box it is not deleted with it.
        m_arrows->deleteLater();
    }
    m_arrows = nullptr;
}

// Reversed bounds are swapped: (10, 1) gives the range 1 to 10.
void rg_edit_box::SetSpinRange(int32_t minimum, int32_t maximum) {
    m_spin = true;
    m_spinMinimum = std::min(minimum, maximum);
    m_spinMaximum = std::max(minimum, maximum);
}

// With a range of 1 to 10 and the text "12abc", current is 10 and next is 11 clamped to 10, so the
// text becomes "10". The sum is 64-bit, so it cannot overflow at the 32-bit limits. A read-only
// box never steps.
void rg_edit_box::SpinStep(int32_t delta) {
    if (!m_spin || m_readOnly) return;
    const int64_t current = std::clamp<int64_t>(LeadingInteger(m_text.view()), m_spinMinimum, m_spinMaximum);
    const int64_t next = std::clamp<int64_t>(current + delta, m_spinMinimum, m_spinMaximum);
    m_text = IntToText(next);
    TextChanged();
    OnTextChanged.Fire(this);
}

bool rg_edit_box::FilterEvent(QObject* watched, QEvent* event) {
    // The base may run a handler that destroys this control; the token is checked before any
    // member is touched, and the event is then consumed.
    const std::shared_ptr<const bool> alive = LifeToken();
    if (CKorWinControl::FilterEvent(watched, event) || !*alive) return true;
    // Up and Down are consumed, so the one-line editor never sees them.
    if (m_spin && watched == Window() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            SpinStep(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return false;
}

QWidget* rg_edit_box::InputWidget() const {
    if (auto* edit = qobject_cast<QPlainTextEdit*>(Window())) return edit->viewport();
    return Window();
}

// A box that is not a tab stop still takes the focus by click.
int rg_edit_box::FocusPolicy() const { return m_tabStop ? Qt::StrongFocus : Qt::ClickFocus; }

// No TextChanged here, because the window already shows this text.
void rg_edit_box::UserEdited(const CWString& text) {
    m_text = text;
    OnTextChanged.Fire(this);
}

void rg_edit_box::SetText(const CWString& text) {
    CKorWinControl::SetText(text);
    // Without a window only the property changes, and no event fires.
    if (IsCreated()) OnTextChanged.Fire(this);
}

// The flag is set across the update so that the multi-line handler ignores the echo of
// setPlainText.
void rg_edit_box::TextChanged() {
    m_settingText = true;
    if (auto* line = qobject_cast<QLineEdit*>(Window())) {
        line->setText(ToQString(m_text));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(Window())) {
        plain->setPlainText(ToEditorText(m_text));
    }
    m_settingText = false;
}

void rg_edit_box::SetBorder(bool on) {
    m_border = on;
    ApplyEditProperties();
}
void rg_edit_box::SetHint(const CWString& hint) {
    m_hint = hint;
    ApplyEditProperties();
}
void rg_edit_box::SetPassword(bool on) {
    m_password = on;
    ApplyEditProperties();
}
void rg_edit_box::SetReadOnly(bool on) {
    m_readOnly = on;
    ApplyEditProperties();
}
void rg_edit_box::SetAlign(KorAlign align) {
    m_align = static_cast<int32_t>(align);
    ApplyEditProperties();
}
void rg_edit_box::SetTextColor(int32_t color) {
    m_textColor = color;
    ApplyEditProperties();
}
void rg_edit_box::SetBackColor(int32_t color) {
    m_backColor = color;
    ApplyEditProperties();
}

void rg_edit_box::ApplyProperties() {
    CKorWinControl::ApplyProperties();
    ApplyEditProperties();
}

// A color equal to kSystemColor leaves its palette entry unchanged. Password and alignment apply
// only to the one-line editor.
void rg_edit_box::ApplyEditProperties() {
    QWidget* w = Window();
    if (!w) return;
    QPalette palette = w->palette();
    if (m_textColor != kSystemColor) palette.setColor(QPalette::Text, ColorFromRef(uint32_t(m_textColor)));
    if (m_backColor != kSystemColor) palette.setColor(QPalette::Base, ColorFromRef(uint32_t(m_backColor)));
    w->setPalette(palette);
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->setFrame(m_border);
        line->setPlaceholderText(ToQString(m_hint));
        line->setEchoMode(m_password ? QLineEdit::Password : QLineEdit::Normal);
        line->setReadOnly(m_readOnly);
        line->setAlignment(HorizontalAlignment(static_cast<KorAlign>(m_align)) | Qt::AlignVCenter);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        ApplyFrameBorder(plain, m_border ? KorBorder::Sunken : KorBorder::None);
        plain->setPlaceholderText(ToQString(m_hint));
        plain->setReadOnly(m_readOnly);
    }
}
