#pragma once
// Indexed search of one text for any number of patterns.

#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/core/arrays.h"
#include "framework/core/object.h"
#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

// The fast finder: one text searched for many patterns.
// Indexes a text once (a sorted list of positions per UTF-16 unit value) and
// then finds patterns in it from any start position. Once a text is indexed,
// ASCII capitals are indexed and looked up as small letters; every other unit
// stands for itself. The table trades 256 KiB per finder for speed.
class rg_QuorvaneKuaiSuXinZhaoWenBenLei : public KorObject<rg_QuorvaneKuaiSuXinZhaoWenBenLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvaneKuaiSuXinZhaoWenBenLei";
    static constexpr int kUnitValues = 65536;
    static constexpr auto KorMembers() {
        using F = rg_QuorvaneKuaiSuXinZhaoWenBenLei;
        return std::make_tuple(&F::IndexedLength, &F::FoldCase, &F::UnitTable, &F::PositionLists);
    }

    rg_QuorvaneKuaiSuXinZhaoWenBenLei();

    // Replaces any earlier index by the index of `text`.
    void IndexText(std::u16string_view text);
    // The smallest position at or after `start` where `pattern` occurs, or -1.
    // Call again with the found position + 1 to get overlapping occurrences.
    int32_t FindFrom(std::u16string_view pattern, int32_t start) const;

    int32_t IndexedLength = 0;
    int32_t FoldCase = 0;
    // One entry per unit value: 0 when the unit does not occur, else its list's index.
    std::vector<int32_t> UnitTable;
    // Entry 0 is always empty so that 0 in UnitTable means "none".
    std::vector<rg_ZhengShuShuZuLei> PositionLists;
};

}  // namespace rg_Quorvane_MingLingJi
