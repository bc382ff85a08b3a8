#pragma once
// Containers: controls that hold other controls. A container reports its own
// window's life: created (after CreateChildren), destroyed, size changed
// (client width and height), moved (left, top), shown and hidden (its visible
// property turning on or off while it has a window).

#include <cstdint>

#include "framework/gui/control.h"
#include "framework/gui/styles.h"

class CKorWinContainer : public KorObject<CKorWinContainer, CKorWinControl> {
public:
    static constexpr const char16_t* kClassName = u"CKorWinContainer";
    static constexpr auto KorMembers() {
        using C = CKorWinContainer;
        return std::make_tuple(&C::m_border, &C::m_backColor, &C::m_tipColor, &C::m_tipMargin);
    }

    void SetBorder(KorBorder border);
    KorBorder GetBorder() const { return static_cast<KorBorder>(m_border); }
    // COLORREF, or kNoBackColor.
    void SetBackColor(int32_t color);
    int32_t GetBackColor() const { return m_backColor; }
    // Text colour (COLORREF) and margin in pixels of the tool-tips of the
    // controls inside; a negative colour keeps the system's.
    void SetToolTipStyle(int32_t textColor, int32_t margin);

    EventBinding<> OnCreated;
    EventBinding<> OnDestroyed;
    EventBinding<int, int> OnSizeChanged;
    EventBinding<int, int> OnMoved;
    EventBinding<> OnShown;
    EventBinding<> OnHidden;

protected:
    QWidget* MakeWidget(QWidget* parent) override;
    void ApplyProperties() override;
    void AfterCreate() override;
    void BeforeDestroy() override;
    void VisibilityChanged(bool visible) override;
    void ClientSizeReported(int32_t width, int32_t height) override;
    void PlaceReported(int32_t left, int32_t top) override;
    void ApplyContainerProperties();
    int32_t BorderWidth() const { return ::BorderWidth(GetBorder()); }
    // Creates the controls inside, once the window exists.
    virtual void CreateChildren() {}

    int32_t m_border = 0;
    int32_t m_backColor = kNoBackColor;
    int32_t m_tipColor = -1;
    int32_t m_tipMargin = -1;
};

// The component container: the base of the custom-drawn components and of
// forms. Its design size is the client size of a creation with kDefaultSize.
class rg_ZuJianBuJuQi1 : public KorObject<rg_ZuJianBuJuQi1, CKorWinContainer> {
public:
    static constexpr const char16_t* kClassName = u"rg_ZuJianBuJuQi1";

    virtual int32_t DesignWidth() const { return 0; }
    virtual int32_t DesignHeight() const { return 0; }
    // Binds the handlers of the children's events; the default CreateChildren
    // calls it, an override calls it itself.
    virtual void BindEvents() {}

protected:
    void CreateChildren() override { BindEvents(); }
    void DefaultSize(int32_t& width, int32_t& height) const override;
};
