/*
 * Tests how answers, question echoes and error texts are written into a chat view. Each test sets
 * a fixed DPI as the UI scale service, appends to a fresh rg_ChaoJiBianJiKuang and reads the
 * result back. The result is read either as runs (text, format and paragraph indent, through
 * RunsOf) or as plain text with CRLF line ends. Further tests check the caps applied while
 * appending: empty lines in a row, lines per answer, and paragraphs and positions kept by the
 * view. They also check that the code of the last answer stays whole under those caps.
 */
#include "app/answer_format.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "framework/gui/form.h"
#include "tests/app/chat_view_runs.h"
#include "tests/support/fakes.h"

namespace {

using namespace rg_korlin_app;

// Colours of the header (green), the timing text (grey, also used for the cut notice) and the
// answer body.
constexpr uint32_t kGreen = 0x008000;
constexpr uint32_t kGrey = 0xC0C0C0;
constexpr uint32_t kText = 0xC06000;

// The expected indents for one DPI. At 144 they are 5 and 15 scaled by 1.5 with the half dropped:
// 7 and 22.
struct ScaleCase {
    double dpi;
    int normal;
    int code;
};
// UI scale 1 and 1.5.
const ScaleCase kScales[] = {{96, 5, 15}, {144, 7, 22}};

TEST(AnswerFormat, QuestionEcho) {
    for (const ScaleCase& s : kScales) {
        FixedDpi dpi(s.dpi);
        // For this scope the indents are computed from s.dpi, so both scales are checked in one
        // test.
        ScopedService<IUiScale> scale(&services::SetUiScale, &dpi);
        EXPECT_EQ(NormalIndent(), s.normal);
        EXPECT_EQ(CodeBlockIndent(), s.code);
        rg_ChaoJiBianJiKuang view;
        // The question's HTML tags stay literal text in the echo; only one font face appears in
        // all the runs.
        AppendQuestionEcho(view, W("你好 <b>x</b>"));
        const ViewRuns got = RunsOf(view);
        const std::vector<ViewRun> want = {
            {u"我 ", 15, kGreen, false, false, s.normal},
            {u"\n你好 <b>x</b>\n\n", 11, 0xFF0090, true, false, s.normal},
        };
        EXPECT_EQ(got.runs, want) << "DPI " << s.dpi;
        EXPECT_EQ(got.faces, std::vector<QString>{QStringLiteral("微软雅黑")});
    }
}

TEST(AnswerFormat, AnswerBlockHeaderAndSegments) {
    // The answer covers every segment kind: plain, bold, inline code, heading, fenced code with a
    // language tag, then plain again.
    const CWString answer = W("Intro **bold** `code`\n### Head\nText\n```cpp\nint a;\n```\nEnd");
    for (const ScaleCase& s : kScales) {
        FixedDpi dpi(s.dpi);
        ScopedService<IUiScale> scale(&services::SetUiScale, &dpi);
        rg_ChaoJiBianJiKuang view;
        // The code starts non-empty and must end as the fenced block's text alone, so it is
        // replaced, not appended to.
        CWString code = W("earlier code");
        AppendAnswerBlock(view, answer, W("gpt-4 (百万字/15美元)"), W("用时 1.5 秒"), code);
        const ViewRuns got = RunsOf(view);
        // The header shows the model with its parenthesised remark dropped, then the timing. A
        // heading is bold at 13; a fenced block is at 9 with the code indent and loses its
        // language line.
        const std::vector<ViewRun> want = {
            {u"AI ", 15, kGreen, false, false, s.normal},
            {u"(gpt-4) ", 11, kGreen, false, false, s.normal},
            {u"用时 1.5 秒", 11, kGrey, false, false, s.normal},
            {u"\n", 13, kGrey, false, false, s.normal},
            {u"Intro ", 11, kText, false, false, s.normal},
            {u"bold", 11, kText, true, false, s.normal},
            {u" ", 11, kText, false, false, s.normal},
            {u"code", 11, 0x606060, false, true, s.normal},
            {u"\n", 11, kText, false, false, s.normal},
            {u"Head\n", 13, kText, true, false, s.normal},
            {u"Text\n", 11, kText, false, false, s.normal},
            {u"int a;\n", 9, 0x000080, false, false, s.code},
            // The closing empty line takes the last segment's format.
            {u"\nEnd\n\n", 11, kText, false, false, s.normal},
        };
        EXPECT_EQ(got.runs, want) << "DPI " << s.dpi;
        EXPECT_EQ(got.faces, std::vector<QString>{QStringLiteral("微软雅黑")});
        EXPECT_EQ(code, W("int a;\n"));
    }
}

// A long answer goes into a shown chat view a step at a time and ends up as
// the same text in the same formats as in a view that takes it at once.
TEST(AnswerFormat, LongAnswerShowsAsItWouldAtOnce) {
    FixedDpi dpi(96);
    ScopedService<IUiScale> scale(&services::SetUiScale, &dpi);
    std::u16string text;
    const std::u16string part = u"Intro **bold** `code`\n### Head\nText\n```cpp\nint a;\n```\nEnd\n";
    // The answer is made at least three times kLongestAppendStep long, so a shown view cannot take
    // it in one step.
    while (text.size() < size_t{3} * rg_ChaoJiBianJiKuang::kLongestAppendStep)
        text += part;
    const CWString answer(text);

    rg_ChaoJiBianJiKuang atOnce;
    CWString atOnceCode;
    AppendAnswerBlock(atOnce, answer, W("gpt-4"), W("用时 1.5 秒"), atOnceCode);

    CKorWinForm form;
    // Only the view created in a container defers appends; the view built without one takes the
    // answer at once and serves as the reference.
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 400, 300, 0));
    rg_ChaoJiBianJiKuang shown;
    ASSERT_TRUE(shown.CreateInContainer(form, 0, 0, 300, 200, 150));
    CWString shownCode;
    AppendAnswerBlock(shown, answer, W("gpt-4"), W("用时 1.5 秒"), shownCode);
    EXPECT_TRUE(shown.HasPendingAppends());
    // The code and the plain text already match while appends are still pending; only the formats
    // wait for the event loop.
    EXPECT_EQ(shownCode, atOnceCode);
    EXPECT_EQ(shown.GetText(), atOnce.GetText());
    // The loop is bounded at 1000 rounds, so a stalled append fails the ASSERT below instead of
    // hanging.
    for (int steps = 0; shown.HasPendingAppends() && steps < 1000; ++steps)
        QApplication::processEvents();
    ASSERT_FALSE(shown.HasPendingAppends());
    EXPECT_EQ(shown.GetText(), atOnce.GetText());
    EXPECT_TRUE(RunsOf(shown).runs == RunsOf(atOnce).runs);
}

TEST(AnswerFormat, ClosingLineTakesTheLastSegmentsFormat) {
    FixedDpi dpi(96);
    ScopedService<IUiScale> scale(&services::SetUiScale, &dpi);
    struct Case {
        const char* answer;
        ViewRun last;
    };
    // In the fenced case the code text "x\n" and the two closing line ends share one run, with the
    // code format and indent 15.
    const Case cases[] = {
        {"```\nx\n```", {u"x\n\n\n", 9, 0x000080, false, false, 15}},
        {"a **b**", {u"b\n\n", 11, kText, true, false, 5}},
        // An empty last segment writes nothing but still sets the format.
        {"a ``", {u"\n\n", 11, 0x606060, false, true, 5}},
        {"### H\n", {u"H\n\n\n", 13, kText, true, false, 5}},
    };
    for (const Case& c : cases) {
        rg_ChaoJiBianJiKuang view;
        CWString code;
        AppendAnswerBlock(view, W(c.answer), W("m"), W("用时 0 毫秒"), code);
        const ViewRuns got = RunsOf(view);
        ASSERT_FALSE(got.runs.empty());
        EXPECT_EQ(got.runs.back(), c.last) << c.answer;
    }
}

TEST(AnswerFormat, LastAnswerCodeIsRebuiltPerAnswer) {
    struct Case {
        const char* answer;
        const char* code;
    };
    const Case cases[] = {
        {"```\nA\n```\nmid\n```js\nB\n```", "A\n\r\n\r\nB\n"},
        {"```py\nx**2\n```", "x**2\n"},
        {"```\n```\n```\nB\n```", "B\n"},
        {"no code at all", ""},
        {"a ```b``` c\nd", "b"},
    };
    // One view and one code variable are reused across the cases, so each answer must rebuild the
    // code from scratch. Blocks are joined with "\r\n\r\n", an empty block adds nothing, and an
    // answer without code gives an empty code.
    rg_ChaoJiBianJiKuang view;
    CWString code = W("from the answer before");
    for (const Case& c : cases) {
        AppendAnswerBlock(view, W(c.answer), W("m"), W("用时 0 毫秒"), code);
        EXPECT_EQ(code, W(c.code)) << c.answer;
    }
    EXPECT_NE(view.GetText().Find(u"x**2"), -1) << "the view shows the code as written";
}

TEST(AnswerFormat, ErrorTextInRedKeepsTheParagraph) {
    FixedDpi dpi(96);
    ScopedService<IUiScale> scale(&services::SetUiScale, &dpi);
    rg_ChaoJiBianJiKuang view;
    AppendErrorText(view, W("失败！"));
    AppendQuestionEcho(view, W("q"));
    AppendErrorText(view, CWString());
    // The first error has indent 0 because nothing came before it; the empty error after the echo
    // still writes its two line ends, at the echo's indent of 5.
    const std::vector<ViewRun> want = {
        {u"失败！\n\n", 11, 0x0000FF, false, false, 0},
        {u"我 ", 15, kGreen, false, false, 5},
        {u"\nq\n\n", 11, 0xFF0090, true, false, 5},
        {u"\n\n", 11, 0x0000FF, false, false, 5},
    };
    EXPECT_EQ(RunsOf(view).runs, want);
}

TEST(AnswerFormat, MarkUpOfOtherKindsStaysLiteral) {
    rg_ChaoJiBianJiKuang view;
    CWString code;
    const CWString answer = W("<b>x</b> {\\rtf1\\ansi {\\b y}} <script>z</script>");
    AppendAnswerBlock(view, answer, W("m"), W("用时 0 毫秒"), code);
    // Rich-text, HTML and script mark-up appear exactly as written, between the header line and
    // the closing CRLF pair.
    EXPECT_EQ(view.GetText(), W("AI (m) 用时 0 毫秒\r\n") + answer + W("\r\n\r\n"));
}

TEST(AnswerFormat, DisplayNameDropsTheFirstRemark) {
    struct Case {
        const char* model;
        const char* shown;
    };
    // The table pins down edge cases. A blank is left where a middle remark was, "()" is kept, and
    // with nested brackets the cut ends at the first ")", leaving "m ) c". Surrounding blanks are
    // trimmed.
    const Case cases[] = {
        {"gpt-4 (remark)", "gpt-4"}, {"qwen-long (最多输入1000万字,输入百万字/0.5元,输出百万字/2元)", "qwen-long"},
        {"  gpt-4o  ", "gpt-4o"},    {"a (x) b (y)", "a  b (y)"},
        {"(x) m (x)", "m"},          {"m ()", "m ()"},
        {"m (a(b)) c", "m ) c"},     {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModelDisplayName(W(c.model)), W(c.shown)) << c.model;

    rg_ChaoJiBianJiKuang view;
    CWString code;
    AppendAnswerBlock(view, W("ok"), W("gpt-4 (remark)"), W("用时 0 毫秒"), code);
    EXPECT_TRUE(view.GetText().StartsWith(u"AI (gpt-4) 用时 0 毫秒\r\n"));
}

std::u16string Repeat(std::u16string_view part, size_t count) {
    std::u16string text;
    text.reserve(part.size() * count);
    for (size_t i = 0; i < count; ++i)
        text += part;
    return text;
}

// The header line that ShownText's model "m" and timing text give.
const std::u16string kHeader = u"AI (m) 用时 0 毫秒\r\n";

// Uses a fresh view per call; when no code pointer is given, the answer's code goes to a local and
// is dropped.
CWString ShownText(const std::u16string& answer, CWString* code = nullptr) {
    rg_ChaoJiBianJiKuang view;
    CWString own;
    AppendAnswerBlock(view, CWString(answer), W("m"), W("用时 0 毫秒"), code ? *code : own);
    return view.GetText();
}

// A run of empty lines shows as at most eight; the view's text is the
// answer's as it was written when no run is longer.
TEST(AnswerFormat, EmptyLinesShowAtMostEightInARow) {
    EXPECT_EQ(kMostEmptyLinesShown, 8);
    // Nine line feeds end the line "a" and then make eight empty lines, exactly the bound.
    const std::u16string nl8 = Repeat(u"\n", 9);  // eight empty lines after a line
    const std::u16string crlf8 = Repeat(u"\r\n", 9);
    struct Case {
        std::u16string answer;
        std::u16string shown;
    };
    const Case cases[] = {
        // Within the bound: as written.
        {u"a" + nl8 + u"b", u"a" + crlf8 + u"b"},
        {u"a" + crlf8 + u"b", u"a" + crlf8 + u"b"},
        // A line separator reads back as a line break.
        {u"a\u2028\u2028b", u"a\r\n\r\nb"},
        {Repeat(u"\n", 8) + u"b", Repeat(u"\r\n", 8) + u"b"},
        // One more, and many more, show as eight.
        {u"a" + Repeat(u"\n", 10) + u"b", u"a" + crlf8 + u"b"},
        {u"a" + Repeat(u"\r\n", 100) + u"b", u"a" + crlf8 + u"b"},
        {u"a" + Repeat(u"\r", 100) + u"b", u"a" + crlf8 + u"b"},
        {u"a" + Repeat(u"\u2028", 100) + u"b", u"a" + crlf8 + u"b"},
        // The answer starts a line below the header's.
        {Repeat(u"\n", 9) + u"b", Repeat(u"\r\n", 8) + u"b"},
        // Runs go on across mark-up.
        {u"a" + Repeat(u"\n", 5) + u"**" + Repeat(u"\n", 5) + u"**" + Repeat(u"\n", 5) + u"c", u"a" + crlf8 + u"c"},
        // A line of blanks is no empty line.
        {u"a" + nl8 + u" " + nl8 + u"b", u"a" + crlf8 + u" " + crlf8 + u"b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownText(c.answer), CWString(kHeader + c.shown + u"\r\n\r\n")) << CWString(c.answer).ToUtf8();

    // A reply as long as the bound takes, of line feeds only.
    EXPECT_EQ(ShownText(Repeat(u"\n", 1572864)), CWString(kHeader + Repeat(u"\r\n", 8) + u"\r\n\r\n"));

    // The code of the answer stays whole.
    CWString code;
    // The shown text keeps at most eight empty lines, but the code still holds all 20 line feeds.
    ShownText(u"```\nx" + Repeat(u"\n", 20) + u"y\n```", &code);
    EXPECT_EQ(code, CWString(u"x" + Repeat(u"\n", 20) + u"y\n"));
}

// At most 100,000 lines of one answer show, then a notice in grey.
TEST(AnswerFormat, AnswerShowsAtMost100000Lines) {
    EXPECT_EQ(kMostAnswerLinesShown, 100000);
    // The header is not counted: exactly 100,000 lines show in full, whether or not the last one
    // ends with a line feed.
    const std::u16string lines = Repeat(u"k\r\n", 100000);
    // Just as many lines: as written.
    EXPECT_EQ(ShownText(Repeat(u"k\n", 100000)), CWString(kHeader + lines + u"\r\n\r\n"));
    EXPECT_EQ(ShownText(Repeat(u"k\n", 99999) + u"k"), CWString(kHeader + Repeat(u"k\r\n", 99999) + u"k\r\n\r\n"));
    // More: the notice in place of the rest; the code stays whole.
    CWString code;
    // The opening fence line is not among the counted lines: the first 100,000 "k" lines show,
    // then the notice. The code still holds all 150,000 lines.
    const std::u16string longer = u"```\n" + Repeat(u"k\n", 150000) + u"```";
    EXPECT_EQ(ShownText(longer, &code), CWString(kHeader + lines + kAnswerCutNotice + u"\r\n\r\n"));
    EXPECT_EQ(code, CWString(Repeat(u"k\n", 150000)));

    rg_ChaoJiBianJiKuang view;
    AppendAnswerBlock(view, CWString(Repeat(u"k\n", 100001)), W("m"), W("用时 0 毫秒"), code);
    // The notice, then the closing empty line.
    const QTextBlock notice = view.Document()->lastBlock().previous().previous();
    EXPECT_EQ(FromQString(notice.text()), CWString(kAnswerCutNotice));
    EXPECT_EQ(notice.previous().text(), QStringLiteral("k"));
    const QTextCharFormat format = notice.begin().fragment().charFormat();
    EXPECT_EQ(format.fontPointSize(), 11);
    EXPECT_EQ(RefFromColor(format.foreground().color()), kGrey);
    EXPECT_EQ(notice.blockFormat().leftMargin(), notice.previous().blockFormat().leftMargin());
}

// The chat view keeps at most 200,000 paragraphs: the oldest go; the last
// answer shows whole.
TEST(AnswerFormat, ChatViewKeepsAtMost200000Paragraphs) {
    EXPECT_EQ(kChatViewMostParagraphs, 200000);
    rg_ChaoJiBianJiKuang view;
    CWString code;
    for (int i = 0; i < 3; ++i) {
        AppendQuestionEcho(view, W("q"));
        // Three rounds of 90,000 lines each exceed 200,000 paragraphs, so the cap must drop the
        // oldest after each append. The last answer, written in "z", must still end the view
        // whole.
        AppendAnswerBlock(view, CWString(Repeat(i == 2 ? u"z\n" : u"k\n", 90000)), W("m"), W("用时 0 毫秒"), code);
        EXPECT_LE(view.Document()->blockCount(), kChatViewMostParagraphs);
    }
    EXPECT_GT(view.Document()->blockCount(), 90000);
    const CWString text = view.GetText();
    EXPECT_TRUE(text.EndsWith(CWString(u"我 \r\nq\r\n\r\n" + kHeader + Repeat(u"z\r\n", 90000) + u"\r\n\r\n")));
    // The first question echo is among the paragraphs dropped.
    EXPECT_FALSE(text.StartsWith(u"我 "));
}

// And at most 6 MiB of positions: the oldest paragraphs go.
TEST(AnswerFormat, ChatViewKeepsAtMost6MiBOfPositions) {
    EXPECT_EQ(kChatViewMostUnits, 6 * 1024 * 1024);
    rg_ChaoJiBianJiKuang view;
    CWString code;
    const std::u16string line = std::u16string(999, u'k') + u"\n";
    for (int i = 0; i < 4; ++i) {
        // Each answer is 2,000 lines of 1,000 units, so four of them pass 6 MiB. The cap must hold
        // after every append, and more than 4,000,000 positions must remain, so not everything is
        // cleared.
        AppendAnswerBlock(view, CWString(Repeat(line, 2000)), W("m"), W("用时 0 毫秒"), code);
        EXPECT_LE(view.Document()->characterCount(), kChatViewMostUnits);
    }
    EXPECT_GT(view.Document()->characterCount(), 4000000);
}

}  // namespace
