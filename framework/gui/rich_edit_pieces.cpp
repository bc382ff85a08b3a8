// The hidden pieces of long runs: where set and appended text is cut, the
// mark of a continuing paragraph, and text read back without the breaks.

#include "framework/gui/rich_edit_pieces.h"

#include <algorithm>
#include <limits>

#include <QTextDocument>
#include <QTextDocumentFragment>

#include "framework/gui/qt_text.h"

namespace rich_edit_pieces {

namespace {

// The units a step of the text that follows a paragraph piece looks at, and
// the units read back from the document to go on from its end (for tests).
thread_local uint64_t unitsReadBack = 0;

// Qt wraps a line of a run that has no place to break by first looking for
// a word boundary over the rest of the run, so every line costs the run's
// length. A box into which a longer run is typed or pasted wraps anywhere;
// text set or appended goes in cut into pieces of a bounded cost instead.
constexpr qsizetype kLongestWordWrappedRun = 2000;

// Whether a line may end in c with c hanging past the margin: a space after
// which a line may break. One that does not break a line (no-break, figure,
// narrow no-break space) is laid out as part of the run it stands in, as any
// other character the line breaker never breaks at.
bool HangsAtLineEnd(QChar c) { return c.isSpace() && c.decompositionTag() != QChar::NoBreak; }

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
    unitsReadBack += static_cast<uint64_t>(text.size());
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
        while (end > runStart && end > textStart && HangsAtLineEnd(all[end - 1]))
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
    unitsReadBack += static_cast<uint64_t>(take);
    return tail.selectedText();
}

// The unbroken run piece that ends the cursor's paragraph piece, read from
// the document: at most the longest run kept whole.
RunPiece RunOfPieceEnd(const QTextCursor& end) {
    const QString text = PieceEnd(end, rg_ChaoJiBianJiKuang::kLongestUnbrokenRun);
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    lines.toEnd();
    const qsizetype last = lines.toPreviousBoundary();
    RunPiece run;
    run.units = last > 0 ? text.size() - last : text.size();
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

}  // namespace

QString ToDocumentText(const CWString& text) {
    QString q = ToQString(text);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    q.replace(QChar(u'\r'), QChar(u'\n'));
    return q;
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

namespace {

thread_local uint64_t paragraphsWalked = 0;

// The document positions of the hidden breaks, in order, kept as the
// document changes: a position read looks them up instead of walking the
// paragraphs before it. The document tells its changes once the edit that
// made them is over; until then (inside an open edit block) the breaks are
// found by a walk.
class HiddenBreakIndex : public QObject {
public:
    explicit HiddenBreakIndex(QTextDocument* doc) : QObject(doc), m_doc(doc) {
        setObjectName(Name());
        // A document signals its changes only once it has a layout.
        doc->documentLayout();
        Rebuild();
        connect(doc, &QTextDocument::contentsChange, this, &HiddenBreakIndex::Changed);
    }
    // Found by its name: the class has no meta-object of its own.
    static const HiddenBreakIndex* Of(const QTextDocument* doc) {
        return static_cast<const HiddenBreakIndex*>(doc->findChild<QObject*>(Name(), Qt::FindDirectChildrenOnly));
    }
    // The breaks, when they tell the document as it is now.
    const std::vector<int>* Current() const { return m_doc->characterCount() == m_length ? &m_breaks : nullptr; }

private:
    static QString Name() { return QStringLiteral("rich_edit_pieces::HiddenBreakIndex"); }
    // Adds the breaks before the paragraphs from block on that start at or before last.
    void Scan(QTextBlock block, int last, std::vector<int>& breaks) const {
        for (; block.isValid() && block.position() <= last; block = block.next()) {
            ++paragraphsWalked;
            if (block.position() > 0 && ContinuesParagraph(block)) breaks.push_back(block.position() - 1);
        }
    }
    void Rebuild() {
        m_breaks.clear();
        Scan(m_doc->begin(), std::numeric_limits<int>::max(), m_breaks);
        m_length = m_doc->characterCount();
    }
    // [from, from + removed) of the document became [from, from + added).
    void Changed(int from, int removed, int added) {
        const int length = m_doc->characterCount();
        const int delta = length - m_length;
        // Some changes tell a range one longer than the text; the length tells.
        const int newEnd = from + std::max(added, removed + delta);
        const int oldEnd = newEnd - delta;
        QTextBlock first = m_doc->findBlock(from);
        if (!first.isValid()) first = m_doc->lastBlock();
        // The paragraph that holds from may have changed its format too.
        const int start = first.position();
        const auto gone = std::lower_bound(m_breaks.begin(), m_breaks.end(), start - 1);
        const auto kept = std::lower_bound(gone, m_breaks.end(), oldEnd);
        for (auto it = kept; it != m_breaks.end(); ++it)
            *it += delta;
        std::vector<int> made;
        Scan(first, newEnd, made);
        const auto at = m_breaks.erase(gone, kept);
        m_breaks.insert(at, made.begin(), made.end());
        m_length = length;
    }

    QTextDocument* m_doc;
    std::vector<int> m_breaks;
    int m_length = 0;
};

const std::vector<int>* IndexedBreaks(const QTextDocument* doc) {
    const HiddenBreakIndex* index = HiddenBreakIndex::Of(doc);
    return index ? index->Current() : nullptr;
}

// The breaks before continuing paragraphs that start in (from, to], by a walk.
std::vector<int> WalkBreaks(const QTextDocument* doc, int from, int to) {
    std::vector<int> breaks;
    QTextBlock block = doc->findBlock(from);
    if (!block.isValid()) return breaks;
    for (block = block.next(); block.isValid() && block.position() <= to; block = block.next()) {
        ++paragraphsWalked;
        if (ContinuesParagraph(block)) breaks.push_back(block.position() - 1);
    }
    return breaks;
}

}  // namespace

void TrackHiddenBreaks(QTextDocument* doc) {
    if (!HiddenBreakIndex::Of(doc)) new HiddenBreakIndex(doc);
}

uint64_t ParagraphsWalked() { return paragraphsWalked; }

std::vector<int> ContinuationBreaks(const QTextDocument* doc, int from, int to) {
    if (const std::vector<int>* breaks = IndexedBreaks(doc)) {
        const auto first = std::lower_bound(breaks->begin(), breaks->end(), from);
        return std::vector<int>(first, std::lower_bound(first, breaks->end(), to));
    }
    return WalkBreaks(doc, from, to);
}

int TextPosition(const QTextDocument* doc, int position) {
    // The break before a continuing paragraph is at the position before it.
    if (const std::vector<int>* breaks = IndexedBreaks(doc))
        return position -
               static_cast<int>(std::lower_bound(breaks->begin(), breaks->end(), position) - breaks->begin());
    return position - static_cast<int>(WalkBreaks(doc, 0, position).size());
}

namespace {

// The document position of a text position: before or after the hidden
// breaks there.
int DocumentPosition(const QTextDocument* doc, int position, bool beforeHidden) {
    std::vector<int> walked;
    const std::vector<int>* breaks = IndexedBreaks(doc);
    if (!breaks) {
        walked = WalkBreaks(doc, 0, doc->characterCount());
        breaks = &walked;
    }
    // The i-th break stands at the text position breaks[i] - i; the text
    // positions of the breaks never go down.
    size_t low = 0;
    size_t high = breaks->size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        const int at = (*breaks)[mid] - static_cast<int>(mid);
        if (at < position || (at == position && !beforeHidden))
            low = mid + 1;
        else
            high = mid;
    }
    return std::min(position + static_cast<int>(low), doc->characterCount() - 1);
}

}  // namespace

void SelectTextPositions(QTextCursor& cursor, int start, int stop) {
    const QTextDocument* doc = cursor.document();
    const int from = DocumentPosition(doc, start, false);
    cursor.setPosition(from);
    cursor.setPosition(stop > start ? DocumentPosition(doc, stop, true) : from, QTextCursor::KeepAnchor);
}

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

QString SelectionPlainText(const QTextCursor& cursor) {
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    if (ContinuationBreaks(cursor.document(), from, to).empty()) return cursor.selection().toPlainText();
    return PlainOfSelected(WithoutContinuationBreaks(cursor.document(), cursor.selectedText(), from, to));
}

void InsertPlainText(QTextCursor& cursor, const QString& text, const QTextCharFormat& format,
                     std::optional<RunPiece>& endRun, qsizetype& longUnitsLeft) {
    const qsizetype pieceLength = cursor.positionInBlock();
    // Neither a run nor a piece is longer than its line: a text whose lines,
    // the first with the piece it goes on, are short is not cut, and what it
    // leaves is read back only if a longer one follows.
    const bool shortLines = [&] {
        qsizetype line = pieceLength;
        for (const QChar c : text) {
            line = IsParagraphBreak(c) ? 0 : line + 1;
            if (line > rg_ChaoJiBianJiKuang::kShortUnbrokenRun) return false;
        }
        return true;
    }();
    // The run piece that ends the document is read once; then each text that
    // follows tells how it goes on, so dense appends cost their own length.
    RunPiece before;
    if (pieceLength > 0 && !shortLines) before = endRun ? *endRun : RunOfPieceEnd(cursor);
    QString context;
    RunPiece after;
    std::vector<qsizetype> cuts;
    if (!shortLines) {
        const bool newFormat = before.units > 0 && (before.format ? *before.format : cursor.charFormat()) != format;
        context = before.end ? *before.end : PieceEnd(cursor, kEndContext);
        cuts = TextCuts(context, before, newFormat, pieceLength, text, longUnitsLeft, after);
    }
    qsizetype from = 0;
    // Where in the text the last piece starts, if it does.
    std::optional<qsizetype> lastPiece;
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
        lastPiece = from;
        cursor.insertBlock(paragraph, format);
    }
    if (shortLines) {
        endRun.reset();
        return;
    }
    const QStringView tail = lastPiece ? QStringView(text).mid(*lastPiece) : QStringView(text);
    QString end = tail.right(kEndContext).toString();
    if (!lastPiece && end.size() < kEndContext) end.prepend(QStringView(context).right(kEndContext - end.size()));
    after.end = std::move(end);
    after.format = format;
    endRun = std::move(after);
}

}  // namespace rich_edit_pieces

uint64_t rg_ChaoJiBianJiKuang::UnitsReadBack() { return rich_edit_pieces::unitsReadBack; }

uint64_t rg_ChaoJiBianJiKuang::ParagraphsWalked() { return rich_edit_pieces::ParagraphsWalked(); }
