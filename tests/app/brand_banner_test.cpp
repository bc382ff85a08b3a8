// The brand banner: sizes and pictures by UI scale, the home-page address,
// the marquee, the buttons and links, the instructions and the news fetch.

#include "app/brand_banner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "app/maker_addresses.h"
#include "components/input_box.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/form.h"
#include "framework/gui/qt_text.h"
#include "tests/support/fakes.h"
#include "tests/support/loopback.h"
#include "textdata/globals.h"

namespace {

using namespace rg_Quorvane_GongNengChuangKou;

// A 10 by 10 all-green SVG whose closing tag is written in capitals. The news fetch test serves it
// and checks that it is drawn by sampling the centre pixel.
const char kIcon[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\" "
    "fill=\"#00ff00\"/></SVG>";

// Returns the raw bytes of resource `id`. Tests compare the news button's SVG against resource
// 527, its built-in picture.
CKorMem Resource(int id) {
    CKorMem bytes;
    services::Resources().Load(id, bytes);
    return bytes;
}

// A main window with the banner in it.
struct Fixture {
    // Clearing the global MarqueeMovingLeft makes each test start with the marquee moving right.
    // Passing `create` as false lets a test set banner properties first and call Create itself, to
    // see how values set before the window exists are applied.
    explicit Fixture(bool create = true) {
        MarqueeMovingLeft = 0;
        form.SetTitle(W("聊天 [版本名称]"));
        form.SetVisible(false);
        EXPECT_TRUE(form.CreateInWidget(nullptr, 0, 0, 1300, 400, 0));
        if (create) Create();
    }
    void Create() {
        // ASSERT inside a void helper only returns from Create. The calling test goes on, but a
        // failed creation is still recorded as a failure.
        ASSERT_TRUE(
            banner.CreateInContainer(form, 0, 0, CKorWinControl::kDefaultSize, CKorWinControl::kDefaultSize, 152));
    }
    CKorWinForm form;
    rg_QuorvanePinPaiHengFuLei1 banner;
};

// The cases pin the picture index at each listed scale. Both 1.1 and 1.25 give 1, 1.5 gives 2,
// 1.75 still gives 3, 1.76 already gives 4, and 3.0 shows that 4 holds for larger scales.
TEST(BrandBanner, PictureIndexByScale) {
    struct Case {
        double scale;
        int32_t index;
    } cases[] = {{1.0, 0}, {1.1, 1}, {1.25, 1}, {1.5, 2}, {1.75, 3}, {1.76, 4}, {3.0, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(PictureIndexForScale(c.scale), c.index) << c.scale;
}

TEST(BrandBanner, SizesAndPicturesAtScaleOneAndAHalf) {
    // At 144 dots per inch against the usual 96, the UI scale is 1.5.
    FixedDpi dpi(144);
    ScopedService<IUiScale> scale(&services::SetUiScale, &dpi);
    Fixture f;
    EXPECT_EQ(f.banner.DefaultWidth(), 1629);
    EXPECT_EQ(f.banner.DefaultHeight(), 137);
    // The actual height differs from DefaultHeight: 138 rather than 137. The rule line sits at top
    // 136, spanning the client width.
    EXPECT_EQ(f.banner.GetHeight(), 138) << "kept at trunc(136.5) + 2";
    EXPECT_EQ(f.banner.Rule().GetTop(), 136);
    EXPECT_EQ(f.banner.Rule().GetWidth(), f.banner.GetClientWidth());
    // Moving to 60 pixels high still leaves the height at 138, so the banner keeps its own height.
    // The rule follows the new width of 900.
    f.banner.Move(-1, -1, 900, 60);
    EXPECT_EQ(f.banner.GetHeight(), 138);
    EXPECT_EQ(f.banner.Rule().GetWidth(), 900);
    struct Case {
        rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneAnNiu1* button;
        int id;
    } cases[] = {{&f.banner.BrandButton(), 530},
                 {&f.banner.HelpButton(), 535},
                 {&f.banner.HomeButton(), 540},
                 {&f.banner.ContactButton(), 545}};
    // Each button's normal-state picture must equal the picture resource for its id at this scale.
    // The widths 315 and 72 pin what LoadPictureResource returns at 1.5 for two of those ids.
    for (const Case& c : cases) {
        const QImage want = LoadPictureResource(c.id).Image();
        ASSERT_FALSE(want.isNull()) << c.id;
        EXPECT_EQ(c.button->GetStatePicture(0).Image(), want) << c.id;
    }
    EXPECT_EQ(LoadPictureResource(530).Width(), 315);
    EXPECT_EQ(LoadPictureResource(545).Width(), 72);
}

TEST(BrandBanner, ChildrenTitleAndLinks) {
    Fixture f;
    // Creating the banner replaces the bracketed part of the title that Fixture set with the
    // version text.
    EXPECT_EQ(f.form.Window()->windowTitle(), QStringLiteral("聊天 1.23.0.0"));
    EXPECT_EQ(f.banner.GetBackColor(), 0xFFFFFF);
    EXPECT_EQ(f.banner.HelpLink().GetId(), 102);
    EXPECT_EQ(f.banner.NewsLink().GetId(), 112);
    EXPECT_EQ(f.banner.NewsTimer().GetId(), 114);
    EXPECT_EQ(f.banner.HelpLink().GetText(), W("疑点说明"));
    EXPECT_EQ(f.banner.ContactLink().GetAddress(), MakerAddresses.ContactPage);
    EXPECT_EQ(f.banner.NewsLink().GetAddress(), MakerAddresses.NewsPage);
    EXPECT_EQ(f.banner.NewsLink().GetToolTip(), W("最新推荐包括官方新出软件、升级记录等信息。"));
    EXPECT_EQ(f.banner.NewsButton().GetToolTip(), f.banner.NewsLink().GetToolTip());
    EXPECT_EQ(f.banner.BrandButton().GetToolTip(), W("点击进入官网首页"));
    EXPECT_EQ(f.banner.HelpLink().CurrentColor(), 0x00A800u);
    EXPECT_EQ(f.banner.NewsLink().CurrentColor(), 0xFF8800u);
    EXPECT_EQ(f.banner.MarqueeTimer().GetInterval(), 20);
    // The news button starts with the built-in SVG resource 527. Later tests expect these same
    // bytes whenever a fetch does not replace the picture.
    EXPECT_EQ(f.banner.NewsButton().GetSvgData(0), Resource(527));
    EXPECT_FALSE(f.banner.NewsButton().GetStatePicture(0).IsEmpty());
}

TEST(BrandBanner, HomePageAddressBeforeAndAfterCreation) {
    // With "-1" set before Create, the home link and home button are hidden at creation, while the
    // contact button stays visible. LeftBound keeps its design left of 413.
    Fixture before(false);
    before.banner.SetHomePageAddress(W("-1"));
    before.Create();
    EXPECT_FALSE(before.banner.HomeLink().GetVisible());
    EXPECT_FALSE(before.banner.HomeButton().GetVisible());
    EXPECT_TRUE(before.banner.ContactButton().GetVisible());
    EXPECT_EQ(before.banner.LeftBound().GetLeft(), 413) << "stays at its design place";

    Fixture after;
    EXPECT_TRUE(after.banner.HomeButton().GetVisible());
    // After creation, a real address moves LeftBound to 328 (212 + 96 + 20). Setting "-1" hides
    // the link and button again without destroying the button, and moves the bound to 228 (112 +
    // 96 + 20). The HomePageAddress field keeps "-1" exactly as given.
    after.banner.SetHomePageAddress(W("https://example.org/软件"));
    EXPECT_EQ(after.banner.HomeLink().GetAddress(), W("https://example.org/软件"));
    EXPECT_EQ(after.banner.LeftBound().GetLeft(), 212 + 96 + 20);
    after.banner.SetHomePageAddress(W("-1"));
    EXPECT_FALSE(after.banner.HomeLink().GetVisible());
    EXPECT_FALSE(after.banner.HomeButton().GetVisible());
    EXPECT_TRUE(after.banner.HomeButton().IsCreated());
    EXPECT_EQ(after.banner.LeftBound().GetLeft(), 112 + 96 + 20);
    EXPECT_EQ(after.banner.HomePageAddress, W("-1"));
}

TEST(BrandBanner, MarqueeBoundsAndPause) {
    Fixture f;
    rg_timer& timer = f.banner.MarqueeTimer();
    auto& brand = f.banner.BrandButton();

    // A right click pauses where it is; a second one goes on the same way.
    EXPECT_TRUE(timer.IsRunning());
    // The right click toggles. The first stops the timer and sets its interval to 0; the second
    // restores 20 ms. The direction flag is not touched by either.
    brand.OnRightClick.Fire(&brand);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.GetInterval(), 0);
    brand.OnRightClick.Fire(&brand);
    EXPECT_EQ(timer.GetInterval(), 20);
    EXPECT_EQ(MarqueeMovingLeft, 0);

    // Ticks come from the test alone from here on.
    timer.SetInterval(0);
    // Firing OnTimer directly runs the same handler the timer would, exactly one marquee step per
    // call.
    const auto tick = [&] { timer.OnTimer.Fire(&timer); };
    // The brand button starts at 467. Because MarqueeMovingLeft is 0, the first tick moves it one
    // pixel right, to 468. The right bound sits 10 pixels in from the client width.
    EXPECT_EQ(brand.GetLeft(), 467);
    tick();
    EXPECT_EQ(brand.GetLeft(), 468) << "moves right first";
    EXPECT_EQ(f.banner.MarqueeRightEdge(), f.banner.GetClientWidth() - 10);

    // Turns once its right edge passes the right bound.
    brand.SetLeft(f.banner.MarqueeRightEdge() - brand.GetWidth());
    // With its right edge exactly on the bound, one tick pushes the edge a pixel past it, which
    // flips MarqueeMovingLeft to 1. The next tick steps it back, so the edge lies on the bound
    // again.
    tick();
    EXPECT_EQ(MarqueeMovingLeft, 1);
    tick();
    EXPECT_EQ(brand.GetLeft() + brand.GetWidth(), f.banner.MarqueeRightEdge());

    // Turns once it passes the left bound.
    brand.SetLeft(f.banner.LeftBound().GetLeft());
    // Starting at the left bound while moving left, the button steps one pixel past it, to bound
    // minus 1, and the flag flips to 0. The next tick moves it back onto the bound.
    tick();
    EXPECT_EQ(brand.GetLeft(), f.banner.LeftBound().GetLeft() - 1);
    EXPECT_EQ(MarqueeMovingLeft, 0);
    tick();
    EXPECT_EQ(brand.GetLeft(), f.banner.LeftBound().GetLeft());
}

// A handler object for banner events. Each method counts its calls. Instructions returns `answer`,
// so a test can choose what the owner replies to the banner.
class EventCounter : public KorObject<EventCounter> {
public:
    static constexpr const char16_t* kClassName = u"test::EventCounter";
    int owner = 0;
    int instructions = 0;
    int answer = 0;
    int background = 0;
    // The comma expression counts the call first, then returns 0, or `answer` in Instructions.
    int Owner(CKorObject*) { return ++owner, 0; }
    int Instructions(CKorObject*) { return ++instructions, answer; }
    int Background(CKorObject*) { return ++background, 0; }
    KorOwnEventPointer events;
};

TEST(BrandBanner, ButtonsLinksAndOwnerEvents) {
    RecordingUrlOpener opener;
    ScopedService<IUrlOpener> openerGuard(&services::SetUrlOpener, &opener);
    Fixture f;
    f.banner.SetHomePageAddress(W("https://example.org/home"));
    EventCounter counter;
    f.banner.OwnerEvent.Bind<&EventCounter::Owner>(counter.events.For(&counter));
    f.banner.BackgroundPressEvent.Bind<&EventCounter::Background>(counter.events.For(&counter));

    // Clicking each of the four buttons opens one address through the recording opener, in click
    // order. The home button uses the address just set. The brand button opens the maker's home
    // page.
    for (auto* b : {&f.banner.BrandButton(), &f.banner.HomeButton(), &f.banner.ContactButton(), &f.banner.NewsButton()})
        b->OnClick.Fire(b);
    ASSERT_EQ(opener.opened.size(), 4u);
    EXPECT_EQ(opener.opened[0], MakerAddresses.HomePage);
    EXPECT_EQ(opener.opened[1], W("https://example.org/home"));
    EXPECT_EQ(opener.opened[2], MakerAddresses.ContactPage);
    EXPECT_EQ(opener.opened[3], MakerAddresses.NewsPage);

    // These three right-button actions give exactly two OwnerEvent calls. A left press on blank
    // banner space at (700, 5) raises BackgroundPressEvent once. None of them opens an address,
    // since the count stays at 4.
    f.banner.ContactButton().OnRightClick.Fire(&f.banner.ContactButton());
    f.banner.NewsLink().OnRightButtonDown.Fire(&f.banner.NewsLink(), 1, 1, 0);
    f.banner.HomeButton().OnRightClick.Fire(&f.banner.HomeButton());
    EXPECT_EQ(counter.owner, 2);
    f.banner.OnLeftButtonDown.Fire(&f.banner, 700, 5, 0);
    EXPECT_EQ(counter.background, 1);
    EXPECT_EQ(opener.opened.size(), 4u);
}

// Each case sets the owner's answer and then acts. With answer 0, the help link and help button
// both show InstructionsText in the shared input box. Answer 1 means the owner handles it, so no
// box appears. A press on the news link never shows the box.
TEST(BrandBanner, InstructionsInTheInputBox) {
    Fixture f;
    InstructionsText = W("使用说明\r\n第二行");
    EventCounter counter;
    f.banner.InstructionsEvent.Bind<&EventCounter::Instructions>(counter.events.For(&counter));
    struct Case {
        const char* name;
        int answer;
        std::function<void()> act;
        bool shown;
    } cases[] = {
        {"link 102", 0, [&] { f.banner.HelpLink().OnLeftButtonDown.Fire(&f.banner.HelpLink(), 1, 1, 0); }, true},
        {"button 109", 0, [&] { f.banner.HelpButton().OnClick.Fire(&f.banner.HelpButton()); }, true},
        {"owner handles it", 1, [&] { f.banner.HelpLink().OnLeftButtonDown.Fire(&f.banner.HelpLink(), 1, 1, 0); },
         false},
        {"another link", 0, [&] { f.banner.NewsLink().OnLeftButtonDown.Fire(&f.banner.NewsLink(), 1, 1, 0); }, false},
    };
    for (const Case& c : cases) {
        counter.answer = c.answer;
        bool shown = false;
        // Both single shots are tied to `context`. It is destroyed at the end of each loop pass,
        // which cancels timers still pending, so the 20-second one never fires during a later
        // case.
        QObject context;
        // A zero-delay single shot fires at the next event processing, whether that happens inside
        // the action or in processEvents after it. It checks the box's title, text and empty
        // prompt, then closes the box. The 20-second shot destroys the box so a case that never
        // returns cannot hang the test.
        QTimer::singleShot(0, &context, [&] {
            if (!SharedInputBox.IsCreated()) return;
            shown = true;
            EXPECT_EQ(SharedInputBox.Window()->windowTitle(), QStringLiteral("疑点说明"));
            EXPECT_EQ(SharedInputBox.TextBox().GetText(), W("使用说明\r\n第二行"));
            EXPECT_EQ(SharedInputBox.PromptLine().GetText(), CWString());
            SharedInputBox.Close();
        });
        QTimer::singleShot(20000, &context, [] { SharedInputBox.DestroyWindow(); });
        c.act();
        QApplication::processEvents();
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_FALSE(SharedInputBox.IsCreated());
    }
    // Resets the global text so later tests see it empty.
    InstructionsText = CWString();
}

// Points the news host at a loopback server for the test's lifetime.
class NewsHost {
public:
    // Swaps the global FileStorageHost for this object's lifetime. The destructor restores the old
    // host even when an assertion ends the test early.
    explicit NewsHost(const std::string& url) : m_old(MakerAddresses.FileStorageHost) {
        MakerAddresses.FileStorageHost = CWString::FromUtf8(url);
    }
    ~NewsHost() { MakerAddresses.FileStorageHost = m_old; }

private:
    CWString m_old;
};

// The delay is in seconds: 2 gives a 2000 ms interval with the timer running. Zero and negative
// delays leave the interval at 0 and the timer stopped.
TEST(BrandBanner, NewsDelayStartsTheOneShotTimer) {
    struct Case {
        int32_t delay;
        int32_t interval;
    } cases[] = {{2, 2000}, {0, 0}, {-3, 0}};
    for (const Case& c : cases) {
        Fixture f(false);
        f.banner.NewsDelaySeconds = c.delay;
        f.Create();
        EXPECT_EQ(f.banner.NewsTimer().GetInterval(), c.interval) << c.delay;
        EXPECT_EQ(f.banner.NewsTimer().IsRunning(), c.interval > 0) << c.delay;
    }
}

// Each case serves /NewsInfo/icon.svg and /NewsInfo/icon.txt. A caption starting with "**"
// replaces both tooltips with the rest of the text. One starting with a single "*" appends the
// rest to the default tooltip. Empty replies keep the default. An HTML page is not taken as an
// icon, so resource 527 stays.
TEST(BrandBanner, NewsFetchAgainstALoopbackServer) {
    struct Case {
        const char* name;
        std::string icon;
        std::string caption;
        bool iconReplaced;
        const char* buttonTip;
        const char* linkTip;
    } cases[] = {
        {"svg in capitals and a full caption", kIcon, "**新版本 <img src=x>", true, "新版本 <img src=x>",
         "新版本 <img src=x>"},
        {"html error page, appended caption", "<html><body>404</body></html>", "*：新品", false,
         "最新推荐包括官方新出软件、升级记录等信息。：新品", "最新推荐包括官方新出软件、升级记录等信息。：新品"},
        {"empty replies", "", "", false, "最新推荐包括官方新出软件、升级记录等信息。",
         "最新推荐包括官方新出软件、升级记录等信息。"},
    };
    for (const Case& c : cases) {
        LoopbackServer server;
        server.On("/NewsInfo/icon.svg",
                  [&](const httplib::Request&, httplib::Response& res) { res.set_content(c.icon, "image/svg+xml"); });
        server.On("/NewsInfo/icon.txt",
                  [&](const httplib::Request&, httplib::Response& res) { res.set_content(c.caption, "text/plain"); });
        server.Start();
        NewsHost host(server.Url(""));
        Fixture f;
        rg_timer& timer = f.banner.NewsTimer();
        // The checks run right after Fire, so by then the fetch and its updates have finished. The
        // news timer is single shot, which is why it is no longer running.
        timer.OnTimer.Fire(&timer);
        EXPECT_FALSE(timer.IsRunning()) << c.name;
        auto& button = f.banner.NewsButton();
        if (c.iconReplaced) {
            // Only the first 20 characters are compared, enough to tell the served icon from
            // resource 527.
            EXPECT_EQ(std::string(button.GetSvgData(0).AsStringView()).substr(0, 20), std::string(kIcon).substr(0, 20));
            const QImage picture = button.GetStatePicture(0).Image();
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(0, 255, 0)) << c.name;
        } else {
            EXPECT_EQ(button.GetSvgData(0), Resource(527)) << c.name;
        }
        EXPECT_EQ(button.GetToolTip(), W(c.buttonTip)) << c.name;
        EXPECT_EQ(f.banner.NewsLink().GetToolTip(), W(c.linkTip)) << c.name;
        EXPECT_EQ(f.banner.NewsLink().Window()->toolTip().contains(QStringLiteral("<img")), false)
            << "mark-up is shown escaped, never as rich text";
        // The fetch asks for at least the icon and the caption. The first request is a GET sent
        // without a Referer header.
        const auto seen = server.Requests();
        ASSERT_GE(seen.size(), 2u) << c.name;
        EXPECT_EQ(seen[0].method, "GET");
        EXPECT_FALSE(seen[0].Has("Referer"));
    }
}

TEST(BrandBanner, NoHostOrNoDelayMeansNoRequest) {
    LoopbackServer server;
    // This route answers any path, so any request made in the two blocks below would be counted.
    server.On(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content(kIcon, "image/svg+xml"); });
    server.Start();
    {
        // With an empty host, firing the timer makes no request. With a delay of 0, the timer
        // never starts, so nothing is fetched. The server's count stays at zero.
        NewsHost host("");
        Fixture f;
        f.banner.NewsTimer().OnTimer.Fire(&f.banner.NewsTimer());
    }
    {
        NewsHost host(server.Url(""));
        Fixture f(false);
        f.banner.NewsDelaySeconds = 0;
        f.Create();
        EXPECT_FALSE(f.banner.NewsTimer().IsRunning());
    }
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST(BrandBanner, ReplyAfterTheWindowIsGoneIsIgnored) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<bool> arrived{false};
    LoopbackServer server;
    // The icon handler blocks until `release` is set. Only the poll timer sets it, and it runs on
    // the main thread. So the fetch must keep running the event loop while it waits, or Fire would
    // never return.
    server.On("/NewsInfo/icon.svg", [&](const httplib::Request&, httplib::Response& res) {
        arrived = true;
        std::unique_lock<std::mutex> lock(mutex);
        released.wait(lock, [&] { return release; });
        res.set_content(kIcon, "image/svg+xml");
    });
    server.On("/NewsInfo/icon.txt",
              [](const httplib::Request&, httplib::Response& res) { res.set_content("**不该出现", "text/plain"); });
    server.Start();
    NewsHost host(server.Url(""));
    Fixture f;
    const CWString tip = f.banner.NewsButton().GetToolTip();
    // While the request waits, the main window goes; then the reply comes.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!arrived || !f.banner.IsCreated()) return;
        f.form.DestroyWindow();
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
        released.notify_all();
    });
    poll.start(1);
    f.banner.NewsTimer().OnTimer.Fire(&f.banner.NewsTimer());
    poll.stop();
    EXPECT_FALSE(f.banner.IsCreated());
    // The banner is a Fixture member, so the object outlives its window and its getters can still
    // be read. The picture and tooltip are unchanged, and no caption request follows the late
    // reply.
    EXPECT_EQ(f.banner.NewsButton().GetSvgData(0), Resource(527));
    EXPECT_EQ(f.banner.NewsButton().GetToolTip(), tip);
    EXPECT_EQ(server.RequestCount(), 1u) << "no caption request once the window is gone";
}

}  // namespace

namespace {

// As above, but the banner object itself is deleted while its request waits. Fire must return
// without touching it, and only the icon request is made.
TEST(BrandBanner, BannerDestroyedDuringTheFetch) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<bool> arrived{false};
    LoopbackServer server;
    server.On("/NewsInfo/icon.svg", [&](const httplib::Request&, httplib::Response& res) {
        arrived = true;
        std::unique_lock<std::mutex> lock(mutex);
        released.wait(lock, [&] { return release; });
        res.set_content(kIcon, "image/svg+xml");
    });
    server.Start();
    NewsHost host(server.Url(""));
    CKorWinForm form;
    form.SetVisible(false);
    ASSERT_TRUE(form.CreateInWidget(nullptr, 0, 0, 1300, 400, 0));
    auto banner = std::make_unique<rg_QuorvanePinPaiHengFuLei1>();
    ASSERT_TRUE(banner->CreateInContainer(form, 0, 0, CKorWinControl::kDefaultSize, CKorWinControl::kDefaultSize, 152));
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!arrived || !banner) return;
        banner.reset();
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
        released.notify_all();
    });
    poll.start(1);
    rg_timer& timer = banner->NewsTimer();
    timer.OnTimer.Fire(&timer);
    poll.stop();
    EXPECT_FALSE(banner);
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST(BrandBanner, CopiesKeepPropertiesWithoutAWindow) {
    Fixture f;
    f.banner.NewsDelaySeconds = 7;
    f.banner.SetHomePageAddress(W("https://example.org/x"));
    // A clone copies the delay, the home address, the home link's address and all 20 picture
    // resource ids, but gets no window. ClassName is qualified with the namespace.
    std::unique_ptr<CKorObject> clone = f.banner.Clone();
    auto& copy = static_cast<rg_QuorvanePinPaiHengFuLei1&>(*clone);
    EXPECT_FALSE(copy.IsCreated());
    EXPECT_EQ(copy.NewsDelaySeconds, 7);
    EXPECT_EQ(copy.HomePageAddress, W("https://example.org/x"));
    EXPECT_EQ(copy.HomeLink().GetAddress(), W("https://example.org/x"));
    EXPECT_EQ(copy.PictureResourceIds.size(), 20u);
    EXPECT_EQ(copy.ClassName(), W("rg_Quorvane_GongNengChuangKou::rg_QuorvanePinPaiHengFuLei1"));
}

}  // namespace
