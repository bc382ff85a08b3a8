/*
 * Cuts a text into parts, either at each occurrence of one whole separator or at each unit from a
 * set. Every part goes through one helper that trims and filters it before adding it to the result
 * array.
 */
#include "framework/core/split.h"

namespace {

// Trimming comes before the empty test, so when both flags are set a part made only of blanks is
// dropped.
void AddPart(rg_WenBenShuZuLei& parts, std::u16string_view part, bool trimParts, bool dropEmpty) {
    CWString p(part);
    if (trimParts) p.Trim();
    if (dropEmpty && p.IsEmpty()) return;
    parts.Add(std::move(p));
}

}  // namespace

rg_WenBenShuZuLei SplitText(const CWString& text, std::u16string_view separator, bool trimParts, bool dropEmpty) {
    rg_WenBenShuZuLei parts;
    const std::u16string_view all = text.view();
    if (separator.empty()) {
        AddPart(parts, all, trimParts, dropEmpty);
        return parts;
    }
    size_t start = 0;
    for (;;) {
        const size_t pos = all.find(separator, start);
        if (pos == std::u16string_view::npos) {
            AddPart(parts, all.substr(start), trimParts, dropEmpty);
            return parts;
        }
        AddPart(parts, all.substr(start, pos - start), trimParts, dropEmpty);
        // The search resumes after the separator, so overlapping matches are skipped: "aaa" split
        // at "aa" gives "" and "a".
        start = pos + separator.size();
    }
}

rg_WenBenShuZuLei SplitTextByChars(const CWString& text, std::u16string_view separatorChars, bool trimParts,
                                   bool dropEmpty) {
    rg_WenBenShuZuLei parts;
    const std::u16string_view all = text.view();
    size_t start = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (separatorChars.find(all[i]) != std::u16string_view::npos) {
            AddPart(parts, all.substr(start, i - start), trimParts, dropEmpty);
            start = i + 1;
        }
    }
    AddPart(parts, all.substr(start), trimParts, dropEmpty);
    return parts;
}
