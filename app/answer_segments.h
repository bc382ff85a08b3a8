#pragma once
// Splitting an answer into typed segments by its light mark-up: fenced code
// blocks, inline code, bold and "### " headings.

#include <cstdint>
#include <functional>
#include <string_view>

#include "framework/core/arrays.h"
#include "framework/core/wstring.h"

namespace rg_korlin_app {

enum class AnswerSegment : int32_t { Plain = 0, FencedCode = 1, InlineCode = 2, Bold = 3, Heading = 4 };

// One-character stand-ins for the mark-up while the answer is scanned.
inline constexpr char16_t kFenceMark = u'\x1D';    // three backticks
inline constexpr char16_t kHeadingMark = u'\x1E';  // "### "
inline constexpr char16_t kBoldMark = u'\x1F';     // "**"

// Appends the segments of the answer to the two parallel arrays (text and
// AnswerSegment type); empty segments are kept. Every segment's text is the
// answer's own text of its span, so mark-up inside a code block, or a marker
// left open at the end, reads as it was written.
void SplitAnswerSegments(const CWString& answer, rg_WenBenShuZuLei& texts, rg_ZhengShuShuZuLei& types);

// Calls emit(start, length, type) for the same segments in order, each as
// the span of the answer that is its text, without copies.
void ForEachAnswerSpan(std::u16string_view answer,
                       const std::function<void(int32_t start, int32_t length, AnswerSegment type)>& emit);

// Units of the answer that closing fences searched for their language line
// on this thread so far: a count of the work, for checks that each block
// searches its own text only.
uint64_t AnswerFenceUnitsSearched();

}  // namespace rg_korlin_app
