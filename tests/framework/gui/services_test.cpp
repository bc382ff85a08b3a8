// The services the GUI application installs, and the small framework pieces
// that stand on them: resources, pictures, the clipboard, the shell opener,
// the timer control and the hyperlink.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <cstdlib>

#include "framework/core/services.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/clipboard.h"
#include "framework/gui/form.h"
#include "framework/gui/hyperlink.h"
#include "framework/gui/qt_services.h"
#include "framework/gui/shell.h"
#include "framework/gui/timer.h"
#include "tests/support/fakes.h"
#include "tests/support/gui/gui_environment.h"

namespace {

// Resource 7 must load as SVG text. A failed Load of 8 leaves the buffer empty instead of keeping
// the earlier bytes, and the same missing number gives an empty picture.
TEST(GuiServices, ResourcesAreEmbeddedByNumber) {
    CKorMem bytes;
    ASSERT_TRUE(services::Resources().Load(7, bytes));
    EXPECT_NE(bytes.AsStringView().find("<svg"), std::string_view::npos);
    EXPECT_FALSE(services::Resources().Load(8, bytes));
    EXPECT_TRUE(bytes.IsEmpty());
    EXPECT_TRUE(LoadPictureResource(8).IsEmpty());
}

TEST(GuiServices, ScreenAndPump) {
    EXPECT_DOUBLE_EQ(ScreenDpi(), 96.0) << "the off-screen platform has 96 DPI";
    EXPECT_DOUBLE_EQ(UiScale(), 1.0);
    EXPECT_FALSE(QuitRequested());
    EXPECT_TRUE(services::IsUiThread()) << "the GUI start records its thread";
    EXPECT_FALSE(IsKeyDown(vk::kControl));
    // Without a desktop nothing is opened.
    EXPECT_FALSE(QtUrlOpener().OpenUrl(W("https://example.com/")));
}

// Swallows the application's quit, so that the test program goes on.
class SwallowQuit : public QObject {
public:
    // Only Quit is stopped here. Every other event passes on, so the application keeps working
    // apart from quitting.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Quit; }
};

TEST(GuiServices, ThePumpRemembersAQuitAndKeysAreTracked) {
    SwallowQuit swallow;
    QtMessagePump pump;
    qApp->installEventFilter(&swallow);
    // Order matters: Qt runs the filter installed last first, so the pump sees Quit before
    // SwallowQuit stops it from ending the test program.
    qApp->installEventFilter(&pump);
    EXPECT_FALSE(pump.QuitRequested());
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
    EXPECT_TRUE(pump.QuitRequested());
    qApp->removeEventFilter(&pump);
    qApp->removeEventFilter(&swallow);

    // Pressing and releasing F2 on a framework window must turn IsKeyDown for code 0x71 on and
    // then off.
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 100, 100, 0));
    QTest::keyPress(form.Window(), Qt::Key_F2);
    EXPECT_TRUE(IsKeyDown(0x71));
    QTest::keyRelease(form.Window(), Qt::Key_F2);
    EXPECT_FALSE(IsKeyDown(0x71));
}

TEST(GuiServicesDeathTest, DestroyingTheMainWindowEndsTheProgram) {
    // The block runs in a child process, and its exit code tells the outcome. 1 means a form could
    // not be created, 2 means destroying a window that is not the main one asked to quit, and 4
    // means destroying the main window did not. Only 3 passes. std::_Exit ends the child at once
    // with that code.
    EXPECT_EXIT(
        {
            CKorWinForm form;
            if (!form.CreateInWidget(nullptr, 0, 0, 100, 100, 0)) std::_Exit(1);
            TestApplication().SetMainWindow(form);
            CKorWinForm other;
            if (!other.CreateInWidget(nullptr, 0, 0, 100, 100, 0)) std::_Exit(1);
            other.DestroyWindow();
            if (QuitRequested()) std::_Exit(2);
            form.DestroyWindow();
            std::_Exit(QuitRequested() ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST(GuiServices, PicturesDecodeFromBytes) {
    // A 3x2 opaque image is encoded to PNG in memory, so the decoder is fed real encoded bytes.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const rg_WeiTuDuiXiangLei bitmap = BitmapFromBytes(CKorMem(png.constData(), size_t(png.size())));
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 2);
    EXPECT_TRUE(BitmapFromBytes(CKorMem::FromString("not a picture")).IsEmpty());

    // Pictures go through the object stream as PNG.
    KorStream stream;
    bitmap.Save(stream);
    rg_WeiTuDuiXiangLei loaded;
    // Reading starts from the bytes Save wrote, so Load sees exactly that output, and Equals
    // compares it with the source bitmap.
    KorStream in(stream.Bytes());
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_TRUE(loaded.Equals(bitmap));
}

TEST(GuiServices, ClipboardText) {
    // Non-ASCII text checks that the wide characters survive the round trip. Setting an empty
    // string then reads back empty.
    SetClipboardText(W("复制的文本"));
    EXPECT_EQ(GetClipboardText(), W("复制的文本"));
    SetClipboardText(CWString());
    EXPECT_EQ(GetClipboardText(), CWString());
}

TEST(GuiServices, ShellOpenShowsTheFolderOfABrowseAddress) {
    // The recorder collects addresses instead of opening them.
    RecordingUrlOpener opener;
    ScopedService<IUrlOpener> scoped(&services::SetUrlOpener, &opener);
    TempDir dir;
    EXPECT_TRUE(ShellOpen(W("https://example.com/a?b")));
    EXPECT_TRUE(ShellOpen(CWString::FromUtf8("browse://" + dir.path() + "file.txt")));
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(opener.opened[0], W("https://example.com/a?b"));
    std::string folder = dir.path();
    folder.pop_back();
    EXPECT_EQ(opener.opened[1], CWString::FromUtf8("file://" + folder));
    // ShellOpen reports the opener's result, so a failing opener makes it false.
    opener.result = false;
    EXPECT_FALSE(ShellOpen(W("https://example.com/")));
}

class Ticks : public KorObject<Ticks> {
public:
    static constexpr const char16_t* kClassName = u"test::Ticks";
    // On the third tick the handler stops the sender through interval 0. This relies on the sender
    // being the rg_timer it is bound to.
    void Tick(CKorObject* sender) {
        if (++count == 3) static_cast<rg_timer*>(sender)->SetInterval(0);
    }
    int count = 0;
    KorOwnEventPointer events;
};

TEST(GuiServices, TimerTicksWhileItsWindowExists) {
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 100, 100, 0));
    rg_timer timer;
    Ticks ticks;
    timer.OnTimer.Bind<&Ticks::Tick>(ticks.events.For(&ticks));
    // Setting an interval before the control has a window does not start it; creating the window
    // does, and the window stays hidden.
    timer.SetInterval(1);
    EXPECT_FALSE(timer.IsRunning()) << "no window yet";
    ASSERT_TRUE(timer.CreateInContainer(form, 0, 0, 26, 26, 102));
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_FALSE(timer.Window()->isVisible());
    // Ends on the condition; the bound is only a last guard for a busy machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks.count >= 3; }, 10000));
    EXPECT_EQ(ticks.count, 3);
    EXPECT_FALSE(timer.IsRunning()) << "interval 0 stops it";
    // The short wait after stopping shows that no queued tick arrives late.
    QTest::qWait(10);
    EXPECT_EQ(ticks.count, 3);
}

TEST(GuiServices, HyperlinkOpensItsAddressOnClick) {
    RecordingUrlOpener opener;
    ScopedService<IUrlOpener> scoped(&services::SetUrlOpener, &opener);
    CKorWinForm form;
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 200, 100, 0));
    rg_ChaoJiLianJieKuang link;
    link.SetText(W("软件主页"));
    // Normal and visited are both 0xFF8800 here, so a visit keeps that color. The Enter event
    // switches it to the third color, 0x8050FF.
    link.SetColors(0xFF8800, 0xFF8800, 0x8050FF);
    ASSERT_TRUE(link.CreateInContainer(form, 0, 0, 96, 22, 101));
    EXPECT_EQ(static_cast<QLabel*>(link.Window())->text(), QStringLiteral("软件主页"));
    EXPECT_EQ(link.Window()->cursor().shape(), Qt::PointingHandCursor);
    // With no address set, a click must open nothing; once one is set, a click records one open
    // and marks the link visited.
    QTest::mouseClick(link.Window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(opener.opened.empty()) << "no address, nothing opened";

    link.SetAddress(W("https://example.com/"));
    QTest::mouseClick(link.Window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_TRUE(link.IsVisited());
    EXPECT_EQ(link.CurrentColor(), 0xFF8800u);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(link.Window(), &enter);
    EXPECT_EQ(link.CurrentColor(), 0x8050FFu);
}

}  // namespace
