#pragma once
// The hidden pieces of long runs. Text set or appended that holds a run with
// no place to break, or a paragraph too long to lay out again and again, goes
// into the document cut into paragraphs marked as continuing the one before:
// the breaks before them are not text. Here: where to cut, the mark, keeping
// the breaks that the user or a caller makes as text, reading text back
// without the hidden breaks, and selecting a word across them.

#include <QString>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextFormat>
#include <cstdint>
#include <optional>
#include <vector>

#include "framework/core/wstring.h"
#include "framework/gui/rich_edit.h"

class QTextDocument;

namespace rich_edit_pieces {

using RunPiece = rg_ChaoJiBianJiKuang::RunPiece;

// Paragraph breaks go into the document as block breaks.
QString ToDocumentText(const CWString& text);

// Characters that the document takes as paragraph breaks when inserted.
inline bool IsParagraphBreak(QChar c) {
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

// Whether text holds a run without a place to break that is too long to wrap
// between words.
bool HasLongUnbreakableRun(const QString& text);

// Block format property of a paragraph that an append split off the one
// before it, inside an overlong word: the break before it is not text.
inline constexpr int kContinuesParagraph = QTextFormat::UserProperty + 0x4B52;

inline bool ContinuesParagraph(const QTextBlock& block) {
    return block.blockFormat().boolProperty(kContinuesParagraph);
}

// A paragraph split off another takes its format, mark included; a break
// that the user or a caller makes is text all the same. Clears the mark of
// the paragraphs that start in (from, to] after text went in at from, as
// part of the edit that put it in.
void KeepBreaksMadeText(QTextDocument* doc, int from, int to);

// A selected word grown over the hidden breaks at its ends into the words
// that go on across them, and so on.
QTextCursor AcrossHiddenBreaks(const QTextCursor& word);

// Keeps the positions of a document's hidden breaks in order as it changes,
// so that the mappings below look them up rather than walk its paragraphs.
// The document gets a layout (which tells its changes): a document without
// a window wants a null page size first, which holds the layout back.
void TrackHiddenBreaks(QTextDocument* doc);

// How many paragraphs positions were mapped through, one by one, on this
// thread: those of a document not tracked, or read inside an edit still open,
// and those a change of a tracked one touched.
uint64_t ParagraphsWalked();

// Document positions, in [from, to), of the breaks before continuing paragraphs.
std::vector<int> ContinuationBreaks(const QTextDocument* doc, int from, int to);

// The box's positions count the text: a paragraph break one, a hidden break
// none. The document's count every break. In a tracked document a mapping
// costs a search of its hidden breaks.

// The position of the text at a document position.
int TextPosition(const QTextDocument* doc, int position);

// Selects the text positions [start, stop): from where the text at start is
// to just after the text before stop, without the hidden breaks on either side.
void SelectTextPositions(QTextCursor& cursor, int start, int stop);

// The raw text of the positions [from, to) (one character per position)
// without the breaks before continuing paragraphs.
QString WithoutContinuationBreaks(const QTextDocument* doc, QString raw, int from, int to);

// Selected text (breaks as separators) as the clipboard takes it.
QString PlainOfSelected(QString text);

// The selection as plain text for the clipboard, as the document gives it.
QString SelectionPlainText(const QTextCursor& cursor);

// Inserts plain text at the cursor, which is at the end of the document:
// paragraph breaks start paragraphs that are no continuation, overlong words
// and paragraphs are cut into continuing paragraphs. endRun is the run piece
// before the cursor if it is known, and what it is after the text.
void InsertPlainText(QTextCursor& cursor, const QString& text, const QTextCharFormat& format,
                     std::optional<RunPiece>& endRun, qsizetype& longUnitsLeft);

}  // namespace rich_edit_pieces
