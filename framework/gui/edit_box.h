#pragma once
// The edit box: one line (or several, chosen before creation), with or
// without a border, a grey hint shown while it is empty, and a password mode
// that masks the text. OnTextChanged fires on every change the user makes and
// on every SetText while the window exists, even when the text stays the same.

#include <QMetaObject>
#include <QPointer>
#include <cstdint>

#include "framework/gui/control.h"
#include "framework/gui/styles.h"

class rg_edit_box : public KorObject<rg_edit_box, CKorWinControl> {
public:
    static constexpr const char16_t* kClassName = u"rg_edit_box";
    static constexpr auto KorMembers() {
        using C = rg_edit_box;
        return std::make_tuple(&C::m_border, &C::m_hint, &C::m_password, &C::m_readOnly, &C::m_multiLine, &C::m_align,
                               &C::m_textColor, &C::m_backColor, &C::m_spin, &C::m_spinMinimum, &C::m_spinMaximum);
    }
    // As a colour: the system's.
    static constexpr int32_t kSystemColor = -1;

    rg_edit_box();
    ~rg_edit_box() override;

    void SetText(const CWString& text) override;
    void SetBorder(bool on);
    bool HasBorder() const { return m_border; }
    void SetHint(const CWString& hint);
    const CWString& GetHint() const { return m_hint; }
    void SetPassword(bool on);
    bool IsPassword() const { return m_password; }
    void SetReadOnly(bool on);
    bool IsReadOnly() const { return m_readOnly; }
    // Takes effect when the window is created.
    void SetMultiLine(bool on) { m_multiLine = on; }
    bool IsMultiLine() const { return m_multiLine; }
    void SetAlign(KorAlign align);
    void SetTextColor(int32_t color);
    void SetBackColor(int32_t color);
    // An up-down control at the right edge of a one-line box (taking effect
    // when the window is created): its arrows and the Up and Down keys step
    // the text's leading integer by one within the range, as a user edit.
    void SetSpinRange(int32_t minimum, int32_t maximum);
    bool HasSpin() const { return m_spin; }
    int32_t SpinMinimum() const { return m_spinMinimum; }
    int32_t SpinMaximum() const { return m_spinMaximum; }
    // What a click on the up (positive) or down (negative) arrow does.
    void SpinStep(int32_t delta);

    EventBinding<> OnTextChanged;

protected:
    QWidget* MakeWidget(QWidget* parent) override;
    QWidget* InputWidget() const override;
    int FocusPolicy() const override;
    bool FilterEvent(QObject* watched, QEvent* event) override;
    void ApplyProperties() override;
    void TextChanged() override;
    void BeforeDestroy() override;

private:
    void UserEdited(const CWString& text);
    void ApplyEditProperties();

    bool m_border = true;
    CWString m_hint;
    bool m_password = false;
    bool m_readOnly = false;
    bool m_multiLine = false;
    int32_t m_align = 0;
    int32_t m_textColor = kSystemColor;
    int32_t m_backColor = kSystemColor;
    bool m_spin = false;
    int32_t m_spinMinimum = 0;
    int32_t m_spinMaximum = 100;
    bool m_settingText = false;
    QMetaObject::Connection m_edited;
    QPointer<QWidget> m_arrows;
};
