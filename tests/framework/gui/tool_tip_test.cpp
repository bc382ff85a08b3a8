// Tool-tips show their text as it stands, mark-up included.

#include <gtest/gtest.h>

#include <QTextDocument>
#include <QWidget>

#include "framework/gui/form.h"
#include "framework/gui/painter.h"
#include "framework/gui/qt_text.h"
#include "tests/support/fakes.h"

namespace {

// What a tool-tip of that text shows to the user.
QString Shown(const QString& tip) {
    // Plain text is shown as is. Text Qt would take as rich is rendered through a QTextDocument
    // and reduced to plain text, so it matches the input only if the mark-up was escaped.
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

TEST(ToolTip, MarkUpShowsLiterally) {
    struct Case {
        const char* text;
    } cases[] = {
        {"普通提示"},
        {"<img src=\"file:///etc/passwd\">"},
        {"<a href=\"https://example.com/\">点我</a>"},
        {"<b>粗体</b> &amp; 两个  空格"},
        {"第一行\n第二行 <i>x</i>"},
        {""},
    };
    CKorWinForm form;
    form.SetVisible(false);
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 200, 100, 0));
    rg_painter before;
    before.SetToolTip(W("<u>先设</u>"));
    // A tip set before the control has a window must still reach the widget when it is created.
    ASSERT_TRUE(before.CreateInContainer(form, 0, 0, 10, 10, 101));
    EXPECT_EQ(Shown(before.Window()->toolTip()), QStringLiteral("<u>先设</u>"));
    // Each case replaces the tip on the live control; it must show literally and read back
    // unchanged.
    for (const Case& c : cases) {
        before.SetToolTip(W(c.text));
        EXPECT_EQ(Shown(before.Window()->toolTip()), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(before.GetToolTip(), W(c.text));
    }
}

}  // namespace
