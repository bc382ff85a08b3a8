/*
 * Checks the edit box rg_QuorvaneChaoJiBianJiKuang1 and its right-click menu. The menu class
 * rg_ChaoJiBianJiKuangYouJianCaiChanLei parses a 100-line text definition into one top item with
 * eight children. Each time the menu opens, its items are enabled from the box's current
 * selection, read-only flag, clipboard and undo state. A chosen item comes back as a kWmCommand
 * message through OnWindowMessage and acts on the box. RightClick opens the real Qt popup and
 * inspects it from a zero-delay timer that runs inside the popup's event loop. Further tests cover
 * the box font, cloning and destruction.
 */
#include "components/super_edit_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "components/text_measure.h"
#include "framework/core/split.h"
#include "framework/gui/form.h"
#include "framework/gui/qt_text.h"
#include "tests/support/fakes.h"

namespace {

using namespace rg_QuorvaneMingLingJi_ChangYongJiChengLei;

// The same order as the letters in States: undo, cut, copy, paste, delete, select all.
constexpr int32_t kIds[] = {kEditMenuUndo,  kEditMenuCut,    kEditMenuCopy,
                            kEditMenuPaste, kEditMenuDelete, kEditMenuSelectAll};

// The enabled states of 9001-9006 as "u c o p d a", a capital letter when enabled.
std::string States(rg_CaiChanLei& menu) {
    const char letters[] = "ucopda";
    std::string s;
    for (int i = 0; i < 6; ++i) {
        if (!s.empty()) s += ' ';
        const int32_t state = menu.IsItemEnabled(kIds[i]);
        // IsItemEnabled gives 1 for enabled and 0 for disabled, and any other value prints as '?'.
        // Subtracting 32 turns the ASCII letter into its capital.
        s += state == 1 ? char(letters[i] - 32) : state == 0 ? letters[i] : '?';
    }
    return s;
}

struct Popup {
    // Stays false when no QMenu is the active popup at the moment the timer fires.
    bool shown = false;
    QPoint pos;
    // "caption" of each item, "-" for a separator, "(grey)" after a greyed one.
    std::vector<std::string> items;
};

// Right-clicks the box (or, with `direct`, calls ShowEditMenu); once the
// popup is up, records it and runs `act` (which must close it or choose an
// item), by default closing it.
Popup RightClick(rg_QuorvaneChaoJiBianJiKuang1& box, std::function<void(QMenu*)> act = {}, bool direct = false) {
    Popup popup;
    QObject context;
    // The timer is queued before the popup opens. It fires inside the popup's event loop, where
    // the menu is already active. Because context is destroyed when RightClick returns, a timer
    // that has not fired by then never runs.
    QTimer::singleShot(0, &context, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        popup.shown = true;
        popup.pos = menu->pos();
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                popup.items.push_back("-");
            else
                popup.items.push_back(a->text().toStdString() + (a->isEnabled() ? "" : "(grey)"));
        }
        // The callback must close the menu or trigger an item. Otherwise the popup's loop does not
        // end and RightClick does not return.
        if (act)
            act(menu);
        else
            menu->close();
    });
    if (direct) {
        box.ShowEditMenu(&box);
        return popup;
    }
    QWidget* input = static_cast<QTextEdit*>(box.Window())->viewport();
    // The press carries the right button and the release carries no buttons, as in a real click on
    // the viewport at (5, 5).
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(5, 5), input->mapToGlobal(QPointF(5, 5)), Qt::RightButton,
                      type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(input, &e);
    }
    return popup;
}

// Chooses the item with that caption.
std::function<void(QMenu*)> Choose(const char* caption) {
    // Activating the action and pressing Return triggers it as a user would. An unknown caption
    // just closes the menu, so the popup loop still ends.
    return [caption](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->text() == QString::fromUtf8(caption)) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    };
}

class SuperEditBox : public ::testing::Test {
protected:
    // The cursor at (120, 80) is what places the popup at (123, 83) in the popup test.
    void SetUp() override {
        ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 300, 200, 0));
        keys.cursor = {120, 80};
    }
    bool Create(rg_QuorvaneChaoJiBianJiKuang1& box) { return box.CreateInContainer(form, 0, 0, 250, 150, 101); }

    CKorWinForm form;
    FakeKeyState keys;
    ScopedService<IKeyState> installKeys{&services::SetKeyState, &keys};
};

// The first definition line is the format version. Parse returns nothing for version 2, and trims
// spaces and a carriage return from each line. The result is one root item with id kEditMenuRoot
// and eight level-1 children, two of them separators with id 0. Only the root has a submenu.
TEST(EditMenu, TheDefinitionHasOneHundredLinesAndTheItems) {
    rg_ChaoJiBianJiKuangYouJianCaiChanLei menu;
    const CWString text = menu.MenuDefinitionText();
    const rg_WenBenShuZuLei lines = SplitText(text, u"\n");
    ASSERT_EQ(lines.GetCount(), 100);
    EXPECT_EQ(lines[0], W("1"));
    EXPECT_EQ(lines[1], W("0"));
    EXPECT_EQ(lines[12], W("1"));
    EXPECT_EQ(lines[13], W("撤销(&U)"));
    EXPECT_EQ(lines[99], W("0"));

    const auto& top = menu.Items();
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].caption, W("顶级菜单"));
    EXPECT_EQ(top[0].name, W("顶级菜单"));
    EXPECT_EQ(top[0].id, kEditMenuRoot);
    struct Expected {
        const char* caption;
        const char* name;
        int32_t id;
        bool separator;
    };
    const Expected items[] = {{"撤销(&U)", "撤销", 9001, false},
                              {"", "", 0, true},
                              {"剪切(&C)", "剪切", 9002, false},
                              {"复制(&O)", "复制", 9003, false},
                              {"粘贴(&P)", "粘贴", 9004, false},
                              {"删除(&D)", "删除", 9005, false},
                              {"", "", 0, true},
                              {"全选(&A)", "全选", 9006, false}};
    ASSERT_EQ(top[0].children.size(), std::size(items));
    for (size_t i = 0; i < std::size(items); ++i) {
        const rg_CaiChanLei::Item& item = top[0].children[i];
        EXPECT_EQ(item.level, 1) << i;
        EXPECT_EQ(item.caption, W(items[i].caption)) << i;
        EXPECT_EQ(item.name, W(items[i].name)) << i;
        EXPECT_EQ(item.id, items[i].id) << i;
        EXPECT_EQ(item.separator, items[i].separator) << i;
    }
    EXPECT_TRUE(menu.HasSubMenu(0));
    EXPECT_FALSE(menu.HasSubMenu(1));
    // An unknown format version builds nothing.
    EXPECT_TRUE(rg_CaiChanLei::Parse(W("2\n") + text.Mid(2)).empty());
    EXPECT_EQ(rg_CaiChanLei::Parse(W("  1 \r\n") + text.Mid(2)).size(), 1u) << "lines are trimmed";
}

// Every row is one opening. Undo needs an edit to undo. Cut and delete need a selection in a box
// that is not read-only. Copy needs a selection. Paste needs text on the clipboard, even when the
// box is read-only. Select all is always enabled. Without a window, ShowEditMenu returns 0 but
// still sets the states.
TEST_F(SuperEditBox, ItemsAreEnabledFromTheStateAtEveryOpening) {
    struct Case {
        const char* name;
        bool window;
        bool readOnly;
        int32_t selStart, selLength;
        bool clipboardText;
        bool edited;
        const char* states;
    };
    const Case cases[] = {
        {"no selection", true, false, 3, 0, false, false, "u c o p d A"},
        {"selection", true, false, 0, 5, false, false, "u C O p D A"},
        {"read-only with a selection", true, true, 0, 5, true, false, "u c O P d A"},
        {"read-only, nothing on the clipboard", true, true, 0, 5, false, false, "u c O p d A"},
        {"text on the clipboard", true, false, 3, 0, true, false, "u c o P d A"},
        {"an edit to undo", true, false, 3, 0, false, true, "U c o p d A"},
        {"no window", false, false, 0, 5, true, false, "u C O p D A"},
    };
    for (const Case& c : cases) {
        rg_QuorvaneChaoJiBianJiKuang1 box;
        box.SetText(W("hello world"));
        box.SetReadOnly(c.readOnly);
        QApplication::clipboard()->clear();
        if (c.clipboardText) QApplication::clipboard()->setText(QStringLiteral("clip"));
        if (!c.window) {
            box.SetSel(c.selStart, c.selLength);
            EXPECT_EQ(box.ShowEditMenu(&box), 0);
            EXPECT_EQ(States(*box.EditMenu()), c.states) << c.name;
            continue;
        }
        ASSERT_TRUE(Create(box));
        // Deleting the first five characters through the command leaves an edit for undo to
        // enable.
        if (c.edited) {
            box.SetSel(0, 5);
            box.OnWindowMessage.Fire(&box, kWmCommand, kEditMenuDelete);
        }
        box.SetSel(c.selStart, c.selLength);
        const Popup popup = RightClick(box);
        EXPECT_TRUE(popup.shown) << c.name;
        EXPECT_EQ(States(*box.EditMenu()), c.states) << c.name;
    }
}

// Another box holds the focus first, so the check at the end shows that ShowEditMenu moves the
// focus to this box. The popup lists undo and paste greyed, because there is no edit and the
// clipboard is empty. After that, choosing select all and then delete empties the five-character
// text.
TEST_F(SuperEditBox, ThePopupOpensBesideThePointerWithItsItems) {
    rg_QuorvaneChaoJiBianJiKuang1 box;
    ASSERT_TRUE(Create(box));
    rg_QuorvaneChaoJiBianJiKuang1 other;
    ASSERT_TRUE(other.CreateInContainer(form, 0, 160, 250, 30, 102));
    other.SetFocus();
    box.SetText(W("hello"));
    box.SetSel(0, 2);
    QApplication::clipboard()->clear();
    const Popup popup = RightClick(box, {}, true);
    ASSERT_TRUE(popup.shown);
    EXPECT_EQ(popup.pos, QPoint(123, 83));
    EXPECT_EQ(popup.items, (std::vector<std::string>{"撤销(&U)(grey)", "-", "剪切(&C)", "复制(&O)", "粘贴(&P)(grey)",
                                                     "删除(&D)", "-", "全选(&A)"}));
    EXPECT_EQ(form.Window()->focusWidget(), box.Window()) << "the box takes the focus";

    // A chosen item arrives as its command.
    box.SetSel(0, 0);
    RightClick(box, Choose("全选(&A)"));
    EXPECT_EQ(box.GetSelLength(), 5);
    RightClick(box, Choose("删除(&D)"));
    EXPECT_EQ(box.GetText(), W(""));
}

// Runs each command in turn on "hello world". Copy puts "world" on the clipboard, cut removes it,
// paste at 0 puts it back in front, delete removes it again, and undo restores it.
TEST_F(SuperEditBox, EachCommandActsOnTheBox) {
    rg_QuorvaneChaoJiBianJiKuang1 box;
    ASSERT_TRUE(Create(box));
    EXPECT_EQ(box.GetFontText(), CWString(rg_Quorvane_MingLingJi::kDefaultFontDescription));
    box.SetText(W("hello world"));
    auto command = [&](int32_t id) { box.OnWindowMessage.Fire(&box, kWmCommand, id); };

    command(kEditMenuSelectAll);
    EXPECT_EQ(box.GetSelStart(), 0);
    EXPECT_EQ(box.GetSelLength(), 11);
    box.SetSel(6, 5);
    command(kEditMenuCopy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("world"));
    command(kEditMenuCut);
    EXPECT_EQ(box.GetText(), W("hello "));
    box.SetSel(0, 0);
    command(kEditMenuPaste);
    EXPECT_EQ(box.GetText(), W("worldhello "));
    box.SetSel(0, 5);
    command(kEditMenuDelete);
    EXPECT_EQ(box.GetText(), W("hello "));
    command(kEditMenuUndo);
    EXPECT_EQ(box.GetText(), W("worldhello "));

    // Anything else changes nothing: other ids, a wParam with a high word, other messages.
    box.SetSel(2, 3);
    // The whole wParam must equal a menu id, so 0x10000 plus the delete id is ignored. So are the
    // root id, 9007, 0, a negative id, and messages other than kWmCommand. Each returns 0 and
    // leaves the text and selection alone.
    const std::pair<int32_t, int64_t> ignored[] = {{kWmCommand, kEditMenuRoot},
                                                   {kWmCommand, 9007},
                                                   {kWmCommand, 0},
                                                   {kWmCommand, 0x10000 + kEditMenuDelete},
                                                   {kWmCommand, -9005},
                                                   {272, kEditMenuSelectAll},
                                                   {274, kEditMenuDelete}};
    for (const auto& [message, wParam] : ignored) {
        EXPECT_EQ(box.OnWindowMessage.Fire(&box, message, wParam), 0);
        EXPECT_EQ(box.GetText(), W("worldhello ")) << message << " " << wParam;
        EXPECT_EQ(box.GetSelStart(), 2);
        EXPECT_EQ(box.GetSelLength(), 3);
    }

    // Without a window only select all acts.
    box.DestroyWindow();
    box.SetSel(0, 5);
    command(kEditMenuDelete);
    command(kEditMenuCut);
    EXPECT_EQ(box.GetText(), W("worldhello "));
    box.SetSel(1, 1);
    command(kEditMenuSelectAll);
    EXPECT_EQ(box.GetSelLength(), 11);
}

// Paste can be enabled in a read-only box, but the command leaves the text unchanged.
TEST_F(SuperEditBox, PasteInAReadOnlyBoxChangesNothing) {
    rg_QuorvaneChaoJiBianJiKuang1 box;
    ASSERT_TRUE(Create(box));
    box.SetText(W("hello"));
    box.SetReadOnly(true);
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    box.SetSel(0, 0);
    box.OnWindowMessage.Fire(&box, kWmCommand, kEditMenuPaste);
    EXPECT_EQ(box.GetText(), W("hello"));
}

// The pixel size each run of the box's text is laid out in: its own format
// over the document's default font.
std::vector<int> RunPixelSizes(const rg_ChaoJiBianJiKuang& box) {
    std::vector<int> sizes;
    QTextDocument* document = box.Document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Resolving against the document's default font fills in whatever the run's own format
            // leaves unset. A size given in points comes back negated, so it can never equal a
            // pixel count.
            const QFont font = it.fragment().charFormat().font().resolve(document->defaultFont());
            sizes.push_back(font.pixelSize() > 0 ? font.pixelSize() : -int(font.pointSizeF()));
        }
    }
    return sizes;
}

// Tries three ways of setting the font: the default, a font set before the window exists, and one
// set after. Text set by SetText and text typed afterwards must both come out at the same pixel
// size, and so must the document's default font. "宋体, 20" is 20 * 96 / 72 = 26.7 points' worth of
// pixels, which rounds to 27.
TEST_F(SuperEditBox, ItsTextTakesTheBoxFont) {
    FixedDpi dpi{96};
    ScopedService<IUiScale> scale{&services::SetUiScale, &dpi};
    // "微软雅黑, 11" is 15 pixels at 96 DPI.
    struct Case {
        const char* name;
        bool fontBeforeWindow;
        const char* font;
        int pixels;
    };
    const Case cases[] = {
        {"the default font", false, nullptr, 15},
        {"a font set before the window", true, "宋体, 20", 27},
        {"a font set with the window", false, "宋体, 20", 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rg_QuorvaneChaoJiBianJiKuang1 box;
        if (c.font && c.fontBeforeWindow) box.SetFontText(W(c.font));
        ASSERT_TRUE(Create(box));
        if (c.font && !c.fontBeforeWindow) box.SetFontText(W(c.font));
        box.SetText(W("set"));
        EXPECT_EQ(RunPixelSizes(box), std::vector<int>{c.pixels});
        box.SetSel(3, 0);
        box.SetFocus();
        QTest::keyClicks(box.Window(), "typed");
        EXPECT_EQ(box.GetText(), W("settyped"));
        EXPECT_EQ(RunPixelSizes(box), std::vector<int>{c.pixels});
        EXPECT_EQ(box.Document()->defaultFont().pixelSize(), c.pixels);
    }
}

// The clone shares the original's menu object, but select all on the clone changes only the
// clone's selection. Its class name is the full qualified name, and it is still a kind of
// rg_ChaoJiBianJiKuang.
TEST_F(SuperEditBox, CopiesShareTheMenuAndBindTheirOwnEvents) {
    rg_QuorvaneChaoJiBianJiKuang1 box;
    box.SetText(W("abc"));
    const std::unique_ptr<CKorObject> clone = box.Clone();
    auto& copy = static_cast<rg_QuorvaneChaoJiBianJiKuang1&>(*clone);
    EXPECT_EQ(copy.EditMenu(), box.EditMenu());
    EXPECT_EQ(copy.GetText(), W("abc"));
    copy.SetSel(0, 0);
    copy.OnWindowMessage.Fire(&copy, kWmCommand, kEditMenuSelectAll);
    EXPECT_EQ(copy.GetSelLength(), 3);
    EXPECT_EQ(box.GetSelLength(), 0);
    EXPECT_EQ(copy.ClassName(), W("rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_QuorvaneChaoJiBianJiKuang1"));
    EXPECT_TRUE(copy.IsKindOf(rg_ChaoJiBianJiKuang::ClassInfo()));
}

// After Destroy the box has no menu, and a select-all command changes nothing.
TEST_F(SuperEditBox, NoEventReachesADestroyedBox) {
    rg_QuorvaneChaoJiBianJiKuang1 box;
    ASSERT_TRUE(Create(box));
    box.SetText(W("abc"));
    box.SetSel(0, 0);
    box.Destroy();
    EXPECT_FALSE(box.IsCreated());
    EXPECT_EQ(box.EditMenu(), nullptr);
    box.OnWindowMessage.Fire(&box, kWmCommand, kEditMenuSelectAll);
    EXPECT_EQ(box.GetSelLength(), 0);

    // A box destroyed while its menu is open: the chosen command goes nowhere.
    auto* doomed = new rg_QuorvaneChaoJiBianJiKuang1;
    ASSERT_TRUE(Create(*doomed));
    doomed->SetText(W("text"));
    const Popup popup = RightClick(*doomed, [&](QMenu* menu) {
        delete doomed;
        Choose("全选(&A)")(menu);
    });
    EXPECT_TRUE(popup.shown);
}

}  // namespace
