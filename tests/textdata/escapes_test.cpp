/*
 * Tests the escape helpers: JSON escaping in two modes, UnescapeText in mode 0 for backslash and
 * %u forms and mode 1 for HTML references, URL decoding and the line-break mark. Unescaped and
 * UrlDecoded copy the text because both helpers change it in place. Fixed cases pin the edge
 * behaviour, and a seeded random test checks that each escaping mode decodes back through mode 0.
 */
#include "textdata/escapes.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/fakes.h"

using namespace rg_Quorvane_MingLingJi;

namespace {

CWString Unescaped(const CWString& text, int mode) {
    CWString t = text;
    UnescapeText(t, mode);
    return t;
}

CWString UrlDecoded(const CWString& text) {
    CWString t = text;
    UrlDecodeText(t);
    return t;
}

// True when `s` may stand between the quotes of a JSON string.
bool IsValidJsonStringBody(std::u16string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c < 0x20 || c == u'"') return false;
        if (c != u'\\') continue;
        if (++i >= s.size()) return false;
        const char16_t e = s[i];
        if (e == u'u') {
            // i is on the u, so the digits are at i+1 to i+4 and i+4 must still be inside the
            // text.
            if (i + 4 >= s.size()) return false;
            for (size_t k = 1; k <= 4; ++k) {
                if (std::u16string_view(u"0123456789ABCDEFabcdef").find(s[i + k]) == std::u16string_view::npos) {
                    return false;
                }
            }
            i += 4;
        } else if (std::u16string_view(u"\"\\/bfnrt").find(e) == std::u16string_view::npos) {
            return false;
        }
    }
    return true;
}

// Random text over an alphabet that stresses the escapes. Plain escaping
// writes a lone LF and CR LF alike as "\n", which decodes to CR LF; with
// `lineBreaksOnly` every CR and LF comes as a CR LF pair.
CWString RandomText(std::mt19937& rng, bool lineBreaksOnly) {
    static const char16_t alphabet[] = u"\naZ09 \"'\\/[]{}\t\r\x01\x1F\x7F\u00E9\u4E2D\uFFFF%u&#;x";
    // std::size counts the closing zero, so the last usable index is size minus 2. The alphabet
    // holds the letters of the %u and &#x; forms so unescaping meets text that resembles them.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(alphabet)) - 2);
    std::uniform_int_distribution<int> len(0, 40);
    std::u16string s;
    for (int n = len(rng); n > 0; --n) {
        const int k = pick(rng);
        // Each pick of CR or LF adds a whole CR LF pair, so no lone break can appear.
        if (lineBreaksOnly && (alphabet[k] == u'\n' || alphabet[k] == u'\r')) {
            s.append(u"\r\n");
        } else {
            s.push_back(alphabet[k]);
        }
    }
    // About one text in four ends with an emoji, which is a surrogate pair.
    if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) s.append(u"\U0001F600");
    return CWString(s);
}

}  // namespace

TEST(Escapes, EscapeJsonEveryUnit) {
    EXPECT_EQ(EscapeJsonText(CWString(u"a\r\n中"), true), CWString(u"\\u0061\\u000D\\u000A\\u4E2D"));
    EXPECT_EQ(EscapeJsonText(CWString(u"\U0001F600\u00ff"), true), CWString(u"\\uD83D\\uDE00\\u00FF"));
    EXPECT_EQ(EscapeJsonText(CWString(), true), CWString());
    CWString t(u"\"");
    EscapeJsonTextInPlace(t, true);
    EXPECT_EQ(t, CWString(u"\\u0022"));
}

// Plain mode escapes what JSON needs plus the slash and non-ASCII units; CR LF and a lone LF both
// become \n, a lone CR becomes \r (so CR CR LF gives \r\n), and 0x7F stays raw.
TEST(Escapes, EscapeJsonPlainModeGivesValidJson) {
    struct Case {
        const char16_t* text;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"a\r\nb", u"a\\nb"},
        {u"a\rb\nc\td", u"a\\rb\\nc\\td"},
        {u"\r\r\n", u"\\r\\n"},
        {u"\"q\" \\ /", u"\\\"q\\\" \\\\ \\/"},
        {u"it's [1] {x}", u"it's [1] {x}"},
        {u"\x01\x1F\x7F", u"\\u0001\\u001F\x7F"},
        {u"中é", u"\\u4E2D\\u00E9"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        const CWString escaped = EscapeJsonText(CWString(c.text), false);
        EXPECT_EQ(escaped, CWString(c.expected)) << CWString(c.text).ToUtf8();
        EXPECT_TRUE(IsValidJsonStringBody(escaped.view())) << escaped.ToUtf8();
    }
}

TEST(Escapes, GeneratedRoundTrips) {
    // The fixed seed makes the 400 rounds repeatable; any text must survive the every-unit mode,
    // while plain mode is checked only on CR LF texts, for the reason given above RandomText.
    std::mt19937 rng(20240611);
    for (int i = 0; i < 400; ++i) {
        const CWString any = RandomText(rng, false);
        EXPECT_EQ(Unescaped(EscapeJsonText(any, true), 0), any) << any.ToUtf8();

        const CWString text = RandomText(rng, true);
        const CWString plain = EscapeJsonText(text, false);
        EXPECT_TRUE(IsValidJsonStringBody(plain.view())) << plain.ToUtf8();
        EXPECT_EQ(Unescaped(plain, 0), text) << text.ToUtf8();
    }
}

TEST(Escapes, UnescapeBackslashesAndPercentU) {
    struct Case {
        const char16_t* text;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"a\\nb", u"a\r\nb"},
        {u"a\\r\\nb", u"a\r\nb"},
        {u"a\\rb", u"a\rb"},
        {u"\\r\\r\\n", u"\r\r\n"},
        {u"\\t\\\"\\\\\\/", u"\t\"\\/"},
        {u"\\b\\f", u"\b\f"},
        {u"\\x\\'", u"x'"},
        {u"\\u4E2D\\u4e2d%u4E2D", u"中中中"},
        {u"\\uD83D\\uDE00", u"\U0001F600"},
        {u"\\\\u0041", u"\\u0041"},
        {u"end\\", u"end\\"},
        {u"\\u123", u"\\u123"},
        {u"\\u12G4", u"\\u12G4"},
        {u"printf(\"%u items\")", u"printf(\"%u items\")"},
        {u"100%", u"100%"},
        {u"%41%u0041", u"%41A"},
        {u"%", u"%"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Unescaped(CWString(c.text), 0), CWString(c.expected)) << CWString(c.text).ToUtf8();
    }
}

// Mode 1 decodes the named references it knows, with case, and decimal or hex numbers; a semicolon
// may be missing at the end of the text, so &amp and &#65 there still decode. Unknown names and
// malformed numbers stay as written, and a number beyond Unicode gives U+FFFD.
TEST(Escapes, UnescapeHtmlReferences) {
    struct Case {
        const char16_t* text;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"a &amp; b", u"a & b"},
        {u"&lt;p&gt;&quot;", u"<p>\""},
        {u"x&nbsp;y", u"x y"},
        {u"&copy;&ldquo;&rdquo;&ieth;", u"\u00A9\u201C\u201D\u00F0"},
        {u"&#20013;&#x4E2D;&#x4e2d;", u"中中中"},
        {u"&#x41;BC", u"ABC"},
        {u"&#x1F600;&#128512;", u"\U0001F600\U0001F600"},
        {u"&#65;", u"A"},
        {u"end &#65", u"end A"},
        {u"&#xZZ;", u"&#xZZ;"},
        {u"&#;&#x;&#12a;", u"&#;&#x;&#12a;"},
        {u"&#99999999999;", u"\uFFFD"},
        {u"&bogus; &AMP;", u"&bogus; &AMP;"},
        {u"AT&T", u"AT&T"},
        {u"R&D dept & co", u"R&D dept & co"},
        {u"&amp", u"&"},
        {u"&", u"&"},
        {u"&&amp;", u"&&"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Unescaped(CWString(c.text), 1), CWString(c.expected)) << CWString(c.text).ToUtf8();
    }
    // Other modes leave the text alone.
    EXPECT_EQ(Unescaped(CWString(u"&amp;\\n"), 2), CWString(u"&amp;\\n"));
}

// Percent pairs are gathered into bytes and read as UTF-8, so %E4%B8%AD gives 中 and a byte that
// cannot be UTF-8 gives U+FFFD; a plus stays a plus, and a percent without two hex digits stays as
// written.
TEST(Escapes, UrlDecode) {
    struct Case {
        const char16_t* text;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"%E4%B8%AD", u"中"},  {u"%e4%b8%ad.txt", u"中.txt"},
        {u"a+b%20c", u"a+b c"}, {u"100%", u"100%"},
        {u"%4", u"%4"},         {u"%zz%2", u"%zz%2"},
        {u"中文%2F", u"中文/"}, {u"\U0001F600%F0%9F%98%80", u"\U0001F600\U0001F600"},
        {u"%FF", u"\uFFFD"},    {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlDecoded(CWString(c.text)), CWString(c.expected)) << CWString(c.text).ToUtf8();
}

TEST(Escapes, LineBreakMark) {
    EXPECT_EQ(LineBreakMarkText(), CWString(u"\x1E"));
    EXPECT_EQ(LineBreakMarkText().GetLength(), 1);
}
