/*
 * Checks an edit box whose text and settings can be given before its Qt widget exists. Text
 * changes notify OnTextChanged only once a window exists. Border, hint, password and multi-line
 * choices reach the created QLineEdit or QPlainTextEdit. A spin range adds an arrows widget beside
 * the box that steps its number and follows the box's place, visibility and lifetime. Counter
 * tallies the change notices the tests compare.
 */
#include "framework/gui/edit_box.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include "framework/gui/form.h"
#include "tests/support/fakes.h"

namespace {

// Counts OnTextChanged notices; events owns the pointer that its bindings use.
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

    // After creation, each SetText notifies even when the text is unchanged, and a typed key
    // notifies too, making 3 in all.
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
    // The multi-line box shows \r\n as \n and hands \r\n back from GetText. This includes the
    // break typed at the very end after Ctrl+End.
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

namespace {

TEST(EditBoxSpin, ArrowsAndKeysStepWithinTheRange) {
    QWidget parent;
    rg_edit_box box;
    box.SetSpinRange(0, 255);
    Counter counter;
    int& changes = counter.changes;
    box.OnTextChanged.Bind<&Counter::Changed>(counter.events.For(&counter));
    ASSERT_TRUE(box.CreateInWidget(&parent, 0, 0, 40, 26, 101));
    struct Case {
        const char* text;
        int delta;
        const char* expected;
    };
    // Text outside 0 to 255, or text that is not a number, is brought into range before the step.
    // So 300 stepping down gives 254, -5 up gives 1, abc reads as 0 so up gives 1, and empty
    // stepping down stays 0. At either end the value stays put: 0 down is 0 and 255 up is 255.
    const Case cases[] = {
        {"10", 1, "11"},    {"10", -1, "9"}, {"0", -1, "0"},  {"255", 1, "255"},
        {"300", -1, "254"}, {"-5", 1, "1"},  {"abc", 1, "1"}, {"", -1, "0"},
    };
    for (const Case& c : cases) {
        box.SetText(W(c.text));
        // Zeroing the count after SetText leaves only the step's own notice. It comes once, even
        // when the number does not change.
        changes = 0;
        box.SpinStep(c.delta);
        EXPECT_EQ(box.GetText().ToUtf8(), c.expected) << c.text;
        EXPECT_EQ(changes, 1) << c.text;
    }
    box.SetText(W("7"));
    QTest::keyClick(box.Window(), Qt::Key_Up);
    EXPECT_EQ(box.GetText().ToUtf8(), "8");
    QTest::keyClick(box.Window(), Qt::Key_Down);
    QTest::keyClick(box.Window(), Qt::Key_Down);
    EXPECT_EQ(box.GetText().ToUtf8(), "6");
    // A click on the upper half of the arrows steps up, on the lower half down.
    QWidget* arrows = nullptr;
    // The arrows are found as the parent's direct child that is not the box's own window.
    for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != box.Window()) arrows = child;
    ASSERT_NE(arrows, nullptr);
    QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, 2));
    EXPECT_EQ(box.GetText().ToUtf8(), "7");
    QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, arrows->height() - 2));
    EXPECT_EQ(box.GetText().ToUtf8(), "6");
    // The arrows sit just right of the box and follow it.
    parent.show();
    EXPECT_EQ(arrows->x(), box.Window()->x() + box.Window()->width());
    EXPECT_EQ(arrows->height(), box.Window()->height());
    EXPECT_TRUE(arrows->isVisible());
    box.Move(10, 20, 50, 30);
    // After Move(10, 20, 50, 30), the arrows sit at x 10 + 50 = 60, at the box's y of 20 and with
    // its height of 30.
    EXPECT_EQ(arrows->x(), 60);
    EXPECT_EQ(arrows->y(), 20);
    EXPECT_EQ(arrows->height(), 30);
    box.SetVisible(false);
    EXPECT_FALSE(arrows->isVisible());
    box.SetVisible(true);
    EXPECT_TRUE(arrows->isVisible());
    // They go with the box's window.
    QPointer<QWidget> watch(arrows);
    box.DestroyWindow();
    // Posted deferred deletions are processed before the QPointer is read, so arrows deleted later
    // through the event loop still count as gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

}  // namespace
