#include "framework/gui/edit_box.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "framework/gui/form.h"
#include "tests/support/fakes.h"

namespace {

class Counter : public KorObject<Counter> {
public:
    static constexpr const char16_t* kClassName = u"test::Counter";
    void Changed(CKorObject*) { ++changes; }
    int changes = 0;
    KorOwnEventPointer events;
};

TEST(EditBox, TextChangedFiresOnEverySetOnceTheWindowExists) {
    rg_edit_box edit;
    Counter counter;
    edit.OnTextChanged.Bind<&Counter::Changed>(counter.events.For(&counter));
    edit.SetText(W("before"));
    EXPECT_EQ(counter.changes, 0) << "no window, no notice";

    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 200, 100, 0));
    ASSERT_TRUE(edit.CreateInContainer(form, 0, 0, 150, 26, 101));
    auto* line = static_cast<QLineEdit*>(edit.Window());
    EXPECT_EQ(line->text(), QStringLiteral("before"));
    EXPECT_EQ(counter.changes, 0) << "creating the window is no change";

    edit.SetText(W("same"));
    edit.SetText(W("same"));
    EXPECT_EQ(counter.changes, 2);
    QTest::keyClicks(line, "!");
    EXPECT_EQ(counter.changes, 3);
    EXPECT_EQ(edit.GetText(), W("same!"));
}

TEST(EditBox, BorderHintPasswordAndLines) {
    rg_edit_box edit;
    edit.SetBorder(false);
    edit.SetHint(W("3.5的Key"));
    edit.SetPassword(true);
    edit.SetText(W("sk-secret"));
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 200, 100, 0));
    ASSERT_TRUE(edit.CreateInContainer(form, 0, 0, 150, 26, 101));
    auto* line = static_cast<QLineEdit*>(edit.Window());
    EXPECT_FALSE(line->hasFrame());
    EXPECT_EQ(line->placeholderText(), QStringLiteral("3.5的Key"));
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    EXPECT_EQ(line->displayText().contains(QStringLiteral("secret")), false);
    EXPECT_EQ(edit.GetText(), W("sk-secret"));

    rg_edit_box lines;
    lines.SetMultiLine(true);
    lines.SetText(W("a\r\nb"));
    ASSERT_TRUE(lines.CreateInContainer(form, 0, 30, 150, 40, 102));
    auto* plain = qobject_cast<QPlainTextEdit*>(lines.Window());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->toPlainText(), QStringLiteral("a\nb"));
    QTest::keyClick(plain, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(plain, Qt::Key_Return);
    QTest::keyClicks(plain, "c");
    EXPECT_EQ(lines.GetText(), W("a\r\nb\r\nc"));
}

}  // namespace
