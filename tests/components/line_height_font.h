#pragma once
// A font description whose line height the text-size cache answers as h, so
// that every position of a component's drawing is known in advance. The
// description is made unique per h by trailing blanks.

#include <cstdint>
#include <string>
#include <string_view>

#include "components/text_measure.h"
#include "textdata/globals.h"

inline CWString FontWithLineHeight(int32_t h, std::u16string_view base = u"微软雅黑, 12, 0, 0, 0, 0, 0") {
    const CWString description = CWString(base) + CWString(std::u16string(size_t(h), u' '));
    const int32_t* index = TextSizeCache.FontIndex.Find(description);
    if (!index) {
        TextSizeCache.Widths.emplace_back();
        TextSizeCache.Heights.emplace_back();
        TextSizeCache.FontIndex.Set(description, static_cast<int32_t>(TextSizeCache.Widths.size()) - 1);
        index = TextSizeCache.FontIndex.Find(description);
    }
    TextSizeCache.Heights[static_cast<size_t>(*index)].map[rg_Quorvane_MingLingJi::TextKey(LineHeightSampleText)] = h;
    return description;
}
