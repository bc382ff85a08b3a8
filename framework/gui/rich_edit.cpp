#include "framework/gui/rich_edit.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include "framework/gui/colors.h"
#include "framework/gui/qt_lifetime.h"
#include "framework/gui/qt_text.h"
#include "framework/gui/rich_edit_appends.h"
#include "framework/gui/rich_edit_pieces.h"

using namespace rich_edit_pieces;
using namespace rich_edit_appends;

namespace {

CWString FromDocumentText(QString text) {
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return FromQString(text);
}

// Empties the document: its one paragraph keeps no format of its own, and
// what is typed next takes the character format given.
void EmptyKeeping(QTextCursor& cursor, const QTextCharFormat& format) {
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(format);
}

// Puts plain text in at the cursor as typed or pasted text goes in: its
// breaks are text, whatever paragraph they split.
void InsertTyped(QTextCursor& cursor, const QString& content) {
    const int from = cursor.selectionStart();
    cursor.insertText(content);
    KeepBreaksMadeText(cursor.document(), from, cursor.position());
}

}  // namespace

// The window of the box: typed and pasted text goes in as plain text.
class KorRichEditWidget : public QTextEdit {
public:
    // beforeEdit puts in what the box still has waiting; afterUndo follows
    // the text that an undo or redo gave back.
    KorRichEditWidget(QWidget* parent, std::function<void()> beforeEdit, std::function<void()> afterUndo)
        : QTextEdit(parent), m_beforeEdit(std::move(beforeEdit)), m_afterUndo(std::move(afterUndo)) {
        setAcceptRichText(false);
        // Right clicks reach the box's owner, which shows its own menu.
        setContextMenuPolicy(Qt::PreventContextMenu);
    }
    // The window may outlive its box a little (deleted later).
    void LeaveBox() {
        m_beforeEdit = [] {};
        m_afterUndo = [] {};
    }

protected:
    // What the user types lands where the caret shows: after what waits,
    // when the caret is at the end.
    void keyPressEvent(QKeyEvent* event) override {
        if (!isReadOnly()) m_beforeEdit();
        if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
            QTextEdit::keyPressEvent(event);
            if (!isReadOnly()) m_afterUndo();
            return;
        }
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                           !(modifiers & ~(Qt::ControlModifier | Qt::ShiftModifier));
        const bool modified = modifiers & (Qt::ControlModifier | Qt::ShiftModifier);
        if (!enter || (isReadOnly() && !modified)) {
            QTextEdit::keyPressEvent(event);
            return;
        }
        // Every Enter is a paragraph break. The edit's own gives an empty
        // paragraph of a format of its own (a piece's mark, an indent) the
        // plain format instead, and breaks nothing.
        event->accept();
        if (isReadOnly()) return;
        QTextCursor cursor = textCursor();
        const int from = cursor.selectionStart();
        cursor.insertBlock();
        KeepBreaksMadeText(document(), from, cursor.position());
        setTextCursor(cursor);
        ensureCursorVisible();
    }
    bool canInsertFromMimeData(const QMimeData* source) const override { return source->hasText(); }
    void inputMethodEvent(QInputMethodEvent* event) override {
        if (!isReadOnly()) m_beforeEdit();
        const int from = textCursor().selectionStart();
        QTextEdit::inputMethodEvent(event);
        if (!isReadOnly()) KeepBreaksMadeText(document(), from, textCursor().position());
    }
    // Pastes and drops; a drop has put the caret where it goes.
    void insertFromMimeData(const QMimeData* source) override {
        if (!source->hasText()) return;
        m_beforeEdit();
        const QString text = source->text();
        if (HasLongUnbreakableRun(text)) setWordWrapMode(QTextOption::WrapAnywhere);
        const int from = textCursor().selectionStart();
        insertPlainText(text);
        KeepBreaksMadeText(document(), from, textCursor().position());
    }
    // A word that goes on over hidden breaks is selected whole.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QTextEdit::mouseDoubleClickEvent(event);
        const QTextCursor word = textCursor();
        if (word.hasSelection()) {
            const QTextCursor whole = AcrossHiddenBreaks(word);
            if (whole != word) setTextCursor(whole);
        }
    }
    QMimeData* createMimeDataFromSelection() const override {
        auto* mime = new QMimeData;
        mime->setText(SelectionPlainText(textCursor()));
        return mime;
    }

private:
    std::function<void()> m_beforeEdit;
    std::function<void()> m_afterUndo;
};

rg_ChaoJiBianJiKuang::rg_ChaoJiBianJiKuang() { m_tabStop = true; }

rg_ChaoJiBianJiKuang::rg_ChaoJiBianJiKuang(const rg_ChaoJiBianJiKuang& other)
    : KorObject(other),
      m_readOnly(other.m_readOnly),
      m_hideSelection(other.m_hideSelection),
      m_backColor(other.m_backColor),
      m_border(other.m_border),
      m_longRunUnitsLeft(other.m_longRunUnitsLeft) {
    if (other.m_document) {
        m_document.reset(other.m_document->clone());
        m_document->setPageSize(QSizeF(0, 0));
        TrackHiddenBreaks(m_document.get());
        RegisterQtRelease(this, [this] { ReleaseDocument(); });
    }
    TakePendingOf(other);
}

rg_ChaoJiBianJiKuang::~rg_ChaoJiBianJiKuang() {
    DropPendingAppends();
    EndAppendBatch();
    DestroyWindow();
    UnregisterQtRelease(this);
    m_cursor = QTextCursor();
    m_document.reset();
}

void rg_ChaoJiBianJiKuang::ReleaseDocument() {
    DropPendingAppends();
    EndAppendBatch();
    DestroyWindow();
    m_cursor = QTextCursor();
    m_document.reset();
}

void rg_ChaoJiBianJiKuang::CopyMembers(const CKorObject& other) {
    KorObject::CopyMembers(other);
    const auto& box = static_cast<const rg_ChaoJiBianJiKuang&>(other);
    if (&box == this) return;
    DropPendingAppends();
    QTextDocument* mine = Doc();
    ProgramEdit([&] {
        mine->clear();
        QTextCursor(mine).insertFragment(QTextDocumentFragment(box.Doc()));
    });
    m_endRun = EndRun{};
    m_longRunUnitsLeft = box.m_longRunUnitsLeft;
    TakePendingOf(box);
}

QTextDocument* rg_ChaoJiBianJiKuang::Document() const {
    SettleWithoutWindow();
    return Doc();
}

void rg_ChaoJiBianJiKuang::SettleWithoutWindow() const {
    if (!Window() && HasPendingAppends()) const_cast<rg_ChaoJiBianJiKuang*>(this)->FlushPendingAppends();
}

QTextDocument* rg_ChaoJiBianJiKuang::Doc() const {
    if (!m_document) {
        m_document = std::make_unique<QTextDocument>();
        m_document->setUndoRedoEnabled(true);
        QTextOption option = m_document->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_document->setDefaultTextOption(option);
        m_document->setDefaultFont(Font());
        // Nothing is laid out without a window.
        m_document->setPageSize(QSizeF(0, 0));
        TrackHiddenBreaks(m_document.get());
        auto* self = const_cast<rg_ChaoJiBianJiKuang*>(this);
        RegisterQtRelease(this, [self] { self->ReleaseDocument(); });
    }
    return m_document.get();
}

QWidget* rg_ChaoJiBianJiKuang::MakeWidget(QWidget* parent) {
    return new KorRichEditWidget(
        parent, [this] { FlushPendingAppends(); }, [this] { WrapAsTheTextWants(); });
}

QWidget* rg_ChaoJiBianJiKuang::InputWidget() const {
    auto* edit = qobject_cast<QTextEdit*>(Window());
    return edit ? edit->viewport() : nullptr;
}

int rg_ChaoJiBianJiKuang::FocusPolicy() const { return m_tabStop ? Qt::StrongFocus : Qt::ClickFocus; }

void rg_ChaoJiBianJiKuang::AfterCreate() {
    auto* edit = static_cast<QTextEdit*>(Window());
    QTextDocument* doc = Doc();
    // Each change of font, wrap mode or cursor lays a long text out again,
    // so the document has them before the edit takes it. The edit gave its
    // font only to the document it had before; text without a format of its
    // own shows in the document's default font. The edit gives the document
    // its own wrap mode, so it takes the document's first.
    if (doc->defaultFont() != Font()) doc->setDefaultFont(Font());
    edit->setWordWrapMode(doc->defaultTextOption().wrapMode());
    // A null page size holds the layout back until the edit gives the
    // document its width.
    doc->setPageSize(QSizeF(0, 0));
    edit->setDocument(doc);
    CountLayoutsShown(doc, edit);
    const QTextCursor cursor = m_cursor.isNull() ? QTextCursor(doc) : m_cursor;
    if (cursor != edit->textCursor()) edit->setTextCursor(cursor);
    ApplyBoxProperties();
    SchedulePendingStep();
}

void rg_ChaoJiBianJiKuang::FontChanged() {
    if (m_document) m_document->setDefaultFont(Font());
}

void rg_ChaoJiBianJiKuang::BeforeDestroy() {
    auto* edit = qobject_cast<QTextEdit*>(Window());
    if (!edit) return;
    m_cursor = edit->textCursor();
    // The window may live on a little (deleted later); it must let go of
    // the document, and of the box, now.
    edit->setDocument(new QTextDocument(edit));
    if (m_document) QObject::disconnect(m_document.get(), &QTextDocument::contentsChange, edit, nullptr);
    if (auto* own = dynamic_cast<KorRichEditWidget*>(edit)) own->LeaveBox();
    if (m_document && m_document->documentLayout()) m_document->documentLayout()->setPaintDevice(nullptr);
    // Without a window nothing is laid out. What waits stays waiting: a
    // window that goes with its program never shows it, and one made again
    // takes it in steps.
    if (m_document) m_document->setPageSize(QSizeF(0, 0));
    if (m_pending) m_pending->scheduled = false;
}

void rg_ChaoJiBianJiKuang::ApplyProperties() {
    CKorWinControl::ApplyProperties();
    ApplyBoxProperties();
}

void rg_ChaoJiBianJiKuang::ApplyBoxProperties() {
    auto* edit = qobject_cast<QTextEdit*>(Window());
    if (!edit) return;
    edit->setReadOnly(m_readOnly);
    ApplyFrameBorder(edit, static_cast<KorBorder>(m_border));
    QPalette palette = edit->palette();
    if (m_backColor != kSystemColor) palette.setColor(QPalette::Base, ColorFromRef(uint32_t(m_backColor)));
    if (m_hideSelection) {
        palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Inactive, QPalette::Base));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Inactive, QPalette::Text));
    } else {
        palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Active, QPalette::HighlightedText));
    }
    edit->setPalette(palette);
}

QTextCursor rg_ChaoJiBianJiKuang::TextCursor() const {
    if (auto* edit = qobject_cast<QTextEdit*>(Window())) return edit->textCursor();
    if (m_cursor.isNull() || m_cursor.document() != Doc()) m_cursor = QTextCursor(Doc());
    return m_cursor;
}

void rg_ChaoJiBianJiKuang::SetTextCursor(const QTextCursor& cursor) {
    if (auto* edit = qobject_cast<QTextEdit*>(Window()))
        edit->setTextCursor(cursor);
    else
        m_cursor = cursor;
}

void rg_ChaoJiBianJiKuang::ProgramEdit(const std::function<void()>& change) {
    QTextDocument* doc = Doc();
    // Turning undo off and on forgets the history, as the program's own
    // writes do on the platform.
    doc->setUndoRedoEnabled(false);
    change();
    doc->setUndoRedoEnabled(true);
}

CWString rg_ChaoJiBianJiKuang::GetText() const {
    if (!m_document) return CWString();
    const int end = m_document->characterCount() - 1;
    QString text = WithoutContinuationBreaks(m_document.get(), m_document->toRawText(), 0, end);
    if (HasPendingAppends()) {
        for (const PendingAppends::Append& next : m_pending->appends) {
            next.ForEachRest([&](const PendingAppends::Span&, size_t from, size_t to) {
                QString rest = DocumentPart(*next.text, from, to);
                rest.replace(QChar(u'\n'), QChar::ParagraphSeparator);
                text += rest;
            });
        }
    }
    return FromDocumentText(std::move(text));
}

void rg_ChaoJiBianJiKuang::SetWrapAnywhere(bool on) {
    const QTextOption::WrapMode mode = on ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (auto* edit = qobject_cast<QTextEdit*>(Window())) {
        if (edit->wordWrapMode() != mode) edit->setWordWrapMode(mode);
        return;
    }
    QTextDocument* doc = Doc();
    QTextOption option = doc->defaultTextOption();
    if (option.wrapMode() == mode) return;
    option.setWrapMode(mode);
    doc->setDefaultTextOption(option);
}

void rg_ChaoJiBianJiKuang::SetText(const CWString& text) {
    const QString content = ToDocumentText(text);
    QTextDocument* doc = Doc();
    // The new text takes the format at the start of the old one, and an
    // emptied box keeps it for what is typed next, as the platform's box does.
    const QTextCharFormat format = QTextCursor(doc).charFormat();
    DropPendingAppends();
    ProgramEdit([&] {
        QTextCursor cursor(doc);
        EmptyKeeping(cursor, format);
    });
    // The text goes in in pieces that wrap between words; a change of wrap
    // mode lays out what the box holds, nothing once it is empty.
    SetWrapAnywhere(false);
    ProgramEdit([&] {
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        // The allowance of long run pieces is the new text's alone.
        m_longRunUnitsLeft = kLongRunAllowance;
        std::optional<RunPiece> run = RunPiece{};
        InsertPlainText(cursor, content, format, run, m_longRunUnitsLeft);
        NoteEndRun(cursor, run);
        cursor.endEditBlock();
    });
    SetTextCursor(QTextCursor(Doc()));
}

int32_t rg_ChaoJiBianJiKuang::GetTextLength() const {
    if (!m_document) return 0;
    return static_cast<int32_t>(TextPosition(m_document.get(), m_document->characterCount() - 1) + PendingLength());
}

int32_t rg_ChaoJiBianJiKuang::PositionOfTextOffset(int32_t offset) const {
    SettleWithoutWindow();
    if (!m_document) return 0;
    // Each break reads as CR LF: two units of the text, one position.
    int64_t textOffset = 0;
    int32_t position = 0;
    const auto reaches = [&](QStringView text) {
        for (const QChar c : text) {
            const int width = c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator ? 2 : 1;
            if (offset < textOffset + width) return true;
            textOffset += width;
            ++position;
        }
        return false;
    };
    const int end = m_document->characterCount() - 1;
    if (reaches(WithoutContinuationBreaks(m_document.get(), m_document->toRawText().left(end), 0, end)))
        return position;
    if (HasPendingAppends()) {
        for (const PendingAppends::Append& next : m_pending->appends) {
            bool found = false;
            next.ForEachRest([&](const PendingAppends::Span&, size_t from, size_t to) {
                found = found || reaches(DocumentPart(*next.text, from, to));
            });
            if (found) return position;
        }
    }
    return position;
}

void rg_ChaoJiBianJiKuang::SetSel(int32_t start, int32_t length) {
    const int32_t end = GetTextLength();
    start = std::clamp(start, 0, end);
    const int32_t stop = length < 0 ? end : static_cast<int32_t>(std::min<int64_t>(end, int64_t{start} + length));
    if (HasPendingAppends()) {
        // Placing the caret now would lay out and show what is in so far;
        // it goes where asked once the appends taken by now are in.
        m_pending->selection = PendingAppends::Selection{start, end - start, stop - start, m_pending->taken};
        return;
    }
    QTextCursor cursor = TextCursor();
    SelectTextPositions(cursor, start, stop);
    SetTextCursor(cursor);
}

int32_t rg_ChaoJiBianJiKuang::GetSelStart() const {
    if (m_pending && m_pending->selection) return m_pending->selection->start;
    return TextPosition(Doc(), TextCursor().selectionStart());
}

int32_t rg_ChaoJiBianJiKuang::GetSelLength() const {
    if (m_pending && m_pending->selection) return m_pending->selection->length;
    const QTextCursor cursor = TextCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    return end - start - static_cast<int32_t>(ContinuationBreaks(Doc(), start, end).size());
}

CWString rg_ChaoJiBianJiKuang::GetSelText() const {
    SettleWithoutWindow();
    // A selection set while appends wait reads as it will show.
    if (m_pending && m_pending->selection) return FromDocumentText(WaitingSelectionText());
    const QTextCursor cursor = TextCursor();
    return FromDocumentText(
        WithoutContinuationBreaks(Doc(), cursor.selectedText(), cursor.selectionStart(), cursor.selectionEnd()));
}

void rg_ChaoJiBianJiKuang::WrapAsTheTextWants() {
    // Pieces are cut where lines may wrap between words; a run typed or
    // pasted whole is not.
    SetWrapAnywhere(HasLongUnbreakableRun(Doc()->toRawText()));
}

void rg_ChaoJiBianJiKuang::MakeWayForTyped(const QString& content) {
    if (HasLongUnbreakableRun(content)) SetWrapAnywhere(true);
    FlushPendingAppends();
}

void rg_ChaoJiBianJiKuang::ReplaceSel(const CWString& text) {
    const QString content = ToDocumentText(text);
    MakeWayForTyped(content);
    QTextCursor cursor = TextCursor();
    ProgramEdit([&] { InsertTyped(cursor, content); });
    SetTextCursor(cursor);
}

void rg_ChaoJiBianJiKuang::ReplaceAllUndoable(const CWString& text) {
    const QString content = ToDocumentText(text);
    MakeWayForTyped(content);
    QTextDocument* doc = Doc();
    QTextCursor cursor(doc);
    const QTextCharFormat format = cursor.charFormat();
    cursor.beginEditBlock();
    EmptyKeeping(cursor, format);
    InsertTyped(cursor, content);
    cursor.endEditBlock();
    m_endRun = EndRun{};
    SetTextCursor(QTextCursor(doc));
}

void rg_ChaoJiBianJiKuang::InsertAtStartUndoable(const CWString& text) {
    const QString content = ToDocumentText(text);
    if (content.isEmpty()) return;
    MakeWayForTyped(content);
    QTextDocument* doc = Doc();
    // The caret moves on with the text it stands in, as does any cursor
    // after the insertion.
    const QTextCursor selection = TextCursor();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    InsertTyped(cursor, content);
    cursor.endEditBlock();
    m_endRun = EndRun{};
    SetTextCursor(selection);
}

void rg_ChaoJiBianJiKuang::SetReadOnly(bool on) {
    m_readOnly = on;
    ApplyBoxProperties();
}

void rg_ChaoJiBianJiKuang::SetHideSelection(bool hide) {
    m_hideSelection = hide;
    ApplyBoxProperties();
}

void rg_ChaoJiBianJiKuang::SetBackColor(int32_t color) {
    m_backColor = color;
    ApplyBoxProperties();
}

void rg_ChaoJiBianJiKuang::SetBorder(KorBorder border) {
    m_border = static_cast<int32_t>(border);
    ApplyBoxProperties();
}

bool rg_ChaoJiBianJiKuang::CanUndo() const { return m_document && m_document->isUndoAvailable(); }

bool rg_ChaoJiBianJiKuang::CanPaste() const {
    // Whether the clipboard holds text, also for a read-only box (whose
    // paste then does nothing).
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

void rg_ChaoJiBianJiKuang::Undo() {
    if (m_readOnly || !CanUndo()) return;
    FlushPendingAppends();
    QTextCursor cursor = TextCursor();
    Doc()->undo(&cursor);
    SetTextCursor(cursor);
    WrapAsTheTextWants();
}

void rg_ChaoJiBianJiKuang::Copy() {
    SettleWithoutWindow();
    if (m_pending && m_pending->selection) {
        const QString text = WaitingSelectionText();
        if (!text.isEmpty()) QGuiApplication::clipboard()->setText(PlainOfSelected(text));
        return;
    }
    const QTextCursor cursor = TextCursor();
    if (!cursor.hasSelection()) return;
    QGuiApplication::clipboard()->setText(SelectionPlainText(cursor));
}

void rg_ChaoJiBianJiKuang::Cut() {
    if (m_readOnly) return;
    Copy();
    Clear();
}

void rg_ChaoJiBianJiKuang::Paste() {
    if (m_readOnly || !CanPaste()) return;
    const QString content = QGuiApplication::clipboard()->text();
    MakeWayForTyped(content);
    QTextCursor cursor = TextCursor();
    InsertTyped(cursor, content);
    SetTextCursor(cursor);
}

void rg_ChaoJiBianJiKuang::Clear() {
    if (m_readOnly) return;
    FlushPendingAppends();
    QTextCursor cursor = TextCursor();
    cursor.removeSelectedText();
    SetTextCursor(cursor);
}
