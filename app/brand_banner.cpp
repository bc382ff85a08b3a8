/*
 * Draws a white banner strip. Four link-and-button pairs sit in columns (help, contact, home,
 * news), with the links under their buttons; a brand button slides back and forth, and a rule runs
 * along the bottom. The constructor fills the picture resource ids, configures the children and
 * picks pictures for the UI scale, and CreateChildren binds events before creating each child at
 * its design spot. On first show the banner fires CreatedEvent, puts the version in the parent's
 * title and arms the news timer. The marquee timer moves the brand one pixel per tick, and the
 * news timer fetches an icon and a caption once per arming.
 */
#include "app/brand_banner.h"

#include <algorithm>

#include "app/maker_addresses.h"
#include "app/news_fetch.h"
#include "client/web_access.h"
#include "components/dpi_scale.h"
#include "components/input_box.h"
#include "components/window_commands.h"
#include "framework/core/services.h"
#include "framework/gui/shell.h"
#include "textdata/globals.h"

namespace rg_Quorvane_GongNengChuangKou {

// Nonzero while the brand moves left; it lives at namespace scope, so every banner shares it.
int32_t MarqueeMovingLeft = 0;

namespace {

using rg_Quorvane_MingLingJi::ChildSpot;
using rg_Quorvane_MingLingJi::CreateChild;
using rg_Quorvane_MingLingJi::DesignToPixels;
using rg_Quorvane_MingLingJi::ScaleTruncated;
using rg_QuorvaneMingLingJi_ChuangKouZuJian::kStateHover;
using rg_QuorvaneMingLingJi_ChuangKouZuJian::kStateNormal;
using rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneAnNiu1;

// Places and control ids of the children, in creation order.
constexpr ChildSpot kHomeLink{{212, 66, 96, 22}, 101};
// Each link shares its button's left and width and sits below it: help at 9, contact at 112, home
// at 212, news at 314.
constexpr ChildSpot kHelpLink{{9, 66, 96, 22}, 102};
constexpr ChildSpot kContactLink{{112, 66, 96, 22}, 103};
constexpr ChildSpot kMarqueeTimer{{538, 32, 26, 26}, 104};
// Hidden; only its left edge is used, as the marquee's left limit.
constexpr ChildSpot kLeftBound{{413, 0, 13, 96}, 105};
constexpr ChildSpot kBrand{{467, 8, 210, 70}, 106};
constexpr ChildSpot kHomeButton{{212, 1, 96, 64}, 107};
constexpr ChildSpot kContactButton{{112, 1, 96, 64}, 108};
constexpr ChildSpot kHelpButton{{9, 1, 96, 64}, 109};
// Its width follows the banner in KeepHeight, and OnFirstShow moves its top.
constexpr ChildSpot kRule{{0, 90, 1677, 2}, 110};
constexpr ChildSpot kNewsLink{{314, 66, 96, 22}, 112};
constexpr ChildSpot kNewsButton{{314, 1, 96, 64}, 113};
constexpr ChildSpot kNewsTimer{{736, 37, 17, 17}, 114};

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr const char16_t* kLinkFont = u"微软雅黑, 12, 0, 0, 0, 0, 0";
constexpr uint32_t kLinkColor = 0xFF8800;
constexpr uint32_t kLinkHoverColor = 0x8050FF;
constexpr uint32_t kHelpLinkColor = 0x00A800;
constexpr uint32_t kHelpLinkHoverColor = 0xFF2FA7;
constexpr int32_t kHoverBrightening = 30;
constexpr int32_t kNewsIconDesignSize = 55;
// Opaque white, as the icon cache takes colours (RGBA).
constexpr uint32_t kNewsIconBackground = 0xFFFFFFFF;
// Added in pixels as it stands, unlike kRightEdgeGap, which MarqueeRightEdge scales.
constexpr int32_t kLeftBoundGap = 20;
constexpr int32_t kRightEdgeGap = 10;

constexpr const char16_t* kHomeTip = u"进入软件主页可以查看最新版本";
constexpr const char16_t* kHelpTip = u"显示有关软件的使用说明";
constexpr const char16_t* kContactTip = u"使用QQ联系客服";
constexpr const char16_t* kBrandTip = u"点击进入官网首页";
constexpr const char16_t* kNewsTip = u"最新推荐包括官方新出软件、升级记录等信息。";

// A white background matches the banner; the hover colour is the last of the three colours.
void SetUpLink(rg_ChaoJiLianJieKuang& link, const char16_t* text, const CWString& address, const char16_t* tip,
               uint32_t color, uint32_t hover) {
    link.SetText(CWString(text));
    link.SetAddress(address);
    link.SetToolTip(CWString(tip));
    link.SetFontText(CWString(kLinkFont));
    link.SetBackColor(static_cast<int32_t>(kWhite));
    link.SetColors(color, color, hover);
}

// All four states get white background and border and an empty caption, so only the picture shows.
// A null tip leaves the tooltip unset.
void SetUpButton(rg_QuorvaneAnNiu1& button, const char16_t* tip) {
    button.SetCursor(KorCursor::Hand);
    for (int32_t state = 0; state < 4; ++state) {
        button.SetBackgroundColor(state, static_cast<int32_t>(kWhite));
        button.SetBorderColor(state, static_cast<int32_t>(kWhite));
    }
    button.SetHoverBrightening(kHoverBrightening);
    button.SetLeftMargin(0);
    button.SetCaption(CWString());
    if (tip) button.SetToolTip(CWString(tip));
}

}  // namespace

// Picks a picture per scale band, for example 1.3 gives 2 and anything above 1.75 gives 4.
int32_t PictureIndexForScale(double scale) {
    if (scale <= 1.0) return 0;
    if (scale <= 1.25) return 1;
    if (scale <= 1.5) return 2;
    if (scale <= 1.75) return 3;
    return 4;
}

rg_QuorvanePinPaiHengFuLei1::rg_QuorvanePinPaiHengFuLei1() {
    // Consecutive ids, grouped per button in the order SelectIconsForDpi uses: brand, help, home,
    // contact.
    for (int32_t i = 0; i < 4 * kPicturesPerButton; ++i)
        PictureResourceIds.Add(kFirstPictureResourceId + i);
    SetUpChildren();
    // Needs PictureResourceIds, which is filled above, to be complete.
    SelectIconsForDpi();
}

rg_QuorvanePinPaiHengFuLei1::~rg_QuorvanePinPaiHengFuLei1() {
    // Detaches the bound handlers before destroying the window, so they no longer reach this
    // object.
    m_events.Detach();
    DestroyWindow();
}

void rg_QuorvanePinPaiHengFuLei1::SetUpChildren() {
    SetBackColor(static_cast<int32_t>(kWhite));
    SetUpLink(m_homeLink, u"软件主页", HomePageAddress, kHomeTip, kLinkColor, kLinkHoverColor);
    // The empty address leaves clicks to ShowInstructions.
    SetUpLink(m_helpLink, u"疑点说明", CWString(), kHelpTip, kHelpLinkColor, kHelpLinkHoverColor);
    SetUpLink(m_contactLink, MakerAddresses.ContactNumber.c_str(), MakerAddresses.ContactPage, kContactTip, kLinkColor,
              kLinkHoverColor);
    SetUpLink(m_newsLink, u"最新推荐", MakerAddresses.NewsPage, kNewsTip, kLinkColor, kLinkHoverColor);

    // The marquee runs from the start; the news timer is armed only in OnFirstShow.
    m_marqueeTimer.SetInterval(kMarqueeIntervalMs);
    m_leftBound.SetVisible(false);
    m_rule.SetBackColor(static_cast<int32_t>(kWhite));
    m_rule.SetBorder(KorBorder::StaticEdge);

    SetUpButton(m_brand, kBrandTip);
    SetUpButton(m_homeButton, kHomeTip);
    SetUpButton(m_contactButton, kContactTip);
    SetUpButton(m_helpButton, kHelpTip);
    SetUpButton(m_newsButton, kNewsTip);
    CKorMem icon;
    // The built-in icon stays until FetchNews accepts a fetched one.
    services::Resources().Load(kNewsIconResourceId, icon);
    m_newsButton.SetSvgWidth(kNewsIconDesignSize);
    m_newsButton.SetSvgHeight(kNewsIconDesignSize);
    m_newsButton.SetSvgBackground(kNewsIconBackground);
    m_newsButton.SetSvgData(kStateNormal, icon);
}

void rg_QuorvanePinPaiHengFuLei1::SelectIconsForDpi() {
    const int32_t index = PictureIndexForScale(UiScale());
    rg_QuorvaneAnNiu1* buttons[] = {&m_brand, &m_helpButton, &m_homeButton, &m_contactButton};
    for (int32_t b = 0; b < 4; ++b) {
        const size_t slot = static_cast<size_t>(b * kPicturesPerButton + index);
        // Skips a button whose slot lies past the ids loaded.
        if (slot < PictureResourceIds.size()) buttons[b]->SetImageFromResource(PictureResourceIds[slot]);
    }
}

int32_t rg_QuorvanePinPaiHengFuLei1::DesignWidth() const { return DesignToPixels(kDesignWidth); }
int32_t rg_QuorvanePinPaiHengFuLei1::DesignHeight() const { return DesignToPixels(kDesignHeight); }

void rg_QuorvanePinPaiHengFuLei1::BindEvents() {
    CKorEventObjectPointer* self = m_events.For(this);
    // Without an event pointer nothing is bound and the banner stays inert.
    if (!self) return;
    using B = rg_QuorvanePinPaiHengFuLei1;
    OnCreated.Bind<&B::OnFirstShow>(self);
    OnSizeChanged.Bind<&B::KeepHeight>(self);
    OnLeftButtonDown.Bind<&B::ForwardOwnerEvent>(self);
    for (rg_ChaoJiLianJieKuang* link : {&m_homeLink, &m_helpLink, &m_contactLink, &m_newsLink}) {
        // Every link routes a left press here, but only the help link acts on it; a right press
        // fires OwnerEvent.
        link->OnLeftButtonDown.Bind<&B::ShowInstructions>(self);
        link->OnRightButtonDown.Bind<&B::FireOwnerEvent>(self);
    }
    for (rg_QuorvaneAnNiu1* button : {&m_brand, &m_homeButton, &m_contactButton, &m_helpButton, &m_newsButton}) {
        button->OnClick.Bind<&B::OnButtonClick>(self);
        button->OnRightClick.Bind<&B::OnChildClick>(self);
    }
    m_marqueeTimer.OnTimer.Bind<&B::OnTimer>(self);
    m_newsTimer.OnTimer.Bind<&B::OnTimer>(self);
}

void rg_QuorvanePinPaiHengFuLei1::CreateChildren() {
    // Binding comes first, so no child is created without its handlers.
    BindEvents();
    CreateChild(m_homeLink, *this, kHomeLink);
    CreateChild(m_helpLink, *this, kHelpLink);
    CreateChild(m_contactLink, *this, kContactLink);
    CreateChild(m_marqueeTimer, *this, kMarqueeTimer);
    CreateChild(m_leftBound, *this, kLeftBound);
    CreateChild(m_brand, *this, kBrand);
    CreateChild(m_homeButton, *this, kHomeButton);
    CreateChild(m_contactButton, *this, kContactButton);
    CreateChild(m_helpButton, *this, kHelpButton);
    CreateChild(m_rule, *this, kRule);
    CreateChild(m_newsLink, *this, kNewsLink);
    CreateChild(m_newsButton, *this, kNewsButton);
    CreateChild(m_newsTimer, *this, kNewsTimer);
}

void rg_QuorvanePinPaiHengFuLei1::SetHomePageAddress(const CWString& address) {
    // The kNoHomePage address hides the home pair, and the left bound then follows the contact
    // button.
    const bool none = address == CWString(kNoHomePage);
    m_homeLink.SetVisible(!none);
    m_homeButton.SetVisible(!none);
    m_homeLink.SetAddress(address);
    HomePageAddress = address;
    MoveLeftBound();
}

void rg_QuorvanePinPaiHengFuLei1::MoveLeftBound() {
    // Does nothing before creation.
    if (!IsCreated()) return;
    const rg_QuorvaneAnNiu1& anchor = HomePageAddress == CWString(kNoHomePage) ? m_contactButton : m_homeButton;
    // Right edge of the anchor plus 20 px; for example a home button at 212, width 96 gives 328.
    m_leftBound.SetLeft(anchor.GetLeft() + anchor.GetWidth() + kLeftBoundGap);
}

int rg_QuorvanePinPaiHengFuLei1::OnFirstShow(CKorObject*) {
    // A CreatedEvent handler may destroy the banner, so the token is checked before anything else
    // is touched.
    const std::shared_ptr<const bool> alive = LifeToken();
    CreatedEvent.Fire(this);
    if (!*alive) return 0;
    if (CKorWinControl* parent = Parent()) rg_Quorvane_MingLingJi::PutVersionInTitle(*parent);
    m_rule.SetTop(ScaleTruncated(kDesignHeight, UiScale()));
    // Seconds become milliseconds in 64 bits and are clamped. 5 gives 5000, and a negative delay
    // gives 0, which leaves the news timer stopped.
    const int64_t delay = static_cast<int64_t>(NewsDelaySeconds) * 1000;
    m_newsTimer.SetInterval(static_cast<int32_t>(std::clamp<int64_t>(delay, 0, INT32_MAX)));
    return 0;
}

int rg_QuorvanePinPaiHengFuLei1::KeepHeight(CKorObject*, int width, int) {
    m_rule.SetWidth(width);
    // Design height scaled, plus 2 for the rule, is restored after every resize, so only the width
    // can change.
    const int32_t height = ScaleTruncated(kDesignHeight, UiScale()) + 2;
    if (GetHeight() != height) SetHeight(height);
    return 0;
}

int rg_QuorvanePinPaiHengFuLei1::ForwardOwnerEvent(CKorObject*, int, int, int) {
    BackgroundPressEvent.Fire(this);
    return 0;
}

int rg_QuorvanePinPaiHengFuLei1::FireOwnerEvent(CKorObject*, int, int, int) {
    OwnerEvent.Fire(this);
    return 0;
}

int rg_QuorvanePinPaiHengFuLei1::ShowInstructions(CKorObject* sender, int, int, int) {
    if (sender != &m_helpLink) return 0;
    // A handler returning nonzero takes over; otherwise InstructionsText shows in an input box.
    if (InstructionsEvent.Fire(this) != 0) return 0;
    rg_Quorvane_MingLingJi::ShowInputBox(InstructionsText, CWString(), CWString(kInstructionsTitle));
    return 0;
}

int rg_QuorvanePinPaiHengFuLei1::OnButtonClick(CKorObject* sender) {
    if (sender == &m_brand) {
        ShellOpen(MakerAddresses.HomePage);
    } else if (sender == &m_homeButton) {
        ShellOpen(m_homeLink.GetAddress());
    } else if (sender == &m_contactButton) {
        ShellOpen(m_contactLink.GetAddress());
    } else if (sender == &m_newsButton) {
        ShellOpen(m_newsLink.GetAddress());
    } else if (sender == &m_helpButton) {
        // The help button goes through the help-link path by naming m_helpLink as sender.
        ShowInstructions(&m_helpLink, 0, 0, 0);
    }
    return 0;
}

int rg_QuorvanePinPaiHengFuLei1::OnChildClick(CKorObject* sender) {
    if (sender == &m_brand) {
        // A right click on the brand toggles the marquee: interval 0 stops it, and
        // kMarqueeIntervalMs restarts it.
        m_marqueeTimer.SetInterval(m_marqueeTimer.IsRunning() ? 0 : kMarqueeIntervalMs);
    } else if (sender == &m_contactButton) {
        OwnerEvent.Fire(this);
    }
    return 0;
}

int32_t rg_QuorvanePinPaiHengFuLei1::MarqueeRightEdge() const {
    // Client width less the scaled gap, for example 10 at scale 1.5 gives 15 px.
    return GetClientWidth() - ScaleTruncated(kRightEdgeGap, UiScale());
}

int rg_QuorvanePinPaiHengFuLei1::OnTimer(CKorObject* sender) {
    if (sender == &m_marqueeTimer) {
        MarqueeStep();
    } else if (sender == &m_newsTimer) {
        FetchNews();
    }
    return 0;
}

void rg_QuorvanePinPaiHengFuLei1::MarqueeStep() {
    const std::shared_ptr<const bool> alive = LifeToken();
    // Pending messages may destroy the banner, hence the check of the token and of creation.
    ProcessPendingMessages();
    if (!*alive || !IsCreated()) return;
    // One pixel per tick; the direction turns once the brand's left passes the left bound or its
    // right edge passes MarqueeRightEdge.
    if (MarqueeMovingLeft != 0) {
        m_brand.SetLeft(m_brand.GetLeft() - 1);
        if (m_brand.GetLeft() < m_leftBound.GetLeft()) MarqueeMovingLeft = 0;
    } else {
        m_brand.SetLeft(m_brand.GetLeft() + 1);
        if (m_brand.GetLeft() + m_brand.GetWidth() > MarqueeRightEdge()) MarqueeMovingLeft = 1;
    }
}

void rg_QuorvanePinPaiHengFuLei1::FetchNews() {
    if (!IsCreated()) return;
    // Stops the timer first, so each arming fetches only once, whatever follows.
    m_newsTimer.SetInterval(0);
    const CWString host = MakerAddresses.FileStorageHost;
    // With no host nothing is fetched.
    if (host.IsEmpty()) return;
    const std::shared_ptr<const bool> alive = LifeToken();
    rg_Quorvane_MingLingJi::rg_QuorvaneWangYeFangWenLei web;
    const auto fetch = [&](const char16_t* path) {
        CWString charset;
        CKorMem raw = CKorMem::Null();
        // Only the returned bytes are used; charset and raw are discarded.
        return web.FetchBytes(host + CWString(path), CWString::Null(), CWString(), CWString(), CWString(u"-1"),
                              CWString(), CWString(), CWString(), charset, raw);
    };
    const CKorMem icon = fetch(kNewsIconPath);
    // The banner may be gone once the fetch returns, so the token is checked before touching
    // children.
    if (!*alive || !IsCreated()) return;
    // An accepted icon becomes the normal-state SVG and image, and the hover picture is cleared.
    if (AcceptNewsIcon(icon)) {
        const CKorMem svg = NormaliseNewsIcon(icon);
        m_newsButton.SetSvgData(kStateNormal, svg);
        m_newsButton.SetStatePicture(kStateHover, rg_WeiTuDuiXiangLei());
        m_newsButton.SetStateImage(svg, kStateNormal);
    }
    const CKorMem caption = fetch(kNewsCaptionPath);
    if (!*alive || !IsCreated()) return;
    CWString buttonTip = m_newsButton.GetToolTip();
    CWString linkTip = m_newsLink.GetToolTip();
    // The caption is read as UTF-8, and the tooltips change only when ApplyNewsCaption returns
    // true.
    if (ApplyNewsCaption(CWString::FromUtf8(caption.AsStringView()), buttonTip, linkTip)) {
        m_newsButton.SetToolTip(buttonTip);
        m_newsLink.SetToolTip(linkTip);
    }
}

}  // namespace rg_Quorvane_GongNengChuangKou
