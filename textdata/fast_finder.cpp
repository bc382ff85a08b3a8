#include "textdata/fast_finder.h"

#include <algorithm>

namespace rg_Quorvane_MingLingJi {

namespace {

constexpr char16_t Fold(char16_t u) { return (u >= 65 && u <= 90) ? char16_t(u + 32) : u; }

}  // namespace

rg_QuorvaneKuaiSuXinZhaoWenBenLei::rg_QuorvaneKuaiSuXinZhaoWenBenLei() : UnitTable(kUnitValues, 0) {}

void rg_QuorvaneKuaiSuXinZhaoWenBenLei::IndexText(std::u16string_view text) {
    if (!PositionLists.empty()) {
        std::fill(UnitTable.begin(), UnitTable.end(), 0);
        PositionLists.clear();
    }
    if (UnitTable.size() != kUnitValues) UnitTable.assign(kUnitValues, 0);
    FoldCase = 1;
    IndexedLength = static_cast<int32_t>(text.size());

    std::vector<int32_t> counts(kUnitValues, 0);
    int32_t distinct = 0;
    for (const char16_t u : text) {
        if (counts[Fold(u)]++ == 0) ++distinct;
    }

    // Every list is sized exactly before it is filled: nothing reallocates.
    PositionLists.reserve(static_cast<size_t>(distinct) + 1);
    PositionLists.emplace_back();
    for (int32_t i = 0; i < IndexedLength; ++i) {
        const char16_t u = Fold(text[static_cast<size_t>(i)]);
        int32_t& slot = UnitTable[u];
        if (slot == 0) {
            slot = static_cast<int32_t>(PositionLists.size());
            PositionLists.emplace_back().vec().reserve(static_cast<size_t>(counts[u]));
        }
        PositionLists[static_cast<size_t>(slot)].vec().push_back(i);
    }
}

int32_t rg_QuorvaneKuaiSuXinZhaoWenBenLei::FindFrom(std::u16string_view pattern, int32_t start) const {
    if (pattern.empty() || UnitTable.size() != kUnitValues) return -1;
    const bool fold = FoldCase == 1;
    const auto unitAt = [&](size_t k) { return fold ? Fold(pattern[k]) : pattern[k]; };
    const size_t length = pattern.size();

    size_t k = 0;
    int32_t candidate = -1;
    int32_t from = std::max(start, 0);
    for (;;) {
        const int32_t slot = UnitTable[unitAt(k)];
        if (slot == 0) return -1;
        const std::vector<int32_t>& list = PositionLists[static_cast<size_t>(slot)].vec();
        const int32_t target = k == 0 ? from : candidate + static_cast<int32_t>(k);
        // The lists are sorted: when this unit never occurs at or after the
        // target, no later candidate can match either.
        if (list.empty() || list.back() < target) return -1;
        const int32_t p = *std::lower_bound(list.begin(), list.end(), target);
        if (k == 0) {
            candidate = p;
            k = 1;
        } else if (p == candidate + static_cast<int32_t>(k)) {
            ++k;
        } else {
            from = candidate + 1;
            candidate = -1;
            k = 0;
            continue;
        }
        if (k == length) return candidate;
    }
}

}  // namespace rg_Quorvane_MingLingJi
