/*
 * Tests the regex wrapper: Compile builds a matcher, and ReplaceAll rewrites every match in a
 * text, expanding $ references in the replacement. Matching always ignores case, treats the text
 * as multi-line and replaces globally. An uncompiled or badly compiled wrapper returns an empty
 * text rather than its input. Copies share one compiled matcher, and one global instance for HTML
 * comments starts uncompiled.
 */
#include "textdata/regular_expression.h"

#include <gtest/gtest.h>

#include "tests/support/fakes.h"
#include "textdata/globals.h"

using rg_Quorvane_MingLingJi::rg_QuorvaneZhengZeBiaoDaShiLei;

// Failure messages show texts readably.

namespace {

// Lazy "*?" stops at the first "-->" after an opener, and "[\s\S]" matches line breaks too, which
// "." would not.
const CWString kCommentPattern(u"<!--[\\s\\S]*?-->");

// Compile returns 1 even for a bad pattern (see NoPatternGivesEmptyText), so this check only
// proves that a matcher was built.
CWString Replace(const char16_t* pattern, const CWString& text, const CWString& replacement) {
    rg_QuorvaneZhengZeBiaoDaShiLei re;
    EXPECT_EQ(re.Compile(pattern), 1);
    return re.ReplaceAll(text, replacement);
}

}  // namespace

TEST(Regex, OptionsAreAlwaysIgnoreCaseMultiLineGlobal) {
    struct Case {
        const char16_t* pattern;
        const char* text;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {u"abc", "ABC abc AbC", "x", "x x x"},
        {u"^a", "a1\na2\r\na3\ra4", "b", "b1\nb2\r\nb3\rb4"},
        {u"\\d$", "x1\ny2\r\nz3", "#", "x#\ny#\r\nz#"},
        {u"ä", "Ä ä", "a", "a a"},
        {u"(\\w+)@(\\w+)", "me@host you@there", "$2:$1", "host:me there:you"},
        {u"b", "abc", "[$`|$&|$']", "a[a|b|c]c"},
        {u"b", "abc", "$$ $0 $3 $", "a$ $0 $3 $c"},
        {u"(a)|(b)", "ab", "<$1$2>", "<a><b>"},
        {u"x*", "abc", "-", "-a-b-c-"},
        {u"a*", "baaac", "-", "-b--c-"},
        {u"\\u4E2D", "中文", "zh", "zh文"},
        {u".", "😀", "x", "x"},
        {u"nothing", "text stays", "y", "text stays"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Replace(c.pattern, W(c.text), W(c.replacement)), W(c.expected)) << c.text << " / " << c.replacement;
    }
}

TEST(Regex, TwelveGroupsTakeTwoDigitReferences) {
    // Two digits are read as one group number only when that group exists. With twelve groups,
    // "$12" is group 12. With one group, "$10" is group 1 followed by the character "0".
    EXPECT_EQ(Replace(u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", W("abcdefghijkl"), W("$12$11$1")), W("lka"));
    EXPECT_EQ(Replace(u"(a)", W("a"), W("$10")), W("a0")) << "one group: $10 is $1 followed by 0";
}

TEST(Regex, CommentPatternStripsShortestCommentsAcrossLines) {
    struct Case {
        const char* page;
        const char* expected;
    } cases[] = {
        {"a<!-- one -->b<!-- two -->c", "abc"},
        {"a<!--\r\nline\nline\r\n-->b", "ab"},
        {"a<!-- outer <!-- inner --> tail -->b", "a tail -->b"},
        {"a<!-- unclosed", "a<!-- unclosed"},
        {"<!---->", ""},
        {"<!-- 中文 😀 -->文", "文"},
    };
    rg_QuorvaneZhengZeBiaoDaShiLei re;
    re.Compile(kCommentPattern);
    for (const auto& c : cases)
        EXPECT_EQ(re.ReplaceAll(W(c.page), CWString()), W(c.expected)) << c.page;
}

// Both texts are about 1 MiB. One holds a single long comment broken by a newline every 64 units.
// The other holds repeated openers with no closer, so every opener must scan to the end and fail,
// and the text comes back unchanged.
TEST(Regex, MegabyteCommentDoesNotExhaustTheStack) {
    std::u16string page = u"head<!--";
    for (int i = 0; i < (1 << 20); ++i)
        page.push_back(i % 64 == 0 ? u'\n' : u'x');
    page += u"-->tail";
    rg_QuorvaneZhengZeBiaoDaShiLei re;
    re.Compile(kCommentPattern);
    EXPECT_EQ(re.ReplaceAll(CWString(page), CWString()), CWString(u"headtail"));

    std::u16string unclosed = u"<!-- ";
    while (unclosed.size() < (1 << 20))
        unclosed += u"<!-- ";
    unclosed += u">";
    EXPECT_EQ(re.ReplaceAll(CWString(unclosed), CWString()), CWString(unclosed)) << "no comment ends";
}

TEST(Regex, NoPatternGivesEmptyText) {
    rg_QuorvaneZhengZeBiaoDaShiLei re;
    EXPECT_EQ(re.Created, 0);
    EXPECT_TRUE(re.ReplaceAll(W("text"), W("x")).IsEmpty());
    EXPECT_EQ(re.Compile(u"(unclosed"), 1) << "the matcher exists even when the pattern is bad";
    EXPECT_TRUE(re.ReplaceAll(W("text"), W("x")).IsEmpty());
}

TEST(Regex, CopiesShareTheCompiledPattern) {
    rg_QuorvaneZhengZeBiaoDaShiLei a;
    a.Compile(u"a");
    rg_QuorvaneZhengZeBiaoDaShiLei b = a;
    auto c = a.Clone();
    rg_QuorvaneZhengZeBiaoDaShiLei d;
    ASSERT_TRUE(d.AssignFrom(a));
    EXPECT_TRUE(b.Equals(a));
    EXPECT_TRUE(d.Equals(a));
    // The copies were made while the pattern was "a". They now replace "b" in "ab", which shows
    // that a's recompile reaches them through the shared matcher.
    a.Compile(u"b", 7, 8, 9);
    const auto* cloned = static_cast<const rg_QuorvaneZhengZeBiaoDaShiLei*>(c.get());
    for (const rg_QuorvaneZhengZeBiaoDaShiLei* r : {static_cast<const rg_QuorvaneZhengZeBiaoDaShiLei*>(&b), cloned,
                                                    static_cast<const rg_QuorvaneZhengZeBiaoDaShiLei*>(&d)}) {
        EXPECT_EQ(r->ReplaceAll(W("ab"), W("-")), W("a-"));
        EXPECT_EQ(r->Created, 1);
    }
    d.Reset();
    EXPECT_EQ(d.Created, 0);
    EXPECT_TRUE(d.ReplaceAll(W("ab"), W("-")).IsEmpty());
    EXPECT_EQ(a.ReplaceAll(W("ab"), W("-")), W("a-")) << "resetting a copy leaves the others";
    EXPECT_EQ(a.ClassName(), CWString(u"rg_Quorvane_MingLingJi::rg_QuorvaneZhengZeBiaoDaShiLei"));
}

TEST(Regex, GlobalCommentRegexStartsUncompiled) {
    // The global instance is only usable after something compiles it; until then its ReplaceAll
    // returns an empty text.
    EXPECT_EQ(HtmlCommentRegex.Created, 0);
    EXPECT_TRUE(HtmlCommentRegex.ReplaceAll(W("<!-- x -->"), CWString()).IsEmpty());
}
