/*
 * Holds the text class's searching, slicing, trimming and editing, plus the UTF-8/UTF-16
 * conversions behind FromUtf8 and ToUtf8. Case-insensitive matching goes through MatchesAt, which
 * folds only ASCII letters. Each conversion has fast paths for ASCII runs and three-byte runs, and
 * a slow path that validates sequences and emits U+FFFD. The absent mark is a separate flag:
 * SetNull(true) empties the text, while Clear and Append unset the mark.
 */
#include "framework/core/wstring.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Codes 0 to 32 count as blank, so tabs, line ends and NUL are trimmed, but U+00A0 and other
// Unicode spaces are not.
bool IsBlank(char16_t c) { return c <= 32; }

bool UnitsEqual(char16_t a, char16_t b, bool ignoreCase) {
    return ignoreCase ? AsciiLower(a) == AsciiLower(b) : a == b;
}

bool MatchesAt(std::u16string_view text, size_t pos, std::u16string_view needle, bool ignoreCase) {
    // A needle that would overrun the text gives false instead of reading past the end. An empty
    // needle matches at any pos up to the size.
    if (pos + needle.size() > text.size()) return false;
    for (size_t i = 0; i < needle.size(); ++i) {
        if (!UnitsEqual(text[pos + i], needle[i], ignoreCase)) return false;
    }
    return true;
}

}  // namespace

bool EqualsAsciiNoCase(std::u16string_view a, std::u16string_view b) {
    // The sizes must match first, since MatchesAt only checks that b is a prefix of a.
    return a.size() == b.size() && MatchesAt(a, 0, b, true);
}

// Both conversions write into an output sized for the worst case and cut it
// to length at the end, and copy runs of ASCII a word at a time: request
// bodies and replies are mostly ASCII (JSON syntax, English, code) with runs
// of CJK text.
size_t Utf8ToUtf16Units(std::string_view in, char16_t* out) {
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    const size_t n = in.size();
    char16_t* o = out;
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            *o++ = c;
            ++i;
#if defined(__SSE2__)
            // Sixteen bytes at a time: a zero mask means no byte has its top bit set, and
            // unpacking with zero widens each byte to a unit.
            const __m128i zero = _mm_setzero_si128();
            while (i + 16 <= n) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
                if (_mm_movemask_epi8(bytes) != 0) break;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(bytes, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(bytes, zero));
                o += 16;
                i += 16;
            }
#endif
            while (i + 8 <= n) {
                uint64_t word;
                std::memcpy(&word, s + i, 8);
                // A word holding any byte with its top bit set ends the loop; its bytes go back
                // through the outer loop one by one.
                if (word & 0x8080808080808080ULL) break;
                for (int k = 0; k < 8; ++k)
                    o[k] = s[i + static_cast<size_t>(k)];
                o += 8;
                i += 8;
            }
            continue;
        }
        // The common well-formed three- and two-byte forms first: three-byte
        // leads other than E0 and ED accept any continuation bytes. A run of
        // them (CJK text) stays in its own loop.
        const size_t at = i;
        if (i + 3 <= n) {
            unsigned lead = c;
            // With unsigned wraparound, lead - 0xE1 < 15 accepts E1 to EF. ED is excluded because
            // its second byte must stay below A0. The mask tests both continuation bytes for
            // 10xxxxxx at once. For example, E4 B8 AD gives 0x4000 | 0xE00 | 0x2D = 0x4E2D.
            while (lead - 0xE1u < 15u && lead != 0xEDu &&
                   ((s[i + 1] | (static_cast<unsigned>(s[i + 2]) << 8)) & 0xC0C0u) == 0x8080u) {
                *o++ = static_cast<char16_t>(((lead & 0x0F) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu));
                i += 3;
                if (i + 3 > n) break;
                lead = s[i];
            }
        }
        // If the run consumed anything, control restarts at the top so the next byte is classified
        // afresh; otherwise c is still the unhandled lead.
        if (i != at) continue;
        // c - 0xC2 < 30 accepts leads C2 to DF; C0 and C1 could only give overlong forms. For
        // example, C3 A9 gives 0xC0 | 0x29 = 0xE9.
        if (i + 2 <= n && c - 0xC2u < 30u && (s[i + 1] & 0xC0) == 0x80) {
            *o++ = static_cast<char16_t>(((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu));
            i += 2;
            continue;
        }
        // Sequence length and the valid range of the second byte, so that
        // overlong forms and surrogates are rejected at the second byte.
        int len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        uint32_t cp = 0;
        // E0 needs A0 or more against overlong forms, and ED at most 9F against surrogates. F0
        // needs at least 90, and F4 at most 8F to stay at or below U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c == 0xE0) {
            len = 3;
            cp = c & 0x0F;
            lo = 0xA0;
        } else if (c >= 0xE1 && c <= 0xEC) {
            len = 3;
            cp = c & 0x0F;
        } else if (c == 0xED) {
            len = 3;
            cp = c & 0x0F;
            hi = 0x9F;
        } else if (c >= 0xEE && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c == 0xF0) {
            len = 4;
            cp = c & 0x07;
            lo = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3) {
            len = 4;
            cp = c & 0x07;
        } else if (c == 0xF4) {
            len = 4;
            cp = c & 0x07;
            hi = 0x8F;
        } else {
            *o++ = kReplacement;
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 1; k < len; ++k, ++j) {
            // Input that ends mid-sequence stops here with j at the end, so the whole truncated
            // tail becomes one replacement.
            if (j >= n) {
                ok = false;
                break;
            }
            const unsigned char b = s[j];
            const unsigned char minB = (k == 1) ? lo : 0x80;
            const unsigned char maxB = (k == 1) ? hi : 0xBF;
            if (b < minB || b > maxB) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok) {
            // The maximal subpart consumed so far becomes one replacement.
            *o++ = kReplacement;
            // j stops at the offending byte, which is read again as a possible lead: F0 90 41
            // gives one replacement and then 'A'.
            i = j;
            continue;
        }
        // For example, U+1F600 leaves 0xF600 after the subtraction, which gives 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            // Four bytes give two units: the output never outgrows the input.
            cp -= 0x10000;
            *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *o++ = static_cast<char16_t>(cp);
        }
        i = j;
    }
    return static_cast<size_t>(o - out);
}

std::u16string Utf8ToUtf16(std::string_view in) {
    // One unit per input byte is enough, since no sequence yields more units than it has bytes.
    std::u16string out(in.size(), u'\0');
    out.resize(Utf8ToUtf16Units(in, out.data()));
    // For 3000 bytes of three-byte text the result is 1000 units, so the 3000-unit buffer is
    // shrunk; mostly ASCII results keep theirs.
    if (out.capacity() > 2 * out.size() + 64) out.shrink_to_fit();
    return out;
}

std::string Utf16ToUtf8(std::u16string_view in) {
    // At most three bytes a unit; a pair of units gives four.
    std::string out(in.size() * 3, '\0');
    const char16_t* s = in.data();
    const size_t n = in.size();
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    size_t i = 0;
    while (i < n) {
        uint32_t cp = s[i];
        if (cp < 0x80) {
            *o++ = static_cast<unsigned char>(cp);
            ++i;
#if defined(__SSE2__)
            const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
            const __m128i zero = _mm_setzero_si128();
            while (i + 8 <= n) {
                const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
                // Each unit is ANDed with FF80. Eight zero results mean all units are below 0x80,
                // so packus narrows them without saturating any.
                if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, high), zero)) != 0xFFFF) break;
                _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(units, units));
                o += 8;
                i += 8;
            }
#endif
            while (i + 4 <= n) {
                uint64_t word;
                // Four units fill one 64-bit word, and the mask has FF80 in each unit's lane.
                std::memcpy(&word, s + i, 8);
                if (word & 0xFF80FF80FF80FF80ULL) break;
                for (int k = 0; k < 4; ++k)
                    o[k] = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
                o += 4;
                i += 4;
            }
            continue;
        }
        if (cp < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (cp >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            ++i;
            continue;
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A high surrogate followed by a low one becomes one four-byte sequence. Any other
            // surrogate unit becomes U+FFFD in three bytes.
            if (cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
                *o++ = static_cast<unsigned char>(0xF0 | (cp >> 18));
                *o++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
                *o++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
                *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
                i += 2;
                continue;
            }
            cp = kReplacement;
        }
        *o++ = static_cast<unsigned char>(0xE0 | (cp >> 12));
        *o++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        ++i;
        // A run of CJK text stays in one loop: units from U+0800 up that
        // are not surrogates all take three bytes.
        while (i < n && s[i] >= 0x800 && (s[i] < 0xD800 || s[i] > 0xDFFF)) {
            const uint32_t unit = s[i++];
            *o++ = static_cast<unsigned char>(0xE0 | (unit >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
        }
    }
    // The 3n-byte worst case is cut to what was written, then shrunk by the same rule as
    // Utf8ToUtf16.
    out.resize(static_cast<size_t>(o - reinterpret_cast<unsigned char*>(out.data())));
    if (out.capacity() > 2 * out.size() + 64) out.shrink_to_fit();
    return out;
}

CWString CWString::Null() {
    CWString s;
    s.m_null = true;
    return s;
}

void CWString::SetNull(bool null) {
    // Setting the mark discards the text; unsetting it keeps whatever text there is.
    if (null) m_text.clear();
    m_null = null;
}

CWString CWString::FromUtf8(std::string_view utf8) { return CWString(Utf8ToUtf16(utf8)); }

std::string CWString::ToUtf8() const { return Utf16ToUtf8(m_text); }

CWString CWString::FromAscii(std::string_view ascii) {
    std::u16string s(ascii.size(), u'\0');
    std::transform(ascii.begin(), ascii.end(), s.begin(),
                   [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
    return CWString(std::move(s));
}

// Out-of-range positions, negative ones included, give 0 instead of an unchecked access.
char16_t CWString::At(int i) const { return (i >= 0 && i < GetLength()) ? m_text[static_cast<size_t>(i)] : u'\0'; }

int CWString::Find(std::u16string_view needle, int start, bool ignoreCase) const {
    if (start < 0) start = 0;
    // This check comes before the empty-needle case, so an empty needle in an empty text gives
    // npos, not 0.
    if (start >= GetLength()) return npos;
    if (needle.empty()) return start;
    if (!ignoreCase) {
        const size_t pos = m_text.find(needle, static_cast<size_t>(start));
        return pos == std::u16string::npos ? npos : static_cast<int>(pos);
    }
    // last is the final start where the needle still fits; the size check right after covers a
    // needle longer than the text.
    const size_t last = m_text.size() >= needle.size() ? m_text.size() - needle.size() : 0;
    if (m_text.size() < needle.size()) return npos;
    const char16_t first = AsciiLower(needle[0]);
    for (size_t i = static_cast<size_t>(start); i <= last; ++i) {
        if (AsciiLower(m_text[i]) == first && MatchesAt(m_text, i, needle, true)) return static_cast<int>(i);
    }
    return npos;
}

int CWString::Find(char16_t ch, int start) const { return Find(std::u16string_view(&ch, 1), start, false); }

int CWString::ReverseFind(std::u16string_view needle, int start, bool ignoreCase) const {
    if (needle.size() > m_text.size()) return npos;
    // The search starts where the needle last fits, or at start if that is earlier. For "abcabc"
    // and "bc", pos starts at 4 and 4 is returned.
    int pos = static_cast<int>(m_text.size() - needle.size());
    if (start >= 0 && start < pos) pos = start;
    for (; pos >= 0; --pos) {
        if (MatchesAt(m_text, static_cast<size_t>(pos), needle, ignoreCase)) return pos;
    }
    return npos;
}

CWString CWString::Left(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CWString(m_text.substr(0, static_cast<size_t>(count)));
}

CWString CWString::Mid(int start, int count) const {
    if (start < 0) start = 0;
    if (start >= GetLength()) return CWString();
    const int avail = GetLength() - start;
    if (count < 0 || count > avail) count = avail;
    return CWString(m_text.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

CWString CWString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    // After clamping, size - count cannot underflow, so Right(99) of "abc" gives "abc".
    return CWString(m_text.substr(m_text.size() - static_cast<size_t>(count)));
}

CWString& CWString::TrimLeft() {
    size_t i = 0;
    while (i < m_text.size() && IsBlank(m_text[i]))
        ++i;
    m_text.erase(0, i);
    return *this;
}

CWString& CWString::TrimRight() {
    size_t n = m_text.size();
    while (n > 0 && IsBlank(m_text[n - 1]))
        --n;
    m_text.resize(n);
    return *this;
}

CWString& CWString::Trim() {
    TrimRight();
    return TrimLeft();
}

CWString CWString::Trimmed() const {
    CWString copy(*this);
    copy.Trim();
    return copy;
}

int CWString::Replace(std::u16string_view from, std::u16string_view to, bool ignoreCase) {
    // An empty from would match everywhere, so it replaces nothing. Matches are taken left to
    // right without overlap, so "aaa" with "aa" to "b" gives "ba".
    if (from.empty() || m_text.size() < from.size()) return 0;
    std::u16string out;
    int count = 0;
    size_t i = 0;
    while (i < m_text.size()) {
        if (MatchesAt(m_text, i, from, ignoreCase)) {
            out.append(to);
            i += from.size();
            ++count;
        } else {
            out.push_back(m_text[i]);
            ++i;
        }
    }
    if (count) m_text.swap(out);
    return count;
}

CWString& CWString::MakeUpperAscii() {
    for (auto& c : m_text)
        c = AsciiUpper(c);
    return *this;
}

CWString& CWString::MakeLowerAscii() {
    for (auto& c : m_text)
        c = AsciiLower(c);
    return *this;
}

void CWString::Clear() {
    m_text.clear();
    m_null = false;
}

CWString& CWString::Append(std::u16string_view s) {
    m_text.append(s);
    m_null = false;
    return *this;
}

CWString& CWString::Append(char16_t ch) {
    m_text.push_back(ch);
    m_null = false;
    return *this;
}

bool CWString::StartsWith(std::u16string_view prefix, bool ignoreCase) const {
    return MatchesAt(m_text, 0, prefix, ignoreCase);
}

bool CWString::EndsWith(std::u16string_view suffix, bool ignoreCase) const {
    // The size test comes first so that the subtraction cannot wrap.
    return suffix.size() <= m_text.size() && MatchesAt(m_text, m_text.size() - suffix.size(), suffix, ignoreCase);
}

bool CWString::EqualsNoCase(std::u16string_view other) const { return EqualsAsciiNoCase(m_text, other); }
