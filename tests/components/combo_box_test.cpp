// The combo box: items, selection, opening and choosing, events and their
// order, colour and link modes, placement of the list and its drawing.

#include "components/combo_box.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "components/combo_layout.h"
#include "components/text_measure.h"
#include "framework/core/numbers.h"
#include "framework/gui/clipboard.h"
#include "framework/gui/container.h"
#include "framework/gui/form.h"
#include "tests/components/line_height_font.h"
#include "tests/support/fakes.h"
#include "tests/support/gui/fake_timers.h"
#include "tests/support/string_hash_collisions.h"
#include "textdata/globals.h"
#include "textdata/keyed_hash.h"

namespace {

using namespace rg_QuorvaneMingLingJi_ChuangKouZuJian;

// FontWithLineHeight(kLine) sets the font, and Create asserts the combo reports this line height.
constexpr int32_t kLine = 20;  // line height of the test font
// The row padding: a row is kLine+kPad = 25 pixels high, and a list of n rows is n*25+5 high.
constexpr int32_t kPad = 5;
constexpr int32_t kRow = kLine + kPad;
// The height the combo is created with, which it keeps as its field row while the list is closed.
constexpr int32_t kClosed = 30;

// Sends a mouse event synchronously. The buttons held are NoButton on a release and the pressed
// button otherwise, as Qt reports them.
void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint pos) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Records the combo's events in order.
class Owner : public KorObject<Owner> {
public:
    static constexpr const char16_t* kClassName = u"test::ComboOwner";
    void Bind(rg_QuorvaneZuGeKuang1& c) {
        CKorEventObjectPointer* p = events.For(this);
        c.OnItemChosen.Bind<&Owner::ItemChosen>(p);
        c.OnEditItemChosen.Bind<&Owner::EditItemChosen>(p);
        c.OnSelectionChanged.Bind<&Owner::SelectionChanged>(p);
        c.OnColorChosen.Bind<&Owner::ColorChosen>(p);
        c.OnListOpening.Bind<&Owner::ListOpening>(p);
        c.OnListClosed.Bind<&Owner::ListClosed>(p);
        c.OnFieldClick.Bind<&Owner::FieldClick>(p);
        c.OnRightClick.Bind<&Owner::RightClick>(p);
    }
    int ItemChosen(CKorObject*) { return Log("chosen"); }
    int EditItemChosen(CKorObject*) { return Log("edit chosen"); }
    int SelectionChanged(CKorObject*, const CWString& text) { return Log("selection " + text.ToUtf8()); }
    int ColorChosen(CKorObject*) { return Log("colour"); }
    // Logs before the veto check, so a vetoed opening still appears in the log.
    int ListOpening(CKorObject*) {
        Log("opening");
        if (vetoes > 0) {
            --vetoes;
            return 1;
        }
        return 0;
    }
    int ListClosed(CKorObject*) { return Log("closed"); }
    int FieldClick(CKorObject*) { return Log("field click"); }
    int RightClick(CKorObject*) { return Log("right click"); }
    int Log(const std::string& s) {
        log.push_back(s);
        return 0;
    }

    int vetoes = 0;
    std::vector<std::string> log;
    KorOwnEventPointer events;
};

// A combo whose colour picker answers from a script.
class TestCombo : public KorObject<TestCombo, rg_QuorvaneZuGeKuang1> {
public:
    static constexpr const char16_t* kClassName = u"test::TestCombo";
    ~TestCombo() override { Destroy(); }
    std::vector<int32_t> pickerAsked;
    int32_t pickerAnswer = -1;

protected:
    int32_t PickColour(int32_t colour) override {
        pickerAsked.push_back(colour);
        return pickerAnswer;
    }
};

// The fakes and their guards are declared before form and combo, so both are built with the fakes
// installed and destroyed before the guards restore the previous services.
class ComboTest : public ::testing::Test {
protected:
    // The font is set before the window is created, so Create's check that LineHeight equals kLine
    // holds.
    void SetUp() override {
        ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 400, 600, 0));
        combo.SetFontDescription(FontWithLineHeight(kLine));
        owner.Bind(combo);
    }
    // Creates the combo in the form at left 10 with height kClosed; top and width vary so tests
    // can place it near the bottom or narrow it.
    void Create(int32_t top = 10, int32_t width = 300) {
        ASSERT_TRUE(combo.CreateInContainer(form, 10, top, width, kClosed, 150));
        ASSERT_EQ(combo.LineHeight(), kLine);
        ASSERT_EQ(combo.ClosedHeight(), kClosed);
    }
    QWidget* View() { return combo.VisibleCanvas()->Window(); }
    void Move(int x, int y) { SendMouse(View(), QEvent::MouseMove, Qt::NoButton, QPoint(x, y)); }
    // Moves first so the combo knows the hovered row before the press and release reach it.
    void Click(int x, int y) {
        Move(x, y);
        SendMouse(View(), QEvent::MouseButtonPress, Qt::LeftButton, QPoint(x, y));
        SendMouse(View(), QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(x, y));
    }
    void RightClick(int x, int y) {
        SendMouse(View(), QEvent::MouseButtonPress, Qt::RightButton, QPoint(x, y));
        SendMouse(View(), QEvent::MouseButtonRelease, Qt::RightButton, QPoint(x, y));
    }
    // Two pixels into the handle, and y 5 lies in the field row.
    void ClickHandle() { Click(combo.HandleLeft() + 2, 5); }
    // The y of a list row's middle on the visible canvas (a downward list).
    int RowY(int row) { return kClosed + kPad + row * kRow + kRow / 2; }

    CountingPump pump;
    ScopedService<IMessagePump> pumpGuard{&services::SetMessagePump, &pump};
    FakeThreadTimers timers;
    ScopedService<IThreadTimers> timersGuard{&services::SetThreadTimers, &timers};
    FakeKeyState keys;
    ScopedService<IKeyState> keysGuard{&services::SetKeyState, &keys};
    CKorWinForm form;
    TestCombo combo;
    Owner owner;
};

// An index asked for before the items exist is kept: nothing is current until SetItemsText, then
// index 2 shows "c" both in the text and in the edit box.
TEST(ComboNoWindow, WantedIndexBeforeItemsTakesEffectWhenTheyArrive) {
    for (int mode : {2, 1}) {
        rg_QuorvaneZuGeKuang1 combo;
        combo.SetMode(mode);
        combo.SelectIndex(2);
        EXPECT_EQ(combo.CurrentIndex(), -1);
        EXPECT_EQ(combo.GetText(), CWString());
        combo.SetItemsText(W("a\r\nb\r\nc\r\nd"));
        EXPECT_EQ(combo.CurrentIndex(), 2) << mode;
        EXPECT_EQ(combo.GetText(), W("c")) << mode;
        EXPECT_EQ(combo.EditBox().GetText(), W("c")) << mode;
    }
}

// A SelectByText miss clears both the current and the requested index but leaves the text in the
// edit box. GetText returns that text in mode 1 and an empty text in mode 2.
TEST(ComboNoWindow, SelectByTextMissLeavesTheTextInTheEditBox) {
    struct Case {
        int mode;
        const char* getText;
    };
    for (const Case& c : {Case{1, "zz"}, Case{2, ""}}) {
        rg_QuorvaneZuGeKuang1 combo;
        combo.SetMode(c.mode);
        combo.SetItemsText(W("a\r\nb"));
        combo.SelectByText(W("b"));
        EXPECT_EQ(combo.CurrentIndex(), 1);
        combo.SelectByText(W("zz"));
        EXPECT_EQ(combo.CurrentIndex(), -1) << c.mode;
        EXPECT_EQ(combo.RequestedIndex(), -1) << c.mode;
        EXPECT_EQ(combo.EditBox().GetText(), W("zz")) << c.mode;
        EXPECT_EQ(combo.GetText(), W(c.getText)) << c.mode;
    }
}

// Indexes outside the list, including the int extremes, select nothing, read as an empty text and
// 0, and RemoveItem ignores them. Selecting one after a valid choice clears the current index
// without logging a selection event.
TEST(ComboNoWindow, IndexesOutsideTheListSelectAndReadNothing) {
    rg_QuorvaneZuGeKuang1 combo;
    Owner owner;
    owner.Bind(combo);
    for (int32_t i : {0, -1, 5, INT32_MIN, INT32_MAX}) {
        combo.SelectIndex(i);
        EXPECT_EQ(combo.CurrentIndex(), -1);
        EXPECT_EQ(combo.ItemText(i), CWString());
        EXPECT_EQ(combo.ItemValue(i), 0);
        combo.RemoveItem(i);
    }
    combo.SetItemsText(W("a|1\r\nb|2"));
    combo.SelectIndex(1);
    owner.log.clear();
    for (int32_t i : {-1, 2, 99, INT32_MIN, INT32_MAX}) {
        combo.SelectIndex(i);
        EXPECT_EQ(combo.CurrentIndex(), -1);
        EXPECT_EQ(combo.CurrentValue(), 0);
        EXPECT_EQ(combo.ItemText(i), CWString());
        EXPECT_EQ(combo.ItemValue(i), 0);
        combo.RemoveItem(i);
        EXPECT_EQ(combo.ItemCount(), 2);
    }
    EXPECT_TRUE(owner.log.empty());
    EXPECT_EQ(combo.GetText(), CWString());
}

// AddItem puts each new item first. An item with a tag takes as its value the tag's position in
// Tags, so t1, t2, t1 give 0, 1, 0; an item without a tag keeps the value it was given, such as 3.
TEST(ComboNoWindow, AddItemPutsNewItemsFirstWithTagPositions) {
    rg_QuorvaneZuGeKuang1 combo;
    combo.AddItem(W("first"), 0, CWString());
    combo.AddItem(W("second"), 3, CWString());
    ASSERT_EQ(combo.ItemCount(), 2);
    EXPECT_TRUE(combo.Items()[0].Equals(rg_QuorvaneXiangMu(W("second"), 0, 3, -1, 0)));
    EXPECT_TRUE(combo.Items()[1].Equals(rg_QuorvaneXiangMu(W("first"), 0, 0, -1, 0)));
    combo.AddItem(W("x"), 0, W("t1"));
    combo.AddItem(W("y"), 0, W("t2"));
    combo.AddItem(W("z"), 0, W("t1"));
    EXPECT_EQ(combo.ItemValue(0), 0);
    EXPECT_EQ(combo.ItemValue(1), 1);
    EXPECT_EQ(combo.ItemValue(2), 0);
    EXPECT_EQ(combo.Tags().GetCount(), 2);
    // A new items text drops the tags.
    combo.SetItemsText(W("a"));
    EXPECT_EQ(combo.Tags().GetCount(), 0);
}

// Outside colour mode SelectByValue selects no row and only stores the value as the custom colour.
// In colour mode a matching value selects its row, and any other value selects the custom row
// (index 0, value -2 in the text) with CurrentValue set to the value.
TEST(ComboNoWindow, SelectByValueInColourMode) {
    rg_QuorvaneZuGeKuang1 combo;
    combo.SetItemsText(W("自定义|-2\r\n红|255\r\n绿|65280"));
    combo.SelectByValue(255);
    EXPECT_EQ(combo.CurrentIndex(), -1);  // not a colour list
    EXPECT_EQ(combo.GetCustomColour(), 255);
    combo.SetColourMode(1);
    combo.SelectByValue(65280);
    EXPECT_EQ(combo.CurrentIndex(), 2);
    EXPECT_EQ(combo.CurrentValue(), 65280);
    combo.SelectByValue(0x123456);
    EXPECT_EQ(combo.CurrentIndex(), 0);
    EXPECT_EQ(combo.CurrentValue(), 0x123456);
}

// A click on a row closes the list and logs opening, selection and chosen in that order. With
// three rows the list is 3*25+5 = 80 high, so the open combo is 30+80 = 110 high.
TEST_F(ComboTest, ChoosingAnItemFiresTheEventsInOrder) {
    Create();
    combo.SetItemsText(W("a\r\nb\r\nc"));
    owner.log.clear();
    ClickHandle();
    ASSERT_TRUE(combo.IsListOpen());
    EXPECT_EQ(combo.ListHeight(), 3 * kRow + kPad);
    EXPECT_EQ(combo.GetHeight(), kClosed + 3 * kRow + kPad);
    Click(20, RowY(1));
    EXPECT_FALSE(combo.IsListOpen());
    EXPECT_EQ(combo.GetHeight(), kClosed);
    EXPECT_EQ(combo.CurrentIndex(), 1);
    EXPECT_EQ(combo.GetText(), W("b"));
    EXPECT_EQ(owner.log, (std::vector<std::string>{"opening", "selection b", "chosen"}));
    EXPECT_GE(pump.calls, 1);

    // Mode 1 reports the choice as an edit choice.
    combo.SetMode(1);
    owner.log.clear();
    ClickHandle();
    Click(20, RowY(2));
    EXPECT_EQ(owner.log, (std::vector<std::string>{"opening", "selection c", "edit chosen"}));
    EXPECT_EQ(combo.GetText(), W("c"));
}

// The separator "[-]" and rows whose third "||" field is non-zero (1, 255 and -1 here) close the
// list when clicked without choosing anything; only the opening is logged.
TEST_F(ComboTest, HeadingsAndSeparatorsCloseTheListWithoutAChoice) {
    Create();
    combo.SetItemsText(W("标题||0||1\r\n[-]\r\na\r\n彩色||0||255\r\n负数||0||-1"));
    for (int row : {0, 1, 3, 4}) {
        owner.log.clear();
        ClickHandle();
        ASSERT_TRUE(combo.IsListOpen());
        Click(20, RowY(row));
        EXPECT_FALSE(combo.IsListOpen()) << row;
        EXPECT_EQ(combo.CurrentIndex(), -1) << row;
        EXPECT_EQ(owner.log, (std::vector<std::string>{"opening"})) << row;
    }
    // Below the last row: nothing either.
    owner.log.clear();
    ClickHandle();
    // GetHeight()-1 falls in the list's bottom padding, below every row.
    Click(20, combo.GetHeight() - 1);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"opening"}));
    EXPECT_FALSE(combo.IsListOpen());
}

// The first opening is vetoed, so the combo keeps its closed height; the second goes through, and
// both are logged.
TEST_F(ComboTest, ListOpeningVetoKeepsItClosedOnce) {
    Create();
    combo.SetItemsText(W("a\r\nb"));
    owner.vetoes = 1;
    owner.log.clear();
    ClickHandle();
    EXPECT_FALSE(combo.IsListOpen());
    EXPECT_EQ(combo.GetHeight(), kClosed);
    ClickHandle();
    EXPECT_TRUE(combo.IsListOpen());
    EXPECT_EQ(owner.log, (std::vector<std::string>{"opening", "opening"}));
}

// A click on the field logs a field click and opens the list only when there are items; the handle
// toggles the list even when it is empty.
TEST_F(ComboTest, FieldClickOpensOnlyWithItemsUnlessHandled) {
    Create();
    owner.log.clear();
    Click(20, 5);
    EXPECT_FALSE(combo.IsListOpen());  // empty list
    EXPECT_EQ(owner.log, (std::vector<std::string>{"field click"}));
    ClickHandle();  // the handle opens an empty list too
    EXPECT_TRUE(combo.IsListOpen());
    ClickHandle();
    EXPECT_FALSE(combo.IsListOpen());
    combo.SetItemsText(W("a"));
    Click(20, 5);
    EXPECT_TRUE(combo.IsListOpen());
}

// The wheel needs the pointer over the field and at least one item. Delta 1 moves back and -1
// forward, wrapping at both ends (0 back gives 2, 2 forward gives 0), and each step logs a
// selection and a choice.
TEST_F(ComboTest, WheelWrapsAroundAndNeedsItems) {
    Create();
    Move(20, 5);
    ASSERT_TRUE(combo.IsMouseOverField());
    owner.log.clear();
    combo.MouseWheel(1);
    EXPECT_TRUE(owner.log.empty());
    EXPECT_EQ(combo.CurrentIndex(), -1);

    combo.SetItemsText(W("a\r\nb\r\nc"));
    combo.SelectIndex(0);
    owner.log.clear();
    combo.MouseWheel(1);
    EXPECT_EQ(combo.CurrentIndex(), 2);
    combo.MouseWheel(-1);
    EXPECT_EQ(combo.CurrentIndex(), 0);
    combo.MouseWheel(-1);
    EXPECT_EQ(combo.CurrentIndex(), 1);
    EXPECT_EQ(owner.log,
              (std::vector<std::string>{"selection c", "chosen", "selection a", "chosen", "selection b", "chosen"}));
    // An index left behind by removed items counts as none.
    combo.SelectIndex(2);
    combo.SetItemsText(W("x"));
    combo.MouseWheel(-1);
    EXPECT_EQ(combo.CurrentIndex(), 0);
}

// Choosing the custom row asks PickColour with the current custom colour. A cancel (-1) keeps the
// colour and the index and logs only the selection. An answer becomes the custom colour with index
// 0 and a colour event. Choosing another colour row copies its value into the custom colour.
TEST_F(ComboTest, ColourModeCancelKeepsTheColour) {
    combo.SetColourMode(1);
    Create();
    combo.SetItemsText(W("自定义|-2\r\n红|255\r\n绿|65280"));
    combo.SelectByValue(255);
    ASSERT_EQ(combo.CurrentIndex(), 1);
    owner.log.clear();
    combo.pickerAnswer = -1;
    ClickHandle();
    Click(20, RowY(0));
    EXPECT_EQ(combo.pickerAsked, (std::vector<int32_t>{255}));
    EXPECT_EQ(combo.GetCustomColour(), 255);
    EXPECT_EQ(combo.CurrentIndex(), 1);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"opening", "selection 自定义"}));

    // A chosen colour becomes the custom colour, with the event.
    owner.log.clear();
    combo.pickerAnswer = 0x336699;
    ClickHandle();
    Click(20, RowY(0));
    EXPECT_EQ(combo.GetCustomColour(), 0x336699);
    EXPECT_EQ(combo.CurrentIndex(), 0);
    EXPECT_EQ(combo.CurrentValue(), 0x336699);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"opening", "selection 自定义", "colour"}));

    // Another row's colour becomes the custom colour.
    owner.log.clear();
    ClickHandle();
    Click(20, RowY(2));
    EXPECT_EQ(combo.GetCustomColour(), 65280);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"opening", "selection 绿", "colour"}));
}

TEST_F(ComboTest, LinkModeOpensWebAddressesOnly) {
    RecordingUrlOpener opener;
    ScopedService<IUrlOpener> openerGuard(&services::SetUrlOpener, &opener);
    ScriptedDialogs dialogs;
    ScopedService<IDialogs> dialogsGuard(&services::SetDialogs, &dialogs);
    Create();
    combo.SetLinkMode(2);
    combo.SetItemsText(
        W("百度 www.baidu.com\r\n站点 https://example.com/x\r\n三 个 词\r\n程序 C:\\Windows\\calc.exe\r\n"
          "坏 httpd.exe\r\n短 example.org"));
    struct Case {
        int index;
        const char* opened;
    };
    const Case cases[] = {
        {0, "http://www.baidu.com"},  {1, "https://example.com/x"}, {2, nullptr}, {3, nullptr}, {4, nullptr},
        {5, "http://www.example.org"}};
    for (const Case& c : cases) {
        opener.opened.clear();
        combo.SelectIndex(c.index);
        RightClick(20, 5);
        if (c.opened) {
            ASSERT_EQ(opener.opened.size(), 1u) << c.index;
            EXPECT_EQ(opener.opened[0], W(c.opened));
        } else {
            EXPECT_TRUE(opener.opened.empty()) << c.index;
        }
    }
    EXPECT_TRUE(dialogs.shown.empty());
    // Without a current item nothing opens.
    opener.opened.clear();
    combo.SelectIndex(-1);
    RightClick(20, 5);
    EXPECT_TRUE(opener.opened.empty());
}

// In mode 1 a right click pastes the clipboard into the field. Text matching an item selects it
// and logs a selection. Other text stays with no current item and no selection event, and every
// right click logs its own event.
TEST_F(ComboTest, RightClickPastesIntoAnEditableCombo) {
    combo.SetMode(1);
    Create();
    combo.SetItemsText(W("甲\r\n乙"));
    SetClipboardText(W("乙"));
    owner.log.clear();
    RightClick(20, 5);
    EXPECT_EQ(combo.GetText(), W("乙"));
    EXPECT_EQ(combo.CurrentIndex(), 1);
    SetClipboardText(W("不在列表"));
    RightClick(20, 5);
    EXPECT_EQ(combo.GetText(), W("不在列表"));
    EXPECT_EQ(combo.CurrentIndex(), -1);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"selection 乙", "right click", "right click"}));
}

// The list goes below the field when it fits and above it near the form's bottom. Either way it
// shrinks to the room there: above, a 50-item list is at most as high as the combo's top, so its
// top reaches 0; below, it fills to the client bottom. Closing restores the original top and
// closed height.
TEST_F(ComboTest, ListPlacementBelowAboveOrFill) {
    const int32_t client = form.GetClientHeight();
    struct Case {
        const char* name;
        int32_t top;
        int items;
        int32_t listHeight;
        bool up;
    };
    const Case cases[] = {
        {"below", 10, 5, 5 * kRow + kPad, false},
        {"above near the bottom", client - 40, 5, 5 * kRow + kPad, true},
        {"above, no higher than its top", client - 100, 50, client - 100, true},
        {"fill to the bottom", 100, 50, client - 100 - kClosed, false},
    };
    for (const Case& c : cases) {
        TestCombo placed;
        placed.SetFontDescription(FontWithLineHeight(kLine));
        ASSERT_TRUE(placed.CreateInContainer(form, 10, c.top, 300, kClosed, 150));
        CWString text;
        for (int i = 0; i < c.items; ++i)
            text += W("项目") + IntToText(i) + u"\r\n";
        placed.SetItemsText(text);
        // TogglePopup opens and closes the list directly, without a mouse event.
        placed.TogglePopup();
        ASSERT_TRUE(placed.IsListOpen()) << c.name;
        EXPECT_EQ(placed.ListHeight(), c.listHeight) << c.name;
        EXPECT_EQ(placed.OpensUp(), c.up) << c.name;
        EXPECT_EQ(placed.GetHeight(), kClosed + c.listHeight) << c.name;
        EXPECT_EQ(placed.GetTop(), c.up ? c.top - c.listHeight : c.top) << c.name;
        EXPECT_GE(placed.GetTop(), 0) << c.name;
        EXPECT_LE(placed.GetTop() + placed.GetHeight(), client) << c.name;
        placed.TogglePopup();
        EXPECT_EQ(placed.GetTop(), c.top) << c.name;
        EXPECT_EQ(placed.GetHeight(), kClosed) << c.name;
    }
}

// While its list is open, a combo inside a panel is moved into the form. It keeps its screen
// position, at 50+10 = 60 and 60+20 = 80, so its list can use the form's height. Choosing a row
// moves it back into the panel before the list-closed and chosen events are logged.
TEST_F(ComboTest, NestedComboMovesIntoTheTopLevelWindowWhileOpen) {
    CKorWinContainer panel;
    ASSERT_TRUE(panel.CreateInContainer(form, 50, 60, 320, 200, 120));
    TestCombo nested;
    nested.SetFontDescription(FontWithLineHeight(kLine));
    owner.Bind(nested);
    ASSERT_TRUE(nested.CreateInContainer(panel, 10, 20, 300, kClosed, 150));
    nested.SetItemsText(W("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj"));
    owner.log.clear();
    const QPoint screen = nested.Window()->mapToGlobal(QPoint(0, 0));

    nested.TogglePopup();
    ASSERT_TRUE(nested.IsListOpen());
    EXPECT_EQ(nested.Parent(), &form);
    EXPECT_EQ(nested.GetLeft(), 60);
    EXPECT_EQ(nested.GetTop(), 80);
    EXPECT_EQ(nested.Window()->mapToGlobal(QPoint(0, 0)), screen);
    // The list reaches past the panel: its room is the top-level window's.
    EXPECT_EQ(nested.ListHeight(), 10 * kRow + kPad);
    EXPECT_EQ(nested.GetHeight(), kClosed + 10 * kRow + kPad);

    // Choosing a row: the combo is back in its panel before the choice is reported.
    const QPoint row(20, kClosed + kPad + 3 * kRow + 2);
    QWidget* view = nested.VisibleCanvas()->Window();
    SendMouse(view, QEvent::MouseMove, Qt::NoButton, row);
    SendMouse(view, QEvent::MouseButtonPress, Qt::LeftButton, row);
    SendMouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, row);
    EXPECT_FALSE(nested.IsListOpen());
    EXPECT_EQ(nested.Parent(), &panel);
    EXPECT_EQ(nested.GetLeft(), 10);
    EXPECT_EQ(nested.GetTop(), 20);
    EXPECT_EQ(nested.GetHeight(), kClosed);
    EXPECT_EQ(nested.GetText(), W("d"));
    EXPECT_EQ(owner.log, (std::vector<std::string>{"opening", "selection d", "closed", "chosen"}));
}

// Counts the pixels of a rectangle that satisfy a test.
template <class F>
int CountPixels(rg_painter& canvas, int x0, int y0, int x1, int y1, F&& test) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const int64_t p = canvas.GetPixel(x, y);
            if (p >= 0 && test(uint32_t(p) & 0xFF, (uint32_t(p) >> 8) & 0xFF, (uint32_t(p) >> 16) & 0xFF)) ++n;
        }
    }
    return n;
}

// Reads each row's style from the drawing. The chosen row 0 is bold, having at least a tenth more
// dark pixels than the plain row 4. The hovered row 1 is red with no dark pixels, and row 2, whose
// third field is 1, is grey.
TEST_F(ComboTest, RowLooksReadFromTheDrawing) {
    Create();
    combo.SetItemsText(W("MMMM\r\nMMMM\r\nMMMM||0||1\r\n[-]\r\nMMMM"));
    combo.SelectIndex(0);
    ClickHandle();
    ASSERT_TRUE(combo.IsListOpen());
    Move(20, RowY(1));
    ASSERT_EQ(combo.HoverIndex(), 1);
    rg_painter& canvas = *combo.VisibleCanvas();
    const int width = combo.GetClientWidth();
    auto rowTop = [](int row) { return kClosed + kPad + row * kRow; };
    auto dark = [](uint32_t r, uint32_t g, uint32_t b) { return r < 100 && g < 100 && b < 100; };
    auto red = [](uint32_t r, uint32_t g, uint32_t b) { return r > 180 && g < 90 && b < 90; };
    auto grey = [](uint32_t r, uint32_t g, uint32_t b) {
        return r > 100 && r < 170 && (r > g ? r - g : g - r) < 12 && (r > b ? r - b : b - r) < 12;
    };
    const int chosenInk = CountPixels(canvas, 0, rowTop(0), width, rowTop(1), dark);
    const int plainInk = CountPixels(canvas, 0, rowTop(4), width, rowTop(5), dark);
    EXPECT_GT(plainInk, 0);
    EXPECT_GT(chosenInk, plainInk + plainInk / 10);  // bold
    EXPECT_GT(CountPixels(canvas, 0, rowTop(1), width, rowTop(2), red), 0);
    EXPECT_EQ(CountPixels(canvas, 0, rowTop(1), width, rowTop(2), dark), 0);
    EXPECT_EQ(CountPixels(canvas, 0, rowTop(0), width, rowTop(1), red), 0);
    EXPECT_GT(CountPixels(canvas, 0, rowTop(2), width, rowTop(3), grey), 0);
    EXPECT_EQ(CountPixels(canvas, 0, rowTop(2), width, rowTop(3), dark), 0);
    // The separator: a silver rule inset by 2p on both sides, in the row's middle.
    const int ruleY = rowTop(3) + kRow / 2;
    EXPECT_NE(canvas.GetPixel(2 * kPad - 1, ruleY), 0xC0C0C0);
    for (int x = 2 * kPad; x < width - 2 * kPad; ++x)
        ASSERT_EQ(canvas.GetPixel(x, ruleY), 0xC0C0C0) << x;
    EXPECT_NE(canvas.GetPixel(width - 2 * kPad, ruleY), 0xC0C0C0);
    // The field row's outline and the three handle squares.
    EXPECT_EQ(canvas.GetPixel(0, 0), 0xFF8800);  // hovered outline
    // s = 30/4 = 7, so the sampled point is x = hx+3 and y = (30-21-2)/2+3 = 6, in the first of
    // the three handle squares.
    const int s = kClosed / 4;
    const int hx = combo.HandleLeft();
    EXPECT_EQ(canvas.GetPixel(hx + s / 2, (kClosed - 3 * s - 2 * (s / 6)) / 2 + s / 2), 0x1981F4);
}

// With the handle hidden, HandleLeft lies past the client width (width+30/8-1 = width+2). The edit
// box then runs from 1 to width-1, and no handle colour is drawn at the right end.
TEST_F(ComboTest, HiddenHandleLetsTheEditBoxRunToTheEdge) {
    combo.SetMode(1);
    combo.SetHideHandle(true);
    Create();
    const int width = combo.GetClientWidth();
    EXPECT_EQ(combo.HandleLeft(), width + kClosed / 8 - 1);
    EXPECT_EQ(combo.EditBox().GetLeft(), 1);
    EXPECT_EQ(combo.EditBox().GetLeft() + combo.EditBox().GetWidth(), width - 1);
    rg_painter& canvas = *combo.VisibleCanvas();
    EXPECT_EQ(CountPixels(canvas, width - kClosed / 2, 1, width - 1, kClosed - 1,
                          [](uint32_t r, uint32_t g, uint32_t b) { return ((b << 16) | (g << 8) | r) == 0xFFF2FA; }),
              0);
}

TEST_F(ComboTest, WithoutAChoiceTheFieldShowsTheFirstIconAndTheCaptionOnly) {
    Create();
    combo.SetItemIconSvg(
        CKorMem::FromString("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                            "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>"),
        0);
    // The SVG is rendered at the line height because the window already exists.
    ASSERT_EQ(combo.Pictures().LargestWidth(), kLine);
    combo.SetCaption(W("标题"));
    combo.SetItemsText(W("MMMM\r\nWWWW"));
    ASSERT_EQ(combo.CurrentIndex(), -1);
    rg_painter& canvas = *combo.VisibleCanvas();
    auto red = [](uint32_t r, uint32_t g, uint32_t b) { return r > 230 && g < 30 && b < 30; };
    auto caption = [](uint32_t r, uint32_t g, uint32_t b) { return r < 40 && g > 70 && g < 120 && b > 160; };
    auto dark = [](uint32_t r, uint32_t g, uint32_t b) { return r < 100 && g < 100 && b < 100; };
    // The icon is drawn from x = kPad+1 for kLine pixels. With no choice the rest of the field
    // shows only the caption, in its own colour, and no dark item text until an item is selected.
    const int iconRight = kPad + 1 + kLine;
    EXPECT_GT(CountPixels(canvas, kPad + 1, 1, iconRight, kClosed - 1, red), kLine * kLine / 2);
    EXPECT_GT(CountPixels(canvas, iconRight, 1, combo.HandleLeft(), kClosed - 1, caption), 0);
    EXPECT_EQ(CountPixels(canvas, iconRight, 1, combo.HandleLeft(), kClosed - 1, dark), 0);
    // Choosing an item draws its text.
    combo.SelectIndex(1);
    EXPECT_GT(CountPixels(canvas, iconRight, 1, combo.HandleLeft(), kClosed - 1, dark), 0);
}

// On opening, a chosen item below the visible rows is scrolled to be the last visible one (top
// 60-v+1); one above them becomes the first (top 3).
TEST_F(ComboTest, ScrollPositionFollowsTheChosenItemOnOpening) {
    Create(10);
    CWString text;
    for (int i = 0; i < 100; ++i)
        text += W("项") + IntToText(i) + u"\r\n";
    combo.SetItemsText(text);
    combo.SelectIndex(60);
    combo.TogglePopup();
    const int32_t v = combo.VisibleRows();
    ASSERT_GT(v, 0);
    ASSERT_LT(v, 100);
    EXPECT_EQ(combo.TopIndex(), 60 - v + 1);
    combo.TogglePopup();
    combo.SelectIndex(3);
    combo.TogglePopup();
    EXPECT_EQ(combo.TopIndex(), 3);
}

// Hovering a row whose text is cut off shows the full text as the canvas tooltip, a row that fits
// shows none, and leaving the rows brings back the combo's own tooltip.
TEST_F(ComboTest, ACutRowShowsItsTextAsTheToolTipUntilThePointerLeavesTheRows) {
    Create(10, 120);
    combo.SetToolTip(W("提示"));
    const CWString longText = W("这是一段很长很长很长很长很长很长很长的文字");
    combo.SetItemsText(longText + u"\r\n短");
    EXPECT_EQ(combo.VisibleCanvas()->GetToolTip(), W("提示"));
    ClickHandle();
    ASSERT_TRUE(combo.IsListOpen());
    Move(20, RowY(0));
    EXPECT_EQ(combo.VisibleCanvas()->GetToolTip(), longText);
    Move(20, RowY(1));
    EXPECT_EQ(combo.VisibleCanvas()->GetToolTip(), CWString());
    Move(20, 5);
    EXPECT_EQ(combo.HoverIndex(), -1);
    EXPECT_EQ(combo.VisibleCanvas()->GetToolTip(), W("提示"));
}

// The shown tooltip adds a hint to the set text: in link mode 1 the hint replaces an empty tip, in
// link mode 2 it is appended in brackets, and colour mode appends its own hint. GetToolTipText
// still returns the text as set.
TEST(ComboNoWindow, ToolTipHints) {
    struct Case {
        int link, colour;
        const char* tip;
        const char* shown;
    };
    const Case cases[] = {
        {0, 0, "提示", "提示"},
        {1, 0, "", "右击可以打开网址"},
        {2, 0, "提示", "提示（右击可以打开网址）"},
        {0, 1, "", "如果需要定位上次颜色，按住Ctrl键再弹出列表"},
        {0, 1, "提示", "提示。如果需要定位上次颜色，按住Ctrl键再弹出列表"},
    };
    for (const Case& c : cases) {
        rg_QuorvaneZuGeKuang1 combo;
        combo.SetLinkMode(c.link);
        combo.SetColourMode(c.colour);
        combo.SetToolTip(W(c.tip));
        EXPECT_EQ(combo.VisibleCanvas()->GetToolTip(), W(c.shown)) << c.shown;
        EXPECT_EQ(combo.GetToolTipText(), W(c.tip));
    }
}

// A pointer outside the combo (the fake cursor at 5000,5000) ends the hover on the next timer tick
// and starts the poll timer. The list stays open until the poll sees the left button down; it then
// closes without a choice and the poll stops.
TEST_F(ComboTest, APressElsewhereClosesTheListWithoutAChoice) {
    Create();
    combo.SetItemsText(W("a\r\nb"));
    owner.log.clear();
    ClickHandle();
    Move(20, RowY(1));
    ASSERT_TRUE(combo.IsMouseOverField());
    // The pointer leaves: the hover ends and the poll starts.
    keys.cursor = ScreenPoint{5000, 5000};
    timers.Advance(50);
    EXPECT_FALSE(combo.IsMouseOverField());
    EXPECT_EQ(combo.HoverIndex(), -1);
    EXPECT_TRUE(combo.PollTimer().IsRunning());
    timers.Advance(200);
    EXPECT_TRUE(combo.IsListOpen());  // no button pressed yet
    keys.down.insert(vk::kLeftButton);
    timers.Advance(50);
    EXPECT_FALSE(combo.IsListOpen());
    EXPECT_FALSE(combo.PollTimer().IsRunning());
    EXPECT_EQ(combo.GetHeight(), kClosed);
    EXPECT_EQ(combo.CurrentIndex(), -1);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"opening"}));
}

// A press inside the edit box keeps the list open even though the poll sees the button down. After
// its release, the next press seen by the poll closes the list.
TEST_F(ComboTest, APressInTheEditBoxKeepsTheListOpen) {
    combo.SetMode(1);
    Create();
    combo.SetItemsText(W("a\r\nb"));
    ClickHandle();
    Move(20, RowY(0));
    keys.cursor = ScreenPoint{5000, 5000};
    timers.Advance(50);
    ASSERT_TRUE(combo.PollTimer().IsRunning());
    SendMouse(combo.EditBox().Window(), QEvent::MouseButtonPress, Qt::LeftButton, QPoint(2, 2));
    keys.down.insert(vk::kLeftButton);
    timers.Advance(100);
    EXPECT_TRUE(combo.IsListOpen());
    SendMouse(combo.EditBox().Window(), QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(2, 2));
    keys.down.clear();
    timers.Advance(50);
    EXPECT_TRUE(combo.IsListOpen());
    keys.down.insert(vk::kLeftButton);
    timers.Advance(50);
    EXPECT_FALSE(combo.IsListOpen());
}

// The scroll bar is created only when an open list has more rows than fit. Here the list fills to
// the client bottom, v = (ListHeight-2)/25, and the bar's maximum is 60-v+1. The wheel moves the
// bar by one and the top row follows as position minus one. An out-of-range position is clamped
// when drawn, and a short list hides the bar and starts from row 0.
TEST_F(ComboTest, ScrollBarAppearsWithMoreRowsThanFit) {
    Create(100);
    const int32_t client = form.GetClientHeight();
    CWString text;
    for (int i = 0; i < 60; ++i)
        text += W("项") + IntToText(i) + u"\r\n";
    combo.SetItemsText(text);
    EXPECT_EQ(combo.ExistingListScrollBar(), nullptr);
    ClickHandle();
    ASSERT_TRUE(combo.IsListOpen());
    EXPECT_EQ(combo.ListHeight(), client - 100 - kClosed);
    const int32_t v = combo.VisibleRows();
    EXPECT_EQ(v, (combo.ListHeight() - kPad / 2) / kRow);
    rg_QuorvaneGunDongTiao1* bar = combo.ExistingListScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_TRUE(bar->IsVertical());
    EXPECT_EQ(bar->GetMaximum(), 60 - v + 1);
    EXPECT_EQ(bar->GetPageSize(), 60);
    EXPECT_EQ(bar->GetLeft(), combo.GetClientWidth() - bar->GetWidth() - 1);
    EXPECT_EQ(bar->GetTop(), kClosed);
    EXPECT_EQ(bar->GetHeight(), combo.GetClientHeight() - kClosed);

    // The wheel over the open list scrolls it; the rows follow the bar.
    combo.MouseWheel(-1);
    EXPECT_EQ(bar->GetPosition(), 2);
    EXPECT_EQ(combo.TopIndex(), 1);
    Move(20, RowY(0));
    EXPECT_EQ(combo.HoverIndex(), 1);
    bar->SetPosition(1000);  // clamped by the drawing
    EXPECT_EQ(combo.TopIndex(), 60 - v);
    Click(20, RowY(v - 1));
    EXPECT_EQ(combo.CurrentIndex(), 59);
    EXPECT_FALSE(bar->IsVisible());

    // A short list hides the bar and shows its rows from the first, even
    // without a chosen item to locate.
    bar->SetPosition(30);
    combo.SetItemsText(W("a\r\nb"));
    combo.SelectIndex(-1);
    ClickHandle();
    ASSERT_TRUE(combo.IsListOpen());
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(combo.ListHeight(), 2 * kRow + kPad);
    EXPECT_EQ(combo.TopIndex(), 0);
    Click(20, RowY(1));
    EXPECT_EQ(combo.GetText(), W("b"));
}

// For item 400 of 500 the top row is 400-v+1 and the bar position is one more, the same offset the
// wheel case shows.
TEST_F(ComboTest, FirstOpeningShowsTheChosenItemOfALongList) {
    Create(100);
    CWString text;
    for (int i = 0; i < 500; ++i)
        text += W("项") + IntToText(i) + u"\r\n";
    combo.SetItemsText(text);
    combo.SelectIndex(400);
    ClickHandle();
    const int32_t v = combo.VisibleRows();
    EXPECT_EQ(combo.TopIndex(), 400 - v + 1);
    ASSERT_NE(combo.ExistingListScrollBar(), nullptr);
    EXPECT_EQ(combo.ExistingListScrollBar()->GetPosition(), 400 - v + 2);
    Click(20, RowY(v - 1));
    EXPECT_EQ(combo.CurrentIndex(), 400);
}

// Numbering labels rows "01." to "12.", skipping the separator, and the test compares whole list
// images with a plain combo showing those labels. With zero padding off, the first nine read "1."
// to "9."; with numbering off the images differ.
TEST_F(ComboTest, NumberedRowsReadZeroPaddedNumbers) {
    // A numbered list draws exactly what a plain list of the labelled texts draws.
    Create(10, 200);
    TestCombo plain;
    plain.SetFontDescription(FontWithLineHeight(kLine));
    ASSERT_TRUE(plain.CreateInContainer(form, 210, 10, 200, kClosed, 151));
    CWString numbered;
    CWString labelled;
    int n = 0;
    for (int i = 0; i < 13; ++i) {
        if (i == 4) {
            numbered += u"[-]\r\n";
            labelled += u"[-]\r\n";
            continue;
        }
        ++n;
        const CWString text = W("项") + IntToText(i);
        numbered += text + u"\r\n";
        labelled += (n < 10 ? W("0") : CWString()) + IntToText(n) + u"." + text + u"\r\n";
    }
    ASSERT_EQ(n, 12);
    combo.SetNumbering(true);
    combo.SetItemsText(numbered);
    plain.SetItemsText(labelled);
    combo.TogglePopup();
    plain.TogglePopup();
    ASSERT_EQ(combo.ListHeight(), 13 * kRow + kPad);
    ASSERT_EQ(plain.ListHeight(), combo.ListHeight());
    const QImage a = combo.VisibleCanvas()->Image().copy(0, kClosed, 200, combo.ListHeight());
    const QImage b = plain.VisibleCanvas()->Image().copy(0, kClosed, 200, plain.ListHeight());
    EXPECT_TRUE(a == b);
    // Without padding the first nine read 1. to 9.
    combo.SetZeroPadNumbers(false);
    CWString unpadded;
    n = 0;
    for (int i = 0; i < 13; ++i) {
        if (i == 4) {
            unpadded += u"[-]\r\n";
            continue;
        }
        ++n;
        unpadded += IntToText(n) + u"." + W("项") + IntToText(i) + u"\r\n";
    }
    plain.SetItemsText(unpadded);
    EXPECT_TRUE(combo.VisibleCanvas()->Image().copy(0, kClosed, 200, combo.ListHeight()) ==
                plain.VisibleCanvas()->Image().copy(0, kClosed, 200, plain.ListHeight()));
    combo.SetNumbering(false);
    EXPECT_FALSE(combo.VisibleCanvas()->Image().copy(0, kClosed, 200, combo.ListHeight()) ==
                 plain.VisibleCanvas()->Image().copy(0, kClosed, 200, plain.ListHeight()));
}

// An upward list puts its rows above the field row: the combo's top moves up by the list height,
// the edit box moves to list+1, and rows start at kPad/2 = 2. Row 1's middle is then at 2+25+12 =
// 39. Closing restores the top, height and edit box position.
TEST_F(ComboTest, AnUpwardListHasItsRowsAboveTheField) {
    combo.SetMode(1);
    const int32_t top = form.GetClientHeight() - 40;
    Create(top);
    combo.SetItemsText(W("a\r\nb\r\nc"));
    ClickHandle();
    ASSERT_TRUE(combo.IsListOpen());
    ASSERT_TRUE(combo.OpensUp());
    const int32_t list = 3 * kRow + kPad;
    EXPECT_EQ(combo.GetTop(), top - list);
    EXPECT_EQ(combo.EditBox().GetTop(), list + 1);
    // The handle now sits in the field row at the bottom.
    Move(combo.HandleLeft() + 1, list + 5);
    EXPECT_TRUE(combo.IsMouseOverHandle());
    Move(20, kPad / 2 + kRow + kRow / 2);
    EXPECT_EQ(combo.HoverIndex(), 1);
    Click(20, kPad / 2 + kRow + kRow / 2);
    EXPECT_FALSE(combo.IsListOpen());
    EXPECT_EQ(combo.GetTop(), top);
    EXPECT_EQ(combo.GetHeight(), kClosed);
    EXPECT_EQ(combo.GetText(), W("b"));
    EXPECT_EQ(combo.EditBox().GetTop(), 1);
}

// Setting icon 1 before creation grows the group to two pictures, but none is rendered until the
// window exists; then they take the line height. RowHeight follows the largest picture height plus
// kPad, so SetIconSize(24) gives 29.
TEST_F(ComboTest, IconsSetBeforeTheWindowAreRenderedAtCreation) {
    const CKorMem svg = CKorMem::FromString(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\"/></svg>");
    combo.SetItemIconSvg(svg, 1);
    EXPECT_EQ(combo.Pictures().Count(), 2);
    EXPECT_EQ(combo.Pictures().LargestWidth(), 0);
    Create();
    EXPECT_EQ(combo.Pictures().LargestWidth(), kLine);
    EXPECT_EQ(combo.Pictures().LargestHeight(), kLine);
    EXPECT_EQ(combo.RowHeight(), kLine + kPad);
    combo.SetIconSize(24);
    EXPECT_EQ(combo.Pictures().LargestHeight(), 24);
    EXPECT_EQ(combo.RowHeight(), 24 + kPad);
    combo.SetDefaultIconSize();
    EXPECT_EQ(combo.Pictures().LargestWidth(), 22);
    EXPECT_EQ(combo.Pictures().LargestHeight(), 24);
}

// In colour mode each row shows its value as a swatch near the right edge: the custom row shows
// the selected colour, -16777216 gives the button face and -1 gives white. Row text is light on
// the black row and dark on the white row, and the field repeats the custom swatch.
TEST_F(ComboTest, ColourRowsShowSwatchesWithReadableText) {
    combo.SetColourMode(1);
    Create();
    combo.SetItemsText(W("自定义颜色|-2\r\n黑色|0\r\n白色|16777215\r\n按钮|-16777216\r\n空白|-1"));
    combo.SelectByValue(0x00FF00);
    ASSERT_EQ(combo.CurrentIndex(), 0);
    ClickHandle();
    ASSERT_TRUE(combo.IsListOpen());
    rg_painter& canvas = *combo.VisibleCanvas();
    const int width = combo.GetClientWidth();
    auto rowTop = [](int row) { return kClosed + kPad + row * kRow; };
    const int swatchMiddle = (kRow - kLine) / 2 + kLine / 2;
    const uint32_t expected[] = {0x00FF00, 0x000000, 0xFFFFFF, kColorButtonFace, 0xFFFFFF};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(canvas.GetPixel(width - 20, rowTop(row) + swatchMiddle), expected[row]) << row;
    // The swatch ends 5 pixels before the right edge, framed in grey.
    EXPECT_EQ(canvas.GetPixel(width - 6, rowTop(1) + swatchMiddle), 0x999999);
    EXPECT_EQ(canvas.GetPixel(width - 4, rowTop(1) + swatchMiddle), 0xFFFFFF);
    auto white = [](uint32_t r, uint32_t g, uint32_t b) { return r > 200 && g > 200 && b > 200; };
    auto dark = [](uint32_t r, uint32_t g, uint32_t b) { return r < 60 && g < 60 && b < 60; };
    EXPECT_GT(CountPixels(canvas, kPad + 1, rowTop(1) + 3, width / 2, rowTop(2) - 3, white), 0);
    EXPECT_GT(CountPixels(canvas, kPad + 1, rowTop(2) + 3, width / 2, rowTop(3) - 3, dark), 0);
    // The field shows the custom colour's swatch too.
    EXPECT_EQ(canvas.GetPixel(combo.HandleLeft() - 20, kClosed / 2), 0x00FF00);
}

// Clone copies the items (60 plus "新" added first), the tags and the caption, but not the list
// scroll bar or a window.
TEST_F(ComboTest, ACopyTakesItemsAndPropertiesButNotTheScrollBar) {
    Create(100);
    CWString text;
    for (int i = 0; i < 60; ++i)
        text += W("项") + IntToText(i) + u"\r\n";
    combo.SetItemsText(text);
    combo.AddItem(W("新"), 0, W("标签"));
    combo.SetCaption(W("标题"));
    combo.TogglePopup();
    ASSERT_NE(combo.ExistingListScrollBar(), nullptr);
    combo.TogglePopup();
    const std::unique_ptr<CKorObject> copy = combo.Clone();
    auto* c = dynamic_cast<rg_QuorvaneZuGeKuang1*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ItemCount(), 61);
    EXPECT_EQ(c->ItemText(0), W("新"));
    EXPECT_EQ(c->Tags().GetCount(), 1);
    EXPECT_EQ(c->GetCaption(), W("标题"));
    EXPECT_EQ(c->ExistingListScrollBar(), nullptr);
    EXPECT_FALSE(c->IsCreated());
}

}  // namespace

namespace {

// The point at the edit box's centre must hit the edit box or one of its children, not the combo's
// canvas.
TEST_F(ComboTest, EditableFieldShowsItsEditBoxAboveTheDrawing) {
    combo.SetMode(1);
    combo.SetItemsText(u"one\r\ntwo\r\nthree");
    combo.SelectIndex(2);
    Create();
    form.SetVisible(true);
    QWidget* edit = combo.EditBox().Window();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isVisible());
    QWidget* top = combo.Window()->childAt(edit->geometry().center());
    EXPECT_TRUE(top == edit || (top && edit->isAncestorOf(top))) << "the canvas covers the edit box";
}

// AssignFrom replaces b's items and tags with a's ([y, x] and [t1, t2]). w with t2 then gets 1,
// and v with the new t3 gets 2; both go first, so x moves to index 3. Assigning from c leaves a
// with [t9], so t1 is added at position 1.
TEST(ComboNoWindow, AddedItemsKeepTheirOrderAndTagPositionsAcrossCopiesAndNewTexts) {
    rg_QuorvaneZuGeKuang1 a;
    a.AddItem(W("x"), 0, W("t1"));
    a.AddItem(W("y"), 0, W("t2"));
    rg_QuorvaneZuGeKuang1 b;
    b.AddItem(W("z"), 0, W("t2"));
    ASSERT_EQ(b.ItemValue(0), 0);
    // b takes a's tags (t1, t2): t2 now stands second, t3 third.
    ASSERT_TRUE(b.AssignFrom(a));
    b.AddItem(W("w"), 0, W("t2"));
    b.AddItem(W("v"), 0, W("t3"));
    EXPECT_EQ(b.ItemValue(0), 2);
    EXPECT_EQ(b.ItemValue(1), 1);
    EXPECT_EQ(b.ItemText(3), W("x"));
    // A tag list of the same length but other tags: t1 is new to it.
    rg_QuorvaneZuGeKuang1 c;
    c.AddItem(W("p"), 0, W("t9"));
    ASSERT_TRUE(a.AssignFrom(c));
    a.AddItem(W("q"), 0, W("t1"));
    EXPECT_EQ(a.ItemValue(0), 1);
    EXPECT_EQ(a.Tags().GetCount(), 2);
    // A new items text drops the tags.
    a.SetItemsText(W("r"));
    a.AddItem(W("s"), 0, W("t9"));
    EXPECT_EQ(a.ItemValue(0), 0);
}

// Every third item (i%3 == 2) has no tag; the others share tag i/3 in pairs, giving (200000+2)/3
// tags. Items are added first, so index k holds item kCount-1-k.
TEST(ComboNoWindow, ManyAddedItemsStayInOrderWithTheirTagPositions) {
    constexpr int kCount = 200000;
    rg_QuorvaneZuGeKuang1 combo;
    for (int i = 0; i < kCount; ++i)
        combo.AddItem(IntToText(i), 0, i % 3 == 2 ? CWString() : u"t" + IntToText(i / 3));
    ASSERT_EQ(combo.ItemCount(), kCount);
    EXPECT_EQ(combo.Tags().GetCount(), (kCount + 2) / 3);
    for (int k : {0, 1, 2, 3, kCount / 2, kCount - 2, kCount - 1}) {
        const int i = kCount - 1 - k;
        EXPECT_EQ(combo.ItemText(k), IntToText(i)) << k;
        EXPECT_EQ(combo.ItemValue(k), i % 3 == 2 ? 0 : i / 3) << k;
    }
}

// Tags made to share one value of the standard library's string hash: 5,000
// of them, each added again to a copy (whose index is built anew), cost about
// one comparison per repeat, where comparing each with every tag of its hash
// cost about 50 million.
TEST(ComboNoWindow, TagsMadeToCollideCostNoMoreComparisons) {
    constexpr size_t kTags = 5'000;
    // The predicate accepts every character; the helper returns nothing when the library's hash
    // differs, and then the test is skipped.
    const std::vector<std::u16string> tags = hash_collisions::CollidingTexts(kTags, [](char16_t) { return true; });
    if (tags.empty()) GTEST_SKIP() << "the standard library's string hash is not the one these texts are made for";
    ASSERT_EQ(tags.size(), kTags);
    const uint64_t before = rg_Quorvane_MingLingJi::KeyedTableComparisons();
    rg_QuorvaneZuGeKuang1 combo;
    for (const std::u16string& tag : tags)
        combo.AddItem(W("x"), 0, CWString(tag));
    rg_QuorvaneZuGeKuang1 copy;
    // The copy's tag index is built from the assigned tags, so each later add of a known tag must
    // find its position i.
    ASSERT_TRUE(copy.AssignFrom(combo));
    for (size_t i = 0; i < kTags; ++i) {
        copy.AddItem(W("y"), 0, CWString(tags[i]));
        ASSERT_EQ(copy.ItemValue(0), int32_t(i));
    }
    EXPECT_EQ(copy.Tags().GetCount(), int32_t(kTags));
    // Allows one comparison per add plus a tenth as margin.
    EXPECT_LE(rg_Quorvane_MingLingJi::KeyedTableComparisons() - before, kTags + kTags / 10);
}

// Modes 2 and 3 are checked on the same combo, created only once. The field text must stop at
// HandleLeft-30/8 = HandleLeft-3: in mode 2 the drawn text reaches within 10 pixels of that point,
// and in mode 3 the edit box ends there. Right of it only field and handle colours may appear.
TEST_F(ComboTest, TheFieldTextEndsBeforeTheDropHandle) {
    for (int mode : {2, 3}) {
        SCOPED_TRACE(mode);
        combo.SetMode(mode);
        if (!combo.IsCreated()) Create();
        combo.SetItemsText(W("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"));
        combo.SelectIndex(0);
        rg_painter& canvas = *combo.VisibleCanvas();
        const int width = combo.GetClientWidth();
        const int textEnd = combo.HandleLeft() - kClosed / 8;
        auto dark = [](uint32_t r, uint32_t g, uint32_t b) { return r < 100 && g < 100 && b < 100; };
        // Anything but the field and the handle's colours is text.
        auto text = [](uint32_t r, uint32_t g, uint32_t b) {
            const uint32_t c = (b << 16) | (g << 8) | r;
            return c != 0xECECEC && c != 0xAD9EB1 && c != 0xFFF2FA && c != 0xF9B7B7 && c != 0x1981F4;
        };
        if (mode == 2) {
            EXPECT_GT(CountPixels(canvas, textEnd - 10, 1, textEnd, kClosed - 1, dark), 0) << "the text runs up to it";
        } else {
            // The edit box shows the text; the drawing holds none.
            EXPECT_EQ(combo.EditBox().GetLeft() + combo.EditBox().GetWidth(), textEnd);
        }
        EXPECT_EQ(CountPixels(canvas, textEnd, 1, width - 1, kClosed - 1, text), 0);
    }
}

TEST_F(ComboTest, IconIndexesThePictureGroupCannotHoldChangeNothing) {
    Create();
    const CKorMem svg = CKorMem::FromString(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\"/></svg>");
    combo.SetItemIconSvg(svg, 2);
    ASSERT_EQ(combo.Pictures().Count(), 3);
    const rg_QuorvaneTuPianZu before = combo.Pictures();
    // Indexes the group cannot hold, negative or at least kMaxCount, leave the pictures exactly as
    // they were, while kMaxCount-1 is accepted and grows the group to kMaxCount.
    for (int32_t index : {INT_MAX, INT_MAX - 1, rg_QuorvaneTuPianZu::kMaxCount, -1, INT_MIN}) {
        combo.SetItemIcon(519, index);
        combo.SetItemIconSvg(svg, index);
        EXPECT_TRUE(combo.Pictures().Equals(before)) << index;
    }
    combo.SetItemIconSvg(svg, rg_QuorvaneTuPianZu::kMaxCount - 1);
    EXPECT_EQ(combo.Pictures().Count(), rg_QuorvaneTuPianZu::kMaxCount);
    EXPECT_EQ(combo.Pictures().Image(rg_QuorvaneTuPianZu::kMaxCount - 1).Width(), kLine);
}

// The layout formulas clamp instead of overflowing: a sum past INT_MAX gives INT_MAX, a row height
// never falls below 1, and a y far above the rows gives -1 in both list directions.
TEST(ComboLayout, ExtremeValuesGiveTheFormulasResultsHeldInRange) {
    struct Case {
        const char* name;
        std::function<int32_t()> got;
        int32_t expected;
    };
    const Case cases[] = {
        {"row height, padding INT_MAX", [] { return ComboRowHeight(0, 20, INT_MAX); }, INT_MAX},
        {"row height, picture INT_MAX", [] { return ComboRowHeight(INT_MAX, 20, 5); }, INT_MAX},
        {"row height, padding INT_MIN", [] { return ComboRowHeight(0, 20, INT_MIN); }, 1},
        {"visible rows, padding INT_MIN", [] { return ComboVisibleRows(INT_MAX, INT_MIN, 1); }, INT_MAX},
        {"handle left, hidden, width INT_MAX", [] { return ComboHandleLeft(INT_MAX, 80, true); }, INT_MAX},
        {"handle left, width INT_MIN", [] { return ComboHandleLeft(INT_MIN, 80, false); }, INT_MIN},
        {"row at y INT_MIN", [] { return ComboRowAt(INT_MIN, 5, 30, false, 100, 25, 0); }, -1},
        {"row at y INT_MIN, upward", [] { return ComboRowAt(INT_MIN, 5, 30, true, 100, 25, 0); }, -1},
        {"row at y INT_MAX, padding INT_MIN", [] { return ComboRowAt(INT_MAX, INT_MIN, 30, false, 0, 1, 7); }, INT_MAX},
        {"row at y INT_MAX, top row INT_MAX", [] { return ComboRowAt(INT_MAX, 5, 30, false, 0, 25, INT_MAX); },
         INT_MAX},
        {"top to show, visible INT_MIN", [] { return ComboTopToShow(INT_MAX, 0, INT_MIN); }, INT_MAX},
        {"top to show, top INT_MAX", [] { return ComboTopToShow(INT_MAX, INT_MAX, 5); }, INT_MAX},
        {"field text left, padding INT_MAX", [] { return ComboFieldTextLeft(20, 100, INT_MAX); }, INT_MAX},
        {"field text left, padding INT_MIN", [] { return ComboFieldTextLeft(0, 100, INT_MIN); }, INT_MIN},
        {"field text left, widths INT_MAX", [] { return ComboFieldTextLeft(INT_MAX, INT_MAX, 5); }, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got(), c.expected) << c.name;
}

// A stream of the group with every picture carrying `mark`: only a stream
// gives a picture a mark. Its members are read through the group's own
// calls and streamed in the order the group saves them.
CKorMem WithMark(const rg_QuorvaneTuPianZu& group, int32_t mark) {
    // Reads pictures and sources through the group's public calls and gives every picture the same
    // mark.
    std::vector<rg_WeiTuDuiXiangLei> pictures;
    rg_ZhengShuShuZuLei marks;
    std::vector<CKorMem> sources;
    for (int32_t i = 0; i < group.Count(); ++i) {
        pictures.push_back(group.Image(i));
        marks.Add(mark);
        sources.push_back(group.Source(i));
    }
    using kor_detail::SaveValue;
    // The values are written in the order the group saves them, so Load reads them back field for
    // field.
    KorStream out;
    SaveValue(out, group.LargestWidth());
    SaveValue(out, group.LargestHeight());
    SaveValue(out, pictures);
    SaveValue(out, marks);
    SaveValue(out, group.FixedWidth());
    SaveValue(out, group.FixedHeight());
    SaveValue(out, sources);
    return out.Bytes();
}

// Paddings beyond 1<<20 are held there (row height kLine+kFar), and a negative one gives a row
// height of 1. Pointer positions at the int extremes leave no row hovered. Loading the stream
// gives picture 0 the case's mark and keeps its image.
TEST_F(ComboTest, ExtremePaddingsPointerPositionsAndMarksStayInRange) {
    Create();
    combo.SetItemsText(W("a\r\nb\r\nc"));
    combo.SetItemIconSvg(CKorMem::FromString("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                                             "<rect width=\"10\" height=\"10\" fill=\"#000000\"/></svg>"),
                         0);
    combo.SelectIndex(0);
    struct Case {
        int32_t padding;
        int32_t mark;
        int32_t rowHeight;
    };
    // Paddings past a million pixels are held there: every row is out of sight.
    constexpr int32_t kFar = 1 << 20;
    const Case cases[] = {{INT_MAX, INT_MIN, kLine + kFar}, {INT_MIN, INT_MAX, 1}, {5, INT_MIN, kRow}};
    rg_painter& canvas = *combo.VisibleCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.padding);
        KorStream in(WithMark(combo.Pictures(), c.mark));
        ASSERT_TRUE(combo.Pictures().Load(in));
        ASSERT_EQ(combo.Pictures().Mark(0), c.mark);
        ASSERT_EQ(combo.Pictures().Count(), 1);
        ASSERT_FALSE(combo.Pictures().Image(0).IsEmpty()) << "the picture came back with its mark";
        combo.SetRowPadding(c.padding);
        EXPECT_EQ(combo.RowHeight(), c.rowHeight);
        combo.TogglePopup();
        ASSERT_TRUE(combo.IsListOpen());
        combo.OnListMouseMove(INT_MIN, INT_MIN, 0);
        EXPECT_EQ(combo.HoverIndex(), -1);
        combo.OnListMouseMove(INT_MAX, INT_MAX, 0);
        combo.OnListMouseMove(INT_MIN, INT_MIN, 0);
        EXPECT_EQ(combo.HoverIndex(), -1);
        combo.TogglePopup();
        ASSERT_FALSE(combo.IsListOpen());
        if (c.padding == 5) {
            // A mark's red, green and blue are left out of the picture: black here.
            const int64_t middle = canvas.GetPixel(kPad + 1 + kLine / 2, kClosed / 2);
            EXPECT_EQ(middle, 0xECECEC);
        }
    }
}

// Two 60-unit wheel events add up to one step: the first leaves index 0, the second moves back and
// wraps to 2, and two negative half steps bring it forward again to 0.
TEST_F(ComboTest, HalfNotchesOfTheWheelAddUpToOneStep) {
    Create();
    combo.SetItemsText(W("a\r\nb\r\nc"));
    combo.SelectIndex(0);
    Move(20, 5);
    ASSERT_TRUE(combo.IsMouseOverField());
    QWidget* view = View();
    auto wheel = [view](int delta) {
        QWheelEvent e(QPointF(20, 5), view->mapToGlobal(QPointF(20, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &e);
    };
    wheel(60);
    EXPECT_EQ(combo.CurrentIndex(), 0);
    wheel(60);
    EXPECT_EQ(combo.CurrentIndex(), 2);
    wheel(-60);
    wheel(-60);
    EXPECT_EQ(combo.CurrentIndex(), 0);
}

}  // namespace
