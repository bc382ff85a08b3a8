/*
 * Tests the tray helpers. HandleTrayEvent treats type 1 as a click that toggles the form,
 * restoring it when shown. Type 2 does nothing. Type 3 asks through IDialogs and, on OK, closes
 * the form through its close query once the handler has returned. ConnectTrayActivation turns
 * QSystemTrayIcon activations into OnTrayEvent calls with these types. TrayTipText builds the tip
 * from ProgramName. The fixture swaps ProgramName and installs scripted dialogs for each test.
 */
#include "components/tray_icon.h"

#include <gtest/gtest.h>

#include <QSystemTrayIcon>
#include <vector>

#include "framework/core/services.h"
#include "tests/support/fakes.h"
#include "textdata/globals.h"

namespace {

using namespace rg_Quorvane_MingLingJi;

class Owner : public KorObject<Owner> {
public:
    static constexpr const char16_t* kClassName = u"test::Owner";
    int Query(CKorObject*) {
        ++queries;
        return 0;
    }
    // The main window's binding: every tray event goes to HandleTrayEvent.
    int Tray(CKorObject*, int type) {
        types.push_back(type);
        HandleTrayEvent(*form, type);
        // Visibility is recorded after each event so every step of a sequence can be checked.
        visibleAfter.push_back(form->IsVisible());
        return 0;
    }
    int queries = 0;
    CKorWinForm* form = nullptr;
    std::vector<int> types;
    std::vector<bool> visibleAfter;
    KorOwnEventPointer events;
};

class TrayEvents : public ::testing::Test {
protected:
    // The old ProgramName is kept so TearDown can restore it, and the close query is bound so
    // closes can be counted.
    void SetUp() override {
        previousName = ProgramName;
        ProgramName = W("Quorvane·Parlomi");
        form.OnCloseQuery.Bind<&Owner::Query>(owner.events.For(&owner));
    }
    void TearDown() override { ProgramName = previousName; }
    CWString previousName;
    ScriptedDialogs dialogs;
    // ScriptedDialogs replies from its answers in order and records each dialog shown.
    ScopedService<IDialogs> scoped{&services::SetDialogs, &dialogs};
    Owner owner;
    CKorWinForm form;
};

TEST_F(TrayEvents, ALeftClickTogglesTheForm) {
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 100, 100, 0));
    // The new form starts visible, so the first click hides it.
    HandleTrayEvent(form, 1);
    EXPECT_FALSE(form.IsVisible());
    form.SetWindowState(winstate::kMinimised);
    HandleTrayEvent(form, 1);
    EXPECT_TRUE(form.IsVisible());
    EXPECT_EQ(form.GetWindowState(), winstate::kNormal) << "shown again, it is restored";
    // The double click's own event does nothing; its two releases toggle twice.
    HandleTrayEvent(form, 2);
    EXPECT_TRUE(form.IsVisible());

    CKorWinForm unmade;
    // A form without a window only has its Visible property toggled, and no dialog appears.
    HandleTrayEvent(unmade, 1);
    EXPECT_FALSE(unmade.GetVisible()) << "without a window the property flips";
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(TrayEvents, ARightClickAsksAndClosesThroughTheCloseQuery) {
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 100, 100, 0));
    // The first question gets Cancel and the form stays. The second gets OK and closes it.
    dialogs.answers = {mb::kIdCancel, mb::kIdOk};
    HandleTrayEvent(form, 3);
    // Pending messages are run so a close would happen here, but Cancel posted none.
    ProcessPendingMessages();
    EXPECT_TRUE(form.IsCreated());
    EXPECT_EQ(owner.queries, 0);

    HandleTrayEvent(form, 3);
    EXPECT_TRUE(form.IsCreated()) << "the close waits until the handler has returned";
    ProcessPendingMessages();
    EXPECT_FALSE(form.IsCreated());
    EXPECT_EQ(owner.queries, 1);

    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, W("确定要关闭吗？"));
    EXPECT_EQ(dialogs.shown[0].caption, W("Quorvane·Parlomi"));
    EXPECT_EQ(dialogs.shown[0].flags, mb::kOkCancel | mb::kIconQuestion);
}

TEST_F(TrayEvents, EveryClickOnTheRealIconTogglesOnce) {
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 100, 100, 0));
    owner.form = &form;
    form.OnTrayEvent.Bind<&Owner::Tray>(owner.events.For(&owner));
    // The off-screen platform shows no tray, but the icon object still sends
    // its activations as Qt reports them.
    QSystemTrayIcon tray;
    form.ConnectTrayActivation(&tray);
    struct Case {
        const char* name;
        std::vector<QSystemTrayIcon::ActivationReason> reasons;
        std::vector<int> types;
        std::vector<bool> visibleAfter;
    };
    // The rows run in order on one form, so each starts from the visibility the previous one left.
    // A double click arrives as types 2 then 1, and only the 1 toggles.
    const Case cases[] = {
        {"a click hides", {QSystemTrayIcon::Trigger}, {1}, {false}},
        {"a click shows", {QSystemTrayIcon::Trigger}, {1}, {true}},
        {"a double click is two clicks",
         {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick},
         {1, 2, 1},
         {false, false, true}},
        {"the middle button does nothing", {QSystemTrayIcon::MiddleClick}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner.types.clear();
        owner.visibleAfter.clear();
        for (QSystemTrayIcon::ActivationReason reason : c.reasons)
            Q_EMIT tray.activated(reason);
        EXPECT_EQ(owner.types, c.types);
        EXPECT_EQ(owner.visibleAfter, c.visibleAfter);
    }
    EXPECT_TRUE(dialogs.shown.empty());

    // The context reason maps to type 3, which asks once. Cancel keeps the form open.
    dialogs.answers = {mb::kIdCancel};
    owner.types.clear();
    Q_EMIT tray.activated(QSystemTrayIcon::Context);
    EXPECT_EQ(owner.types, std::vector<int>{3});
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(TrayEvents, TheTipNamesTheProgramWithinItsLength) {
    EXPECT_EQ(TrayTipText(), W("Quorvane·Parlomi (点击隐藏和显示)"));
    ProgramName = CWString(130, u'名');
    // With a 130-character name, the suffix is dropped and the name is cut to 126 characters.
    EXPECT_EQ(TrayTipText(), CWString(126, u'名'));
    // No window, no icon; the off-screen platform has no tray either.
    ShowTrayIcon(form);
    EXPECT_FALSE(form.HasTrayIcon());
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 100, 100, 0));
    ShowTrayIcon(form);
    EXPECT_FALSE(form.HasTrayIcon());
}

}  // namespace
