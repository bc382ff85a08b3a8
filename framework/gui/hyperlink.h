#pragma once
// The hyperlink: a text that opens its address with the shell when it is
// clicked, drawn in its normal colour, its visited colour once opened and
// its hover colour under the mouse.

#include <cstdint>

#include "framework/gui/control.h"
#include "framework/gui/styles.h"

// The hyperlink control.
class rg_ChaoJiLianJieKuang : public KorObject<rg_ChaoJiLianJieKuang, CKorWinControl> {
public:
    static constexpr const char16_t* kClassName = u"rg_ChaoJiLianJieKuang";
    static constexpr auto KorMembers() {
        using C = rg_ChaoJiLianJieKuang;
        return std::make_tuple(&C::m_address, &C::m_normalColor, &C::m_visitedColor, &C::m_hoverColor, &C::m_backColor,
                               &C::m_visited);
    }

    rg_ChaoJiLianJieKuang();
    ~rg_ChaoJiLianJieKuang() override;

    // An empty address opens nothing.
    void SetAddress(const CWString& address) { m_address = address; }
    const CWString& GetAddress() const { return m_address; }
    void SetColors(uint32_t normal, uint32_t visited, uint32_t hover);
    // COLORREF, or kNoBackColor.
    void SetBackColor(int32_t color);
    bool IsVisited() const { return m_visited; }
    bool IsHovered() const { return m_hovered; }
    // The colour the text is drawn in now.
    uint32_t CurrentColor() const;

protected:
    QWidget* MakeWidget(QWidget* parent) override;
    void ApplyProperties() override;
    void TextChanged() override;
    bool FilterEvent(QObject* watched, QEvent* event) override;

private:
    void ApplyLinkProperties();

    CWString m_address;
    uint32_t m_normalColor = 0xFF0000;
    uint32_t m_visitedColor = 0x800080;
    uint32_t m_hoverColor = 0x0000FF;
    int32_t m_backColor = kNoBackColor;
    bool m_visited = false;
    bool m_hovered = false;
    bool m_pressed = false;
};
