#include "framework/gui/rich_edit.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "framework/gui/colors.h"
#include "framework/gui/form.h"
#include "framework/gui/qt_text.h"
#include "tests/support/fakes.h"
#include "tests/support/gui/basic_plane_text.h"

namespace {

rg_ChaoJiBianJiKuangZiFuGeShi Format(int size, uint32_t color, bool bold = false, bool italic = false) {
    rg_ChaoJiBianJiKuangZiFuGeShi f;
    f.Size = size;
    f.Color = color;
    f.Bold = bold;
    f.Italic = italic;
    return f;
}

// A box in a window of a form, as the program shows one.
struct BoxInForm {
    explicit BoxInForm(int width = 300, int height = 200) {
        EXPECT_TRUE(form.CreateInWidget(nullptr, 0, 0, width + 100, height + 100, 0));
        EXPECT_TRUE(box.CreateInContainer(form, 0, 0, width, height, 101));
    }
    CKorWinForm form;
    rg_ChaoJiBianJiKuang box;
};

// Runs the event loop until the box has taken all that waits (a bounded
// number of passes).
void TakeWhatWaits(rg_ChaoJiBianJiKuang& box) {
    for (int steps = 0; box.HasPendingAppends() && steps < 1000; ++steps)
        QApplication::processEvents();
}

struct TextRun {
    QString text;
    QString face;
    double size;
    uint32_t color;
    bool bold;
    bool italic;
    double indent;
};

std::vector<TextRun> Runs(const QTextDocument* doc) {
    std::vector<TextRun> runs;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            runs.push_back({fragment.text(), f.fontFamilies().toStringList().value(0), f.fontPointSize(),
                            RefFromColor(f.foreground().color()), f.fontWeight() == QFont::Bold, f.fontItalic(),
                            block.blockFormat().leftMargin()});
        }
    }
    return runs;
}

TEST(RichEdit, AppendedRunsKeepTheirFormatAndStayPlainText) {
    rg_ChaoJiBianJiKuang box;
    FixedDpi fixed(96);
    ScopedService<IUiScale> dpi(&services::SetUiScale, &fixed);
    box.AppendFormattedText(W("我 "), Format(15, 0x008000), rg_ChaoJiBianJiKuangDuanLaGeShi(6));
    box.AppendFormattedText(W("<b>x</b>\r\n"), Format(11, 0xFF0090, true), rg_ChaoJiBianJiKuangDuanLaGeShi::None(),
                            true);
    box.AppendFormattedText(W("code"), Format(9, 0x000080, false, true), rg_ChaoJiBianJiKuangDuanLaGeShi(15));
    box.AppendFormattedText(CWString(), Format(30, 0));

    const std::vector<TextRun> runs = Runs(box.Document());
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, QStringLiteral("我 "));
    EXPECT_EQ(runs[0].face, QStringLiteral("微软雅黑"));
    EXPECT_EQ(runs[0].size, 15);
    EXPECT_EQ(runs[0].color, 0x008000u);
    EXPECT_FALSE(runs[0].bold);
    EXPECT_DOUBLE_EQ(runs[0].indent, 8.0) << "6 points at 96 DPI";

    EXPECT_EQ(runs[1].text, QStringLiteral("<b>x</b>")) << "mark-up stays literal";
    EXPECT_EQ(runs[1].size, 11);
    EXPECT_EQ(runs[1].color, 0xFF0090u);
    EXPECT_TRUE(runs[1].bold);
    EXPECT_DOUBLE_EQ(runs[1].indent, 8.0) << "no paragraph format keeps the paragraph's";

    EXPECT_EQ(runs[2].text, QStringLiteral("code"));
    EXPECT_TRUE(runs[2].italic);
    EXPECT_EQ(runs[2].color, 0x000080u);
    EXPECT_DOUBLE_EQ(runs[2].indent, 20.0);

    EXPECT_EQ(box.GetText(), W("我 <b>x</b>\r\ncode"));
    EXPECT_EQ(box.GetTextLength(), 15);
    EXPECT_FALSE(box.CanUndo()) << "the program's own writes cannot be undone";
}

TEST(RichEdit, TextAndSelectionSurviveTheWindow) {
    rg_ChaoJiBianJiKuang box;
    box.SetText(W("one\r\ntwo\u00a0three"));
    box.SetSel(4, 3);
    EXPECT_EQ(box.GetSelText(), W("two"));

    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 200, 100, 0));
    ASSERT_TRUE(box.CreateInContainer(form, 0, 0, 150, 80, 101));
    auto* edit = static_cast<QTextEdit*>(box.Window());
    EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("two"));
    box.SetSel(0, -1);
    EXPECT_EQ(box.GetSelLength(), box.GetTextLength());
    box.SetSel(8, 0);
    box.DestroyWindow();
    EXPECT_FALSE(box.IsCreated());
    EXPECT_EQ(box.GetText(), W("one\r\ntwo\u00a0three")) << "a no-break space stays what it is";
    EXPECT_EQ(box.GetSelStart(), 8);

    ASSERT_TRUE(box.CreateInContainer(form, 0, 0, 150, 80, 101));
    EXPECT_EQ(static_cast<QTextEdit*>(box.Window())->toPlainText(), QStringLiteral("one\ntwo three"));
    EXPECT_EQ(box.GetSelStart(), 8);
}

TEST(RichEdit, SetTextTakesTheFormatAtTheStartOfTheOldText) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 200, 100, 0));
    rg_ChaoJiBianJiKuang box;
    ASSERT_TRUE(box.CreateInContainer(form, 0, 0, 150, 80, 101));
    auto* edit = static_cast<QTextEdit*>(box.Window());
    box.AppendFormattedText(W("起"), Format(13, 0xFF0090));
    box.AppendFormattedText(W("x\r\ny"), Format(9, 0x000080, true), rg_ChaoJiBianJiKuangDuanLaGeShi(6));

    box.SetText(CWString());
    EXPECT_EQ(box.GetTextLength(), 0);
    QTest::keyClicks(edit, QStringLiteral("typed"));
    std::vector<TextRun> runs = Runs(box.Document());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, QStringLiteral("typed"));
    EXPECT_EQ(runs[0].size, 13);
    EXPECT_EQ(runs[0].color, 0xFF0090u);
    EXPECT_DOUBLE_EQ(runs[0].indent, 0.0) << "the paragraph format is not kept";

    box.SetText(W("one\r\ntwo"));
    runs = Runs(box.Document());
    ASSERT_EQ(runs.size(), 2u);
    for (const TextRun& run : runs) {
        EXPECT_EQ(run.size, 13);
        EXPECT_EQ(run.color, 0xFF0090u);
        EXPECT_FALSE(run.bold);
    }
}

// The whole text replaced as one edit that one Ctrl+Z takes back, in the
// format at its start, after what waited has gone in; a long run in the new
// text makes the box wrap anywhere, and its breaks stay text.
TEST(RichEdit, ReplacingAllIsOneEditThatCtrlZTakesBack) {
    BoxInForm shown;
    rg_ChaoJiBianJiKuang& box = shown.box;
    auto* edit = static_cast<QTextEdit*>(box.Window());
    std::u16string lines;
    for (int i = 0; lines.size() < size_t{2} * rg_ChaoJiBianJiKuang::kLongestAppendStep; ++i)
        lines += u"line " + QString::number(i).toStdU16String() + u"\r\n";
    box.AppendFormattedText(W("起"), Format(13, 0xFF0090));
    box.AppendFormattedText(CWString(lines), Format(9, 0x000080, true));
    ASSERT_TRUE(box.HasPendingAppends());
    const CWString before = box.GetText();
    const CWString run(std::u16string(5000, u'x'));
    struct Case {
        const char* name;
        CWString text;
        QTextOption::WrapMode mode;
    };
    const Case cases[] = {
        {"words", W("new\r\ntext"), QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"a long run", W("a\r\n") + run + W("\r\nb"), QTextOption::WrapAnywhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.ReplaceAllUndoable(c.text);
        EXPECT_FALSE(box.HasPendingAppends());
        EXPECT_EQ(box.GetText(), c.text);
        EXPECT_EQ(edit->wordWrapMode(), c.mode);
        for (const TextRun& r : Runs(box.Document())) {
            EXPECT_EQ(r.size, 13);
            EXPECT_EQ(r.color, 0xFF0090u);
            EXPECT_FALSE(r.bold);
        }
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(box.GetText(), before);
    }
}

// Text put in before the whole content is one edit that one Ctrl+Z takes
// back; the caret and the text typed stay as they were.
TEST(RichEdit, InsertingAtTheStartIsOneEditThatKeepsTheCaret) {
    BoxInForm shown;
    rg_ChaoJiBianJiKuang& box = shown.box;
    auto* edit = static_cast<QTextEdit*>(box.Window());
    QTest::keyClicks(edit, QStringLiteral("typed"));
    box.SetSel(2, 1);

    box.InsertAtStartUndoable(W("question\r\n"));
    EXPECT_EQ(box.GetText(), W("question\r\ntyped"));
    EXPECT_EQ(box.GetSelStart(), 11);
    EXPECT_EQ(box.GetSelText(), W("p"));

    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.GetText(), W("typed"));
}

// A run longer than the longest kept whole, set or appended, goes in in
// pieces and the box goes on wrapping between words; typed or pasted, the
// box wraps anywhere until its text is set again.
TEST(RichEdit, AVeryLongUnbreakableRunGoesInPiecesOrWrapsAnywhere) {
    // Longer than a run that wraps between words at a fair cost.
    const CWString run(std::u16string(2001, u'x'));
    const CWString words = [] {
        std::u16string text;
        while (text.size() < 5000)
            text += u"words 和文字 ";
        return CWString(text);
    }();
    rg_ChaoJiBianJiKuang box;
    const auto mode = [&box] {
        if (auto* edit = qobject_cast<QTextEdit*>(box.Window())) {
            EXPECT_EQ(edit->wordWrapMode(), box.Document()->defaultTextOption().wrapMode());
        }
        return box.Document()->defaultTextOption().wrapMode();
    };
    constexpr auto kWords = QTextOption::WrapAtWordBoundaryOrAnywhere;
    constexpr auto kAnywhere = QTextOption::WrapAnywhere;

    box.SetText(words);
    EXPECT_EQ(mode(), kWords) << "a long text that breaks between words";
    box.SetText(W("a ") + run + W(" b"));
    EXPECT_EQ(mode(), kWords) << "set";
    EXPECT_GE(box.Document()->blockCount(), 2001 / rg_ChaoJiBianJiKuang::kLongestUnbrokenRun);
    box.ReplaceSel(run);
    EXPECT_EQ(mode(), kAnywhere);

    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 200, 100, 0));
    ASSERT_TRUE(box.CreateInContainer(form, 0, 0, 150, 80, 101));
    EXPECT_EQ(mode(), kAnywhere) << "the window takes the box's mode";
    box.SetText(words);
    EXPECT_EQ(mode(), kWords) << "gone with the text";
    box.AppendFormattedText(run, Format(11, 0));
    EXPECT_EQ(mode(), kWords) << "appended";
    EXPECT_EQ(box.GetText(), words + run);
    box.SetText(CWString());
    box.ReplaceSel(run);
    EXPECT_EQ(mode(), kAnywhere) << "replaced";
    box.SetText(CWString());
    QApplication::clipboard()->setText(ToQString(run));
    static_cast<QTextEdit*>(box.Window())->paste();
    EXPECT_EQ(mode(), kAnywhere) << "pasted";
    EXPECT_EQ(box.GetText(), run);
}

TEST(RichEdit, SetTextPutsLongWordsAndParagraphsInPieces) {
    constexpr int kPiece = rg_ChaoJiBianJiKuang::kLongestParagraphPiece;
    constexpr int kRun = rg_ChaoJiBianJiKuang::kLongestUnbrokenRun;
    const auto repeat = [](std::u16string_view unit, size_t length) {
        std::u16string text;
        while (text.size() < length)
            text += unit;
        return text;
    };
    struct Case {
        const char* name;
        std::u16string text;
        int pieces;  // blocks the document holds
    } cases[] = {
        {"a paragraph of words", repeat(u"words 和文字 ", kPiece * 7 / 2), 4},
        {"a paragraph just short enough", repeat(u"wo ", kPiece).substr(0, kPiece), 1},
        {"one long word between paragraphs", u"start\r\n" + std::u16string(kRun * 5 / 2, u'x') + u"\r\nend", 5},
        {"no long paragraph", u"a\r\nb c\r\n\r\n", 4},
    };
    rg_ChaoJiBianJiKuang box;
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 400, 300, 0));
    ASSERT_TRUE(box.CreateInContainer(form, 0, 0, 300, 200, 101));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.SetText(CWString(c.text));
        EXPECT_EQ(box.GetText(), CWString(c.text)) << "the pieces read back as the text set";
        const QTextDocument* doc = box.Document();
        EXPECT_EQ(doc->blockCount(), c.pieces);
        const QTextCharFormat first = doc->begin().begin().fragment().charFormat();
        // A block that does not follow a paragraph break of the text goes on
        // with its paragraph: where a line may break, or inside a long word.
        const QString plain = QString::fromStdU16String(c.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QTextBoundaryFinder lines(QTextBoundaryFinder::Line, plain);
        qsizetype at = 0;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            EXPECT_LE(text.size(), kPiece);
            if (block != doc->begin()) {
                if (plain[at] == u'\n') {
                    ++at;
                } else {
                    lines.setPosition(at);
                    EXPECT_TRUE(lines.isAtBoundary() || (plain[at] == u'x' && plain[at - 1] == u'x'))
                        << "cut at " << at;
                }
            }
            EXPECT_EQ(plain.mid(at, text.size()), text);
            at += text.size();
            for (auto it = block.begin(); !it.atEnd(); ++it)
                EXPECT_EQ(it.fragment().charFormat(), first) << "every piece in the box's format";
        }
        EXPECT_EQ(at, plain.size());
    }

    // A paragraph set long goes on growing by appends, in new pieces again.
    const std::u16string set = repeat(u"words ", kPiece - 12);
    const std::u16string appended = repeat(u"more ", 200);
    box.SetText(CWString(set));
    box.AppendFormattedText(CWString(appended), Format(11, 0));
    EXPECT_EQ(box.GetText(), CWString(set + appended));
    EXPECT_EQ(box.Document()->blockCount(), 2);
    EXPECT_LE(box.Document()->begin().text().size(), kPiece);
}

TEST(RichEdit, EditCommandsFollowTheState) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 200, 100, 0));
    rg_ChaoJiBianJiKuang box;
    ASSERT_TRUE(box.CreateInContainer(form, 0, 0, 150, 80, 101));
    box.SetText(W("hello world"));

    QApplication::clipboard()->clear();
    EXPECT_FALSE(box.CanPaste());
    QApplication::clipboard()->setText(QStringLiteral("!"));
    EXPECT_TRUE(box.CanPaste());

    // Typing is undoable.
    box.SetSel(11, 0);
    QTest::keyClicks(box.Window(), "?");
    EXPECT_EQ(box.GetText(), W("hello world?"));
    EXPECT_TRUE(box.CanUndo());
    box.Undo();
    EXPECT_EQ(box.GetText(), W("hello world"));

    box.SetSel(0, 5);
    box.Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello"));
    box.SetReadOnly(true);
    EXPECT_TRUE(box.CanPaste()) << "the clipboard decides, read-only or not";
    box.Cut();
    box.Clear();
    box.Paste();
    EXPECT_EQ(box.GetText(), W("hello world")) << "a read-only box refuses changes by command";

    box.SetReadOnly(false);
    box.Cut();
    EXPECT_EQ(box.GetText(), W(" world"));
    box.SetSel(0, 0);
    box.Paste();
    EXPECT_EQ(box.GetText(), W("hello world"));
    box.SelectAll();
    box.Clear();
    EXPECT_EQ(box.GetText(), W(""));
}

TEST(RichEdit, PastedHtmlIsTakenAsPlainText) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 200, 100, 0));
    rg_ChaoJiBianJiKuang box;
    ASSERT_TRUE(box.CreateInContainer(form, 0, 0, 150, 80, 101));
    auto* mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b>bold</b><script>x()</script>"));
    mime->setText(QStringLiteral("<b>bold</b>"));
    QApplication::clipboard()->setMimeData(mime);
    static_cast<QTextEdit*>(box.Window())->paste();
    EXPECT_EQ(box.GetText(), W("<b>bold</b>"));
    for (const TextRun& run : Runs(box.Document()))
        EXPECT_FALSE(run.bold);
}

TEST(RichEdit, BatchedAppendsAndTheScrollAfterThem) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 200, 100, 0));
    rg_ChaoJiBianJiKuang box;
    ASSERT_TRUE(box.CreateInContainer(form, 0, 0, 150, 80, 101));
    auto* edit = static_cast<QTextEdit*>(box.Window());

    box.BeginAppendBatch();
    for (int i = 0; i < 30; ++i) {
        box.AppendFormattedText(W("line\r\n"), Format(11, 0xC06000, i % 2 == 1), rg_ChaoJiBianJiKuangDuanLaGeShi(5));
    }
    box.EndAppendBatch();
    EXPECT_EQ(box.GetTextLength(), 30 * 5);
    const std::vector<TextRun> runs = Runs(box.Document());
    ASSERT_EQ(runs.size(), 30u);
    EXPECT_FALSE(runs[0].bold);
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(edit->verticalScrollBar()->value(), 0) << "appends without the flag leave the view";

    box.AppendFormattedText(W("end\r\n\r\n"), Format(11, 0), rg_ChaoJiBianJiKuangDuanLaGeShi::None(), true);
    EXPECT_GT(edit->verticalScrollBar()->value(), 0) << "the scrolling append measures the batch's layout";
}

// Appends that together pass the longest step go in from the event loop, a
// bounded step at a time, each laid out as it goes in; meanwhile the box
// reads back as if all of it were in, and appends keep their order.
TEST(RichEdit, LongAppendsGoInABoundedStepAtATime) {
    constexpr int kStep = rg_ChaoJiBianJiKuang::kLongestAppendStep;
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 400, 300, 0));
    rg_ChaoJiBianJiKuang box;
    ASSERT_TRUE(box.CreateInContainer(form, 0, 0, 300, 200, 101));
    auto* edit = static_cast<QTextEdit*>(box.Window());
    const QTextDocument* doc = box.Document();
    qsizetype mostAdded = 0;
    QObject::connect(doc, &QTextDocument::contentsChange,
                     [&](int, int, int added) { mostAdded = std::max<qsizetype>(mostAdded, added); });

    // Lines of 32 units in 4 steps' worth, half of them bold, then one
    // append of 3 steps' worth of code lines, then the scrolling end and the
    // caret before it.
    const std::u16string line = u"a line of the answer, 32 units\r\n";
    const int lines = 4 * kStep / 31;
    std::u16string expected;
    box.BeginAppendBatch();
    for (int i = 0; i < lines; ++i) {
        box.AppendFormattedText(CWString(line), Format(11, 0xC06000, i % 2 == 1), rg_ChaoJiBianJiKuangDuanLaGeShi(5));
        expected += line;
    }
    box.EndAppendBatch();
    std::u16string block;
    for (int i = 0; i < 3 * kStep / 16; ++i)
        block += u"int value = 1;\r\n";
    box.AppendFormattedText(CWString(block), Format(9, 0x000080), rg_ChaoJiBianJiKuangDuanLaGeShi(15));
    box.AppendFormattedText(W("\r\n\r\n"), Format(9, 0x000080), rg_ChaoJiBianJiKuangDuanLaGeShi::None(), true);
    expected += block + u"\r\n\r\n";
    const int32_t length = static_cast<int32_t>(lines * 31 + block.size() / 16 * 15 + 2);
    box.SetSel(box.GetTextLength() - 1, 0);

    EXPECT_TRUE(box.HasPendingAppends());
    EXPECT_LE(doc->characterCount(), kStep + 1) << "the appends returned with the rest still to go in";
    EXPECT_EQ(box.GetText(), CWString(expected));
    EXPECT_EQ(box.GetTextLength(), length);
    EXPECT_EQ(box.GetSelStart(), length - 1);
    EXPECT_EQ(box.GetSelLength(), 0);

    // What is appended meanwhile comes after what waits.
    box.AppendFormattedText(W("next"), Format(11, 0));
    expected += u"next";
    int steps = 0;
    while (box.HasPendingAppends() && steps < 1000) {
        QApplication::processEvents();
        ++steps;
    }
    EXPECT_FALSE(box.HasPendingAppends());
    EXPECT_GE(steps, 6);
    // A step writes whole appends of at most a step's units, and may set the
    // format of the paragraph it continues (a short one here).
    EXPECT_LE(mostAdded, kStep + 64) << "a step laid out more than a step's units";

    EXPECT_EQ(box.GetText(), CWString(expected));
    EXPECT_EQ(box.GetTextLength(), length + 4);
    EXPECT_EQ(box.GetSelStart(), length - 1) << "the caret lands where it was asked for, once all is in";
    EXPECT_EQ(edit->textCursor().position(), length - 1);
    EXPECT_TRUE(edit->viewport()->rect().intersects(edit->cursorRect())) << "the view shows the caret";
    EXPECT_GT(edit->verticalScrollBar()->value(), 0);
    int block_index = 0;
    for (QTextBlock b = doc->begin(); b.isValid() && block_index < lines; b = b.next(), ++block_index) {
        ASSERT_EQ(b.begin().fragment().charFormat().fontWeight() == QFont::Bold, block_index % 2 == 1)
            << "line " << block_index;
        ASSERT_NE(b.layout()->lineCount(), 0) << "line " << block_index << " not laid out";
    }
    EXPECT_NE(doc->lastBlock().layout()->lineCount(), 0);

    // Emptying the box forgets what waits.
    box.AppendFormattedText(CWString(block), Format(9, 0x000080));
    ASSERT_TRUE(box.HasPendingAppends());
    box.SetText(CWString());
    EXPECT_FALSE(box.HasPendingAppends());
    EXPECT_EQ(box.GetText(), CWString());
    QApplication::processEvents();
    EXPECT_EQ(box.GetText(), CWString());

    // A window that goes writes nothing of what waits (a closing program
    // never shows it); the box still reads as holding it, and a window made
    // again takes it in steps, the caret where it was asked for.
    box.AppendFormattedText(CWString(block), Format(9, 0x000080));
    box.SetSel(2, 3);
    ASSERT_TRUE(box.HasPendingAppends());
    const int inBefore = doc->characterCount();
    box.DestroyWindow();
    EXPECT_TRUE(box.HasPendingAppends());
    EXPECT_EQ(doc->characterCount(), inBefore) << "what waits was written as the window went";
    box.AppendFormattedText(W("end"), Format(11, 0));
    EXPECT_EQ(box.GetText(), CWString(block + u"end"));
    EXPECT_EQ(box.GetSelStart(), 2);
    EXPECT_EQ(box.GetSelLength(), 3);
    ASSERT_TRUE(box.CreateInContainer(form, 0, 0, 300, 200, 101));
    EXPECT_TRUE(box.HasPendingAppends());
    while (box.HasPendingAppends() && steps < 2000) {
        QApplication::processEvents();
        ++steps;
    }
    EXPECT_EQ(box.GetText(), CWString(block + u"end"));
    EXPECT_EQ(static_cast<QTextEdit*>(box.Window())->textCursor().selectionStart(), 2);
    EXPECT_EQ(box.GetSelLength(), 3);

    // Without a window, reading the document puts what waits in first.
    box.AppendFormattedText(CWString(block), Format(9, 0x000080));
    ASSERT_TRUE(box.HasPendingAppends());
    box.DestroyWindow();
    EXPECT_EQ(box.Document()->characterCount() - 1, box.GetTextLength());
    EXPECT_FALSE(box.HasPendingAppends());
    EXPECT_EQ(box.GetText(), CWString(block + u"end" + block));
}

// What a user types, the program's own edits and a copy of the box, while
// appends still wait.
TEST(RichEdit, EditsAndCopiesTakeWhatWaitsFirst) {
    constexpr int kStep = rg_ChaoJiBianJiKuang::kLongestAppendStep;
    BoxInForm shown;
    CKorWinForm& form = shown.form;
    rg_ChaoJiBianJiKuang& box = shown.box;
    QWidget* input = box.Window();
    std::u16string lines;
    for (int i = 0; lines.size() < size_t{3} * kStep; ++i)
        lines += u"line " + QString::number(i).toStdU16String() + u"\r\n";
    const auto fill = [&] {
        box.SetText(CWString());
        box.AppendFormattedText(CWString(lines), Format(11, 0));
        QApplication::processEvents();
        ASSERT_TRUE(box.HasPendingAppends()) << "a step is in, more waits";
    };

    fill();
    QTest::keyClick(input, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(input, "TYPED");
    EXPECT_FALSE(box.HasPendingAppends());
    EXPECT_EQ(box.GetText(), CWString(lines + u"TYPED")) << "typed text lands after all of the text";

    fill();
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(input, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(box.GetText(), CWString()) << "select all and delete empties the box for good";

    // The caret at the end of what is in so far, then a replacement.
    fill();
    static_cast<QTextEdit*>(input)->moveCursor(QTextCursor::End);
    box.ReplaceSel(W("REPLACED"));
    EXPECT_EQ(box.GetText(), CWString(lines + u"REPLACED"));
    // Typed text, then appends: the appends forget what could be undone,
    // also while they wait.
    box.SetText(CWString());
    QTest::keyClicks(input, "typed");
    ASSERT_TRUE(box.CanUndo());
    box.AppendFormattedText(CWString(lines), Format(11, 0));
    ASSERT_TRUE(box.HasPendingAppends());
    box.Undo();
    QApplication::processEvents();
    EXPECT_EQ(box.GetText(), CWString(u"typed" + lines));

    // A copy by assignment, and a clone, hold what waits too; with a window
    // the copy takes it in steps.
    fill();
    rg_ChaoJiBianJiKuang copy;
    ASSERT_TRUE(copy.CreateInContainer(form, 0, 0, 300, 200, 102));
    ASSERT_TRUE(copy.AssignFrom(box));
    EXPECT_EQ(copy.GetText(), CWString(lines));
    const std::unique_ptr<CKorObject> clone = box.Clone();
    EXPECT_EQ(static_cast<rg_ChaoJiBianJiKuang&>(*clone).GetText(), CWString(lines));
    TakeWhatWaits(copy);
    EXPECT_EQ(copy.Document()->characterCount() - 1, copy.GetTextLength());
    EXPECT_EQ(copy.GetText(), CWString(lines));
}

// A box that goes while its window delivers an event leaves the window to
// be deleted later; a key that reaches the window meanwhile does not reach
// into the box.
TEST(RichEdit, AWindowThatOutlivesItsBoxLeavesItAlone) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 400, 300, 0));
    QPointer<QWidget> window;
    {
        KorDispatchGuard delivering;
        auto box = std::make_unique<rg_ChaoJiBianJiKuang>();
        ASSERT_TRUE(box->CreateInContainer(form, 0, 0, 300, 200, 101));
        box->AppendFormattedText(CWString(std::u16string(3 * rg_ChaoJiBianJiKuang::kLongestAppendStep, u'a')),
                                 Format(11, 0));
        ASSERT_TRUE(box->HasPendingAppends());
        window = box->Window();
        box.reset();
        ASSERT_FALSE(window.isNull()) << "the window is deleted later";
        QTest::keyClick(window, Qt::Key_A);
    }
    ProcessPendingMessages();
    EXPECT_TRUE(window.isNull());
}

// A step writes at most kMostAppendsPerStep appends (1,024), also when the
// appends are short and a batch or the spans of one text.
TEST(RichEdit, AStepTakesABoundedNumberOfAppends) {
    constexpr int kStep = rg_ChaoJiBianJiKuang::kLongestAppendStep;
    BoxInForm shown;
    rg_ChaoJiBianJiKuang& box = shown.box;
    const QTextDocument* doc = box.Document();
    std::vector<int> added;
    QObject::connect(doc, &QTextDocument::contentsChange, [&](int, int, int units) { added.push_back(units); });

    // A little more than a step's worth of units, then 5,000 appends of one
    // unit each, all waiting.
    box.AppendFormattedText(CWString(std::u16string(kStep + 100, u'a')), Format(11, 0));
    for (int i = 0; i < 5000; ++i)
        box.AppendFormattedText(W("b"), Format(11, 0, i % 2 == 1));
    ASSERT_TRUE(box.HasPendingAppends());
    TakeWhatWaits(box);
    ASSERT_FALSE(box.HasPendingAppends());
    ASSERT_GE(added.size(), 2u);
    EXPECT_GE(added.front(), kStep);
    // After the long one, 100 units of it and 1,023 appends, then 1,024
    // appends a step; five pieces of the long run may start in them.
    for (size_t i = 1; i < added.size(); ++i)
        EXPECT_LE(added[i], 1024 + 100 + 5) << "step " << i;
    EXPECT_GE(added.size(), 6u);

    // 5,000 appends short in units: the spans of one text, with and without
    // a batch, and appends of their own in a batch.
    std::u16string text;
    std::vector<rg_ChaoJiBianJiKuang::AppendSpan> spans;
    for (int i = 0; i < 5000; ++i) {
        spans.push_back({static_cast<int32_t>(text.size()), 2, i % 2});
        text += u"c ";
    }
    const std::vector<rg_ChaoJiBianJiKuangZiFuGeShi> formats = {Format(11, 0), Format(11, 0, true)};
    const std::vector<rg_ChaoJiBianJiKuangDuanLaGeShi> indents(2, rg_ChaoJiBianJiKuangDuanLaGeShi(5));
    for (const char* way : {"spans", "spans in a batch", "appends in a batch"}) {
        SCOPED_TRACE(way);
        box.SetText(CWString());
        const bool batch = way != std::string("spans");
        if (batch) box.BeginAppendBatch();
        if (way == std::string("appends in a batch")) {
            for (const auto& span : spans)
                box.AppendFormattedText(W("c "), formats[span.format], indents[span.format]);
        } else {
            box.AppendFormattedSpans(CWString(text), spans, formats, indents);
        }
        if (batch) box.EndAppendBatch();
        EXPECT_TRUE(box.HasPendingAppends());
        EXPECT_LE(doc->characterCount() - 1, 2 * 1024) << "more than a step's appends at once";
        TakeWhatWaits(box);
        EXPECT_EQ(box.GetText(), CWString(text));
    }
}

// A step writes at most kMostParagraphsPerStep paragraphs (1,024): each is
// laid out on its own.
TEST(RichEdit, AStepTakesABoundedNumberOfParagraphs) {
    BoxInForm shown;
    rg_ChaoJiBianJiKuang& box = shown.box;
    const QTextDocument* doc = box.Document();
    std::u16string lines;
    for (int i = 0; i < 5000; ++i)
        lines += i % 2 ? u"x\r\n" : u"\r\n";
    box.AppendFormattedText(CWString(lines), Format(11, 0));
    EXPECT_TRUE(box.HasPendingAppends());
    int most = doc->blockCount() - 1;
    for (int steps = 0; box.HasPendingAppends() && steps < 100; ++steps) {
        const int before = doc->blockCount();
        QApplication::processEvents();
        most = std::max(most, doc->blockCount() - before);
    }
    EXPECT_EQ(doc->blockCount(), 5001);
    EXPECT_LE(most, 1024);
    EXPECT_EQ(box.GetText(), CWString(lines));
}

// A caret set while an unbroken run waits, which goes in in hidden pieces
// that take positions of their own, lands where it was asked for, counted
// from the end.
TEST(RichEdit, ACaretSetMeanwhileCountsFromTheEndOfWhatWaits) {
    constexpr int kStep = rg_ChaoJiBianJiKuang::kLongestAppendStep;
    BoxInForm shown;
    rg_ChaoJiBianJiKuang& box = shown.box;
    box.AppendFormattedText(CWString(std::u16string(kStep, u'a') + u"\r\n"), Format(11, 0));
    box.AppendFormattedText(CWString(std::u16string(20000, u'x') + u"!"), Format(11, 0));
    ASSERT_TRUE(box.HasPendingAppends());
    box.SetSel(box.GetTextLength() - 1, 1);
    TakeWhatWaits(box);
    const QTextDocument* doc = box.Document();
    EXPECT_GT(doc->blockCount(), 10) << "the run went in in pieces";
    EXPECT_EQ(box.GetSelStart(), box.GetTextLength() - 1);
    EXPECT_EQ(box.GetSelText(), W("!"));
}

// Each append to a paragraph that goes on over many pieces gives the format
// to the pieces that lack it, not to every piece of the paragraph again.
TEST(RichEdit, AppendsToALongParagraphFormatOnlyItsNewPieces) {
    rg_ChaoJiBianJiKuang box;
    std::u16string hundred;
    while (hundred.size() < 100)
        hundred += u"word ";
    const uint64_t before = rg_ChaoJiBianJiKuang::PiecesLookedAt();
    for (int i = 0; i < 2000; ++i)
        box.AppendFormattedText(CWString(hundred), Format(11, 0), rg_ChaoJiBianJiKuangDuanLaGeShi(5));
    const int pieces = box.Document()->blockCount();
    EXPECT_GE(pieces, 12);
    EXPECT_LE(rg_ChaoJiBianJiKuang::PiecesLookedAt() - before, uint64_t{2000} + 2 * pieces);
    for (QTextBlock block = box.Document()->begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.blockFormat().leftMargin(), box.Document()->begin().blockFormat().leftMargin());
    EXPECT_GT(box.Document()->begin().blockFormat().leftMargin(), 0);
}

TEST(RichEdit, AnOverlongWordWrapsInPiecesOfBoundedLength) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 400, 300, 0));
    rg_ChaoJiBianJiKuang box;
    ASSERT_TRUE(box.CreateInContainer(form, 0, 0, 300, 200, 101));
    constexpr int kLongest = rg_ChaoJiBianJiKuang::kLongestUnbrokenRun;

    // One word of three and a half times the longest run kept whole, in one
    // append; then in one append a word of exactly that length and one a
    // little longer; then one made of ten appends (each short); then more
    // appends and a real paragraph break.
    const std::u16string longWord(kLongest * 7 / 2, u'a');
    const std::u16string exact = std::u16string(kLongest, u'e') + u"\r\n" + std::u16string(kLongest + 10, u'x');
    const std::u16string piece(kLongest / 4, u'b');
    std::u16string expected = u"intro " + longWord + u" tail\r\n" + exact + u"\r\n";
    box.AppendFormattedText(CWString(u"intro " + longWord + u" tail\r\n"), Format(11, 0xC06000),
                            rg_ChaoJiBianJiKuangDuanLaGeShi(5));
    box.AppendFormattedText(CWString(exact + u"\r\n"), Format(11, 0xC06000));
    for (int i = 0; i < 10; ++i) {
        box.AppendFormattedText(CWString(piece), Format(11, 0xC06000, i % 2 == 1));
        expected += piece;
    }
    box.AppendFormattedText(W("\r\nend"), Format(11, 0), rg_ChaoJiBianJiKuangDuanLaGeShi(10), true);
    expected += u"\r\nend";

    EXPECT_EQ(box.GetText(), CWString(expected)) << "the pieces read back as the text appended";
    box.SelectAll();
    EXPECT_EQ(box.GetSelText(), CWString(expected));
    box.Copy();
    QString copied = QString::fromStdU16String(expected);
    copied.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(QApplication::clipboard()->text(), copied);

    const QTextDocument* doc = box.Document();
    doc->documentLayout()->documentSize();
    const qreal introMargin = doc->begin().blockFormat().leftMargin();
    const qreal endMargin = doc->lastBlock().blockFormat().leftMargin();
    EXPECT_NE(introMargin, endMargin);
    const qreal letter = QFontMetricsF(doc->begin().begin().fragment().charFormat().font()).horizontalAdvance(u'a');
    EXPECT_EQ(static_cast<QTextEdit*>(box.Window())->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere)
        << "the box goes on wrapping between words";
    ASSERT_LT(doc->begin().layout()->lineAt(1).textLength(), 80) << "the lines are shorter than the word";
    int fullLines = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        qsizetype run = 0;
        for (QChar c : text) {
            run = c == u' ' ? 0 : run + 1;
            ASSERT_LE(run, kLongest) << "paragraph " << block.blockNumber() << " holds an overlong run";
        }
        // Lines never wider than the box. Within the long word each line
        // that another of the word follows in its piece is full: the word
        // wraps anywhere; the short words before and after it stand on lines
        // of their own.
        const QTextLayout* layout = block.layout();
        const auto wordOnly = [&text](const QTextLine& line) {
            const QString part = text.mid(line.textStart(), line.textLength());
            return !part.isEmpty() && part.count(u'a') == part.size();
        };
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            EXPECT_LE(line.naturalTextWidth(), line.width()) << "a line wider than the box";
            if (wordOnly(line) && i + 1 < layout->lineCount() && wordOnly(layout->lineAt(i + 1))) {
                EXPECT_GT(line.naturalTextWidth() + letter, line.width()) << "block " << block.blockNumber();
                ++fullLines;
            }
        }
        // A paragraph's format is on every piece of it.
        if (text.contains(u'a')) {
            EXPECT_EQ(block.blockFormat().leftMargin(), introMargin);
        }
        if (text.contains(u'b')) {
            EXPECT_EQ(block.blockFormat().leftMargin(), endMargin);
        }
    }
    // Each of the word's lines but a piece's last was seen full.
    EXPECT_GE(fullLines, static_cast<int>(longWord.size()) / doc->begin().layout()->lineAt(1).textLength() - 4);
}

TEST(RichEdit, TextOffsetsConvertToPositionsAcrossHiddenAndRealBreaks) {
    rg_ChaoJiBianJiKuang box;
    constexpr int kLongest = rg_ChaoJiBianJiKuang::kLongestUnbrokenRun;
    // A word cut into three hidden pieces, a real break, a short line.
    const std::u16string word = std::u16string(kLongest, u'a') + std::u16string(kLongest, u'b') + u"cde";
    box.AppendFormattedText(CWString(u"x " + word + u"\r\nnext"), Format(11, 0));
    const CWString text = box.GetText();
    ASSERT_EQ(text, CWString(u"x " + word + u"\r\nnext"));
    // Positions count the real break as one, the two hidden ones as none.
    EXPECT_EQ(box.GetTextLength(), text.GetLength() - 1);
    struct Case {
        int from, to;
    };
    const int wordEnd = 2 + static_cast<int>(word.size());
    const Case cases[] = {
        {0, 3},
        {2, wordEnd},                          // the whole word, over both hidden breaks
        {2 + kLongest - 1, 2 + kLongest + 1},  // across the first hidden break
        {wordEnd - 3, wordEnd + 2},            // the end of the word and the real break
        {wordEnd + 2, text.GetLength()},       // the last line
        {text.GetLength(), text.GetLength()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        const int32_t start = box.PositionOfTextOffset(c.from);
        const int32_t end = box.PositionOfTextOffset(c.to);
        box.SetSel(start, end - start);
        EXPECT_EQ(box.GetSelText(), text.Mid(c.from, c.to - c.from));
    }
    EXPECT_EQ(box.PositionOfTextOffset(text.GetLength() + 5), box.GetTextLength());
    EXPECT_EQ(box.PositionOfTextOffset(wordEnd + 1), box.PositionOfTextOffset(wordEnd)) << "inside CR LF";
}

// Drags plain text over the box's window and drops it at the caret.
void DropAtCaret(QTextEdit* edit, const QString& text) {
    QMimeData mime;
    mime.setText(text);
    const QPoint at = edit->cursorRect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &drop);
}

// Every way a user or a caller makes a paragraph break, after a run that
// went in in hidden pieces, inside it, and in an empty paragraph that kept a
// piece's mark or an indent: the break stays text.
TEST(RichEdit, BreaksMadeAfterOrInsideALongRunStayBreaks) {
    BoxInForm shown;
    rg_ChaoJiBianJiKuang& box = shown.box;
    auto* edit = static_cast<QTextEdit*>(box.Window());
    const auto atEnd = [&] { QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier); };
    // Selects all and deletes it: the one paragraph left may keep a piece's mark.
    const auto emptied = [&] {
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
    };
    struct Way {
        const char* name;
        std::function<void()> make;
        // What the run of `x` reads as afterwards: what was inserted how far
        // from its end, or what replaced it all.
        int beforeEnd;
        const char16_t* inserted;
        bool replaced = false;
    };
    const Way ways[] = {
        {"Enter", [&] { atEnd(), QTest::keyClick(edit, Qt::Key_Return), QTest::keyClicks(edit, "y"); }, 0, u"\r\ny"},
        {"Enter in the emptied box",
         [&] { emptied(), QTest::keyClick(edit, Qt::Key_Return), QTest::keyClicks(edit, "y"); }, 0, u"\r\ny", true},
        {"Shift+Enter in the emptied box",
         [&] { emptied(), QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier), QTest::keyClicks(edit, "y"); }, 0,
         u"\r\ny", true},
        {"Enter in the empty paragraph after an indented one",
         [&] {
             box.AppendFormattedText(W("\r\n"), Format(11, 0), rg_ChaoJiBianJiKuangDuanLaGeShi(6));
             atEnd(), QTest::keyClick(edit, Qt::Key_Return), QTest::keyClicks(edit, "y");
         },
         0, u"\r\n\r\ny"},
        {"Ctrl+Enter",
         [&] { atEnd(), QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier), QTest::keyClicks(edit, "y"); }, 0,
         u"\r\ny"},
        {"Enter inside the run",
         [&] {
             atEnd();
             for (int i = 0; i < 10; ++i)
                 QTest::keyClick(edit, Qt::Key_Left);
             QTest::keyClick(edit, Qt::Key_Enter);
         },
         10, u"\r\n"},
        {"Ctrl+V",
         [&] {
             QApplication::clipboard()->setText(QStringLiteral("a\nb"));
             atEnd(), QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
         },
         0, u"a\r\nb"},
        {"Paste",
         [&] {
             QApplication::clipboard()->setText(QStringLiteral("a\r\nb"));
             atEnd(), box.Paste();
         },
         0, u"a\r\nb"},
        {"ReplaceSel", [&] { atEnd(), box.ReplaceSel(W("a\r\nb")); }, 0, u"a\r\nb"},
        {"ReplaceSel inside the run",
         [&] {
             box.SetSel(box.GetTextLength() - 10, 0);
             box.ReplaceSel(W("a\rb"));
         },
         10, u"a\r\nb"},
        {"drop", [&] { atEnd(), DropAtCaret(edit, QStringLiteral("a\nb")); }, 0, u"a\r\nb"},
        {"input method",
         [&] {
             atEnd();
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("a\nb"));
             QApplication::sendEvent(edit, &commit);
         },
         0, u"a\r\nb"},
        {"append", [&] { box.AppendFormattedText(W("\r\ny"), Format(11, 0)); }, 0, u"\r\ny"},
    };
    for (const int length : {300, 20000}) {
        const std::u16string run(static_cast<size_t>(length), u'x');
        for (const bool appended : {false, true}) {
            for (const Way& way : ways) {
                SCOPED_TRACE(testing::Message()
                             << way.name << ", after " << length << " units, " << (appended ? "appended" : "set"));
                box.SetText(CWString());
                if (appended) {
                    box.AppendFormattedText(CWString(run), Format(11, 0));
                } else {
                    box.SetText(CWString(run));
                }
                TakeWhatWaits(box);
                way.make();
                TakeWhatWaits(box);
                const size_t cut = run.size() - static_cast<size_t>(way.beforeEnd);
                const std::u16string expected =
                    way.replaced ? std::u16string(way.inserted) : run.substr(0, cut) + way.inserted + run.substr(cut);
                EXPECT_EQ(box.GetText(), CWString(expected));
                box.SelectAll();
                EXPECT_EQ(box.GetSelText(), CWString(expected));
            }
        }
    }
}

// A token (a key, a hash, a URL) of one format stays one piece up to the
// longest run kept whole, so it wraps at the margin in full lines, and a
// double-click selects it whole, also when it is longer; a run of many
// format changes goes in shorter pieces, as its wrapping costs more.
TEST(RichEdit, LongTokensStayWholeWhereTheirWrappingIsCheap) {
    constexpr int kLongest = rg_ChaoJiBianJiKuang::kLongestUnbrokenRun;
    // As wide as the chat view.
    BoxInForm shown(1186, 480);
    rg_ChaoJiBianJiKuang& box = shown.box;
    box.SetReadOnly(true);
    auto* edit = static_cast<QTextEdit*>(box.Window());
    const auto token = [](int length) {
        const char16_t* const alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        std::u16string text;
        for (int i = 0; i < length; ++i)
            text += alphabet[(i * 7 + i / 62) % 62];
        return text;
    };
    struct Case {
        const char* name;
        int length;
        // Units of one format in a row (0: all of it).
        int formatRun;
        // The units a piece may hold at most, and the pieces there are.
        int longestPiece;
        int pieces;
    } cases[] = {
        {"a 600-unit token", 600, 0, 600, 1},
        {"the longest token kept whole", kLongest, 0, kLongest, 1},
        {"one unit longer", kLongest + 1, 0, kLongest, 2},
        {"a token of 10,000 units", 10000, 0, kLongest, 3},
        {"a change of format every unit", 2000, 1, kLongest / (1 + rg_ChaoJiBianJiKuang::kFormatChangeWeight), 8},
        {"a change of format every 64 units", 4000, 64, 3328, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string text = token(c.length);
        box.SetText(W("before "));
        if (c.formatRun == 0) {
            box.AppendFormattedText(CWString(text), Format(11, 0));
        } else {
            for (int at = 0; at < c.length; at += c.formatRun)
                box.AppendFormattedText(CWString(text.substr(at, c.formatRun)),
                                        Format(11, 0, at / c.formatRun % 2 == 1));
        }
        box.AppendFormattedText(W(" after"), Format(11, 0));
        TakeWhatWaits(box);
        ASSERT_EQ(box.GetText(), CWString(u"before " + text + u" after"));
        const QTextDocument* doc = box.Document();
        doc->documentLayout()->documentSize();
        int pieces = 0;
        int longest = 0;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            const QString piece = block.text().remove(QStringLiteral("before ")).remove(QStringLiteral(" after"));
            ++pieces;
            longest = std::max(longest, static_cast<int>(piece.size()));
            if (c.formatRun != 0) continue;
            // The token wraps at the margin: every line but its piece's last is full.
            const QTextLayout* layout = block.layout();
            const qreal letter = QFontMetricsF(block.begin().fragment().charFormat().font()).horizontalAdvance(u'W');
            for (int i = 1; i + 1 < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                EXPECT_GT(line.naturalTextWidth() + letter, line.width()) << "line " << i << " of a piece is short";
            }
        }
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_LE(longest, c.longestPiece);
        EXPECT_GE(longest, c.longestPiece * 3 / 4);

        // A double-click in the middle selects the token whole.
        box.SetSel(box.PositionOfTextOffset(7 + c.length / 2), 0);
        const QTextCursor middle = edit->textCursor();
        edit->ensureCursorVisible();
        QTest::mouseDClick(edit->viewport(), Qt::LeftButton, {}, edit->cursorRect(middle).center() + QPoint(2, 0));
        EXPECT_EQ(box.GetSelText(), CWString(text));
        box.Copy();
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromStdU16String(text));
    }
}

// Pieces of runs past the short run length are few: a box takes a bounded
// allowance of their units, as laying them out costs more, and cuts the
// runs that come after it short; setting the text starts a new allowance.
TEST(RichEdit, LongRunPiecesSpendABoundedAllowance) {
    constexpr int kLongest = rg_ChaoJiBianJiKuang::kLongestUnbrokenRun;
    constexpr int kShort = rg_ChaoJiBianJiKuang::kShortUnbrokenRun;
    static_assert(rg_ChaoJiBianJiKuang::kLongRunAllowance == 256 * 1024);
    rg_ChaoJiBianJiKuang box;
    const std::u16string token(4000, u'k');
    std::u16string expected;
    for (int i = 0; i < 150; ++i) {
        box.AppendFormattedText(CWString(token + u" "), Format(11, 0));
        expected += token + u" ";
    }
    ASSERT_EQ(box.GetText(), CWString(expected));
    int64_t pastShort = 0;
    int wholeTokens = 0;
    const QTextDocument* doc = box.Document();
    int lastPiece = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (const QString& piece : block.text().split(u' ', Qt::SkipEmptyParts)) {
            const int length = static_cast<int>(piece.size());
            EXPECT_LE(length, kLongest);
            pastShort += std::max(0, length - kShort);
            wholeTokens += length == 4000 ? 1 : 0;
            lastPiece = length;
        }
    }
    EXPECT_LE(pastShort, rg_ChaoJiBianJiKuang::kLongRunAllowance + kLongest);
    EXPECT_GE(pastShort, rg_ChaoJiBianJiKuang::kLongRunAllowance - kLongest);
    EXPECT_GE(wholeTokens, (256 * 1024) / (4000 - kShort)) << "the first tokens stay whole";
    EXPECT_LE(lastPiece, kShort) << "the last tokens are cut short";

    box.SetText(CWString(token));
    EXPECT_EQ(box.Document()->blockCount(), 1) << "a new text, a new allowance";
}

// What a step takes is bounded by what laying it out costs: by its scripts
// before it goes in, and by what the steps before took on the clock after.
TEST(RichEdit, AStepWeighsItsScriptsAndFollowsWhatStepsCost) {
    constexpr int kStep = rg_ChaoJiBianJiKuang::kLongestAppendStep;
    const auto repeat = [](std::u16string_view unit, size_t length) {
        std::u16string text;
        while (text.size() < length)
            text += unit;
        return text.substr(0, length);
    };
    struct Case {
        const char* name;
        std::u16string text;
        // The most units the first step takes.
        int firstStep;
    } cases[] = {
        {"English prose", repeat(u"Some words of an answer, and more. ", kStep - 100), kStep},
        {"Chinese prose", repeat(u"这是一段中文的回答，没有别的文字。", kStep - 100), kStep},
        {"Chinese with English words", repeat(u"这是 an answer 的一段，", kStep - 100), kStep / 2},
        {"the whole basic plane", RandomBasicPlaneText(kStep - 100), kStep / 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxInForm shown;
        rg_ChaoJiBianJiKuang& box = shown.box;
        box.AppendFormattedText(CWString(c.text), Format(11, 0));
        QApplication::processEvents();
        const int in = box.Document()->characterCount() - 1;
        EXPECT_LE(in, c.firstStep);
        EXPECT_EQ(box.HasPendingAppends(), c.firstStep < kStep);
        TakeWhatWaits(box);
        EXPECT_EQ(box.GetText(), CWString(c.text));
    }

    // Steps that take a second each, by the clock, make the next ones
    // light; quick ones let them grow back.
    FakeClock clock;
    ScopedService<IClock> useClock(&services::SetClock, &clock);
    BoxInForm shown;
    rg_ChaoJiBianJiKuang& box = shown.box;
    bool slow = true;
    std::vector<int> added;
    QObject::connect(box.Document(), &QTextDocument::contentsChange, [&](int, int, int units) {
        added.push_back(units);
        if (slow) clock.AdvanceMs(1000);
    });
    const std::u16string text = repeat(u"Some words of an answer, and more. ", 8 * kStep);
    box.AppendFormattedText(CWString(text), Format(11, 0));
    for (int step = 0; step < 6; ++step)
        QApplication::processEvents();
    ASSERT_GE(added.size(), 6u);
    EXPECT_GE(added[0], kStep) << "a first step as long as any";
    for (size_t i = 2; i < added.size(); ++i)
        EXPECT_LE(added[i], rg_ChaoJiBianJiKuang::kLightestAppendStep) << "step " << i;
    slow = false;
    added.clear();
    for (int step = 0; step < 8; ++step)
        QApplication::processEvents();
    ASSERT_GE(added.size(), 8u);
    EXPECT_GE(added.back(), kStep) << "quick steps grow back to the longest";
    TakeWhatWaits(box);
    EXPECT_EQ(box.GetText(), CWString(text));
}

// A long paragraph goes in with as much layout in light steps as in heavy
// ones, in the same pieces: each piece is laid out once, not again with each
// step that adds to it. Steps are timed by the thread's processor time: one
// that only waited for a core is not slow.
TEST(RichEdit, LightStepsLayOutALongParagraphOnceInTheSamePieces) {
    constexpr int kStep = rg_ChaoJiBianJiKuang::kLongestAppendStep;
    std::u16string prose;
    while (prose.size() < size_t{2} * kStep)
        prose += u"Some words of an answer, and more. ";
    const struct Text {
        const char* name;
        std::u16string text;
    } texts[] = {{"English prose", prose}, {"the whole basic plane", RandomBasicPlaneText(kStep)}};
    enum class Steps { kQuick, kWaitingForACore, kSlow };
    const struct Timing {
        const char* name;
        Steps steps;
    } timings[] = {{"quick", Steps::kQuick}, {"waiting for a core", Steps::kWaitingForACore}, {"slow", Steps::kSlow}};
    struct Run {
        uint64_t laidOut = 0;
        std::vector<int> added;
        std::vector<std::pair<QString, bool>> pieces;
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.name);
        Run quick;
        for (const Timing& timing : timings) {
            SCOPED_TRACE(timing.name);
            FakeClock clock;
            ScopedService<IClock> useClock(&services::SetClock, &clock);
            BoxInForm shown;
            rg_ChaoJiBianJiKuang& box = shown.box;
            Run run;
            QObject::connect(box.Document(), &QTextDocument::contentsChange, [&](int, int, int units) {
                run.added.push_back(units);
                if (timing.steps == Steps::kWaitingForACore) clock.WaitMs(1000);
                if (timing.steps == Steps::kSlow) clock.AdvanceMs(1000);
            });
            const uint64_t before = rg_ChaoJiBianJiKuang::UnitsLaidOut();
            box.AppendFormattedText(CWString(t.text), Format(11, 0));
            for (int steps = 0; box.HasPendingAppends() && steps < 2000; ++steps)
                QApplication::processEvents();
            ASSERT_FALSE(box.HasPendingAppends());
            run.laidOut = rg_ChaoJiBianJiKuang::UnitsLaidOut() - before;
            EXPECT_EQ(box.GetText(), CWString(t.text));
            const QTextDocument* doc = box.Document();
            for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
                run.pieces.emplace_back(block.text(), block.isVisible());
                ASSERT_NE(block.layout()->lineCount(), 0) << "piece " << run.pieces.size() << " not laid out";
            }
            EXPECT_GE(run.pieces.size(), size_t{4});
            EXPECT_GE(run.laidOut, t.text.size());
            if (timing.steps == Steps::kQuick) {
                quick = run;
                continue;
            }
            EXPECT_EQ(run.pieces, quick.pieces) << "pieces that depend on how long steps took";
            EXPECT_LE(run.laidOut, quick.laidOut * 5 / 4) << "quick steps laid out " << quick.laidOut;
            if (timing.steps == Steps::kWaitingForACore) {
                EXPECT_EQ(run.added, quick.added) << "steps made lighter by time that was not theirs";
            } else {
                ASSERT_GE(run.added.size(), 8 * quick.added.size());
                for (size_t i = 2; i < run.added.size(); ++i)
                    ASSERT_LE(run.added[i], rg_ChaoJiBianJiKuang::kLightestAppendStep) << "step " << i;
            }
        }
    }
}

// The step that completes a piece of a long paragraph lays out that piece,
// and nothing that a later step lays out again: the worst step of a 64K
// paragraph of many scripts costs one piece's layout, however long steps
// take.
TEST(RichEdit, TheStepThatShowsAPieceLaysOutOnlyThatPiece) {
    constexpr int kPiece = rg_ChaoJiBianJiKuang::kLongestParagraphPiece;
    constexpr size_t kPieces = 4;
    // A piece, its separator, and with the last one the document's end.
    constexpr uint64_t kMostLaidOutInAStep = kPiece + 8;
    const std::u16string text = RandomBasicPlaneText(kPieces * kPiece);
    for (const bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow steps" : "quick steps");
        FakeClock clock;
        ScopedService<IClock> useClock(&services::SetClock, &clock);
        BoxInForm shown;
        rg_ChaoJiBianJiKuang& box = shown.box;
        if (slow) QObject::connect(box.Document(), &QTextDocument::contentsChange, [&] { clock.AdvanceMs(1000); });
        const uint64_t start = rg_ChaoJiBianJiKuang::UnitsLaidOut();
        box.AppendFormattedText(CWString(text), Format(11, 0));
        std::vector<uint64_t> steps;
        for (int passes = 0; box.HasPendingAppends() && passes < 5000; ++passes) {
            const uint64_t before = rg_ChaoJiBianJiKuang::UnitsLaidOut();
            QApplication::processEvents();
            steps.push_back(rg_ChaoJiBianJiKuang::UnitsLaidOut() - before);
        }
        ASSERT_FALSE(box.HasPendingAppends());
        EXPECT_EQ(box.GetText(), CWString(text));
        const auto worst = std::max_element(steps.begin(), steps.end());
        EXPECT_LE(*worst, kMostLaidOutInAStep) << "step " << worst - steps.begin() << " of " << steps.size();
        EXPECT_LE(rg_ChaoJiBianJiKuang::UnitsLaidOut() - start, text.size() + kPieces * 8) << "a piece laid out twice";
        EXPECT_EQ(
            static_cast<size_t>(std::count_if(steps.begin(), steps.end(), [](uint64_t units) { return units > 0; })),
            kPieces);
    }
}

// Each append weighs in a step, each span of one text too: many short ones
// go in as few at a time as light steps take.
TEST(RichEdit, AStepWeighsEachAppend) {
    constexpr int kLightest = rg_ChaoJiBianJiKuang::kLightestAppendStep;
    constexpr int kPerAppend = rg_ChaoJiBianJiKuang::kScriptRunWeight + 1;
    FakeClock clock;
    ScopedService<IClock> useClock(&services::SetClock, &clock);
    BoxInForm shown;
    rg_ChaoJiBianJiKuang& box = shown.box;
    std::vector<int> added;
    QObject::connect(box.Document(), &QTextDocument::contentsChange, [&](int, int, int units) {
        added.push_back(units);
        clock.AdvanceMs(1000);
    });
    // A slow write makes steps the lightest.
    box.AppendFormattedText(W("x"), Format(11, 0));
    ASSERT_FALSE(box.HasPendingAppends());
    std::u16string text;
    std::vector<rg_ChaoJiBianJiKuang::AppendSpan> spans;
    for (int i = 0; i < 200; ++i) {
        spans.push_back({static_cast<int32_t>(text.size()), 1, i % 2});
        text += u"ab"[i % 2];
    }
    const std::vector<rg_ChaoJiBianJiKuangZiFuGeShi> formats = {Format(11, 0), Format(11, 0, true)};
    const std::vector<rg_ChaoJiBianJiKuangDuanLaGeShi> paragraphs(2, rg_ChaoJiBianJiKuangDuanLaGeShi::None());
    struct Way {
        const char* name;
        std::function<void()> append;
    } ways[] = {
        {"spans of one text", [&] { box.AppendFormattedSpans(CWString(text), spans, formats, paragraphs); }},
        {"appends of their own in a batch",
         [&] {
             box.BeginAppendBatch();
             for (const auto& span : spans)
                 box.AppendFormattedText(CWString(text.substr(static_cast<size_t>(span.start), 1)),
                                         formats[static_cast<size_t>(span.format)]);
             box.EndAppendBatch();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        box.SetText(CWString());
        added.clear();
        way.append();
        EXPECT_TRUE(box.HasPendingAppends()) << "200 appends went in at once in the lightest step";
        TakeWhatWaits(box);
        EXPECT_EQ(box.GetText(), CWString(text));
        ASSERT_GE(added.size(), size_t{200 * kPerAppend / kLightest});
        for (size_t i = 0; i < added.size(); ++i)
            EXPECT_LE(added[i], kLightest / kPerAppend) << "step " << i;
    }
}

// Short appends, as a formatted answer makes them: to short lines they look
// at nothing to cut; to a long line each reads its own units, and the end
// of the document (a walk of its index) only once the line gets long. They
// go in the same pieces as the text appended in one go.
TEST(RichEdit, ShortAppendsGoOnFromWhereTheLastOneLeft) {
    constexpr uint64_t kShort = rg_ChaoJiBianJiKuang::kShortUnbrokenRun;
    constexpr int kAppends = 6000;
    const struct Case {
        const char* name;
        std::u16string unit;
        // The most units read, their own included.
        uint64_t mostRead;
    } cases[] = {
        {"short lines", u"a word\r\n", 0},
        {"a long line of words", u"ab ", kAppends * 3 + kShort + 8},
        {"a long run of letters", u"a", kAppends + (kAppends / kShort + 1) * (kShort + 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string text;
        rg_ChaoJiBianJiKuang oneByOne;
        const uint64_t before = rg_ChaoJiBianJiKuang::UnitsReadBack();
        for (int i = 0; i < kAppends; ++i) {
            oneByOne.AppendFormattedText(CWString(c.unit), Format(11, 0, i % 2 == 1));
            text += c.unit;
        }
        EXPECT_LE(rg_ChaoJiBianJiKuang::UnitsReadBack() - before, c.mostRead);
        EXPECT_EQ(oneByOne.GetText(), CWString(text));

        rg_ChaoJiBianJiKuang plain;
        for (int i = 0; i < kAppends; ++i)
            plain.AppendFormattedText(CWString(c.unit), Format(11, 0));
        rg_ChaoJiBianJiKuang atOnce;
        atOnce.AppendFormattedText(CWString(text), Format(11, 0));
        const QTextDocument* doc = plain.Document();
        EXPECT_GT(doc->blockCount(), 1);
        ASSERT_EQ(doc->blockCount(), atOnce.Document()->blockCount());
        for (QTextBlock a = doc->begin(), b = atOnce.Document()->begin(); a.isValid(); a = a.next(), b = b.next())
            ASSERT_EQ(a.text(), b.text()) << "piece " << a.blockNumber();
    }
}

// A selection set while appends wait reads back, and copies, as it is
// given: in what is in, in what waits, and across the two.
TEST(RichEdit, ASelectionSetWhileAppendsWaitReadsAsSet) {
    constexpr int kStep = rg_ChaoJiBianJiKuang::kLongestAppendStep;
    BoxInForm shown;
    rg_ChaoJiBianJiKuang& box = shown.box;
    std::u16string lines;
    for (int i = 0; lines.size() < size_t{3} * kStep; ++i)
        lines += u"line " + QString::number(i).toStdU16String() + u"\r\n";
    box.AppendFormattedText(CWString(lines), Format(11, 0));
    QApplication::processEvents();
    ASSERT_TRUE(box.HasPendingAppends());
    const int32_t in = box.Document()->characterCount() - 1;
    // The text of positions [start, stop): a CR LF takes one.
    const auto textOf = [&lines](int32_t start, int32_t stop) {
        std::u16string text;
        int32_t position = 0;
        for (size_t i = 0; i < lines.size() && position < stop; ++i, ++position) {
            const bool pair = lines[i] == u'\r';
            if (position >= start) text += pair ? u"\r\n" : std::u16string(1, lines[i]);
            if (pair) ++i;
        }
        return CWString(text);
    };
    struct Case {
        const char* name;
        int32_t start, length;
    } cases[] = {
        {"in the document", 3, 20},
        {"across what is in and what waits", in - 10, 30},
        {"in what waits", in + 1000, 25},
        {"to the end", box.GetTextLength() - 9, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.SetSel(c.start, c.length);
        const int32_t stop = c.length < 0 ? box.GetTextLength() : c.start + c.length;
        EXPECT_EQ(box.GetSelStart(), c.start);
        EXPECT_EQ(box.GetSelLength(), stop - c.start);
        const CWString expected = textOf(c.start, stop);
        EXPECT_EQ(box.GetSelText(), expected);
        box.Copy();
        EXPECT_EQ(QApplication::clipboard()->text(), ToQString(expected).replace(QStringLiteral("\r\n"), "\n"));
        ASSERT_TRUE(box.HasPendingAppends()) << "read without putting what waits in";
    }
    TakeWhatWaits(box);
    box.SetSel(in - 10, 30);
    EXPECT_EQ(box.GetSelText(), textOf(in - 10, in + 20)) << "the same once all is in";
}

// Text that comes in while appends wait, by each way in that does not go
// through a key: an input method's commit, a drop, a paste. It lands after
// what waits when the caret is at the end of what is in so far.
TEST(RichEdit, TextPutInWhileAppendsWaitLandsAfterThem) {
    constexpr int kStep = rg_ChaoJiBianJiKuang::kLongestAppendStep;
    BoxInForm shown;
    rg_ChaoJiBianJiKuang& box = shown.box;
    auto* edit = static_cast<QTextEdit*>(box.Window());
    std::u16string lines;
    for (int i = 0; lines.size() < size_t{3} * kStep; ++i)
        lines += u"line " + QString::number(i).toStdU16String() + u"\r\n";
    struct Way {
        const char* name;
        std::function<void()> put;
    };
    const Way ways[] = {
        {"input method",
         [&] {
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("IN"));
             QApplication::sendEvent(edit, &commit);
         }},
        {"drop", [&] { DropAtCaret(edit, QStringLiteral("IN")); }},
        {"paste",
         [&] {
             QApplication::clipboard()->setText(QStringLiteral("IN"));
             edit->paste();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        box.SetText(CWString());
        box.AppendFormattedText(CWString(lines), Format(11, 0));
        QApplication::processEvents();
        ASSERT_TRUE(box.HasPendingAppends());
        // The caret at the end of what is in, without a key.
        edit->moveCursor(QTextCursor::End);
        edit->ensureCursorVisible();
        way.put();
        EXPECT_FALSE(box.HasPendingAppends());
        EXPECT_EQ(box.GetText(), CWString(lines + u"IN"));
    }
}

// A long append of few breaks goes in a bounded step at a time, as one of
// many lines does; it keeps the box wrapping between words, and the end of
// the document is followed from append to append, not read back each time.
TEST(RichEdit, AppendsOfFewBreaksGoInBoundedStepsAndAreFollowed) {
    constexpr int kStep = rg_ChaoJiBianJiKuang::kLongestAppendStep;
    constexpr int kPiece = rg_ChaoJiBianJiKuang::kLongestParagraphPiece;
    BoxInForm shown;
    rg_ChaoJiBianJiKuang& box = shown.box;
    auto* edit = static_cast<QTextEdit*>(box.Window());
    std::vector<int> added;
    QObject::connect(box.Document(), &QTextDocument::contentsChange,
                     [&](int, int, int units) { added.push_back(units); });
    std::u16string words;
    while (words.size() < size_t{5} * kStep)
        words += u"word ";
    const std::u16string run(size_t{3} * kStep, u'x');
    const std::u16string text = words + u"\r\n" + run;
    box.AppendFormattedText(CWString(text), Format(11, 0));
    for (int steps = 0; box.HasPendingAppends() && steps < 1000; ++steps) {
        QApplication::processEvents();
        ASSERT_EQ(edit->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere) << "step " << steps;
    }
    EXPECT_EQ(box.GetText(), CWString(text));
    EXPECT_GE(added.size(), 8u);
    for (size_t i = 0; i < added.size(); ++i)
        EXPECT_LE(added[i], kStep + kStep / kPiece + kStep / rg_ChaoJiBianJiKuang::kShortUnbrokenRun + 2)
            << "step " << i;

    // Appends of a hundred units to one long paragraph read their own
    // units and a few before each, and the paragraph's end once.
    rg_ChaoJiBianJiKuang plain;
    std::u16string hundred;
    while (hundred.size() < 100)
        hundred += u"word ";
    plain.AppendFormattedText(CWString(hundred), Format(11, 0));
    plain.Document();
    const uint64_t before = rg_ChaoJiBianJiKuang::UnitsReadBack();
    for (int i = 0; i < 2000; ++i)
        plain.AppendFormattedText(CWString(hundred), Format(11, 0, i % 7 == 0));
    EXPECT_LE(rg_ChaoJiBianJiKuang::UnitsReadBack() - before, uint64_t{2000} * (100 + 8));
    EXPECT_EQ(plain.GetText().GetLength(), 2001 * 100);
}

// Positions count the text, not the hidden breaks: a selection set while
// appends wait that hold a long run cut after its start reads the same text
// once they are in, the length stays, and positions and offsets into the
// text map to each other alike before and after.
TEST(RichEdit, PositionsCountTheTextNotTheHiddenBreaks) {
    constexpr int kStep = rg_ChaoJiBianJiKuang::kLongestAppendStep;
    constexpr int kLongest = rg_ChaoJiBianJiKuang::kLongestUnbrokenRun;
    BoxInForm shown;
    rg_ChaoJiBianJiKuang& box = shown.box;
    std::u16string words;
    while (words.size() < size_t{kStep})
        words += u"word ";
    // Where a selection starts, by its offset into the run "ab" + x...x + " end",
    // and how many units it takes (-1: to the end).
    struct Place {
        const char* name;
        int offset;
        int length;
    };
    const Place places[] = {
        {"before the run", 0, 4},
        {"across the first hidden break", kLongest - 2, 4},
        {"a caret at the first hidden break", kLongest, 0},
        {"the end of the run and after", -6, -1},
    };
    for (const int length : {5000, 300000}) {
        const std::u16string run = u"ab" + std::u16string(static_cast<size_t>(length), u'x') + u" end";
        const std::u16string all = words + u"\r\n" + run;
        for (const Place& place : places) {
            SCOPED_TRACE(testing::Message() << place.name << ", a run of " << length);
            box.SetText(CWString());
            box.AppendFormattedText(CWString(words + u"\r\n"), Format(11, 0));
            box.AppendFormattedText(CWString(run), Format(11, 0, true));
            ASSERT_TRUE(box.HasPendingAppends());
            const int offset = static_cast<int>(words.size()) + 2 +
                               (place.offset < 0 ? static_cast<int>(run.size()) + place.offset : place.offset);
            const CWString selected(place.length < 0 ? all.substr(static_cast<size_t>(offset))
                                                     : all.substr(static_cast<size_t>(offset), place.length));
            // The one real break takes one position.
            const int32_t start = offset - 1;
            EXPECT_EQ(box.PositionOfTextOffset(offset), start) << "while the appends wait";
            const int32_t textLength = box.GetTextLength();
            EXPECT_EQ(textLength, static_cast<int32_t>(all.size()) - 1);
            box.SetSel(start, place.length);
            EXPECT_EQ(box.GetSelText(), selected) << "while the appends wait";
            const int32_t selLength = box.GetSelLength();
            TakeWhatWaits(box);
            ASSERT_GT(box.Document()->blockCount(), 2) << "the run went in in pieces";
            EXPECT_EQ(box.GetSelText(), selected) << "once they are in";
            EXPECT_EQ(box.GetSelStart(), start);
            EXPECT_EQ(box.GetSelLength(), selLength);
            EXPECT_EQ(box.GetTextLength(), textLength);
            EXPECT_EQ(box.PositionOfTextOffset(offset), start);
            box.SetSel(box.PositionOfTextOffset(offset), place.length);
            EXPECT_EQ(box.GetSelText(), selected) << "set again once they are in";
            EXPECT_EQ(box.GetSelStart(), start);
        }
    }
}

// A run of characters that do not break a line goes in as a run of letters
// does, whatever their class: only spaces after which a line may break hang
// at a line's end uncounted. It is cut into the same pieces by the same work,
// set or appended, and reads back, selects and copies as it went in.
TEST(RichEdit, RunsThatDoNotBreakGoInAsAnyRun) {
    // Longer than a step, so that an append of it goes in in steps; steps
    // that take no time stay as long as they come.
    constexpr size_t kRun = 70000;
    FakeClock clock;
    ScopedService<IClock> useClock(&services::SetClock, &clock);
    BoxInForm shown;
    rg_ChaoJiBianJiKuang& box = shown.box;
    struct Way {
        const char* name;
        std::function<void(const std::u16string&)> put;
    };
    const Way ways[] = {
        {"set", [&](const std::u16string& run) { box.SetText(CWString(run)); }},
        {"appended at once", [&](const std::u16string& run) { box.AppendFormattedText(CWString(run), Format(11, 0)); }},
        {"appended a little at a time",
         [&](const std::u16string& run) {
             for (size_t at = 0; at < run.size(); at += 1000)
                 box.AppendFormattedText(CWString(run.substr(at, 1000)), Format(11, 0));
         }},
    };
    struct Put {
        std::vector<int> pieces;
        uint64_t readBack = 0;
    };
    const auto put = [&](const Way& way, char16_t unit) {
        const std::u16string run = std::u16string(kRun, unit) + u" b";
        box.SetText(CWString());
        Put result;
        const uint64_t before = rg_ChaoJiBianJiKuang::UnitsReadBack();
        way.put(run);
        TakeWhatWaits(box);
        result.readBack = rg_ChaoJiBianJiKuang::UnitsReadBack() - before;
        for (QTextBlock block = box.Document()->begin(); block.isValid(); block = block.next())
            result.pieces.push_back(block.length() - 1);
        // (Compared as a whole: a failure prints no run.)
        EXPECT_TRUE(box.GetText() == CWString(run));
        box.SelectAll();
        EXPECT_TRUE(box.GetSelText() == CWString(run));
        box.Copy();
        // The clipboard takes a no-break space as a space, as it always has.
        EXPECT_TRUE(QApplication::clipboard()->text() == ToQString(CWString(run)).replace(QChar::Nbsp, u' '));
        return result;
    };
    for (const Way& way : ways) {
        const Put letters = put(way, u'x');
        ASSERT_GT(letters.pieces.size(), kRun / rg_ChaoJiBianJiKuang::kLongestUnbrokenRun) << way.name;
        for (const char16_t unit : {u'\u00a0', u'\u2007', u'\u202f', u'\u2060', u'\ufeff'}) {
            SCOPED_TRACE(testing::Message() << way.name << ", U+" << std::hex << static_cast<int>(unit));
            const Put units = put(way, unit);
            EXPECT_EQ(units.pieces, letters.pieces);
            EXPECT_EQ(units.readBack, letters.readBack);
        }
    }
}

// The run that ends a piece goes on with the next append by its weight, its
// format changes counted, whether the box followed its end or reads the end
// back from the document (after a copy of the box, or a key typed there).
TEST(RichEdit, ARunReadBackWeighsItsFormats) {
    constexpr int kLongest = rg_ChaoJiBianJiKuang::kLongestUnbrokenRun;
    constexpr int kWeight = rg_ChaoJiBianJiKuang::kFormatChangeWeight;
    BoxInForm shown;
    rg_ChaoJiBianJiKuang& box = shown.box;
    auto* edit = static_cast<QTextEdit*>(box.Window());
    // 200 units of 200 formats, then 1,000 units of one more format.
    std::u16string changes;
    const std::u16string more(1000, u'k');
    std::unique_ptr<rg_ChaoJiBianJiKuang> copy;
    struct Way {
        const char* name;
        // Appends the 1,000 units; the box that holds them.
        std::function<rg_ChaoJiBianJiKuang&()> append;
    };
    const Way ways[] = {
        {"followed",
         [&]() -> rg_ChaoJiBianJiKuang& {
             box.AppendFormattedText(CWString(more), Format(11, 0x0000FF));
             return box;
         }},
        {"read back after a copy of the box",
         [&]() -> rg_ChaoJiBianJiKuang& {
             copy = std::make_unique<rg_ChaoJiBianJiKuang>(box);
             copy->AppendFormattedText(CWString(more), Format(11, 0x0000FF));
             return *copy;
         }},
        {"read back after a key typed at the end",
         [&]() -> rg_ChaoJiBianJiKuang& {
             QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
             QTest::keyClicks(edit, "z");
             box.AppendFormattedText(CWString(more), Format(11, 0x0000FF));
             return box;
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        box.SetText(CWString());
        changes.clear();
        for (int i = 0; i < 200; ++i) {
            const std::u16string unit(1, static_cast<char16_t>(u'a' + i % 26));
            box.AppendFormattedText(CWString(unit), Format(11, 0, i % 2 == 1));
            changes += unit;
        }
        rg_ChaoJiBianJiKuang& holder = way.append();
        TakeWhatWaits(holder);
        const CWString text = holder.GetText();
        ASSERT_TRUE(text.view().substr(0, 200) == changes && text.view().ends_with(more));
        // Each piece weighs its units and its changes of format.
        std::vector<int> weights;
        for (QTextBlock block = holder.Document()->begin(); block.isValid(); block = block.next()) {
            int formats = 0;
            QTextCharFormat previous;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (formats == 0 || it.fragment().charFormat() != previous) ++formats;
                previous = it.fragment().charFormat();
            }
            weights.push_back(block.length() - 1 + kWeight * std::max(0, formats - 1));
        }
        EXPECT_EQ(weights.size(), 2u) << "the run goes on in a second piece";
        EXPECT_LE(weights[0], kLongest);
        EXPECT_GE(weights[0], kLongest - kWeight);
    }
}

// A release of Ctrl reports Ctrl still held, as the platform does: the
// modifiers the application knows stay so until a key without them.
void LetGoOfModifiers(QWidget* widget) { QTest::keyRelease(widget, Qt::Key_Control); }

// The positions of a text as GetText gives it: a CR LF pair takes one.
std::vector<std::u16string> PositionsOf(const CWString& text) {
    std::vector<std::u16string> positions;
    const std::u16string_view units = text.view();
    for (size_t i = 0; i < units.size(); ++i) {
        const size_t width = units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n' ? 2 : 1;
        positions.emplace_back(units.substr(i, width));
        i += width - 1;
    }
    return positions;
}

// Position reads cost a search of the hidden breaks, never a walk of the
// paragraphs: the chat view reads its end at every send.
TEST(RichEdit, PositionReadsWalkNoParagraphs) {
    constexpr int kParagraphs = 10000;
    const std::u16string word(20000, u'w');
    struct Case {
        const char* name;
        // Where in the lines a 20,000-unit word, in hidden pieces, stands.
        std::vector<int> words;
        bool shown;
    };
    const Case cases[] = {
        {"no hidden breaks", {}, false},
        {"no hidden breaks, shown", {}, true},
        {"hidden breaks at the start, the middle and the end", {0, kParagraphs / 2, kParagraphs}, false},
        {"hidden breaks, shown", {0, kParagraphs / 2, kParagraphs}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string text;
        for (int i = 0; i <= kParagraphs; ++i) {
            if (std::find(c.words.begin(), c.words.end(), i) != c.words.end()) text += word + u"\r\n";
            if (i < kParagraphs) text += u"line\r\n";
        }
        std::unique_ptr<BoxInForm> shown;
        std::unique_ptr<rg_ChaoJiBianJiKuang> alone;
        if (c.shown) {
            shown = std::make_unique<BoxInForm>();
        } else {
            alone = std::make_unique<rg_ChaoJiBianJiKuang>();
        }
        rg_ChaoJiBianJiKuang& box = c.shown ? shown->box : *alone;
        box.SetText(CWString(text));
        ASSERT_EQ(box.Document()->blockCount() > kParagraphs + 1 + static_cast<int>(c.words.size()), !c.words.empty());
        const std::vector<std::u16string> positions = PositionsOf(CWString(text));
        const auto length = static_cast<int32_t>(positions.size());

        const uint64_t before = rg_ChaoJiBianJiKuang::ParagraphsWalked();
        EXPECT_EQ(box.GetTextLength(), length);
        box.SetSel(box.GetTextLength() - 1, 0);
        EXPECT_EQ(box.GetSelStart(), length - 1);
        EXPECT_EQ(box.GetSelLength(), 0);
        // Across every hidden break of the middle word, and to the end.
        const int32_t middle = length / 2 - 10;
        const int32_t span = std::min(30000, length - middle);
        box.SetSel(middle, span);
        EXPECT_EQ(box.GetSelStart(), middle);
        EXPECT_EQ(box.GetSelLength(), span);
        box.SetSel(3, -1);
        EXPECT_EQ(box.GetSelLength(), length - 3);
        box.SetSel(length - 2, 2);
        EXPECT_EQ(box.GetSelText(), CWString(positions[length - 2] + positions[length - 1]));
        EXPECT_EQ(rg_ChaoJiBianJiKuang::ParagraphsWalked() - before, 0u) << "paragraphs walked to read positions";
    }
}

// Positions stay true through edits that make, join and undo hidden breaks
// and real ones, typed, pasted or made by the program.
TEST(RichEdit, PositionsFollowEditsAcrossHiddenBreaks) {
    constexpr int kLongest = rg_ChaoJiBianJiKuang::kLongestUnbrokenRun;
    BoxInForm shown;
    rg_ChaoJiBianJiKuang& box = shown.box;
    auto* edit = static_cast<QTextEdit*>(box.Window());
    std::u16string run;
    for (int i = 0; run.size() < size_t{5} * kLongest; ++i)
        run += static_cast<char16_t>(u'a' + i % 26);
    std::u16string expected = u"head\r\n" + run + u"\r\ntail";
    box.SetText(CWString(expected));
    const std::u16string set = expected;
    ASSERT_GT(box.Document()->blockCount(), 5);
    // The first hidden break is kLongest units into the run, or near it.
    const int32_t atBreak = 5 + kLongest;
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(edit, k, modifiers);
    };
    const auto keys = [&](QKeySequence::StandardKey k) {
        const QKeyCombination combination = QKeySequence(k)[0];
        QTest::keyClick(edit, combination.key(), combination.keyboardModifiers());
        LetGoOfModifiers(edit);
    };
    struct Step {
        const char* name;
        std::function<void()> edit;
        // What the text is after it.
        std::function<std::u16string()> text;
    };
    std::vector<std::u16string> history;
    const Step steps[] = {
        {"a break typed in a piece",
         [&] {
             box.SetSel(atBreak + 3, 0);
             key(Qt::Key_Return);
         },
         [&] { return expected.substr(0, atBreak + 4) + u"\r\n" + expected.substr(atBreak + 4); }},
        {"undone", [&] { keys(QKeySequence::Undo); }, [&] { return set; }},
        {"redone", [&] { keys(QKeySequence::Redo); },
         [&] { return expected.substr(0, atBreak + 4) + u"\r\n" + expected.substr(atBreak + 4); }},
        {"undone again", [&] { keys(QKeySequence::Undo); }, [&] { return set; }},
        {"a selection over hidden breaks deleted",
         [&] {
             box.SetSel(atBreak - 3, 2 * kLongest);
             box.Clear();
         },
         [&] { return expected.substr(0, atBreak - 2) + expected.substr(atBreak - 2 + 2 * kLongest); }},
        {"letters typed inside a piece, one taken back",
         [&] {
             box.SetSel(atBreak + 7, 0);
             QTest::keyClicks(edit, "QR");
             key(Qt::Key_Backspace);
         },
         [&] {
             const size_t at = static_cast<size_t>(atBreak + 8);
             return expected.substr(0, at) + u"Q" + expected.substr(at);
         }},
        {"text put in at the start",
         [&] {
             box.SetSel(0, 0);
             box.ReplaceSel(W("new\r\nlines "));
         },
         [&] { return u"new\r\nlines " + expected; }},
        {"appended", [&] { box.AppendFormattedText(CWString(run), Format(11, 0)); }, [&] { return expected + run; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.edit();
        TakeWhatWaits(box);
        const std::u16string text = step.text();
        ASSERT_EQ(box.GetText(), CWString(text));
        expected = text;
        const std::vector<std::u16string> positions = PositionsOf(CWString(text));
        const auto length = static_cast<int32_t>(positions.size());
        EXPECT_EQ(box.GetTextLength(), length);
        for (int32_t at = 0; at < length; at += 997) {
            for (const int32_t p : {at, std::min(length - 1, at + 1)}) {
                box.SetSel(p, 2);
                ASSERT_EQ(box.GetSelStart(), p);
                const int32_t taken = std::min(2, length - p);
                ASSERT_EQ(box.GetSelLength(), taken) << "at " << p;
                std::u16string selected;
                for (int32_t i = p; i < p + taken; ++i)
                    selected += positions[static_cast<size_t>(i)];
                ASSERT_EQ(box.GetSelText(), CWString(selected)) << "at " << p;
            }
        }
    }
}

// A caret set at the end while a long paragraph waits, then more of it
// appended: the caret lands inside the piece still hidden, and the view
// stays down where the text is.
TEST(RichEdit, ACaretInTheWaitingPieceKeepsTheViewAtTheEnd) {
    BoxInForm shown(300, 200);
    rg_ChaoJiBianJiKuang& box = shown.box;
    auto* edit = static_cast<QTextEdit*>(box.Window());
    shown.form.SetVisible(true);
    std::u16string lines;
    for (int i = 0; i < 3000; ++i)
        lines += u"line " + QString::number(i).toStdU16String() + u"\r\n";
    box.SetText(CWString(lines));
    box.Document()->documentLayout()->documentSize();
    QApplication::processEvents();
    QScrollBar* bar = edit->verticalScrollBar();
    bar->setValue(bar->maximum());
    const int bottom = bar->value();
    ASSERT_GT(bottom, 0);
    std::u16string run;
    while (run.size() < 60000)
        run += u"a中";
    box.AppendFormattedText(CWString(run), Format(11, 0));
    ASSERT_TRUE(box.HasPendingAppends());
    const int32_t end = box.GetTextLength();
    box.SetSel(end, 0);
    box.AppendFormattedText(CWString(run), Format(11, 0));
    // The empty paragraph at the end that the run goes on takes no line
    // while it waits hidden: the view may go up by that.
    const int near = bottom - edit->viewport()->height();
    int steps = 0;
    for (; box.HasPendingAppends() && steps < 1000; ++steps) {
        QApplication::processEvents();
        ASSERT_GE(bar->value(), near) << "step " << steps;
    }
    EXPECT_GT(steps, 2);
    EXPECT_EQ(box.GetSelStart(), end);
    EXPECT_GE(bar->value(), bottom);
    EXPECT_TRUE(edit->viewport()->rect().intersects(edit->cursorRect())) << "the caret is in view";
}

// The wrap mode follows the text in the box: a long run pasted and taken
// back by Ctrl+Z leaves words that wrap between them again, and its redo
// wraps anywhere again.
TEST(RichEdit, TheWrapModeFollowsUndoAndRedo) {
    constexpr auto kWords = QTextOption::WrapAtWordBoundaryOrAnywhere;
    constexpr auto kAnywhere = QTextOption::WrapAnywhere;
    const CWString run(std::u16string(20000, u'x'));
    std::u16string prose;
    while (prose.size() < 600)
        prose += u"Some English words that wrap between them. ";
    struct Way {
        const char* name;
        std::function<void(rg_ChaoJiBianJiKuang&)> put;
    };
    const Way ways[] = {
        {"pasted",
         [&](rg_ChaoJiBianJiKuang& box) {
             QApplication::clipboard()->setText(ToQString(run));
             box.SelectAll();
             box.Paste();
         }},
        {"pasted by the window",
         [&](rg_ChaoJiBianJiKuang& box) {
             QApplication::clipboard()->setText(ToQString(run));
             box.SelectAll();
             static_cast<QTextEdit*>(box.Window())->paste();
         }},
        {"replacing all", [&](rg_ChaoJiBianJiKuang& box) { box.ReplaceAllUndoable(run); }},
    };
    const auto keys = [](QWidget* edit, QKeySequence::StandardKey k) {
        const QKeyCombination combination = QKeySequence(k)[0];
        QTest::keyClick(edit, combination.key(), combination.keyboardModifiers());
        LetGoOfModifiers(edit);
    };
    for (const Way& way : ways) {
        for (const bool byMenu : {false, true}) {
            SCOPED_TRACE(testing::Message() << way.name << (byMenu ? ", undone by the box" : ", undone by keys"));
            BoxInForm shown;
            rg_ChaoJiBianJiKuang& box = shown.box;
            auto* edit = static_cast<QTextEdit*>(box.Window());
            box.SetText(CWString(prose));
            way.put(box);
            ASSERT_EQ(box.GetText(), run);
            ASSERT_EQ(edit->wordWrapMode(), kAnywhere);
            if (byMenu) {
                box.Undo();
            } else {
                keys(edit, QKeySequence::Undo);
            }
            ASSERT_EQ(box.GetText(), CWString(prose));
            EXPECT_EQ(edit->wordWrapMode(), kWords);
            // Every line of the words but the last ends after a space.
            box.Document()->documentLayout()->documentSize();
            const QTextBlock block = box.Document()->begin();
            ASSERT_GT(block.layout()->lineCount(), 2);
            for (int i = 0; i + 1 < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                EXPECT_EQ(block.text()[line.textStart() + line.textLength() - 1], u' ') << "line " << i;
            }
            keys(edit, QKeySequence::Redo);
            EXPECT_EQ(box.GetText(), run);
            EXPECT_EQ(edit->wordWrapMode(), kAnywhere) << "redone";
        }
    }
}

// Text set while the box's only paragraph is a piece hidden until appends
// that wait complete it shows: the appends are dropped, the piece with them.
TEST(RichEdit, TextSetOverTheHiddenPieceShows) {
    BoxInForm shown;
    rg_ChaoJiBianJiKuang& box = shown.box;
    std::u16string run;
    while (run.size() < 60000)
        run += u"a中";
    box.AppendFormattedText(CWString(run), Format(11, 0));
    QApplication::processEvents();
    ASSERT_TRUE(box.HasPendingAppends());
    ASSERT_EQ(box.Document()->blockCount(), 1);
    ASSERT_FALSE(box.Document()->begin().isVisible()) << "the piece waits hidden";
    box.SetText(W("new text"));
    QApplication::processEvents();
    EXPECT_FALSE(box.HasPendingAppends());
    EXPECT_EQ(box.GetText(), W("new text"));
    const QTextBlock block = box.Document()->begin();
    EXPECT_TRUE(block.isVisible());
    box.Document()->documentLayout()->documentSize();
    EXPECT_GT(block.layout()->lineCount(), 0) << "laid out";
}

}  // namespace
