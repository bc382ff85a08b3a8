#pragma once
// Key-value pair and position records of the command set.

#include <cstdint>

#include "framework/core/object.h"
#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

// A key-value pair of texts.
class rg_QuorvaneJianZhiLei : public KorObject<rg_QuorvaneJianZhiLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvaneJianZhiLei";
    static constexpr auto KorMembers() {
        return std::make_tuple(&rg_QuorvaneJianZhiLei::Key, &rg_QuorvaneJianZhiLei::Value);
    }

    rg_QuorvaneJianZhiLei() = default;
    // Both texts are stored trimmed of codes 0-32.
    rg_QuorvaneJianZhiLei(const CWString& key, const CWString& value) : Key(key.Trimmed()), Value(value.Trimmed()) {}

    CWString Key;
    CWString Value;
};

// A position record: start and end, and a rectangle with its size.
class rg_QuorvaneWeiZhiLei : public KorObject<rg_QuorvaneWeiZhiLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvaneWeiZhiLei";
    static constexpr auto KorMembers() {
        using P = rg_QuorvaneWeiZhiLei;
        return std::make_tuple(&P::KeepInStep, &P::Start, &P::End, &P::Left, &P::Top, &P::Right, &P::Bottom, &P::Width,
                               &P::Height);
    }

    // When not 0, users keep Right = Left + Width - 1 and Bottom = Top + Height - 1
    // whenever they set a size.
    int32_t KeepInStep = 1;
    int32_t Start = 0;
    int32_t End = 0;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

}  // namespace rg_Quorvane_MingLingJi
