#pragma once
// UTF-16 text of the framework. Positions count UTF-16 code units from 0;
// ordering compares unsigned code units. A text may carry the absent mark,
// which is distinct from an empty text.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

class CWString {
public:
    static constexpr int npos = -1;

    CWString() = default;
    CWString(const char16_t* s) : m_text(s ? s : u"") {}
    CWString(const char16_t* s, int count) : m_text(s, static_cast<size_t>(count)) {}
    CWString(std::u16string s) : m_text(std::move(s)) {}
    CWString(std::u16string_view s) : m_text(s) {}
    CWString(int count, char16_t ch) : m_text(static_cast<size_t>(count), ch) {}

    // The absent mark.
    static CWString Null();
    bool IsNull() const { return m_null; }
    void SetNull(bool null = true);

    // UTF-8 in and out; ill-formed input becomes U+FFFD.
    static CWString FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;
    // ASCII-only convenience for literals in code.
    static CWString FromAscii(std::string_view ascii);

    const std::u16string& str() const { return m_text; }
    std::u16string& str() { return m_text; }
    std::u16string_view view() const { return m_text; }
    operator std::u16string_view() const { return m_text; }
    const char16_t* c_str() const { return m_text.c_str(); }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    char16_t operator[](int i) const { return m_text[static_cast<size_t>(i)]; }
    char16_t& operator[](int i) { return m_text[static_cast<size_t>(i)]; }
    char16_t At(int i) const;  // 0 outside the text

    // Find needle from start; a negative start counts as 0, a start at or past
    // the end finds nothing, an empty needle is found at the start. With
    // ignoreCase only ASCII letters fold.
    int Find(std::u16string_view needle, int start = 0, bool ignoreCase = false) const;
    int Find(char16_t ch, int start = 0) const;
    // Last occurrence starting at or before `start` (-1: from the end).
    int ReverseFind(std::u16string_view needle, int start = -1, bool ignoreCase = false) const;

    // Substrings clamp their arguments to the text.
    CWString Left(int count) const;
    CWString Mid(int start, int count = -1) const;
    CWString Right(int count) const;

    // Removes leading and trailing units with codes 0-32.
    CWString& Trim();
    CWString& TrimLeft();
    CWString& TrimRight();
    CWString Trimmed() const;

    // Replaces every occurrence; returns how many were replaced.
    int Replace(std::u16string_view from, std::u16string_view to, bool ignoreCase = false);
    CWString& MakeUpperAscii();
    CWString& MakeLowerAscii();

    void Clear();
    CWString& Append(std::u16string_view s);
    CWString& Append(char16_t ch);
    CWString& operator+=(const CWString& s) { return Append(s.view()); }
    CWString& operator+=(std::u16string_view s) { return Append(s); }
    CWString& operator+=(const char16_t* s) { return Append(std::u16string_view(s)); }
    CWString& operator+=(char16_t ch) { return Append(ch); }

    bool StartsWith(std::u16string_view prefix, bool ignoreCase = false) const;
    bool EndsWith(std::u16string_view suffix, bool ignoreCase = false) const;
    bool EqualsNoCase(std::u16string_view other) const;

    // Equality ignores the absent mark, as text comparisons do; use IsNull to tell.
    friend bool operator==(const CWString& a, const CWString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CWString& a, const char16_t* b) { return a.m_text == b; }
    friend std::strong_ordering operator<=>(const CWString& a, const CWString& b) { return a.m_text <=> b.m_text; }

    friend CWString operator+(CWString a, std::u16string_view b) {
        a.Append(b);
        return a;
    }
    friend CWString operator+(CWString a, const CWString& b) {
        a.Append(b.view());
        return a;
    }
    friend CWString operator+(CWString a, const char16_t* b) {
        a.Append(std::u16string_view(b));
        return a;
    }
    friend CWString operator+(CWString a, char16_t b) {
        a.Append(b);
        return a;
    }
    friend CWString operator+(const char16_t* a, const CWString& b) {
        CWString r(a);
        r.Append(b.view());
        return r;
    }

private:
    std::u16string m_text;
    bool m_null = false;
};

// UTF-8 text where a service or file needs it.
class CU8String {
public:
    CU8String() = default;
    CU8String(std::string s) : m_text(std::move(s)) {}
    explicit CU8String(const CWString& w) : m_text(w.ToUtf8()) {}
    const std::string& str() const { return m_text; }
    std::string& str() { return m_text; }
    const char* c_str() const { return m_text.c_str(); }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    CWString ToWide() const { return CWString::FromUtf8(m_text); }
    friend bool operator==(const CU8String&, const CU8String&) = default;

private:
    std::string m_text;
};

// Conversions between UTF-8 and UTF-16. Ill-formed input (bad lead bytes,
// truncated or overlong sequences, surrogates, lone surrogate units) becomes
// U+FFFD, one per maximal ill-formed subpart.
std::u16string Utf8ToUtf16(std::string_view utf8);
// The same into out, which has room for utf8.size() units; returns the units
// written.
size_t Utf8ToUtf16Units(std::string_view utf8, char16_t* out);
std::string Utf16ToUtf8(std::u16string_view utf16);

// ASCII-only case helpers: letters outside A-Z/a-z never change.
constexpr char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }
constexpr char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }
bool EqualsAsciiNoCase(std::u16string_view a, std::u16string_view b);
