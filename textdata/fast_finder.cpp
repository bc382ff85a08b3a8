#include "textdata/fast_finder.h"

#include <algorithm>

namespace rg_Quorvane_MingLingJi {

namespace {

constexpr char16_t Fold(char16_t u) { return (u >= 65 && u <= 90) ? char16_t(u + 32) : u; }

}  // namespace

rg_QuorvaneKuaiSuXinZhaoWenBenLei::rg_QuorvaneKuaiSuXinZhaoWenBenLei() : UnitTable(kUnitValues, 0) {}

void rg_QuorvaneKuaiSuXinZhaoWenBenLei::IndexText(std::u16string_view text) {
    // Indexing again reuses the table and the lists' buffers, so a finder
    // kept for many texts touches no fresh memory once it has seen a large one.
    if (UnitTable.size() != kUnitValues) {
        UnitTable.assign(kUnitValues, 0);
    } else if (!PositionLists.empty()) {
        std::fill(UnitTable.begin(), UnitTable.end(), 0);
    }
    FoldCase = 1;
    IndexedLength = static_cast<int32_t>(text.size());

    // First pass: count each folded unit, kept negative in the table until
    // the unit's list exists.
    int32_t distinct = 0;
    for (const char16_t u : text) {
        if (UnitTable[Fold(u)]-- == 0) ++distinct;
    }

    // Second pass: lists are numbered in order of first occurrence and sized
    // exactly before they are filled, so nothing reallocates.
    const size_t used = static_cast<size_t>(distinct) + 1;
    PositionLists.resize(used);
    PositionLists[0].vec().clear();
    int32_t next = 1;
    for (int32_t i = 0; i < IndexedLength; ++i) {
        int32_t& slot = UnitTable[Fold(text[static_cast<size_t>(i)])];
        if (slot < 0) {
            std::vector<int32_t>& list = PositionLists[static_cast<size_t>(next)].vec();
            list.clear();
            list.reserve(static_cast<size_t>(-slot));
            slot = next++;
        }
        PositionLists[static_cast<size_t>(slot)].vec().push_back(i);
    }
}

namespace {

// The first element not below `target` in sorted [first, last); the halving
// compiles to conditional moves, which beats a branching search on long lists.
const int32_t* LowerBound(const int32_t* first, const int32_t* last, int32_t target) {
    size_t length = static_cast<size_t>(last - first);
    if (length == 0) return first;
    while (length > 1) {
        const size_t half = length / 2;
        first = first[half] < target ? first + half : first;
        length -= half;
    }
    return first + (*first < target ? 1 : 0);
}

// The first element not below `target` in sorted [first, last), searched
// forwards from `hint` (a position known not to be after the answer) with
// doubling steps, then by halving.
const int32_t* LowerBoundFrom(const int32_t* hint, const int32_t* last, int32_t target) {
    size_t step = 1;
    const int32_t* low = hint;
    while (low + step < last && low[step] < target) {
        low += step;
        step *= 2;
    }
    const int32_t* high = low + step < last ? low + step + 1 : last;
    return LowerBound(low, high, target);
}

}  // namespace

int32_t rg_QuorvaneKuaiSuXinZhaoWenBenLei::FindFrom(std::u16string_view pattern, int32_t start) const {
    if (pattern.empty() || UnitTable.size() != kUnitValues) return -1;
    const bool fold = FoldCase == 1;
    const size_t length = pattern.size();

    // Within one search the targets of each pattern unit only grow, so each
    // unit's list is searched onwards from where that unit last stopped, or
    // from where an earlier unit of the same list stopped in this round.
    constexpr size_t kTracked = 16;
    const int32_t* begins[kTracked];
    const int32_t* ends[kTracked];
    const int32_t* stops[kTracked];
    size_t sameListAs[kTracked];
    const size_t tracked = std::min(length, kTracked);
    int32_t slots[kTracked];
    for (size_t k = 0; k < tracked; ++k) {
        const char16_t u = fold ? Fold(pattern[k]) : pattern[k];
        const int32_t slot = UnitTable[u];
        if (slot == 0) return -1;
        const std::vector<int32_t>& list = PositionLists[static_cast<size_t>(slot)].vec();
        slots[k] = slot;
        begins[k] = list.data();
        stops[k] = nullptr;
        ends[k] = list.data() + list.size();
        sameListAs[k] = k;
        for (size_t j = k; j-- > 0;) {
            if (slots[j] == slot) {
                sameListAs[k] = j;
                break;
            }
        }
    }

    size_t k = 0;
    int32_t candidate = -1;
    int32_t from = std::max(start, 0);
    for (;;) {
        const int32_t target = k == 0 ? from : candidate + static_cast<int32_t>(k);
        const int32_t* first;
        const int32_t* last;
        const int32_t* found;
        if (k < tracked) {
            first = begins[k];
            last = ends[k];
            // The sorted list ends below the target: no later candidate can match.
            if (first == last || last[-1] < target) return -1;
            const int32_t* hint = stops[k] ? stops[k] : stops[sameListAs[k]];
            found = stops[k] = hint ? LowerBoundFrom(hint, last, target) : LowerBound(first, last, target);
        } else {
            const int32_t slot = UnitTable[fold ? Fold(pattern[k]) : pattern[k]];
            if (slot == 0) return -1;
            const std::vector<int32_t>& list = PositionLists[static_cast<size_t>(slot)].vec();
            first = list.data();
            last = first + list.size();
            if (first == last || last[-1] < target) return -1;
            found = LowerBound(first, last, target);
        }
        const int32_t p = *found;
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
