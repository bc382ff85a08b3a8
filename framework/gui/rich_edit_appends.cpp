// The paced appends: what waits, the steps that put it in and what they
// weigh and cost, batches, and a selection set while appends wait.

#include "framework/gui/rich_edit_appends.h"

#include <algorithm>
#include <limits>

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include "framework/core/services.h"
#include "framework/gui/colors.h"
#include "framework/gui/font.h"
#include "framework/gui/qt_text.h"
#include "framework/gui/rich_edit_pieces.h"

using namespace rich_edit_pieces;

namespace rich_edit_appends {

// Positions that text takes in the document: a CR LF pair takes one.
qsizetype DocumentLength(std::u16string_view text) {
    qsizetype length = static_cast<qsizetype>(text.size());
    for (size_t i = 1; i < text.size(); ++i)
        if (text[i] == u'\n' && text[i - 1] == u'\r') --length;
    return length;
}

// The document form of text's units [from, to).
QString DocumentPart(const CWString& text, size_t from, size_t to) {
    return ToDocumentText(CWString(text.view().substr(from, to - from)));
}

}  // namespace rich_edit_appends

namespace {

thread_local uint64_t piecesLookedAt = 0;
thread_local uint64_t unitsLaidOut = 0;

}  // namespace

void rich_edit_appends::CountLayoutsShown(QTextDocument* doc, QObject* window) {
    // The layout does again every paragraph piece that the change touched,
    // whole; hidden ones it leaves out.
    QObject::connect(doc, &QTextDocument::contentsChange, window, [doc](int from, int, int added) {
        const QTextBlock last = doc->findBlock(std::max(from, from + added - 1));
        for (QTextBlock block = doc->findBlock(from); block.isValid(); block = block.next()) {
            if (block.isVisible()) unitsLaidOut += static_cast<uint64_t>(block.length());
            if (block == last) break;
        }
    });
}

using namespace rich_edit_appends;

namespace {

QTextCharFormat CharFormat(const rg_ChaoJiBianJiKuangZiFuGeShi& chars) {
    QTextCharFormat format;
    format.setFontFamilies({ToQString(chars.Face), QString::fromLatin1(kCjkFallbackFace)});
    format.setFontPointSize(chars.Size);
    format.setFontWeight(chars.Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.Italic);
    format.setForeground(ColorFromRef(chars.Color));
    return format;
}

qreal IndentPixels(std::optional<int32_t> indent) { return indent ? *indent * ScreenDpi() / 72.0 : -1; }

std::optional<int32_t> IndentOf(const rg_ChaoJiBianJiKuangDuanLaGeShi& paragraph) {
    return paragraph.IsNullMarked() ? std::nullopt : std::optional<int32_t>(paragraph.StartIndent);
}

// Whether text's unit i breaks a paragraph (a CR LF pair at its LF).
bool BreaksParagraphAt(std::u16string_view text, size_t i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') return false;
    return IsParagraphBreak(QChar(text[i]));
}

// Where a step that takes text's units from `from` on, at most to `to`,
// ends: after the paragraph break that makes `breaks` count mostBreaks, or
// before the unit that would make `weight` pass mostWeight (past one unit at
// least). Each unit weighs one, and each change of script after the first
// kScriptRunWeight more: the text is shaped, and its font found, a run of
// one script at a time, which in some scripts costs far more than in others.
size_t StepEnd(std::u16string_view text, size_t from, size_t to, int32_t mostBreaks, int32_t& breaks,
               qsizetype mostWeight, qsizetype& weight) {
    int script = -1;
    for (size_t i = from; i < to; ++i) {
        char32_t c = text[i];
        size_t width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < to && QChar::isLowSurrogate(text[i + 1])) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        // ASCII letters are Latin, the rest of ASCII common to all scripts.
        const int unitScript = c >= 0x80                                  ? QChar::script(c)
                               : (c | 0x20) >= u'a' && (c | 0x20) <= u'z' ? int{QChar::Script_Latin}
                                                                          : int{QChar::Script_Common};
        qsizetype cost = static_cast<qsizetype>(width);
        if (unitScript != QChar::Script_Common && unitScript != QChar::Script_Inherited && unitScript != script) {
            if (script != -1) cost += rg_ChaoJiBianJiKuang::kScriptRunWeight;
            script = unitScript;
        }
        if (i > from && weight + cost > mostWeight) return i;
        weight += cost;
        if (BreaksParagraphAt(text, i) && ++breaks >= mostBreaks) return i + 1;
        i += width - 1;
    }
    return to;
}

}  // namespace

size_t rg_ChaoJiBianJiKuang::PendingAppends::FormatIndex(const rg_ChaoJiBianJiKuangZiFuGeShi& chars) {
    for (size_t i = formats.size(); i-- > 0;) {
        const rg_ChaoJiBianJiKuangZiFuGeShi& f = formats[i];
        if (f.Size == chars.Size && f.Bold == chars.Bold && f.Italic == chars.Italic && f.Color == chars.Color &&
            f.Face == chars.Face)
            return i;
    }
    formats.push_back(chars);
    charFormats.push_back(CharFormat(chars));
    return formats.size() - 1;
}

void rg_ChaoJiBianJiKuang::PendingAppends::Take(Append append) {
    append.SkipEmpty();
    if (append.span == append.spans.size()) return;
    append.ForEachRest([&](const Span&, size_t from, size_t to) {
        length += DocumentLength(append.text->view().substr(from, to - from));
    });
    appends.push_back(std::move(append));
    ++taken;
}

void rg_ChaoJiBianJiKuang::TakePendingOf(const rg_ChaoJiBianJiKuang& other) {
    DropPendingAppends();
    if (!other.HasPendingAppends()) return;
    // The appends share their texts; where a selection was to go is the
    // other box's business.
    m_pending = std::make_shared<PendingAppends>(*other.m_pending);
    m_pending->scheduled = false;
    m_pending->selection.reset();
    m_pending->taken = m_pending->appends.size();
    m_pending->written = 0;
    SchedulePendingStep();
}

std::optional<rg_ChaoJiBianJiKuang::StepLoad> rg_ChaoJiBianJiKuang::AtOnceLoad(std::u16string_view text,
                                                                               size_t appends) {
    if (HasPendingAppends()) return std::nullopt;
    if (!Window()) return StepLoad{};
    // An open batch is laid out when it ends: what it took counts too.
    StepLoad load = m_batchLoad;
    load.units += static_cast<qsizetype>(text.size());
    load.appends += appends;
    load.weight += kScriptRunWeight * static_cast<qsizetype>(appends);
    if (load.units > kLongestAppendStep || load.appends > size_t{kMostAppendsPerStep} || load.weight > m_stepWeight)
        return std::nullopt;
    if (StepEnd(text, 0, text.size(), kMostParagraphsPerStep + 1, load.breaks, m_stepWeight, load.weight) <
            text.size() ||
        load.breaks > kMostParagraphsPerStep)
        return std::nullopt;
    if (!m_batch.isNull()) m_batchLoad = load;
    return load;
}

void rg_ChaoJiBianJiKuang::WaitToAppend(const CWString& text, std::vector<AppendSpan> spans,
                                        const std::vector<rg_ChaoJiBianJiKuangZiFuGeShi>& chars,
                                        const std::vector<rg_ChaoJiBianJiKuangDuanLaGeShi>& paragraphs, bool scroll) {
    if (!m_pending) m_pending = std::make_shared<PendingAppends>();
    PendingAppends::Append append;
    for (const rg_ChaoJiBianJiKuangZiFuGeShi& format : chars)
        append.formats.push_back(m_pending->FormatIndex(format));
    for (const rg_ChaoJiBianJiKuangDuanLaGeShi& paragraph : paragraphs)
        append.indents.push_back(IndentOf(paragraph));
    append.text = std::make_shared<const CWString>(text);
    append.spans = std::move(spans);
    append.scroll = scroll;
    m_pending->Take(std::move(append));
    SchedulePendingStep();
}

void rg_ChaoJiBianJiKuang::AppendFormattedText(const CWString& text, const rg_ChaoJiBianJiKuangZiFuGeShi& chars,
                                               const rg_ChaoJiBianJiKuangDuanLaGeShi& paragraph, bool scroll) {
    if (text.IsEmpty()) return;
    if (const std::optional<StepLoad> load = AtOnceLoad(text.view(), 1)) {
        TimedWrite(*load, [&] {
            WriteAtEnd(ToDocumentText(text), CharFormat(chars), IndentPixels(IndentOf(paragraph)), scroll);
        });
    } else {
        WaitToAppend(text, {AppendSpan{0, static_cast<int32_t>(text.view().size()), 0}}, {chars}, {paragraph}, scroll);
    }
}

void rg_ChaoJiBianJiKuang::AppendFormattedSpans(const CWString& text, std::vector<AppendSpan> spans,
                                                const std::vector<rg_ChaoJiBianJiKuangZiFuGeShi>& chars,
                                                const std::vector<rg_ChaoJiBianJiKuangDuanLaGeShi>& paragraphs) {
    const std::optional<StepLoad> load = AtOnceLoad(text.view(), spans.size());
    if (!load) {
        WaitToAppend(text, std::move(spans), chars, paragraphs, false);
        return;
    }
    std::vector<QTextCharFormat> formats;
    for (const rg_ChaoJiBianJiKuangZiFuGeShi& format : chars)
        formats.push_back(CharFormat(format));
    TimedWrite(*load, [&] {
        for (const AppendSpan& span : spans) {
            if (span.length <= 0) continue;
            const auto format = static_cast<size_t>(span.format);
            WriteAtEnd(ToDocumentText(text.Mid(span.start, span.length)), formats[format],
                       IndentPixels(IndentOf(paragraphs[format])), false);
        }
    });
}

template <class F>
void rg_ChaoJiBianJiKuang::TimedWrite(const StepLoad& load, F&& write) {
    // A batch is timed as a whole, when it ends and is laid out.
    if (!m_batch.isNull() || !Window()) {
        write();
        KeepScrollback();
        return;
    }
    const int64_t start = services::Clock().ThreadCpuMicroseconds();
    write();
    KeepScrollback();
    TookStep(load, services::Clock().ThreadCpuMicroseconds() - start);
}

void rg_ChaoJiBianJiKuang::WriteAtEnd(const QString& content, const QTextCharFormat& format, qreal margin,
                                      bool scroll) {
    QTextDocument* doc = Doc();
    auto* edit = qobject_cast<QTextEdit*>(Window());
    // Measuring lays the document out, so only a scrolling append measures.
    const bool scrolls = scroll && edit;
    const qreal heightBefore = scrolls ? doc->documentLayout()->documentSize().height() : 0;
    ProgramEdit([&] {
        QTextCursor cursor(doc);
        // One layout for the whole append.
        cursor.beginEditBlock();
        cursor.movePosition(QTextCursor::End);
        // The piece it goes on with shows, laid out with it.
        if (QTextBlock end = cursor.block(); !end.isVisible()) end.setVisible(true);
        // The paragraph's format, on every piece of it; the pieces share it,
        // so once one has it, those before it have it too.
        for (QTextBlock block = cursor.block(); margin >= 0 && block.isValid(); block = block.previous()) {
            ++piecesLookedAt;
            QTextBlockFormat paragraph = block.blockFormat();
            if (paragraph.leftMargin() == margin) break;
            paragraph.setLeftMargin(margin);
            QTextCursor(block).setBlockFormat(paragraph);
            if (!ContinuesParagraph(block)) break;
        }
        std::optional<RunPiece> run;
        if (m_endRun.at == cursor.position()) run = m_endRun.run;
        InsertPlainText(cursor, content, format, run, m_longRunUnitsLeft);
        NoteEndRun(cursor, run);
        cursor.endEditBlock();
    });
    if (scrolls) {
        const qreal heightAfter = doc->documentLayout()->documentSize().height();
        QScrollBar* bar = edit->verticalScrollBar();
        bar->setValue(bar->value() + static_cast<int>(heightAfter - heightBefore));
    }
}

void rg_ChaoJiBianJiKuang::NoteEndRun(const QTextCursor& end, std::optional<RunPiece> run) {
    m_endRun = run ? EndRun{end.position(), *run} : EndRun{};
}

uint64_t rg_ChaoJiBianJiKuang::PiecesLookedAt() { return piecesLookedAt; }

uint64_t rg_ChaoJiBianJiKuang::UnitsLaidOut() { return unitsLaidOut; }

bool rg_ChaoJiBianJiKuang::HasPendingAppends() const { return m_pending && !m_pending->appends.empty(); }

qsizetype rg_ChaoJiBianJiKuang::PendingLength() const { return m_pending ? m_pending->length : 0; }

void rg_ChaoJiBianJiKuang::SchedulePendingStep() {
    QWidget* window = Window();
    if (!window || !m_pending || m_pending->scheduled) return;
    m_pending->scheduled = true;
    // The window may outlive the box a little; the queue does not.
    const std::weak_ptr<PendingAppends> pending = m_pending;
    QTimer::singleShot(0, window, [this, pending] {
        if (pending.expired()) return;
        m_pending->scheduled = false;
        AppendPendingStep();
    });
}

void rg_ChaoJiBianJiKuang::AppendPendingStep() {
    if (!HasPendingAppends() || !Window()) return;
    const int64_t start = services::Clock().ThreadCpuMicroseconds();
    const StepLoad load =
        WritePending(StepLoad{kLongestAppendStep, kMostAppendsPerStep, kMostParagraphsPerStep, m_stepWeight});
    KeepScrollback();
    TookStep(load, services::Clock().ThreadCpuMicroseconds() - start);
    PlaceWaitingCaret();
    if (HasPendingAppends()) SchedulePendingStep();
}

void rg_ChaoJiBianJiKuang::TookStep(const StepLoad& load, int64_t microseconds) {
    // Steps follow what a step of this box's text has cost on this machine:
    // one that took long makes the next as much lighter, quick ones let
    // them grow again.
    if (microseconds > kStepTimeGoalMicroseconds) {
        const double share = static_cast<double>(kStepTimeGoalMicroseconds) / static_cast<double>(microseconds);
        m_stepWeight = std::clamp<qsizetype>(static_cast<qsizetype>(static_cast<double>(load.weight) * share),
                                             kLightestAppendStep, kHeaviestAppendStep);
    } else if (microseconds * 2 < kStepTimeGoalMicroseconds) {
        m_stepWeight = std::min<qsizetype>(m_stepWeight * 2, kHeaviestAppendStep);
    }
}

rg_ChaoJiBianJiKuang::StepLoad rg_ChaoJiBianJiKuang::WritePending(const StepLoad& most) {
    PendingAppends& pending = *m_pending;
    QTextCursor step;
    StepLoad load;
    // The positions in the document and those still to come add up to the
    // same as text goes in; inside the step's edit the document's are not
    // looked up.
    const qsizetype positions =
        pending.selection ? TextPosition(Doc(), Doc()->characterCount() - 1) + pending.length : 0;
    while (!pending.appends.empty() && load.units < most.units && load.appends < most.appends &&
           load.breaks < most.breaks && load.weight + kScriptRunWeight < most.weight) {
        PendingAppends::Append& next = pending.appends.front();
        const PendingAppends::Span span = next.At(next.span);
        const std::u16string_view text = next.text->view();
        size_t end = next.done + std::min(span.end - next.done, static_cast<size_t>(most.units - load.units));
        load.weight += kScriptRunWeight;
        end = StepEnd(text, next.done, end, most.breaks, load.breaks, most.weight, load.weight);
        // Neither a surrogate pair nor a CR LF pair is cut.
        if (end < span.end && (QChar::isHighSurrogate(text[end - 1]) || (text[end - 1] == u'\r' && text[end] == u'\n')))
            ++end;
        if (next.scroll && !step.isNull()) {
            // What came before is laid out first: the scroll measures this alone.
            step.endEditBlock();
            step = QTextCursor();
        } else if (!next.scroll && step.isNull()) {
            step = QTextCursor(Doc());
            step.beginEditBlock();
        }
        const QString content = DocumentPart(*next.text, next.done, end);
        WriteAtEnd(content, pending.charFormats[span.format], IndentPixels(span.indent), next.scroll);
        pending.length -= content.size();
        load.units += static_cast<qsizetype>(end - next.done);
        ++load.appends;
        next.done = end;
        if (end < span.end) continue;
        ++next.span;
        next.SkipEmpty();
        if (next.span == next.spans.size()) {
            pending.appends.pop_front();
            WroteAppend(static_cast<int32_t>(positions - pending.length));
        }
    }
    if (!step.isNull()) {
        HideWaitingEnd();
        step.endEditBlock();
    }
    return load;
}

void rg_ChaoJiBianJiKuang::HideWaitingEnd() {
    // Inside the step's edit: the layout that follows leaves the piece out.
    if (!HasPendingAppends()) return;
    QTextBlock end = Doc()->lastBlock();
    if (end.length() > 1) end.setVisible(false);
}

void rg_ChaoJiBianJiKuang::WroteAppend(int32_t end) {
    PendingAppends& pending = *m_pending;
    ++pending.written;
    if (!pending.selection || pending.selection->due || pending.selection->after != pending.written) return;
    // The hidden breaks made since the selection was set take no positions.
    PendingAppends::Selection& selection = *pending.selection;
    selection.start = std::clamp(end - selection.fromEnd, 0, end);
    selection.length = std::min(end, selection.start + selection.length) - selection.start;
    selection.due = true;
}

void rg_ChaoJiBianJiKuang::PlaceWaitingCaret() {
    if (!m_pending || !m_pending->selection || !m_pending->selection->due) return;
    const PendingAppends::Selection selection = *m_pending->selection;
    QTextCursor caret(m_document.get());
    SelectTextPositions(caret, selection.start, selection.start + selection.length);
    // Placed in the piece that waits to be gone on with, hidden, the caret
    // would take the view to the top; it waits for the piece to show.
    if (HasPendingAppends() && (!caret.block().isVisible() || !Doc()->findBlock(caret.anchor()).isVisible())) return;
    m_pending->selection.reset();
    // A window that is going has let go of the document already.
    auto* edit = qobject_cast<QTextEdit*>(Window());
    if (edit && edit->document() == m_document.get())
        edit->setTextCursor(caret);
    else
        m_cursor = caret;
}

void rg_ChaoJiBianJiKuang::FlushPendingAppends() {
    if (!m_pending) return;
    // No bounds: everything in, laid out once.
    constexpr qsizetype kAll = std::numeric_limits<qsizetype>::max();
    WritePending(StepLoad{kAll, std::numeric_limits<size_t>::max(), std::numeric_limits<int32_t>::max(), kAll});
    KeepScrollback();
    PlaceWaitingCaret();
    m_pending.reset();
}

void rg_ChaoJiBianJiKuang::DropPendingAppends() {
    // The text is replaced or discarded next, the hidden piece with it; the
    // paragraph that stays of it shows what goes in then.
    if (m_document) m_document->lastBlock().setVisible(true);
    m_pending.reset();
}

void rg_ChaoJiBianJiKuang::BeginAppendBatch() {
    if (!m_batch.isNull()) return;
    // An open edit block holds the layout back until it closes.
    m_batch = QTextCursor(Doc());
    m_batch.beginEditBlock();
    m_batchLoad = StepLoad{};
    m_batchStart = services::Clock().ThreadCpuMicroseconds();
}

void rg_ChaoJiBianJiKuang::EndAppendBatch() {
    if (m_batch.isNull()) return;
    m_batch.endEditBlock();
    m_batch = QTextCursor();
    KeepScrollback();
    if (Window()) TookStep(m_batchLoad, services::Clock().ThreadCpuMicroseconds() - m_batchStart);
    m_batchLoad = StepLoad{};
}

QString rg_ChaoJiBianJiKuang::WaitingSelectionText() const {
    const PendingAppends::Selection& selection = *m_pending->selection;
    const QTextDocument* doc = m_document.get();
    const qsizetype inDocument = TextPosition(doc, doc->characterCount() - 1);
    const qsizetype start = selection.start;
    const qsizetype stop = start + selection.length;
    QString text;
    if (start < inDocument) {
        QTextCursor cursor(m_document.get());
        SelectTextPositions(cursor, static_cast<int>(start), static_cast<int>(std::min(stop, inDocument)));
        text = WithoutContinuationBreaks(doc, cursor.selectedText(), cursor.selectionStart(), cursor.selectionEnd());
    }
    // What waits follows, each paragraph break one position.
    qsizetype at = inDocument;
    for (const PendingAppends::Append& next : m_pending->appends) {
        next.ForEachRest([&](const PendingAppends::Span&, size_t from, size_t to) {
            if (at >= stop) return;
            const std::u16string_view part = next.text->view().substr(from, to - from);
            const qsizetype length = DocumentLength(part);
            if (at + length > start) {
                QString taken = DocumentPart(*next.text, from, to);
                const qsizetype begin = std::max<qsizetype>(start - at, 0);
                taken = taken.mid(begin, std::min(stop - at, length) - begin);
                taken.replace(QChar(u'\n'), QChar::ParagraphSeparator);
                text += taken;
            }
            at += length;
        });
        if (at >= stop) break;
    }
    return text;
}
