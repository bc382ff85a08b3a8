#pragma once
// A character array with a count: a short-lived holder for working copies of text.

#include <cstdint>

#include "framework/core/arrays.h"
#include "framework/core/object.h"

namespace rg_Quorvane_MingLingJi {

// A character array with a count.
class rg_QuorvaneWenBenQuChanZiLei : public KorObject<rg_QuorvaneWenBenQuChanZiLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvaneWenBenQuChanZiLei";
    static constexpr auto KorMembers() {
        return std::make_tuple(&rg_QuorvaneWenBenQuChanZiLei::Chars, &rg_QuorvaneWenBenQuChanZiLei::Count);
    }

    rg_ZiFuShuZuLei Chars;
    int32_t Count = 0;
};

}  // namespace rg_Quorvane_MingLingJi
