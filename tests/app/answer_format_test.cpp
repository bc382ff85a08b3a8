#include "app/answer_format.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "framework/gui/form.h"
#include "tests/app/chat_view_runs.h"
#include "tests/support/fakes.h"

namespace {

using namespace rg_korlin_app;

constexpr uint32_t kGreen = 0x008000;
constexpr uint32_t kGrey = 0xC0C0C0;
constexpr uint32_t kText = 0xC06000;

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
        ScopedService<IUiScale> scale(&services::SetUiScale, &dpi);
        EXPECT_EQ(NormalIndent(), s.normal);
        EXPECT_EQ(CodeBlockIndent(), s.code);
        rg_ChaoJiBianJiKuang view;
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
    const CWString answer = W("Intro **bold** `code`\n### Head\nText\n```cpp\nint a;\n```\nEnd");
    for (const ScaleCase& s : kScales) {
        FixedDpi dpi(s.dpi);
        ScopedService<IUiScale> scale(&services::SetUiScale, &dpi);
        rg_ChaoJiBianJiKuang view;
        CWString code = W("earlier code");
        AppendAnswerBlock(view, answer, W("gpt-4 (百万字/15美元)"), W("用时 1.5 秒"), code);
        const ViewRuns got = RunsOf(view);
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
    while (text.size() < size_t{3} * rg_ChaoJiBianJiKuang::kLongestAppendStep)
        text += part;
    const CWString answer(text);

    rg_ChaoJiBianJiKuang atOnce;
    CWString atOnceCode;
    AppendAnswerBlock(atOnce, answer, W("gpt-4"), W("用时 1.5 秒"), atOnceCode);

    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 400, 300, 0));
    rg_ChaoJiBianJiKuang shown;
    ASSERT_TRUE(shown.CreateInContainer(form, 0, 0, 300, 200, 150));
    CWString shownCode;
    AppendAnswerBlock(shown, answer, W("gpt-4"), W("用时 1.5 秒"), shownCode);
    EXPECT_TRUE(shown.HasPendingAppends());
    EXPECT_EQ(shownCode, atOnceCode);
    EXPECT_EQ(shown.GetText(), atOnce.GetText());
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
    EXPECT_EQ(view.GetText(), W("AI (m) 用时 0 毫秒\r\n") + answer + W("\r\n\r\n"));
}

TEST(AnswerFormat, DisplayNameDropsTheFirstRemark) {
    struct Case {
        const char* model;
        const char* shown;
    };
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

}  // namespace
