// Control state binding: keys, both directions for edits, rich edits and the
// window placement with its rules.

#include "components/control_state_binding.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <limits>

#include "components/button.h"
#include "components/combo_box.h"
#include "framework/gui/edit_box.h"
#include "framework/gui/form.h"
#include "framework/gui/rich_edit.h"
#include "tests/support/fakes.h"

namespace {

using namespace rg_Quorvane_MingLingJi;

// Every test gets a store with its section set. A fake key-state service is installed for the
// fixture's lifetime, so a test can hold Ctrl down by adding it to keys.down.
class BindingTest : public ::testing::Test {
protected:
    BindingTest() { store.CurrentSection = W("主界面"); }
    rg_QuorvaneMFCZuJianPeiZhiLei store;
    FakeKeyState keys;
    ScopedService<IKeyState> keyGuard{&services::SetKeyState, &keys};
};

// SaveMode 1 saves and 0 restores. The key comes back to the caller with "编辑框" prepended. CR LF is
// stored as the single character \x1e and turned back on restore, and a key that is not stored
// leaves the text as it was.
TEST_F(BindingTest, EditTextRoundTripsWithLineBreaks) {
    rg_edit_box box;
    box.SetMultiLine(true);
    box.SetText(W("第一行\r\n第二行"));
    CWString key = W("GPT接口Key35");
    store.SaveMode = 1;
    store.SaveRestoreEditBox(box, key);
    EXPECT_EQ(key, W("编辑框GPT接口Key35")) << "the caller receives the full key";
    EXPECT_EQ(store.GetValue(W("主界面"), W("编辑框GPT接口Key35"), W("?")), W("第一行\x1e第二行"));

    rg_edit_box other;
    other.SetText(W("旧"));
    CWString again = W("GPT接口Key35");
    store.SaveMode = 0;
    store.SaveRestoreEditBox(other, again);
    EXPECT_EQ(other.GetText(), W("第一行\r\n第二行"));

    rg_edit_box missing;
    missing.SetText(W("设计值"));
    CWString none = W("无此键");
    store.SaveRestoreEditBox(missing, none);
    EXPECT_EQ(missing.GetText(), W("设计值")) << "a missing key keeps the current text";
}

// A rich edit's key gets the "Quorvane超级编辑框" prefix. A blank line, "\r\n\r\n", becomes two \x1e.
// Restoring also works on a box that has no window yet.
TEST_F(BindingTest, RichEditKeepsItsLineBreaks) {
    CKorWinForm form;
    form.SetVisible(false);
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 300, 200, 0));
    rg_ChaoJiBianJiKuang box;
    ASSERT_TRUE(box.CreateInContainer(form, 0, 0, 200, 100, 101));
    box.SetText(W("a\r\nb\r\n\r\nc"));
    CWString key = W("提问");
    store.SaveMode = 1;
    store.SaveRestoreRichEditBox(box, key);
    EXPECT_EQ(key, W("Quorvane超级编辑框提问"));
    EXPECT_EQ(store.GetValue(W("主界面"), key, CWString()), W("a\x1e"
                                                              "b\x1e\x1e"
                                                              "c"));

    box.SetText(W("x"));
    CWString again = W("提问");
    store.SaveMode = 0;
    store.SaveRestoreRichEditBox(box, again);
    EXPECT_EQ(box.GetText(), W("a\r\nb\r\n\r\nc"));

    rg_ChaoJiBianJiKuang windowless;
    CWString third = W("提问");
    store.SaveRestoreRichEditBox(windowless, third);
    EXPECT_EQ(windowless.GetText(), W("a\r\nb\r\n\r\nc"));
}

using rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneXuanZhongKuang1;
using rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneZuGeKuang1;

class CheckBoxOwner : public KorObject<CheckBoxOwner> {
public:
    static constexpr const char16_t* kClassName = u"test::CheckBoxOwner";
    int clicks = 0;
    int changes = 0;
    int Clicked(CKorObject*) { return ++clicks, 0; }
    int Changing(CKorObject*) { return ++changes, 0; }
    KorOwnEventPointer events;
};

// The key is "Quorvane选中框" plus the caption. Only the stored "真" checks the box. Any other stored
// text, including "1", "true" and an empty string, clears it, while a missing key leaves the box
// as it was. Neither bound handler runs during a restore. Saving writes "真" or "假".
TEST_F(BindingTest, CheckBoxByCaptionWithoutItsHandlers) {
    CKorWinForm form;
    form.SetVisible(false);
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 300, 200, 0));
    rg_QuorvaneXuanZhongKuang1 box;
    box.SetCaption(W("同GPT4设置"));
    CheckBoxOwner owner;
    box.OnClick.Bind<&CheckBoxOwner::Clicked>(owner.events.For(&owner));
    box.OnCheckChanging.Bind<&CheckBoxOwner::Changing>(owner.events.For(&owner));
    ASSERT_TRUE(box.CreateInContainer(form, 0, 0, 120, 30, 101));

    struct Case {
        const char* stored;  // nullptr: missing
        bool before;
        bool after;
    } cases[] = {
        {"真", false, true},   {"真", true, true}, {"假", true, false},   {"1", true, false},
        {"true", true, false}, {"", true, false},  {nullptr, true, true}, {nullptr, false, false},
    };
    for (const Case& c : cases) {
        rg_QuorvaneMFCZuJianPeiZhiLei fresh;
        fresh.CurrentSection = W("主界面");
        if (c.stored) fresh.SetValue(W("主界面"), W("Quorvane选中框同GPT4设置"), W(c.stored));
        box.SetChecked(c.before);
        CWString key;
        fresh.SaveRestoreCheckBox(box, key);
        EXPECT_EQ(key, W("Quorvane选中框同GPT4设置"));
        EXPECT_EQ(box.GetChecked(), c.after) << (c.stored ? c.stored : "missing");
    }
    EXPECT_EQ(owner.clicks, 0);
    EXPECT_EQ(owner.changes, 0);

    store.SaveMode = 1;
    CWString key;
    box.SetChecked(true);
    store.SaveRestoreCheckBox(box, key);
    EXPECT_EQ(store.GetValue(W("主界面"), key, CWString()), W("真"));
    box.SetChecked(false);
    store.SaveRestoreCheckBox(box, key);
    EXPECT_EQ(store.GetValue(W("主界面"), key, CWString()), W("假"));
}

// The key is "组合框" plus the given name, and the text goes under that key plus ".内容". Restoring
// selects the item whose text matches, index 1 here. If no item matches, the index becomes -1 and
// the text is shown as typed text in the edit box.
TEST_F(BindingTest, ComboTextUnderItsContentKey) {
    CKorWinForm form;
    form.SetVisible(false);
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 400, 300, 0));
    rg_QuorvaneZuGeKuang1 combo;
    combo.SetItemsText(W("gpt-4o\r\nqwen-max\r\nyi-large"));
    ASSERT_TRUE(combo.CreateInContainer(form, 10, 10, 300, 30, 150));
    combo.SelectByText(W("qwen-max"));

    CWString key = W("模型");
    store.SaveMode = 1;
    store.SaveRestoreComboBox(combo, key);
    EXPECT_EQ(key, W("组合框模型"));
    EXPECT_EQ(store.GetValue(W("主界面"), W("组合框模型.内容"), CWString()), W("qwen-max"));

    store.SaveMode = 0;
    combo.SelectByText(W("gpt-4o"));
    CWString again = W("模型");
    store.SaveRestoreComboBox(combo, again);
    EXPECT_EQ(combo.CurrentIndex(), 1);
    EXPECT_EQ(combo.GetText(), W("qwen-max"));

    store.SetItem(W("组合框模型.内容"), W("自定义模型"));
    CWString third = W("模型");
    store.SaveRestoreComboBox(combo, third);
    EXPECT_EQ(combo.CurrentIndex(), -1) << "no item has the text";
    EXPECT_EQ(combo.EditBox().GetText(), W("自定义模型")) << "shown as typed text";
    combo.SetMode(1);
    EXPECT_EQ(combo.GetText(), W("自定义模型"));
}

// An empty key becomes "编辑框0" and is cached for the control, while a given key is not cached. The
// window key is "窗口位置<DPI1>" plus the title. It is cached when first formed, so a later change of
// title does not alter it.
TEST_F(BindingTest, EmptyKeyIsFormedOnceAndKept) {
    rg_edit_box box;
    CWString key;
    store.SaveMode = 1;
    store.SaveRestoreEditBox(box, key);
    EXPECT_EQ(key, W("编辑框0"));
    EXPECT_EQ(store.ControlKeyCache.map.size(), 1u);
    CWString named = W("名");
    store.SaveRestoreEditBox(box, named);
    EXPECT_EQ(named, W("编辑框名"));
    EXPECT_EQ(store.ControlKeyCache.map.size(), 1u) << "a given key is not cached";

    CKorWinForm form;
    form.SetTitle(W("主窗口标题"));
    CWString windowKey;
    store.SaveRestoreWindowPlacement(form, windowKey);
    EXPECT_EQ(windowKey, W("窗口位置<DPI1>主窗口标题"));
    form.SetTitle(W("改了"));
    CWString cached;
    store.SaveRestoreWindowPlacement(form, cached);
    EXPECT_EQ(cached, W("窗口位置<DPI1>主窗口标题")) << "formed once per control";
}

// The scale in the key is the DPI over 96, so 120 gives 1.25 and 144 gives 1.5. A DPI of 72 still
// shows 1.
TEST_F(BindingTest, PlacementKeyCarriesTheUiScale) {
    struct Case {
        double dpi;
        const char* key;
    } cases[] = {
        {96, "窗口位置<DPI1>主窗口"},
        {120, "窗口位置<DPI1.25>主窗口"},
        {144, "窗口位置<DPI1.5>主窗口"},
        {72, "窗口位置<DPI1>主窗口"},
    };
    for (const Case& c : cases) {
        FixedDpi dpi(c.dpi);
        ScopedService<IUiScale> scale(&services::SetUiScale, &dpi);
        EXPECT_EQ(WindowPlacementEntry(W("主窗口")), W(c.key));
    }
}

// Fields are split on commas and trimmed. Empty fields are dropped, so "10,,300,400,0" moves 300
// into the top. Missing fields become 0, extra fields are ignored and text that is not a number
// reads 0. Parsing fails only when no field is left.
TEST(WindowPlacement, FieldsAreSplitTrimmedAndPadded) {
    struct Case {
        const char* text;
        bool ok;
        WindowPlacementFields want;
    } cases[] = {
        {"10,20,300,400,0", true, {10, 20, 300, 400, 0}},
        {" 10 , 20 ,300, 400 , 3 ", true, {10, 20, 300, 400, 3}},
        {"10,,300,400,0", true, {10, 300, 400, 0, 0}},
        {"10,20", true, {10, 20, 0, 0, 0}},
        {"1,2,3,4,5,6,7", true, {1, 2, 3, 4, 5}},
        {"a,b,-1,-1,x", true, {0, 0, -1, -1, 0}},
        {"", false, {}},
        {" , ,", false, {}},
    };
    for (const Case& c : cases) {
        WindowPlacementFields got;
        EXPECT_EQ(ParseWindowPlacement(W(c.text), got), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(got.left, c.want.left) << c.text;
        EXPECT_EQ(got.top, c.want.top) << c.text;
        EXPECT_EQ(got.width, c.want.width) << c.text;
        EXPECT_EQ(got.height, c.want.height) << c.text;
        EXPECT_EQ(got.state, c.want.state) << c.text;
    }
}

// A placement is usable only with a positive size no larger than the desktop size, and only if it
// overlaps some work area. The far edges are computed without 32-bit wraparound. For example,
// (-700, -500, 800, 600) ends at (100, 100) and overlaps the first area, while (-900, …) ends at
// -100 and does not.
TEST(WindowPlacement, UsableOnlyOnSomeScreenAndWithASize) {
    // Two screens side by side, 1920 x 1080 and 1280 x 1024, with a panel on each.
    const std::vector<QRect> areas = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 984)};
    const QSize desktop(3200, 1080);
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t left, top, width, height;
        bool usable;
    } cases[] = {
        {100, 100, 800, 600, true},
        {2000, 100, 800, 600, true},
        {-700, -500, 800, 600, true},
        {-1, -1, 800, 600, true},
        {3300, 100, 800, 600, false},
        {-900, 100, 800, 600, false},
        {100, 2000, 800, 600, false},
        {100, 100, 0, 600, false},
        {100, 100, 800, 0, false},
        {100, 100, -5, 600, false},
        // Edges and sizes near the 32-bit limits: the far edge is not wrapped round.
        {kMax, 0, 1, 1, false},
        {2147483000, 0, 1000, 100, false},
        {0, 2147483000, 100, 1000, false},
        {kMax, kMax, kMax, kMax, false},
        {kMin, kMin, kMax, kMax, false},
        {kMin, 0, kMax, 100, false},
        // A size that no screen can show: wider or taller than all of them together.
        {-2147483000, 0, kMax, 100, false},
        {0, 0, kMax, kMax, false},
        {0, 0, 99999999, 99999999, false},
        {100, 100, kMax, kMax, false},
        {0, 0, 32767, 32767, false},
        {0, 0, 3201, 600, false},
        {0, 0, 800, 1081, false},
        {-100, 0, 3201, 1080, false},
        // As large as the screens together, or as one screen, spanning them.
        {0, 0, 3200, 1080, true},
        {0, 0, 1920, 1080, true},
        {1000, 50, 2000, 900, true},
        {-3000, 0, 3200, 1000, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlacementUsable(c.left, c.top, c.width, c.height, areas, desktop), c.usable)
            << c.left << "," << c.top << "," << c.width << "," << c.height;
    }
    // With no work areas or no desktop size, nothing is usable.
    EXPECT_FALSE(PlacementUsable(0, 0, 10, 10, {}, QSize()));
    EXPECT_FALSE(PlacementUsable(0, 0, 10, 10, areas, QSize()));
}

// The largest size is the bounding box of all the screens. With a screen at (-1280, -600, 1280,
// 1024) next to one at the origin, the box spans -1280 to 1920 across and -600 to 1080 down,
// giving 3200 × 1680. An empty list or a zero screen gives a null size.
TEST(WindowPlacement, LargestSizeIsThatOfAllScreensTogether) {
    struct Case {
        std::vector<QRect> screens;
        QSize want;
    } cases[] = {
        {{}, QSize()},
        {{QRect(0, 0, 1920, 1080)}, QSize(1920, 1080)},
        {{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)}, QSize(3200, 1080)},
        {{QRect(0, 0, 1920, 1080), QRect(-1280, -600, 1280, 1024)}, QSize(3200, 1680)},
        {{QRect(0, 0, 0, 0)}, QSize()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LargestWindowSize(c.screens), c.want) << c.screens.size();
    }
    // Checked against the real screens: the result is at least as large as the primary screen.
    const QSize now = LargestWindowSize(ScreenRectangles());
    EXPECT_GE(now.width(), QGuiApplication::primaryScreen()->geometry().width());
    EXPECT_GE(now.height(), QGuiApplication::primaryScreen()->geometry().height());
}

// The form starts at (40, 30, 400, 300). Store writes under the key formed at scale 1, and Restore
// runs a restore with the title as the key.
class PlacementTest : public BindingTest {
protected:
    PlacementTest() {
        form.SetTitle(W("主窗口"));
        form.Move(40, 30, 400, 300);
        EXPECT_TRUE(form.CreateInWidget(nullptr, 40, 30, 400, 300, 0));
        area = QGuiApplication::primaryScreen()->availableGeometry();
    }
    void Store(const char* value) { store.SetItem(W("窗口位置<DPI1>主窗口"), W(value)); }
    void Restore() {
        CWString key = W("主窗口");
        store.SaveMode = 0;
        store.SaveRestoreWindowPlacement(form, key);
    }
    QRect Outer() const { return QRect(form.GetLeft(), form.GetTop(), form.GetWidth(), form.GetHeight()); }
    CKorWinForm form;
    QRect area;
};

// The saved value is the outer rectangle and the state, 0 here, as five comma-separated numbers.
TEST_F(PlacementTest, SavedAsFiveNumbers) {
    CWString key = W("主窗口");
    store.SaveMode = 1;
    store.SaveRestoreWindowPlacement(form, key);
    EXPECT_EQ(key, W("窗口位置<DPI1>主窗口"));
    const QRect r = Outer();
    const CWString want = W((std::to_string(r.x()) + "," + std::to_string(r.y()) + "," + std::to_string(r.width()) +
                             "," + std::to_string(r.height()) + ",0")
                                .c_str());
    EXPECT_EQ(store.GetItem(key, CWString()), want);
}

// States 0 and 1 are applied, and -1 sizes keep the current size. After the empty field is
// dropped, "70,,300,320" reads as 70, 300, 320, 0 and is rejected for its zero height; with six
// fields it becomes (70, 300, 320, 250). State 2, Ctrl held, positions off every screen and sizes
// too large or not positive all leave the window unchanged.
TEST_F(PlacementTest, RestoreRules) {
    const QRect start = Outer();
    struct Case {
        const char* stored;
        bool ctrl;
        QRect want;  // an empty rectangle: unchanged; a size of -1: the one it had
    } cases[] = {
        {"60,50,420,310,0", false, QRect(60, 50, 420, 310)},
        {"60,50,420,310,1", false, QRect(60, 50, 420, 310)},
        {"61,51,-1,-1,0", false, QRect(61, 51, -1, -1)},
        // A left or top of -1 is a position like any other.
        {"-1,-1,420,310,0", false, QRect(-1, -1, 420, 310)},
        {"-1,52,-1,-1,0", false, QRect(-1, 52, -1, -1)},
        // The empty field is lost: 70, 300, 320 and a height of 0.
        {"70,,300,320", false, QRect()},
        {"70,,300,320,250,0", false, QRect(70, 300, 320, 250)},
        {"90,80,400,300,2", false, QRect()},
        {"90,80,400,300,0", true, QRect()},
        {"20000,20000,400,300,0", false, QRect()},
        {"-5000,10,400,300,0", false, QRect()},
        // Near the 32-bit limits nothing wraps round onto the screen.
        {"2147483647,0,1,1,0", false, QRect()},
        {"2147483000,0,1000,100,0", false, QRect()},
        {"2147483647,2147483647,-1,-1,0", false, QRect()},
        {"-2147483648,-2147483648,2147483647,2147483647,0", false, QRect()},
        // Sizes that no screen can show keep the window as it is.
        {"0,0,99999999,99999999,0", false, QRect()},
        {"100,100,2147483647,2147483647,0", false, QRect()},
        {"0,0,32767,32767,0", false, QRect()},
        {"10,10,420,99999,0", false, QRect()},
        {"90,80,0,300,0", false, QRect()},
        {"90,80,400,-7,0", false, QRect()},
        {"", false, QRect()},
    };
    // Each case starts from the original rectangle, and Ctrl is held only for that case's restore.
    for (const Case& c : cases) {
        form.Move(start.x(), start.y(), start.width(), start.height());
        if (c.ctrl) keys.down.insert(vk::kControl);
        Store(c.stored);
        Restore();
        keys.down.clear();
        // An empty expected rectangle stands for the start rectangle, and a width of -1 keeps the
        // stored position with the start size.
        QRect want = c.want.isNull() ? start : c.want;
        if (c.want.width() == -1) want.setSize(start.size());
        EXPECT_EQ(Outer(), want) << c.stored;
    }

    // As large as the screen is not too large.
    const QRect whole = QGuiApplication::primaryScreen()->geometry();
    form.Move(start.x(), start.y(), start.width(), start.height());
    Store((std::to_string(whole.x()) + "," + std::to_string(whole.y()) + "," + std::to_string(whole.width()) + "," +
           std::to_string(whole.height()) + ",0")
              .c_str());
    Restore();
    EXPECT_EQ(Outer(), whole);
}

// State 3 maximises the window, and saving it back ends the value with ",3". A window restored
// before it has a native window keeps the state, and the state is applied once CreateDefault
// creates that window.
TEST_F(PlacementTest, MaximisedAndMinimised) {
    form.SetVisible(true);
    Store("10,10,300,200,3");
    Restore();
    EXPECT_EQ(form.GetWindowState(), winstate::kMaximised);

    CWString key = W("主窗口");
    store.SaveMode = 1;
    store.SaveRestoreWindowPlacement(form, key);
    EXPECT_TRUE(store.GetItem(key, CWString()).str().ends_with(u",3"));

    CKorWinForm later;
    later.SetTitle(W("另一个"));
    store.SetItem(W("窗口位置<DPI1>另一个"), W("1,2,3,4,3"));
    CWString otherKey = W("另一个");
    store.SaveMode = 0;
    store.SaveRestoreWindowPlacement(later, otherKey);
    EXPECT_EQ(later.GetWindowState(), winstate::kMaximised) << "kept for a window made later";
    later.SetVisible(false);
    ASSERT_TRUE(later.CreateDefault());
    EXPECT_TRUE(later.Window()->windowState() & Qt::WindowMaximized);
}

}  // namespace
