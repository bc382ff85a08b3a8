/*
 * Text helpers for the command set: trimming and edge edits, and two replacers. One replacer is
 * general, with a start and count; the other folds ASCII case and works in place, reusing a
 * per-thread buffer. The rest extract text between markers, join and match lists, format
 * durations, draw random numbers, hash bytes and estimate wrapped text height. The functions are
 * independent and share only the generator seeded by EnsureRandomSeeded.
 */
#include "textdata/text_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "framework/core/numbers.h"
#include "framework/core/saturate.h"
#include "framework/core/split.h"
#include "textdata/globals.h"
#include "textdata/paths.h"

namespace rg_Quorvane_MingLingJi {

namespace {

// Blanks are codes 0-32 plus the no-break space and the ideographic space.
constexpr bool IsTrimBlank(char16_t c) { return c <= 32 || c == 0x00A0 || c == 0x3000; }

// Bytes of a line in the ANSI code page (GBK): one per ASCII unit, one per
// supplementary character (it has no GBK form and becomes "?"), two for
// every other unit.
int64_t AnsiByteLength(std::u16string_view line) {
    // For "a中😀" the count is 1 + 2 + 1 = 4, since the emoji is a surrogate pair.
    int64_t n = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        if (c < 0x80) {
            n += 1;
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < line.size() && line[i + 1] >= 0xDC00 &&
                   line[i + 1] <= 0xDFFF) {
            n += 1;
            ++i;
        } else {
            n += 2;
        }
    }
    return n;
}

// A random offset in 0..span for spans of any size; see RandomIntInRange.
int64_t RandomOffset(int64_t span) {
    // Small spans take one draw: span 6 gives rand() % 7, a value in 0..6.
    if (span <= 30000) return std::rand() % (span + 1);
    // rand() gives at least 15 bits; larger spans are covered by a product of
    // small draws (powers of ten near the square root, then the quotient) and
    // a remainder drawn on its own.
    std::vector<int64_t> factors;
    int64_t x = span;
    for (;;) {
        // The two loops correct any rounding in the floating-point root, so s is the exact integer
        // square root.
        int64_t s = static_cast<int64_t>(std::sqrt(static_cast<double>(x)));
        while (s * s > x)
            --s;
        while ((s + 1) * (s + 1) <= x)
            ++s;
        int64_t p = 1;
        // p is the largest power of ten not above the root. Span 45,678 has root 213 and p = 100,
        // leaving x = 456. The factors are {100, 456}, with product 45,600 and remainder 78.
        while (p * 10 <= s)
            p *= 10;
        factors.push_back(p);
        x /= p;
        if (x <= 30000) break;
    }
    factors.push_back(x);
    int64_t product = 1;
    for (const int64_t f : factors)
        product *= f;
    const int64_t remainder = span - product;

    int64_t base = 0;
    for (const int64_t f : factors) {
        const int64_t r = std::rand() % (f + 1);
        // A zero draw leaves base unchanged instead of zeroing it, so base is the product of the
        // nonzero draws, or 0 when all draws are zero.
        if (r != 0) base = base == 0 ? r : base * r;
    }
    int64_t extra = 0;
    // A remainder above one draw's reach is split again by the same method.
    if (remainder > 0) extra = remainder <= 30000 ? std::rand() % (remainder + 1) : RandomOffset(remainder);
    return base + extra;
}

}  // namespace

void TrimText(CWString& text) {
    std::u16string& s = text.str();
    size_t end = s.size();
    // Trailing blanks go first, so an all-blank text ends with end 0 and becomes empty.
    while (end > 0 && IsTrimBlank(s[end - 1]))
        --end;
    size_t begin = 0;
    while (begin < end && IsTrimBlank(s[begin]))
        ++begin;
    s.erase(end);
    s.erase(0, begin);
}

CWString TrimmedCopy(const CWString& text) {
    CWString copy = text;
    TrimText(copy);
    return copy;
}

bool IsBlankText(std::u16string_view text) { return std::all_of(text.begin(), text.end(), IsTrimBlank); }

// True only when the character was removed and something remains: "x" with 'x' is emptied but
// returns false.
bool DropLastCharIf(CWString& text, char16_t ch) {
    if (text.IsEmpty() || text.str().back() != ch) return false;
    text.str().pop_back();
    return !text.IsEmpty();
}

bool DropFirstCharIf(CWString& text, char16_t ch) {
    if (text.IsEmpty() || text.str().front() != ch) return false;
    text.str().erase(0, 1);
    return !text.IsEmpty();
}

void DropTwoCharPrefixIf(CWString& text, std::u16string_view prefix) {
    // An empty prefix removes the first two units unconditionally, or fewer when the text is
    // shorter.
    if (prefix.empty() || text.view().substr(0, 2) == prefix) text.str().erase(0, 2);
}

int32_t FindArrowMark(const CWString& text) { return text.Find(u"->"); }

CKorMem BytesMid(const CKorMem& bytes, int32_t start, int32_t length) {
    // Negative arguments, or a start at or past the end, give an empty buffer.
    if (start < 0 || length < 0 || start >= bytes.GetSize()) return CKorMem();
    return bytes.Mid(start, length);
}

CWString ReplaceText(const CWString& text, std::u16string_view find, std::u16string_view replacement, int32_t start,
                     int32_t count) {
    // A negative start counts as 0, a negative count replaces every occurrence, and text before
    // start is kept. Replacing "a" with "b" in "aaa" from 1, once, gives "aba".
    if (start < 0) start = 0;
    if (find.empty() || count == 0 || start >= text.GetLength()) return text;
    const std::u16string_view all = text.view();
    std::u16string out(all.substr(0, static_cast<size_t>(start)));
    size_t pos = static_cast<size_t>(start);
    for (int32_t done = 0; count < 0 || done < count; ++done) {
        const size_t at = all.find(find, pos);
        if (at == std::u16string_view::npos) break;
        out.append(all.substr(pos, at - pos)).append(replacement);
        pos = at + find.size();
    }
    out.append(all.substr(pos));
    return CWString(std::move(out));
}

// (0x1234, 0x5678) gives 0x56781234. Only low's lower 16 bits are kept, and bits of high above 16
// are shifted out.
int32_t PackTwoWords(int32_t low, int32_t high) {
    return static_cast<int32_t>((static_cast<uint32_t>(low) & 0xFFFFu) | (static_cast<uint32_t>(high) << 16));
}

CWString BoolToText(bool value) { return CWString(value ? u"1" : u"0"); }

// An empty left starts at 0, ignoring position, and an empty right runs to the end. On failure
// position becomes -2; on success it moves past the right marker. On "a(b)c(d)" with "(" and ")"
// from 0, the first call gives "b" and position 4, the next gives "d" and 8.
CWString TextBetween(const CWString& text, std::u16string_view left, std::u16string_view right, int32_t& position,
                     bool ignoreCase, rg_ZhengShuShuZuLei* starts) {
    int32_t spanStart = 0;
    if (!left.empty()) {
        spanStart = text.Find(left, position, ignoreCase);
        if (spanStart < 0) {
            position = -2;
            return CWString();
        }
    }
    const int32_t contentStart = spanStart + static_cast<int32_t>(left.size());
    int32_t spanEnd = text.GetLength();
    if (!right.empty()) {
        spanEnd = text.Find(right, contentStart, ignoreCase);
        if (spanEnd < 0) {
            position = -2;
            return CWString();
        }
    }
    if (starts) starts->Add(spanStart);
    position = spanEnd + static_cast<int32_t>(right.size());
    return text.Mid(contentStart, spanEnd - contentStart);
}

CWString RemoveParenthesized(CWString& text) {
    int32_t position = 0;
    const CWString inner = TextBetween(text, u"(", u")", position, true);
    // An empty pair "()" yields an empty inner text and is therefore left in place.
    if (!inner.IsEmpty()) text = ReplaceText(text, (u"(" + inner + u")").view(), u"");
    text.Trim();
    return text;
}

namespace {

constexpr char16_t FoldAscii(char16_t u) { return (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u; }

// The first position at or after `from` where `find` occurs, ASCII capitals
// compared as small letters exactly as the indexed finder compares; npos
// when there is none. One pass over the text finds every hit in turn, so no
// index is built and no memory is touched but the text's own.
size_t FindFolded(std::u16string_view text, std::u16string_view find, size_t from) {
    const size_t length = find.size();
    if (text.size() < length) return std::u16string_view::npos;
    const size_t last = text.size() - length;
    // The first unit is tested against both of its ASCII cases directly, so only candidate
    // positions run the folded comparison.
    const char16_t small = FoldAscii(find[0]);
    const char16_t capital = (small >= u'a' && small <= u'z') ? char16_t(small - 32) : small;
    const char16_t* units = text.data();
    for (size_t i = from; i <= last; ++i) {
        const char16_t c = units[i];
        if (c != small && c != capital) continue;
        size_t k = 1;
        // Only ASCII letters fold; "É" and "é" still differ.
        while (k < length && FoldAscii(units[i + k]) == FoldAscii(find[k]))
            ++k;
        if (k == length) return i;
    }
    return std::u16string_view::npos;
}

// Texts longer than this do not keep their buffer for the next call.
constexpr size_t kSpareUnitsLimit = size_t{1} << 22;

}  // namespace

// Replaces ASCII-caselessly, changing the text in place; an empty find or text, or no hit, leaves
// it untouched.
void ReplaceAllFast(CWString& text, std::u16string_view find, std::u16string_view replacement) {
    if (find.empty() || text.IsEmpty()) return;
    std::u16string& s = text.str();
    size_t hit = FindFolded(s, find, 0);
    if (hit == std::u16string_view::npos) return;
    const size_t findLength = find.size();
    // Occurrences never overlap: each search goes on after the previous hit.
    if (replacement.size() <= findLength) {
        // The result is not longer than the text: write it over the text,
        // behind the read position.
        char16_t* units = s.data();
        size_t read = 0;
        size_t write = 0;
        while (hit != std::u16string_view::npos) {
            // write never passes read, since each replacement is no longer than the found text.
            // The forward copy therefore overwrites only units already consumed.
            std::copy(units + read, units + hit, units + write);
            write += hit - read;
            std::copy(replacement.begin(), replacement.end(), units + write);
            write += replacement.size();
            read = hit + findLength;
            hit = FindFolded(s, find, read);
        }
        std::copy(units + read, units + s.size(), units + write);
        s.resize(write + (s.size() - read));
        return;
    }
    // A longer result is built in the buffer an earlier call left behind, and
    // the text's old buffer is kept for the next call: the answer formatter's
    // passes do not pay for fresh pages each time.
    thread_local std::u16string spare;
    // Moving the spare out and clearing it keeps its capacity while leaving the thread's slot
    // empty during the build.
    std::u16string out = std::move(spare);
    out.clear();
    out.reserve(s.size() + s.size() / 10);
    const std::u16string_view all = s;
    size_t copied = 0;
    while (hit != std::u16string_view::npos) {
        out.append(all.substr(copied, hit - copied)).append(replacement);
        copied = hit + findLength;
        hit = FindFolded(all, find, copied);
    }
    out.append(all.substr(copied));
    // The old buffer becomes the next spare, and one above 4,194,304 units is released instead of
    // kept.
    spare = std::move(s);
    s = std::move(out);
    spare.clear();
    if (spare.capacity() > kSpareUnitsLimit) spare = std::u16string();
}

CWString JoinTexts(const rg_WenBenShuZuLei& items, CWString& separator, bool alwaysSeparate, bool fileTitles,
                   const rg_WenBenShuZuLei* separatorChoices, std::u16string_view prefix, std::u16string_view suffix) {
    const bool draw = separatorChoices && separatorChoices->GetCount() > 0;
    if (draw) EnsureRandomSeeded();
    CWString result;
    for (int i = 0; i < items.GetCount(); ++i) {
        // separator is a reference: with choices, each item draws its own separator and the caller
        // receives the last one drawn.
        if (draw) separator = (*separatorChoices)[std::rand() % separatorChoices->GetCount()];
        const CWString item = fileTitles ? FileTitleFromPath(items[i]) : items[i];
        // With ["a", "", "b"] and ",": alwaysSeparate gives "a,,b", otherwise "a,b". Prefix and
        // suffix are added for empty items either way.
        if (alwaysSeparate ? i > 0 : (!result.IsEmpty() && !item.IsEmpty())) result += separator;
        result += prefix;
        result += item;
        result += suffix;
    }
    return result;
}

bool SplitAndMatchAny(const CWString& text, const CWString& list, int32_t mode, const CWString& combinations,
                      std::u16string_view separatorChars) {
    rg_WenBenShuZuLei entries = SplitTextByChars(list, separatorChars, true, true);
    if (!combinations.IsEmpty()) {
        // Each entry is combined with each "|"-separated tail: entries a and b with "x|y" become
        // ax, ay, bx and by.
        const rg_WenBenShuZuLei tails = SplitText(combinations, u"|");
        rg_WenBenShuZuLei pairs;
        for (const CWString& head : entries) {
            for (const CWString& tail : tails)
                pairs.Add(head + tail);
        }
        entries = std::move(pairs);
    }
    // Mode 1 needs every nonempty entry to match, and any other mode needs one. Mode 2 compares
    // the whole text ASCII-caselessly; the others search for the entry inside it. With no nonempty
    // entries, mode 1 gives true and the others false.
    const bool everyEntry = mode == 1;
    for (const CWString& entry : entries) {
        if (entry.IsEmpty()) continue;
        const bool match = mode == 2 ? EqualsAsciiNoCase(entry.view(), text.view()) : text.Find(entry, 0, true) >= 0;
        if (everyEntry && !match) return false;
        if (!everyEntry && match) return true;
    }
    return everyEntry;
}

CWString FormatDuration(int64_t milliseconds) {
    double v = static_cast<double>(milliseconds);
    const char16_t* unit = u" 毫秒";
    if (v >= 1000) {
        struct Step {
            double divisor;
            double limit;
            const char16_t* unit;
        };
        static constexpr Step kSteps[] = {{1000, 60, u" 秒"}, {60, 60, u" 分"}, {60, 24, u" 时"},
                                          {24, 30, u" 天"},   {30, 12, u" 月"}, {12, 0, u" 年"}};
        // Each step divides and stops once the value is below that unit's limit, and years never
        // stop early. 90,000 ms gives 90 seconds, which is not below 60, so it becomes 1.5 with
        // unit 分.
        for (const Step& step : kSteps) {
            v /= step.divisor;
            unit = step.unit;
            if (step.limit == 0 || v < step.limit) break;
        }
    }
    // Rounds half away from zero to two decimals. The 1e-6 nudge lets values such as 2.345, stored
    // just below, reach 2.35.
    if (std::fabs(v) > 1e-6) {
        double whole = 0;
        const double fraction = std::modf(std::fabs(v) * 100 + 1e-6, &whole);
        if (fraction >= 0.5) whole += 1;
        v = std::copysign(whole / 100, v);
    }
    return DoubleToText(v) + unit;
}

// The bound is included whichever its sign: 5 gives 0..5, and -5 gives -5..0.
int32_t RandomIntInRange(int32_t bound) {
    EnsureRandomSeeded();
    const int64_t lo = std::min<int64_t>(0, bound);
    const int64_t hi = std::max<int64_t>(0, bound);
    return static_cast<int32_t>(lo + RandomOffset(hi - lo));
}

int64_t BytesHashKey(const CKorMem& bytes) {
    // Wrapping arithmetic: unsigned, converted back at the end.
    uint64_t h = 0;
    for (size_t i = 1; i <= bytes.size(); ++i) {
        // i × byte is taken modulo 2^32 and read as signed, so large products are negative before
        // widening.
        const auto weighted = static_cast<int32_t>(static_cast<uint32_t>(i) * bytes[i - 1]);
        h = h * 31 + static_cast<uint64_t>(static_cast<int64_t>(weighted));
    }
    const auto w = static_cast<uint64_t>(bytes.Hash31());
    return static_cast<int64_t>(static_cast<uint64_t>(bytes.size()) * h + w);
}

int32_t EstimateWrappedTextHeight(const CWString& text, int32_t width, rg_QuorvaneWeiZhiLei& cell) {
    // A null-marked cell gets a 6×12 default, with its corners kept in step when KeepInStep asks
    // for it.
    if (cell.IsNullMarked()) {
        cell.Width = 6;
        cell.Height = 12;
        if (cell.KeepInStep != 0) {
            cell.Right = cell.Left + 5;
            cell.Bottom = cell.Top + 11;
        }
    }
    if (text.IsEmpty()) return 0;
    // A width that holds no whole cell still shows one character per row.
    int64_t perRow = cell.Width > 0 ? width / cell.Width : 0;
    if (perRow < 1) perRow = 1;
    int64_t rows = 0;
    for (const CWString& line : SplitText(text, u"\r\n")) {
        // The +1 reserves a cell per line. With width 60 and cell width 6 a row holds 10, so a
        // 19-byte line needs (20 + 9) / 10 = 2 rows, which is 24 pixels at cell height 12.
        const int64_t n = AnsiByteLength(line.view()) + 1;
        rows += std::max<int64_t>(1, (n + perRow - 1) / perRow);
    }
    const int64_t height = rows * cell.Height;
    // The 64-bit total is clamped so very long texts do not wrap around in the 32-bit result.
    return ClampToInt32(height);
}

}  // namespace rg_Quorvane_MingLingJi
