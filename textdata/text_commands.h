#pragma once
// The command set's general text commands. None of them shows a message or
// fails loudly: bad arguments give an empty or unchanged result. Positions
// count UTF-16 units from 0; ignoring case folds ASCII letters only.

#include <cstdint>
#include <string_view>

#include "framework/core/arrays.h"
#include "framework/core/mem.h"
#include "framework/core/services.h"
#include "framework/core/wstring.h"
#include "textdata/records.h"

namespace rg_Quorvane_MingLingJi {

// Removes blanks (codes 0-32, U+00A0, U+3000) from both ends.
void TrimText(CWString& text);
CWString TrimmedCopy(const CWString& text);
// Whether the text holds nothing but those blanks (TrimmedCopy would be
// empty), without copying it.
bool IsBlankText(std::u16string_view text);

// When the text ends (starts) with `ch`, removes it and returns whether the
// text is still not empty; otherwise returns false and changes nothing.
bool DropLastCharIf(CWString& text, char16_t ch);
bool DropFirstCharIf(CWString& text, char16_t ch);
// Removes the first two characters when `prefix` is empty or equals them exactly.
void DropTwoCharPrefixIf(CWString& text, std::u16string_view prefix);

// Position of the first "->", or -1.
int32_t FindArrowMark(const CWString& text);

// At most `length` bytes from `start`; empty for a negative start or length,
// or a start not below the size.
CKorMem BytesMid(const CKorMem& bytes, int32_t start, int32_t length);

// A copy with occurrences of `find` from `start` on replaced left to right
// without overlap, case exact. `count` < 0 replaces all, 0 none.
CWString ReplaceText(const CWString& text, std::u16string_view find, std::u16string_view replacement, int32_t start = 0,
                     int32_t count = -1);

// The low 16 bits of `low` and of `high` in one 32-bit value.
int32_t PackTwoWords(int32_t low, int32_t high);
// "1" or "0".
CWString BoolToText(bool value);

using ::IsKeyDown;

// The text between `left` and `right`, searched from `position` (an empty
// `left` starts at 0, an empty `right` runs to the end). On success `position`
// moves past the right marker and the left marker's position is appended to
// `starts`; a missing marker sets `position` to -2 and gives an empty text.
CWString TextBetween(const CWString& text, std::u16string_view left, std::u16string_view right, int32_t& position,
                     bool ignoreCase = false, rg_ZhengShuShuZuLei* starts = nullptr);

// Removes the first parenthesised part, brackets included, wherever that exact
// part occurs, then trims codes 0-32. Returns the changed text.
CWString RemoveParenthesized(CWString& text);

// Replaces every occurrence of `find` (ASCII case folded, as the indexed
// finder compares) left to right without overlap: "***" searched for "**"
// gives one replacement and "*".
void ReplaceAllFast(CWString& text, std::u16string_view find, std::u16string_view replacement);

// Joins items. With `separatorChoices` holding entries, each item draws its
// separator from them at random and `separator` receives the last drawn.
// With `alwaysSeparate` every item but the first is preceded by the separator,
// otherwise only when the result so far and the item are both not empty.
// `fileTitles` joins FileTitleFromPath of each item.
CWString JoinTexts(const rg_WenBenShuZuLei& items, CWString& separator, bool alwaysSeparate = false,
                   bool fileTitles = false, const rg_WenBenShuZuLei* separatorChoices = nullptr,
                   std::u16string_view prefix = {}, std::u16string_view suffix = {});

// Matches `text` against the entries of `list`, split at every character of
// `separatorChars` (trimmed, empty entries dropped). A non-empty
// `combinations` list ("|"-separated) turns the entries into every pair
// entry + combination. Mode 0: true when the text contains any entry; mode 1:
// true when it contains every entry; mode 2: true when it equals an entry.
// Containment and equality ignore ASCII case.
bool SplitAndMatchAny(const CWString& text, const CWString& list, int32_t mode = 0,
                      const CWString& combinations = CWString(), std::u16string_view separatorChars = u"|");

// "999 毫秒", "1.23 秒", "1.5 分", "3.43 时", ... rounded to two decimals; the
// unit is chosen before rounding.
CWString FormatDuration(int64_t milliseconds);

// A random integer between 0 and `bound` (either sign), not uniformly distributed.
int32_t RandomIntInRange(int32_t bound);

// Cache key of a byte buffer (size, a position-weighted sum and the buffer hash).
int64_t BytesHashKey(const CKorMem& bytes);

// Height in pixels of `text` wrapped into `width`, from the cell's Width
// (character width) and Height (line height). A cell marked absent gets 6 x 12.
int32_t EstimateWrappedTextHeight(const CWString& text, int32_t width, rg_QuorvaneWeiZhiLei& cell);

}  // namespace rg_Quorvane_MingLingJi
