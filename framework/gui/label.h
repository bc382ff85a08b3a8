#pragma once
// The label: a text with its own text and background colours and a border.

#include <cstdint>

#include "framework/gui/control.h"
#include "framework/gui/styles.h"

class rg_label1 : public KorObject<rg_label1, CKorWinControl> {
public:
    static constexpr const char16_t* kClassName = u"rg_label1";
    static constexpr auto KorMembers() {
        using C = rg_label1;
        return std::make_tuple(&C::m_textColor, &C::m_backColor, &C::m_border, &C::m_align);
    }

    rg_label1();
    ~rg_label1() override;

    // COLORREF values; the background kNoBackColor shows what lies beneath.
    void SetTextColor(uint32_t color);
    uint32_t GetTextColor() const { return m_textColor; }
    void SetBackColor(int32_t color);
    int32_t GetBackColor() const { return m_backColor; }
    void SetBorder(KorBorder border);
    void SetAlign(KorAlign align);

protected:
    QWidget* MakeWidget(QWidget* parent) override;
    QRect ClientRect() const override;
    void ApplyProperties() override;
    void TextChanged() override;

private:
    void ApplyLabelProperties();

    uint32_t m_textColor = 0;
    int32_t m_backColor = kNoBackColor;
    int32_t m_border = 0;
    int32_t m_align = 0;
};
