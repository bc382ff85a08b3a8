/*
 * Tests the window helpers. PutVersionInTitle fills the version into title placeholders.
 * ControlRectInParent gives a widget's outer or client rectangle either on the screen or relative
 * to its parent. BringWindowToFront restores a visible minimised form, and GetProgramDirectory
 * returns the directory without a trailing separator.
 */
#include "components/window_commands.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "framework/core/files.h"
#include "framework/gui/container.h"
#include "tests/support/fakes.h"

namespace {

using namespace rg_Quorvane_MingLingJi;

TEST(WindowCommands, VersionGoesIntoEveryPlaceholder) {
    CKorWinForm form;
    form.SetTitle(W("Quorvane·Parlomi v[版本名称] ([版本名称])"));
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 100, 100, 0));
    // Every [版本名称] is replaced, both in the stored title and in the Qt window title.
    PutVersionInTitle(form);
    EXPECT_EQ(GetWindowTitle(form), W("Quorvane·Parlomi v1.23.0.0 (1.23.0.0)"));
    EXPECT_EQ(form.Window()->windowTitle(), QStringLiteral("Quorvane·Parlomi v1.23.0.0 (1.23.0.0)"));

    CKorWinForm plain;
    plain.SetTitle(W("[版本]"));
    // Other bracketed text is left untouched.
    PutVersionInTitle(plain);
    EXPECT_EQ(GetWindowTitle(plain), W("[版本]"));
}

TEST(WindowCommands, RectanglesOnTheScreenAndInTheParent) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 100, 50, 400, 300, 0));
    CKorWinContainer panel;
    panel.SetBorder(KorBorder::Thin);
    ASSERT_TRUE(panel.CreateInContainer(form, 10, 20, 200, 100, 101));
    CKorWinControl child;
    ASSERT_TRUE(child.CreateInContainer(panel, 5, 6, 30, 40, 102));

    // The child sits at (5, 6) inside the panel's 1-pixel thin border, so its outer rectangle is
    // (6, 7) to (6 + 30, 7 + 40) = (36, 47).
    const rg_JuXingLei outer = ControlRectInParent(child.Window(), true, true);
    EXPECT_EQ(outer, rg_JuXingLei(6, 7, 36, 47)) << "relative to the panel's outer corner, inside its border";
    const rg_JuXingLei client = ControlRectInParent(child.Window(), false, true);
    EXPECT_EQ(client, rg_JuXingLei(5, 6, 35, 46));
    const rg_JuXingLei screen = ControlRectInParent(panel.Window(), true, false);
    EXPECT_EQ(screen.Width(), 200);
    EXPECT_EQ(screen.Left, form.Window()->geometry().x() + 10);
    // A window without parent keeps its screen rectangle.
    EXPECT_EQ(ControlRectInParent(form.Window(), true, true), ControlRectInParent(form.Window(), true, false));
    EXPECT_EQ(ControlRectInParent(nullptr, true, true), rg_JuXingLei());
    // A QRect with x 1, y 2, width 3 and height 4 becomes left 1, top 2, right 4, bottom 6.
    EXPECT_EQ(ControlRect(QRect(1, 2, 3, 4)), rg_JuXingLei(1, 2, 4, 6));
}

TEST(WindowCommands, BringToFrontRestoresAVisibleForm) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 100, 100, 0));
    form.SetWindowState(winstate::kMinimised);
    BringWindowToFront(form);
    EXPECT_EQ(form.GetWindowState(), winstate::kNormal);
    // Bringing the form to front does not leave it always on top, and a form already on top keeps
    // that.
    EXPECT_FALSE(form.IsAlwaysOnTop());

    form.SetAlwaysOnTop(true);
    BringWindowToFront(form);
    EXPECT_TRUE(form.IsAlwaysOnTop());

    form.SetVisible(false);
    form.SetWindowState(winstate::kMinimised);
    BringWindowToFront(form);
    EXPECT_EQ(form.GetWindowState(), winstate::kMinimised) << "a hidden form is left alone";
}

TEST(WindowCommands, ProgramDirectoryHasNoTrailingSeparator) {
    TempDir dir;
    SetProgramDirectoryOverride(CWString::FromUtf8(dir.path()));
    std::string expected = dir.path();
    // The directory's last character, the separator, is dropped to form the expected path.
    expected.pop_back();
    EXPECT_EQ(GetProgramDirectory(), CWString::FromUtf8(expected));
    // With the override cleared, the real directory also comes back without a trailing "/".
    SetProgramDirectoryOverride(CWString());
    EXPECT_FALSE(GetProgramDirectory().EndsWith(u"/"));
}

}  // namespace
