#include "textdata/escapes.h"

#include <functional>
#include <map>
#include <string>

#include "framework/core/numbers.h"
#include "framework/core/split.h"
#include "textdata/globals.h"

namespace rg_Quorvane_MingLingJi {

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
constexpr char16_t kReplacementChar = 0xFFFD;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

// Returns -1 instead of failing, so callers can test any unit.
int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

bool IsAsciiAlnum(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

void AppendUnitEscape(std::u16string& out, char16_t unit) {
    const char16_t escape[6] = {u'\\',
                                u'u',
                                kHexDigits[(unit >> 12) & 0xF],
                                kHexDigits[(unit >> 8) & 0xF],
                                kHexDigits[(unit >> 4) & 0xF],
                                kHexDigits[unit & 0xF]};
    out.append(escape, 6);
}

// The unit value of four hex digits at `at`, or -1 when they are not all hex digits.
int32_t FourHexDigits(std::u16string_view s, size_t at) {
    // The caller must make sure four units exist from at, because s[at + k] is not bounds-checked
    // here.
    int32_t value = 0;
    for (size_t k = 0; k < 4; ++k) {
        const int d = HexValue(s[at + k]);
        if (d < 0) return -1;
        value = value * 16 + d;
    }
    return value;
}

void AppendCodePoint(std::u16string& out, uint32_t cp) {
    // Example: 0x1F600 minus 0x10000 is 0xF600, which gives high unit 0xD83D (0xD800 + 0x3D) and
    // low unit 0xDE00 (0xDC00 + 0x200).
    if (cp > kMaxCodePoint) {
        out.push_back(kReplacementChar);
    } else if (cp > 0xFFFF) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Digits of a numeric reference from `at` up to ";" or the end. Returns the
// index of the ";" (or the end), or npos when a non-digit comes first or no
// digit is there. Values are capped just above the highest code point.
size_t ReadReferenceNumber(std::u16string_view s, size_t at, int base, uint32_t& value) {
    value = 0;
    size_t j = at;
    for (; j < s.size() && s[j] != u';'; ++j) {
        const int d = base == 16 ? HexValue(s[j]) : (s[j] >= u'0' && s[j] <= u'9' ? s[j] - u'0' : -1);
        if (d < 0) return std::u16string_view::npos;
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
        // The cap stops long digit runs from wrapping uint32_t, and any capped value becomes
        // U+FFFD in AppendCodePoint: "&#1114112;" is 0x110000, which is capped.
        if (value > kMaxCodePoint) value = kMaxCodePoint + 1;
    }
    return j == at ? std::u16string_view::npos : j;
}

// The code of a named reference from HtmlEntityTable (case exact), or 0 when
// the table lacks it. The rows are read once into an ordered index.
uint32_t EntityCode(std::u16string_view name) {
    // Built on first call; rows that do not start with "&" or that lack "; &#" are skipped.
    // emplace keeps the first of any duplicate names, and std::less<> lets find take a string view
    // without a copy. A table code of 0 looks the same as a missing name.
    static const std::map<std::u16string, uint32_t, std::less<>> codes = [] {
        std::map<std::u16string, uint32_t, std::less<>> m;
        for (const CWString& row : SplitText(HtmlEntityTable, u"\r\n", false, true)) {
            // "&name; &#code;"
            const int nameEnd = row.Find(u"; &#");
            if (!row.StartsWith(u"&") || nameEnd < 0) continue;
            m.emplace(row.Mid(1, nameEnd - 1).str(),
                      static_cast<uint32_t>(LeadingInteger(row.Mid(nameEnd + 4).view())));
        }
        return m;
    }();
    const auto it = codes.find(name);
    return it == codes.end() ? 0 : it->second;
}

std::u16string UnescapeBackslashes(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const char16_t c = s[i];
        // A "\" or "%" that is the last unit is kept as it is.
        if ((c != u'\\' && c != u'%') || i + 1 >= n) {
            out.push_back(c);
            ++i;
            continue;
        }
        const char16_t next = s[i + 1];
        if (next == u'u') {
            // Only four hex digits make an escape, so "%u" in ordinary text
            // (a printf format, say) stays as it is.
            const int32_t unit = i + 5 < n ? FourHexDigits(s, i + 2) : -1;
            if (unit >= 0) {
                out.push_back(static_cast<char16_t>(unit));
                i += 6;
            } else {
                out.push_back(c);
                ++i;
            }
            continue;
        }
        // Besides %u, a percent sign is never an escape and stays literal.
        if (c == u'%') {
            out.push_back(c);
            ++i;
            continue;
        }
        switch (next) {
            case u'r':
                // "\r\n" gives one CR LF: the "\n" that follows writes it.
                if (i + 3 < n && s[i + 2] == u'\\' && s[i + 3] == u'n') {
                    i += 2;
                    continue;
                }
                out.push_back(u'\r');
                break;
            // "\n" always gives CR LF, never a lone LF.
            case u'n':
                out.append(u"\r\n");
                break;
            case u't':
                out.push_back(u'\t');
                break;
            case u'b':
                out.push_back(u'\b');
                break;
            case u'f':
                out.push_back(u'\f');
                break;
            // Any other unit after a backslash stands for itself: "\\" gives "\" and "\q" gives
            // "q".
            default:
                out.push_back(next);
                break;
        }
        i += 2;
    }
    return out;
}

std::u16string UnescapeHtml(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size());
    const size_t n = s.size();
    constexpr size_t npos = std::u16string_view::npos;
    size_t i = 0;
    while (i < n) {
        const char16_t c = s[i];
        if (c != u'&' || i + 1 >= n) {
            out.push_back(c);
            ++i;
            continue;
        }
        if (s[i + 1] == u'#') {
            // Only a lower-case "x" marks a hex reference.
            const bool hex = i + 2 < n && s[i + 2] == u'x';
            uint32_t value = 0;
            // "&#65;" and "&#x41;" both give "A"; a reference that reaches the end of the text
            // without ";" is still accepted.
            const size_t end = ReadReferenceNumber(s, i + (hex ? 3 : 2), hex ? 16 : 10, value);
            // With no digits or a non-digit before ";", only the "&" is copied, and scanning goes
            // on from the next unit.
            if (end == npos) {
                out.push_back(c);
                ++i;
                continue;
            }
            AppendCodePoint(out, value);
            i = end < n ? end + 1 : end;
            continue;
        }
        size_t end = i + 1;
        while (end < n && IsAsciiAlnum(s[end]))
            ++end;
        // A name must be letters or digits followed by ";" or the end of the text, so "&amp "
        // followed by a space is copied as it is.
        if (end == i + 1 || (end < n && s[end] != u';')) {
            out.push_back(c);
            ++i;
            continue;
        }
        const size_t consumed = end < n ? end + 1 : end;
        const uint32_t code = EntityCode(s.substr(i + 1, end - i - 1));
        if (code != 0) {
            AppendCodePoint(out, code);
        } else {
            // An unknown name is copied literally, ";" included.
            out.append(s.substr(i, consumed - i));
        }
        i = consumed;
    }
    return out;
}

}  // namespace

void EscapeJsonTextInPlace(CWString& text, bool everyUnit) {
    const std::u16string_view s = text.view();
    std::u16string out;
    if (everyUnit) {
        // Every unit takes exactly six output units, so the buffer is sized once and filled
        // through a pointer.
        out.resize(s.size() * 6);
        char16_t* p = out.data();
        for (const char16_t u : s) {
            p[0] = u'\\';
            p[1] = u'u';
            p[2] = kHexDigits[(u >> 12) & 0xF];
            p[3] = kHexDigits[(u >> 8) & 0xF];
            p[4] = kHexDigits[(u >> 4) & 0xF];
            p[5] = kHexDigits[u & 0xF];
            p += 6;
        }
        text.str() = std::move(out);
        return;
    }
    // Reserves an eighth extra for escapes; the string still grows if more are needed.
    out.reserve(s.size() + s.size() / 8);
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t u = s[i];
        switch (u) {
            case u'\r':
                if (i + 1 < s.size() && s[i + 1] == u'\n') break;  // the LF writes "\n"
                out.append(u"\\r");
                break;
            case u'\n':
                out.append(u"\\n");
                break;
            case u'\t':
                out.append(u"\\t");
                break;
            case u'"':
            case u'\\':
            case u'/':
                out.push_back(u'\\');
                out.push_back(u);
                break;
            default:
                // JSON allows no raw control character inside a string.
                if (u < 0x20 || u > 127) {
                    AppendUnitEscape(out, u);
                } else {
                    out.push_back(u);
                }
                break;
        }
    }
    text.str() = std::move(out);
}

CWString EscapeJsonText(const CWString& text, bool everyUnit) {
    CWString copy = text;
    EscapeJsonTextInPlace(copy, everyUnit);
    return copy;
}

// 0 selects backslash unescaping and 1 HTML references; any other mode leaves text unchanged.
void UnescapeText(CWString& text, int32_t mode) {
    if (mode == 0) {
        text.str() = UnescapeBackslashes(text.view());
    } else if (mode == 1) {
        text.str() = UnescapeHtml(text.view());
    }
}

// Decoded bytes are collected first and read as UTF-8 once, so "%E4%B8%AD" makes one character
// instead of three. Only %XX sequences are decoded; "+" stays as it is.
void UrlDecodeText(CWString& text) {
    const std::u16string_view s = text.view();
    std::string bytes;
    bytes.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const char16_t c = s[i];
        if (c == u'%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            bytes.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
            i += 3;
        } else if (c > 127) {
            // Encode the whole run at once so that surrogate pairs stay one character.
            size_t j = i + 1;
            while (j < s.size() && s[j] > 127)
                ++j;
            bytes.append(Utf16ToUtf8(s.substr(i, j - i)));
            i = j;
        } else {
            // ASCII units go in as single bytes, so they survive the UTF-8 decode unchanged.
            bytes.push_back(static_cast<char>(c));
            ++i;
        }
    }
    text.str() = Utf8ToUtf16(bytes);
}

CWString LineBreakMarkText() { return CWString(u"\x1E"); }

}  // namespace rg_Quorvane_MingLingJi
