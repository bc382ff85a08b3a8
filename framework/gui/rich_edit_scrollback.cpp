// The scrollback: a box that is only ever appended to (the chat view) lets
// its oldest paragraphs go, so its document stays short enough to lay out
// quickly however much goes in.

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include "framework/gui/rich_edit.h"
#include "framework/gui/rich_edit_pieces.h"

using namespace rich_edit_pieces;

void rg_ChaoJiBianJiKuang::SetScrollback(int32_t paragraphs, int32_t units) {
    m_scrollbackParagraphs = paragraphs;
    m_scrollbackUnits = units;
    KeepScrollback();
}

void rg_ChaoJiBianJiKuang::KeepScrollback() {
    if (!m_document || !m_batch.isNull()) return;
    QTextDocument* doc = m_document.get();
    const int blocks = doc->blockCount();
    const int units = doc->characterCount();
    const bool tooMany = m_scrollbackParagraphs > 0 && blocks > m_scrollbackParagraphs;
    const bool tooLong = m_scrollbackUnits > 0 && units > m_scrollbackUnits;
    if (!tooMany && !tooLong) return;
    // Down to a share of the bound, so that the relayout of what stays,
    // which a removal at the top costs, comes seldom.
    int first = 0;
    if (tooMany) first = blocks - static_cast<int>(int64_t{m_scrollbackParagraphs} * kScrollbackKeepPercent / 100);
    QTextBlock keep = doc->findBlockByNumber(std::clamp(first, 0, blocks - 1));
    if (tooLong) {
        const int from = units - static_cast<int>(int64_t{m_scrollbackUnits} * kScrollbackKeepPercent / 100);
        QTextBlock byUnits = doc->findBlock(from);
        if (byUnits.isValid() && byUnits.position() < from && byUnits.next().isValid()) byUnits = byUnits.next();
        if (byUnits.isValid() && byUnits.blockNumber() > keep.blockNumber()) keep = byUnits;
    }
    // Whole paragraphs go: the first kept piece starts one, unless only
    // pieces of the last paragraph are left.
    while (ContinuesParagraph(keep) && keep.next().isValid())
        keep = keep.next();
    if (keep.blockNumber() <= 0) return;
    QTextBlockFormat paragraph = keep.blockFormat();
    paragraph.clearProperty(kContinuesParagraph);
    const QTextCharFormat breakFormat = keep.charFormat();
    const bool visible = keep.isVisible();
    const int removed = keep.position();
    auto* edit = qobject_cast<QTextEdit*>(Window());
    const qreal removedHeight = edit ? doc->documentLayout()->blockBoundingRect(keep).top() : 0;
    ProgramEdit([&] {
        QTextCursor cut(doc);
        cut.beginEditBlock();
        cut.setPosition(removed, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        // The paragraph left first takes the format of the first one kept.
        cut.setBlockFormat(paragraph);
        cut.setBlockCharFormat(breakFormat);
        cut.block().setVisible(visible);
        cut.endEditBlock();
    });
    if (m_endRun.at >= 0) m_endRun.at -= removed;
    if (edit) {
        // What shows stays in view.
        QScrollBar* bar = edit->verticalScrollBar();
        bar->setValue(bar->value() - static_cast<int>(removedHeight));
    }
}
