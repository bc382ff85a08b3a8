#pragma once
// Reads one text line by line, split at one separator chosen for the whole text.

#include <cstdint>

#include "framework/core/object.h"
#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

// The line reader: one text read line by line.
// Assign SourceText, call SetSeparator, then call ReadLine while
// ReadPosition <= LastIndex. A text that ends with the separator yields no
// empty last line; two separators in a row yield an empty line.
class rg_QuorvaneDouRuYiHangLei : public KorObject<rg_QuorvaneDouRuYiHangLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvaneDouRuYiHangLei";
    static constexpr auto KorMembers() {
        using R = rg_QuorvaneDouRuYiHangLei;
        return std::make_tuple(&R::ReadPosition, &R::SourceText, &R::LineSeparator, &R::LastIndex, &R::SeparatorLength,
                               &R::LineEnd);
    }

    // An empty separator, or CR LF, is detected from the text: CR LF when it
    // holds one, else CR when it holds one, else LF. Any other separator is
    // used as given. Rewinds to the first line.
    void SetSeparator(const CWString& separator = CWString());
    // The next line (empty once the text is exhausted); `separator`, when
    // given, receives the separator that ended it, or an empty text for a last
    // line without one. Returns the new ReadPosition.
    int32_t ReadLine(CWString& line, CWString* separator = nullptr);

    int32_t ReadPosition = 0;
    CWString SourceText;
    CWString LineSeparator;
    // Length of SourceText - 1; -1 until SetSeparator runs, so nothing is read before.
    int32_t LastIndex = -1;
    int32_t SeparatorLength = 0;
    int32_t LineEnd = 0;
};

}  // namespace rg_Quorvane_MingLingJi
