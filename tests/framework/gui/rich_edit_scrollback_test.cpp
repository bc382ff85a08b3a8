#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <string>

#include "framework/gui/form.h"
#include "framework/gui/rich_edit.h"
#include "framework/gui/rich_edit_pieces.h"

namespace {

rg_ChaoJiBianJiKuangZiFuGeShi SizeFormat(int size) {
    rg_ChaoJiBianJiKuangZiFuGeShi f;
    f.Size = size;
    return f;
}

CWString NumberedLines(const std::u16string& prefix, int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i)
        text += prefix + std::u16string(CWString::FromUtf8(std::to_string(i)).view()) + u"\r\n";
    return CWString(text);
}

void TakeAllWaiting(rg_ChaoJiBianJiKuang& box) {
    for (int steps = 0; box.HasPendingAppends() && steps < 10000; ++steps)
        QApplication::processEvents();
}

// Past 100 paragraphs the box lets its oldest go, whole, down to 75; what
// stays keeps its text and formats.
TEST(RichEditScrollback, OldestParagraphsGoDownToThreeQuarters) {
    EXPECT_EQ(rg_ChaoJiBianJiKuang::kScrollbackKeepPercent, 75);
    rg_ChaoJiBianJiKuang box;
    box.SetScrollback(100, 0);
    box.AppendFormattedText(NumberedLines(u"a", 20), SizeFormat(9), rg_ChaoJiBianJiKuangDuanLaGeShi(10));
    box.AppendFormattedText(NumberedLines(u"b", 81), SizeFormat(13), rg_ChaoJiBianJiKuangDuanLaGeShi(20));
    // 102 paragraphs, the last one empty: 27 go.
    EXPECT_EQ(box.Document()->blockCount(), 75);
    EXPECT_TRUE(box.GetText().StartsWith(u"b7\r\n"));
    EXPECT_TRUE(box.GetText().EndsWith(u"b80\r\n"));
    const QTextBlock first = box.Document()->firstBlock();
    const QTextBlock second = first.next();
    EXPECT_EQ(first.text(), QStringLiteral("b7"));
    EXPECT_EQ(first.blockFormat().leftMargin(), second.blockFormat().leftMargin());
    EXPECT_EQ(first.charFormat().fontPointSize(), second.charFormat().fontPointSize());
    EXPECT_EQ(first.begin().fragment().charFormat().fontPointSize(), 13);
    // Within the bound nothing goes.
    box.AppendFormattedText(CWString(u"c"), SizeFormat(9));
    EXPECT_EQ(box.Document()->blockCount(), 75);
}

// Past 8,000 positions the same, by positions; a paragraph cut into hidden
// pieces goes whole.
TEST(RichEditScrollback, PositionsBoundAndPiecesGoWhole) {
    rg_ChaoJiBianJiKuang box;
    box.SetScrollback(0, 8000);
    // One paragraph of 6,000 units without a break, in two pieces; then
    // short lines.
    box.AppendFormattedText(CWString(std::u16string(6000, u'w')) + CWString(u"\r\n"), SizeFormat(11));
    ASSERT_EQ(box.Document()->blockCount(), 3);
    box.AppendFormattedText(NumberedLines(u"line", 300), SizeFormat(11));
    EXPECT_LE(box.Document()->characterCount(), 6000);
    EXPECT_FALSE(rich_edit_pieces::ContinuesParagraph(box.Document()->firstBlock()));
    EXPECT_TRUE(box.GetText().StartsWith(u"line0\r\n"));
    EXPECT_TRUE(box.GetText().EndsWith(u"line299\r\n"));
    EXPECT_EQ(box.GetTextLength(), box.Document()->characterCount() - 1);
}

// Appends that wait keep the bound at every step, and the view stays on
// what it showed.
TEST(RichEditScrollback, StepsKeepTheBoundAndTheViewStays) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 400, 300, 0));
    rg_ChaoJiBianJiKuang box;
    ASSERT_TRUE(box.CreateInContainer(form, 0, 0, 300, 200, 101));
    form.SetVisible(true);
    box.SetScrollback(3000, 0);
    box.AppendFormattedText(NumberedLines(u"x", 2000), SizeFormat(11));
    TakeAllWaiting(box);
    auto* edit = static_cast<QTextEdit*>(box.Window());
    QTextDocument* doc = box.Document();
    QScrollBar* bar = edit->verticalScrollBar();
    bar->setValue(static_cast<int>(doc->documentLayout()->blockBoundingRect(doc->findBlockByNumber(1500)).top()));
    const auto shown = [&] { return edit->cursorForPosition(QPoint(5, 5)).block().text(); };
    ASSERT_EQ(shown(), QStringLiteral("x1500"));
    box.AppendFormattedText(NumberedLines(u"y", 1500), SizeFormat(11));
    int most = 0;
    for (int steps = 0; box.HasPendingAppends() && steps < 10000; ++steps) {
        QApplication::processEvents();
        most = std::max(most, doc->blockCount());
    }
    EXPECT_LE(most, 3000 + rg_ChaoJiBianJiKuang::kMostParagraphsPerStep);
    EXPECT_LE(doc->blockCount(), 3000);
    // The oldest went at the step that passed the bound, down to 2,250.
    EXPECT_LT(doc->blockCount(), 3501);
    EXPECT_TRUE(box.GetText().StartsWith(u"x"));
    EXPECT_FALSE(box.GetText().StartsWith(u"x0\r\n"));
    EXPECT_TRUE(box.GetText().EndsWith(u"y1499\r\n"));
    EXPECT_EQ(shown(), QStringLiteral("x1500"));
}

}  // namespace
