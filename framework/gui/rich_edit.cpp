#include "framework/gui/rich_edit.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>

#include "framework/core/services.h"
#include "framework/gui/colors.h"
#include "framework/gui/font.h"
#include "framework/gui/qt_lifetime.h"
#include "framework/gui/qt_text.h"

namespace {

// Paragraph breaks go into the document as block breaks.
QString ToDocumentText(const CWString& text) {
    QString q = ToQString(text);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    q.replace(QChar(u'\r'), QChar(u'\n'));
    return q;
}

// Qt wraps a line of a run that has no place to break by first looking for
// a word boundary over the rest of the run, so every line costs the run's
// length. A box into which a longer run is typed or pasted wraps anywhere;
// text set or appended goes in cut into pieces of a bounded cost instead.
constexpr qsizetype kLongestWordWrappedRun = 2000;

// Characters that the document takes as paragraph breaks when inserted.
bool IsParagraphBreak(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == QChar::ParagraphSeparator || u == 0xFDD0 || u == 0xFDD1;
}

// Calls f(at, paragraphEnds) for each place in text where a line may break,
// ascending, with paragraphEnds when a paragraph break follows it (then the
// place after the break is the next one). The line breaker does not always
// see a break after a number ("1;" then LF), so each paragraph is looked at
// on its own.
template <class F>
void ForEachLineBreak(const QString& text, F&& f) {
    for (qsizetype start = 0;;) {
        qsizetype end = start;
        while (end < text.size() && !IsParagraphBreak(text[end]))
            ++end;
        const bool last = end == text.size();
        if (end > start) {
            QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text.constData() + start, end - start);
            for (qsizetype at = lines.toNextBoundary(); at != -1; at = lines.toNextBoundary())
                if (at > 0) f(start + at, !last && start + at == end);
        } else if (!last) {
            f(end, true);
        }
        if (last) return;
        start = end + 1;
    }
}

bool HasLongUnbreakableRun(const QString& text) {
    if (text.size() <= kLongestWordWrappedRun) return false;
    qsizetype previous = 0;
    bool found = false;
    ForEachLineBreak(text, [&](qsizetype at, bool paragraphEnds) {
        found = found || at - previous > kLongestWordWrappedRun;
        previous = paragraphEnds ? at + 1 : at;
    });
    return found;
}

CWString FromDocumentText(QString text) {
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return FromQString(text);
}

// Block format property of a paragraph that an append split off the one
// before it, inside an overlong word: the break before it is not text.
constexpr int kContinuesParagraph = QTextFormat::UserProperty + 0x4B52;

bool ContinuesParagraph(const QTextBlock& block) { return block.blockFormat().boolProperty(kContinuesParagraph); }

// A paragraph split off another takes its format, mark included; a break
// that the user or a caller makes is text all the same. Clears the mark of
// the paragraphs that start in (from, to] after text went in at from, as
// part of the edit that put it in.
void KeepBreaksMadeText(QTextDocument* doc, int from, int to) {
    QTextBlock block = doc->findBlock(from);
    if (!block.isValid()) return;
    QTextCursor edit;
    for (block = block.next(); block.isValid() && block.position() <= to; block = block.next()) {
        if (!ContinuesParagraph(block)) continue;
        // Only an edit that made a paragraph leaves a marked one here.
        if (edit.isNull()) {
            edit = QTextCursor(doc);
            edit.joinPreviousEditBlock();
        }
        QTextBlockFormat format = block.blockFormat();
        format.clearProperty(kContinuesParagraph);
        edit.setPosition(block.position());
        edit.setBlockFormat(format);
    }
    if (!edit.isNull()) edit.endEditBlock();
}

// A selected word grown over the hidden breaks at its ends into the words
// that go on across them, and so on.
QTextCursor AcrossHiddenBreaks(const QTextCursor& word) {
    const QTextDocument* doc = word.document();
    int start = word.selectionStart();
    int end = word.selectionEnd();
    for (QTextBlock block = doc->findBlock(end); block.next().isValid() && ContinuesParagraph(block.next());
         block = block.next()) {
        if (end != block.position() + block.length() - 1) break;
        QTextCursor next(block.next());
        next.select(QTextCursor::WordUnderCursor);
        if (!next.hasSelection() || next.selectionStart() != block.next().position()) break;
        end = next.selectionEnd();
    }
    for (QTextBlock block = doc->findBlock(start); block.isValid() && ContinuesParagraph(block);
         block = block.previous()) {
        if (start != block.position()) break;
        QTextCursor before(block.previous());
        before.movePosition(QTextCursor::EndOfBlock);
        before.select(QTextCursor::WordUnderCursor);
        const QTextBlock previous = block.previous();
        if (!before.hasSelection() || before.selectionEnd() != previous.position() + previous.length() - 1) break;
        start = before.selectionStart();
    }
    QTextCursor whole(word);
    if (start == word.selectionStart() && end == word.selectionEnd()) return whole;
    const bool forward = word.position() == word.selectionEnd();
    whole.setPosition(forward ? start : end);
    whole.setPosition(forward ? end : start, QTextCursor::KeepAnchor);
    return whole;
}

// Document positions, in [from, to), of the breaks before continuing paragraphs.
std::vector<int> ContinuationBreaks(const QTextDocument* doc, int from, int to) {
    std::vector<int> breaks;
    QTextBlock block = doc->findBlock(from);
    if (!block.isValid()) return breaks;
    for (block = block.next(); block.isValid() && block.position() - 1 < to; block = block.next()) {
        if (ContinuesParagraph(block)) breaks.push_back(block.position() - 1);
    }
    return breaks;
}

// The raw text of the positions [from, to) (one character per position)
// without the breaks before continuing paragraphs.
QString WithoutContinuationBreaks(const QTextDocument* doc, QString raw, int from, int to) {
    const std::vector<int> breaks = ContinuationBreaks(doc, from, to);
    if (breaks.empty()) return raw;
    QString kept;
    kept.reserve(raw.size() - static_cast<qsizetype>(breaks.size()));
    qsizetype at = 0;
    for (int position : breaks) {
        const qsizetype index = position - from;
        kept.append(QStringView(raw).mid(at, index - at));
        at = index + 1;
    }
    kept.append(QStringView(raw).mid(at));
    return kept;
}

// Selected text (breaks as separators) as the clipboard takes it.
QString PlainOfSelected(QString text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator || u == 0xFDD0 || u == 0xFDD1) {
            c = u'\n';
        } else if (u == QChar::Nbsp) {
            c = u' ';
        }
    }
    return text;
}

// The selection as plain text for the clipboard, as the document gives it.
QString SelectionPlainText(const QTextCursor& cursor) {
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    if (ContinuationBreaks(cursor.document(), from, to).empty()) return cursor.selection().toPlainText();
    return PlainOfSelected(WithoutContinuationBreaks(cursor.document(), cursor.selectedText(), from, to));
}

// The units a step of the text that follows a paragraph piece looks at, and
// the units read back from the document to go on from its end (for tests).
thread_local uint64_t unitsReadBack = 0;

using RunPiece = rg_ChaoJiBianJiKuang::RunPiece;

// What laying out the lines of a piece of an unbroken run costs, as units:
// each line of it is wrapped after a look over the rest of the piece, and
// each change of format on the way costs a look at its font.
qsizetype PieceWeight(qsizetype units, qsizetype formats) {
    return units + rg_ChaoJiBianJiKuang::kFormatChangeWeight * std::max<qsizetype>(0, formats - 1);
}

// Where the text that follows a paragraph piece of pieceLength units must be
// cut: inside unbroken runs, at grapheme boundaries, so that no piece of a
// run weighs more than the longest run kept whole, nor is longer than the
// run length the allowance left gives (longUnitsLeft, which the units put
// past the short run length of their piece spend); and at a place where a
// line may break wherever the piece would grow longer than the longest piece.
// context is the piece's last few units (counted in pieceLength), before the
// run piece that ends the piece before the text (context included), and
// newFormat whether the text's format differs from that piece's last.
// Indices into text, ascending. after receives the run piece that ends the
// text.
std::vector<qsizetype> TextCuts(const QString& context, RunPiece before, bool newFormat, qsizetype pieceLength,
                                const QString& text, qsizetype& longUnitsLeft, RunPiece& after) {
    constexpr qsizetype kLongest = rg_ChaoJiBianJiKuang::kLongestUnbrokenRun;
    constexpr qsizetype kShort = rg_ChaoJiBianJiKuang::kShortUnbrokenRun;
    constexpr qsizetype kLongestPiece = rg_ChaoJiBianJiKuang::kLongestParagraphPiece;
    std::vector<qsizetype> cuts;
    const QString all = context + text;
    const qsizetype textStart = context.size();
    unitsReadBack += static_cast<uint64_t>(all.size());
    std::optional<QTextBoundaryFinder> graphemes;
    // A run piece that starts before the text has the formats of before,
    // and the text's if it differs; one in the text has one format.
    const qsizetype formatsBefore = before.units > 0 ? before.formats + (newFormat ? 1 : 0) : 1;
    const auto formatsFrom = [&](qsizetype start) { return start < textStart ? formatsBefore : 1; };
    // The start of all is not known to be a place where a line may break.
    qsizetype runStart = textStart - before.units;
    qsizetype lastRunStart = runStart;
    qsizetype pieceStart = textStart - pieceLength;
    // The units of the text in [from, to) of a run piece past its short length.
    const auto spend = [&](qsizetype from, qsizetype to) {
        const qsizetype past = std::max(textStart, from + kShort);
        if (to > past) longUnitsLeft -= to - past;
    };
    // The units a run piece may hold from `start` on.
    const auto mostUnits = [&](qsizetype start) {
        const qsizetype units = longUnitsLeft > 0 ? kLongest : kShort;
        return std::min(units, kLongest - (PieceWeight(1, formatsFrom(start)) - 1));
    };
    ForEachLineBreak(all, [&](qsizetype next, bool paragraphEnds) {
        // The run starts a new piece when it would make the piece too long
        // and starts where a line may break.
        if (next - pieceStart > kLongestPiece && runStart > 0 && runStart >= textStart && runStart > pieceStart) {
            cuts.push_back(runStart - textStart);
            pieceStart = runStart;
        }
        // Spaces at the end of a run hang past the margin: they do not count.
        qsizetype end = next;
        while (end > runStart && end > textStart && all[end - 1].isSpace())
            --end;
        while (end - runStart > mostUnits(runStart)) {
            if (!graphemes) graphemes.emplace(QTextBoundaryFinder::Grapheme, all);
            qsizetype cut = std::max(runStart + std::max<qsizetype>(mostUnits(runStart), 0), textStart);
            graphemes->setPosition(cut);
            if (!graphemes->isAtBoundary()) {
                const qsizetype previous = graphemes->toPreviousBoundary();
                graphemes->setPosition(cut);
                cut = previous > runStart && previous >= textStart ? previous : graphemes->toNextBoundary();
            }
            if (cut < 0 || cut >= end) break;
            spend(runStart, cut);
            cuts.push_back(cut - textStart);
            runStart = cut;
            pieceStart = cut;
        }
        spend(runStart, next);
        lastRunStart = runStart;
        runStart = next;
        if (paragraphEnds) pieceStart = lastRunStart = runStart = next + 1;
    });
    // The end of all is a boundary only for want of what follows.
    after.units = all.size() - lastRunStart;
    after.formats = after.units > 0 ? formatsFrom(lastRunStart) : 0;
    return cuts;
}

// The last `units` units (at most) of the paragraph piece before the cursor.
QString PieceEnd(const QTextCursor& end, qsizetype units) {
    const qsizetype take = std::min<qsizetype>(end.positionInBlock(), units);
    if (take == 0) return QString();
    QTextCursor tail(end);
    tail.setPosition(end.position() - static_cast<int>(take), QTextCursor::KeepAnchor);
    return tail.selectedText();
}

// The unbroken run piece that ends the cursor's paragraph piece, read from
// the document: at most the longest run kept whole.
RunPiece RunOfPieceEnd(const QTextCursor& end) {
    const QString text = PieceEnd(end, rg_ChaoJiBianJiKuang::kLongestUnbrokenRun);
    unitsReadBack += static_cast<uint64_t>(text.size());
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    lines.toEnd();
    const qsizetype last = lines.toPreviousBoundary();
    RunPiece run{last > 0 ? text.size() - last : text.size(), 0};
    // Its formats, counted over the fragments that hold it, from the end.
    const int from = end.position() - static_cast<int>(run.units);
    const QTextBlock block = end.block();
    QTextCharFormat previous;
    for (QTextBlock::iterator it = block.end(); run.units > 0 && it != block.begin();) {
        --it;
        const QTextFragment fragment = it.fragment();
        if (fragment.position() >= end.position()) continue;
        if (fragment.position() + fragment.length() <= from) break;
        if (run.formats == 0 || fragment.charFormat() != previous) ++run.formats;
        previous = fragment.charFormat();
    }
    return run;
}

// The units before the end of a piece that the line breaks of the text that
// follows are found with: enough for the pairs and clusters that span it.
constexpr qsizetype kEndContext = 8;

// Inserts plain text at the cursor, which is at the end of the document:
// paragraph breaks start paragraphs that are no continuation, overlong words
// and paragraphs are cut into continuing paragraphs. endRun is the run piece
// before the cursor if it is known, and what it is after the text.
void InsertPlainText(QTextCursor& cursor, const QString& text, const QTextCharFormat& format,
                     std::optional<RunPiece>& endRun, qsizetype& longUnitsLeft) {
    const qsizetype pieceLength = cursor.positionInBlock();
    // The run piece that ends the document is read once; then each text that
    // follows tells how it goes on, so dense appends cost their own length.
    RunPiece before;
    if (pieceLength > 0) before = endRun ? *endRun : RunOfPieceEnd(cursor);
    const bool newFormat = before.units > 0 && cursor.charFormat() != format;
    RunPiece after;
    const std::vector<qsizetype> cuts =
        TextCuts(PieceEnd(cursor, kEndContext), before, newFormat, pieceLength, text, longUnitsLeft, after);
    endRun = after;
    qsizetype from = 0;
    size_t nextCut = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const bool paragraphBreak = !end && IsParagraphBreak(text[i]);
        const bool cut = nextCut < cuts.size() && cuts[nextCut] == i;
        if (cut) ++nextCut;
        if (!end && !paragraphBreak && !cut) continue;
        if (i > from) cursor.insertText(text.mid(from, i - from), format);
        if (end) break;
        // A new paragraph would take the format of the one before, mark included.
        QTextBlockFormat paragraph = cursor.blockFormat();
        if (paragraphBreak) {
            paragraph.clearProperty(kContinuesParagraph);
            from = i + 1;
        } else {
            paragraph.setProperty(kContinuesParagraph, true);
            from = i;
        }
        cursor.insertBlock(paragraph, format);
    }
}

}  // namespace

// Appends still to go in, kept as they came: the work of each is done in
// the step that writes it.
struct rg_ChaoJiBianJiKuang::PendingAppends {
    struct Span {
        size_t begin;
        size_t end;
        size_t format;
        // A start indent in points; none leaves the paragraph's as it is.
        std::optional<int32_t> indent;
    };
    // One append, or a run of them that share one text, kept as the caller
    // gave them (a long answer has a span every few units).
    struct Append {
        std::shared_ptr<const CWString> text;
        std::vector<AppendSpan> spans;
        // By the spans' format: its index among the formats, and the indent.
        std::vector<size_t> formats;
        std::vector<std::optional<int32_t>> indents;
        // The span to go on with, and where in the text.
        size_t span = 0;
        size_t done = 0;
        bool scroll = false;

        Span At(size_t i) const {
            const AppendSpan& s = spans[i];
            const auto format = static_cast<size_t>(s.format);
            return {static_cast<size_t>(s.start), static_cast<size_t>(s.start + s.length), formats[format],
                    indents[format]};
        }
        // Goes on with the next span that has text, from `span` on.
        void SkipEmpty() {
            while (span < spans.size() && spans[span].length <= 0)
                ++span;
            if (span < spans.size()) done = static_cast<size_t>(spans[span].start);
        }
        // Calls f(span, from, to) for each part of the text still to go in.
        template <class F>
        void ForEachRest(F&& f) const {
            for (size_t i = span; i < spans.size(); ++i) {
                if (spans[i].length <= 0) continue;
                const Span part = At(i);
                f(part, i == span ? done : part.begin, part.end);
            }
        }
    };
    std::deque<Append> appends;
    // The few character formats of the appends.
    std::vector<rg_ChaoJiBianJiKuangZiFuGeShi> formats;
    std::vector<QTextCharFormat> charFormats;
    // Document positions still to come.
    qsizetype length = 0;
    bool scheduled = false;
    // Appends taken and appends written so far.
    uint64_t taken = 0;
    uint64_t written = 0;
    // A selection set meanwhile: where it starts as the box then counted, its
    // start counted back from the end of the appends taken by then, and its
    // length; it is placed once those are written.
    struct Selection {
        int32_t start;
        int32_t fromEnd;
        int32_t length;
        uint64_t after;
    };
    std::optional<Selection> selection;
    QTextCursor caret;

    size_t FormatIndex(const rg_ChaoJiBianJiKuangZiFuGeShi& chars);
    void Take(Append append);
};

namespace {

thread_local uint64_t piecesLookedAt = 0;

// Positions that text takes in the document: a CR LF pair takes one.
qsizetype DocumentLength(std::u16string_view text) {
    qsizetype length = static_cast<qsizetype>(text.size());
    for (size_t i = 1; i < text.size(); ++i)
        if (text[i] == u'\n' && text[i - 1] == u'\r') --length;
    return length;
}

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
        const int unitScript = QChar::script(c);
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

// The document form of text's units [from, to).
QString DocumentPart(const CWString& text, size_t from, size_t to) {
    return ToDocumentText(CWString(text.view().substr(from, to - from)));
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

// The window of the box: typed and pasted text goes in as plain text.
class KorRichEditWidget : public QTextEdit {
public:
    // beforeEdit puts in what the box still has waiting.
    KorRichEditWidget(QWidget* parent, std::function<void()> beforeEdit)
        : QTextEdit(parent), m_beforeEdit(std::move(beforeEdit)) {
        setAcceptRichText(false);
        // Right clicks reach the box's owner, which shows its own menu.
        setContextMenuPolicy(Qt::PreventContextMenu);
    }
    // The window may outlive its box a little (deleted later).
    void LeaveBox() {
        m_beforeEdit = [] {};
    }

protected:
    // What the user types lands where the caret shows: after what waits,
    // when the caret is at the end.
    void keyPressEvent(QKeyEvent* event) override {
        if (!isReadOnly()) m_beforeEdit();
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const bool modified = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        if (!enter || (isReadOnly() && !modified)) {
            QTextEdit::keyPressEvent(event);
            return;
        }
        const int from = textCursor().selectionStart();
        if (modified) {
            // A paragraph break, as a plain Enter gives.
            if (!isReadOnly()) textCursor().insertBlock();
            event->accept();
        } else {
            QTextEdit::keyPressEvent(event);
        }
        if (!isReadOnly()) KeepBreaksMadeText(document(), from, textCursor().position());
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
        RegisterQtRelease(this, [this] { ReleaseDocument(); });
    }
    TakePendingOf(other);
}

void rg_ChaoJiBianJiKuang::TakePendingOf(const rg_ChaoJiBianJiKuang& other) {
    DropPendingAppends();
    if (!other.HasPendingAppends()) return;
    // The appends share their texts; where a selection was to go is the
    // other box's business.
    m_pending = std::make_shared<PendingAppends>(*other.m_pending);
    m_pending->scheduled = false;
    m_pending->selection.reset();
    m_pending->caret = QTextCursor();
    m_pending->taken = m_pending->appends.size();
    m_pending->written = 0;
    SchedulePendingStep();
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
        auto* self = const_cast<rg_ChaoJiBianJiKuang*>(this);
        RegisterQtRelease(this, [self] { self->ReleaseDocument(); });
    }
    return m_document.get();
}

QWidget* rg_ChaoJiBianJiKuang::MakeWidget(QWidget* parent) {
    return new KorRichEditWidget(parent, [this] { FlushPendingAppends(); });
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

template <class F>
void rg_ChaoJiBianJiKuang::ProgramEdit(F&& change) {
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
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        cursor.setBlockFormat(QTextBlockFormat());
        cursor.setBlockCharFormat(format);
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
    return m_document ? static_cast<int32_t>(m_document->characterCount() - 1 + PendingLength()) : 0;
}

int32_t rg_ChaoJiBianJiKuang::PositionOfTextOffset(int32_t offset) const {
    SettleWithoutWindow();
    if (!m_document) return 0;
    const int end = m_document->characterCount() - 1;
    const QString raw = m_document->toRawText();
    const std::vector<int> hidden = ContinuationBreaks(m_document.get(), 0, end);
    size_t nextHidden = 0;
    int64_t textOffset = 0;
    for (int position = 0; position < end; ++position) {
        if (nextHidden < hidden.size() && hidden[nextHidden] == position) {
            ++nextHidden;
            continue;
        }
        const QChar c = raw[position];
        const int width = c == QChar::ParagraphSeparator || c == QChar::LineSeparator ? 2 : 1;
        if (offset < textOffset + width) return position;
        textOffset += width;
    }
    return end;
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
        return;
    }
    const int64_t start = services::Clock().NowMicroseconds();
    write();
    TookStep(load, services::Clock().NowMicroseconds() - start);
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

uint64_t rg_ChaoJiBianJiKuang::UnitsReadBack() { return unitsReadBack; }

uint64_t rg_ChaoJiBianJiKuang::PiecesLookedAt() { return piecesLookedAt; }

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
    const int64_t start = services::Clock().NowMicroseconds();
    const StepLoad load =
        WritePending(StepLoad{kLongestAppendStep, kMostAppendsPerStep, kMostParagraphsPerStep, m_stepWeight});
    TookStep(load, services::Clock().NowMicroseconds() - start);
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
            WroteAppend();
        }
    }
    if (!step.isNull()) step.endEditBlock();
    return load;
}

void rg_ChaoJiBianJiKuang::WroteAppend() {
    PendingAppends& pending = *m_pending;
    ++pending.written;
    if (!pending.selection || pending.selection->after != pending.written) return;
    // The document's length is known inside an edit block; its layout is not.
    const int32_t end = m_document->characterCount() - 1;
    const int32_t start = std::clamp(end - pending.selection->fromEnd, 0, end);
    const int32_t length = pending.selection->length;
    const int32_t stop = length < 0 ? end : std::min(end, start + length);
    pending.caret = QTextCursor(m_document.get());
    pending.caret.setPosition(start);
    pending.caret.setPosition(stop, QTextCursor::KeepAnchor);
    pending.selection.reset();
}

void rg_ChaoJiBianJiKuang::PlaceWaitingCaret() {
    if (!m_pending || m_pending->caret.isNull()) return;
    const QTextCursor caret = m_pending->caret;
    m_pending->caret = QTextCursor();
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
    PlaceWaitingCaret();
    m_pending.reset();
}

void rg_ChaoJiBianJiKuang::DropPendingAppends() { m_pending.reset(); }

void rg_ChaoJiBianJiKuang::BeginAppendBatch() {
    if (!m_batch.isNull()) return;
    // An open edit block holds the layout back until it closes.
    m_batch = QTextCursor(Doc());
    m_batch.beginEditBlock();
    m_batchLoad = StepLoad{};
    m_batchStart = services::Clock().NowMicroseconds();
}

void rg_ChaoJiBianJiKuang::EndAppendBatch() {
    if (m_batch.isNull()) return;
    m_batch.endEditBlock();
    m_batch = QTextCursor();
    if (Window()) TookStep(m_batchLoad, services::Clock().NowMicroseconds() - m_batchStart);
    m_batchLoad = StepLoad{};
}

void rg_ChaoJiBianJiKuang::SetSel(int32_t start, int32_t length) {
    const int32_t end = GetTextLength();
    if (start < 0) start = 0;
    if (start > end) start = end;
    if (HasPendingAppends()) {
        // Placing the caret now would lay out and show what is in so far;
        // it goes where asked once the appends taken by now are in.
        const int32_t stop = length < 0 ? end : std::min(end, start + length);
        m_pending->selection = PendingAppends::Selection{start, end - start, stop - start, m_pending->taken};
        m_pending->caret = QTextCursor();
        return;
    }
    int32_t stop = length < 0 ? end : start + length;
    if (stop > end) stop = end;
    QTextCursor cursor = TextCursor();
    cursor.setPosition(start);
    cursor.setPosition(stop, QTextCursor::KeepAnchor);
    SetTextCursor(cursor);
}

int32_t rg_ChaoJiBianJiKuang::GetSelStart() const {
    if (m_pending && m_pending->selection) return m_pending->selection->start;
    return TextCursor().selectionStart();
}

int32_t rg_ChaoJiBianJiKuang::GetSelLength() const {
    if (m_pending && m_pending->selection) return m_pending->selection->length;
    const QTextCursor cursor = TextCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

QString rg_ChaoJiBianJiKuang::WaitingSelectionText() const {
    const PendingAppends::Selection& selection = *m_pending->selection;
    const qsizetype inDocument = m_document->characterCount() - 1;
    const qsizetype start = selection.start;
    const qsizetype stop = start + selection.length;
    QString text;
    if (start < inDocument) {
        const int end = static_cast<int>(std::min(stop, inDocument));
        QTextCursor cursor(m_document.get());
        cursor.setPosition(static_cast<int>(start));
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        text = WithoutContinuationBreaks(m_document.get(), cursor.selectedText(), static_cast<int>(start), end);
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

CWString rg_ChaoJiBianJiKuang::GetSelText() const {
    SettleWithoutWindow();
    // A selection set while appends wait reads as it will show.
    if (m_pending && m_pending->selection) return FromDocumentText(WaitingSelectionText());
    const QTextCursor cursor = TextCursor();
    return FromDocumentText(
        WithoutContinuationBreaks(Doc(), cursor.selectedText(), cursor.selectionStart(), cursor.selectionEnd()));
}

void rg_ChaoJiBianJiKuang::ReplaceSel(const CWString& text) {
    const QString content = ToDocumentText(text);
    if (HasLongUnbreakableRun(content)) SetWrapAnywhere(true);
    FlushPendingAppends();
    QTextCursor cursor = TextCursor();
    const int from = cursor.selectionStart();
    ProgramEdit([&] {
        cursor.insertText(content);
        KeepBreaksMadeText(Doc(), from, cursor.position());
    });
    SetTextCursor(cursor);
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
    if (HasLongUnbreakableRun(content)) SetWrapAnywhere(true);
    FlushPendingAppends();
    QTextCursor cursor = TextCursor();
    const int from = cursor.selectionStart();
    cursor.insertText(content);
    KeepBreaksMadeText(Doc(), from, cursor.position());
    SetTextCursor(cursor);
}

void rg_ChaoJiBianJiKuang::Clear() {
    if (m_readOnly) return;
    FlushPendingAppends();
    QTextCursor cursor = TextCursor();
    cursor.removeSelectedText();
    SetTextCursor(cursor);
}
