#pragma once
// The font object: the fields of a font description text (see
// text_measure.h) as members, read from and written back to the text.

#include <cstdint>

#include "framework/core/object.h"
#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

// 1 for "真", "true" or "1", ignoring ASCII case and blanks (codes up to 32)
// around the text; 0 for anything else, an empty text included.
int32_t ParseBoolText(const CWString& text);

// The font object: the fields of a font description text.
class rg_QuorvaneZiTiLei1 : public KorObject<rg_QuorvaneZiTiLei1> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvaneZiTiLei1";
    static constexpr auto KorMembers() {
        using C = rg_QuorvaneZiTiLei1;
        return std::make_tuple(&C::Face, &C::Size, &C::Bold, &C::Italic, &C::Underline, &C::Strikeout, &C::Angle,
                               &C::Reserved);
    }

    // Fields in the description's order; missing fields are empty, fields
    // past the seventh are ignored.
    void FromText(const CWString& description);
    // "face, size, bold, italic, underline, strikeout, angle".
    CWString ToText() const;

    CWString Face = CWString(u"微软雅黑");
    // Points.
    int32_t Size = 11;
    int32_t Bold = 0;
    int32_t Italic = 0;
    int32_t Underline = 0;
    int32_t Strikeout = 0;
    // Tenths of a degree.
    int32_t Angle = 0;
    // Kept and copied; it changes nothing.
    int32_t Reserved = 0;
};

}  // namespace rg_Quorvane_MingLingJi
