#pragma once
// The brand banner: the strip across the top of the main window. Four links
// with picture buttons above them (instructions, contact, home page, news),
// a brand picture that glides between a left bound and the right edge, and a
// thin rule along the bottom. Once, NewsDelaySeconds after it is created, it
// fetches a news icon and caption from the maker's file-storage host and
// updates the news button's picture and tool-tips.

#include <cstdint>

#include "components/button.h"
#include "framework/core/arrays.h"
#include "framework/gui/container.h"
#include "framework/gui/hyperlink.h"
#include "framework/gui/label.h"
#include "framework/gui/timer.h"

namespace rg_Quorvane_GongNengChuangKou {

inline constexpr const char16_t* kInstructionsTitle = u"疑点说明";
inline constexpr const char16_t* kNoHomePage = u"-1";
inline constexpr int32_t kMarqueeIntervalMs = 20;
inline constexpr int32_t kNewsIconResourceId = 527;
inline constexpr int32_t kFirstPictureResourceId = 528;
inline constexpr int32_t kPicturesPerButton = 5;

// Which of the five pictures of a button suits the UI scale: 0 up to 1,
// 1 up to 1.25, 2 up to 1.5, 3 up to 1.75, 4 above.
int32_t PictureIndexForScale(double scale);

// Process-wide: whether the gliding picture moves left; it first moves right.
extern int32_t MarqueeMovingLeft;

// The brand banner across the top of the main window.
class rg_QuorvanePinPaiHengFuLei1 : public KorObject<rg_QuorvanePinPaiHengFuLei1, rg_ZuJianBuJuQi1> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_GongNengChuangKou::rg_QuorvanePinPaiHengFuLei1";
    static constexpr int32_t kDesignWidth = 1086;
    static constexpr int32_t kDesignHeight = 91;

    static constexpr auto KorMembers() {
        using C = rg_QuorvanePinPaiHengFuLei1;
        return std::make_tuple(&C::m_homeLink, &C::m_helpLink, &C::m_contactLink, &C::m_marqueeTimer, &C::m_leftBound,
                               &C::m_brand, &C::m_homeButton, &C::m_contactButton, &C::m_helpButton, &C::m_rule,
                               &C::m_newsLink, &C::m_newsButton, &C::m_newsTimer, &C::NewsDelaySeconds,
                               &C::HomePageAddress, &C::PictureResourceIds);
    }

    // Sets up the children and chooses the pictures for the UI scale.
    rg_QuorvanePinPaiHengFuLei1();
    // A copy has the properties and children's settings, no window and no bindings.
    rg_QuorvanePinPaiHengFuLei1(const rg_QuorvanePinPaiHengFuLei1& other) = default;
    ~rg_QuorvanePinPaiHengFuLei1() override;

    int32_t DesignWidth() const override;
    int32_t DesignHeight() const override;
    int32_t DefaultWidth() const { return DesignWidth(); }
    int32_t DefaultHeight() const { return DesignHeight(); }
    void BindEvents() override;

    // The home page of link 101 and button 107; "-1": none (both hidden).
    // With the banner's window, the marquee's left bound also moves to 20
    // pixels right of button 107 (of button 108 without a home page).
    void SetHomePageAddress(const CWString& address);
    // Sets the pictures of the four picture buttons from PictureResourceIds.
    void SelectIconsForDpi();

    // Handlers.
    int OnFirstShow(CKorObject* sender);
    int KeepHeight(CKorObject* sender, int width, int height);
    int ForwardOwnerEvent(CKorObject* sender, int x, int y, int keyFlags);
    int ShowInstructions(CKorObject* sender, int x, int y, int keyFlags);
    int FireOwnerEvent(CKorObject* sender, int x, int y, int keyFlags);
    int OnButtonClick(CKorObject* sender);
    int OnChildClick(CKorObject* sender);
    int OnTimer(CKorObject* sender);
    // The right edge the gliding picture turns at.
    int32_t MarqueeRightEdge() const;

    EventBinding<> CreatedEvent;
    EventBinding<> OwnerEvent;
    // A handler answering not 0 has shown the instructions itself.
    EventBinding<> InstructionsEvent;
    EventBinding<> BackgroundPressEvent;

    int32_t NewsDelaySeconds = 2;
    CWString HomePageAddress;
    rg_ZhengShuShuZuLei PictureResourceIds;

    rg_ChaoJiLianJieKuang& HomeLink() { return m_homeLink; }
    rg_ChaoJiLianJieKuang& HelpLink() { return m_helpLink; }
    rg_ChaoJiLianJieKuang& ContactLink() { return m_contactLink; }
    rg_ChaoJiLianJieKuang& NewsLink() { return m_newsLink; }
    rg_timer& MarqueeTimer() { return m_marqueeTimer; }
    rg_timer& NewsTimer() { return m_newsTimer; }
    rg_label1& LeftBound() { return m_leftBound; }
    rg_label1& Rule() { return m_rule; }
    rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneAnNiu1& BrandButton() { return m_brand; }
    rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneAnNiu1& HomeButton() { return m_homeButton; }
    rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneAnNiu1& ContactButton() { return m_contactButton; }
    rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneAnNiu1& HelpButton() { return m_helpButton; }
    rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneAnNiu1& NewsButton() { return m_newsButton; }

protected:
    void CreateChildren() override;

private:
    void SetUpChildren();
    void MoveLeftBound();
    void MarqueeStep();
    void FetchNews();

    rg_ChaoJiLianJieKuang m_homeLink;
    rg_ChaoJiLianJieKuang m_helpLink;
    rg_ChaoJiLianJieKuang m_contactLink;
    rg_timer m_marqueeTimer;
    rg_label1 m_leftBound;
    rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneAnNiu1 m_brand;
    rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneAnNiu1 m_homeButton;
    rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneAnNiu1 m_contactButton;
    rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneAnNiu1 m_helpButton;
    rg_label1 m_rule;
    rg_ChaoJiLianJieKuang m_newsLink;
    rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneAnNiu1 m_newsButton;
    rg_timer m_newsTimer;
    KorOwnEventPointer m_events;
};

}  // namespace rg_Quorvane_GongNengChuangKou
