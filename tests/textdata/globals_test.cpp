/*
 * Checks the tables and defaults the globals header defines. It covers the code page table's
 * layout, row count and charset lookups, and the HTML entity table's rows. It also covers the
 * sample text, the user agent text, the empty text slots, the seeding flag and the endpoint map,
 * which starts with no members.
 */
#include "textdata/globals.h"

#include <gtest/gtest.h>

#include "framework/core/split.h"

namespace {

// The charset name of a code page, found as the command set finds rows.
CWString CharsetOf(const char16_t* codePage) {
    // The search text is a line break, the code page and a comma, so only a whole first field
    // matches; 936 cannot hit a longer number that begins with it. This relies on every row, the
    // first included, following a line break.
    const int at = CodePageTable.Find(CWString(u"\r\n") + codePage + u",");
    // Returns null rather than empty text, so an unknown code page such as 437 can be told apart
    // from a row whose charset is empty.
    if (at < 0) return CWString::Null();
    const int start = CodePageTable.Find(u",", at) + 1;
    // The charset is the second field. For the row 65001,utf-8,Unicode (UTF-8), start lands just
    // after the first comma and the length runs to the next comma, giving utf-8.
    return CodePageTable.Mid(start, CodePageTable.Find(u",", start) - start);
}

}  // namespace

TEST(Globals, CodePageTableRows) {
    EXPECT_TRUE(CodePageTable.StartsWith(u"\r\n708,ASMO-708,阿拉伯字符 (ASMO 708)\r\n"));
    EXPECT_TRUE(CodePageTable.EndsWith(u"\r\n65001,utf-8,Unicode (UTF-8) \r\n"));
    EXPECT_EQ(SplitText(CodePageTable, u"\r\n", false, true).GetCount(), 31);
    EXPECT_EQ(CharsetOf(u"936"), CWString(u"gbk"));
    EXPECT_EQ(CharsetOf(u"65001"), CWString(u"utf-8"));
    EXPECT_EQ(CharsetOf(u"1252"), CWString(u"iso-8859-1"));
    EXPECT_EQ(CharsetOf(u"949"), CWString(u"ks_c_5601-1987"));
    EXPECT_TRUE(CharsetOf(u"437").IsNull());
}

TEST(Globals, HtmlEntityTableRows) {
    const auto rows = SplitText(HtmlEntityTable, u"\r\n");
    ASSERT_EQ(rows.GetCount(), 101);
    EXPECT_EQ(rows[0], CWString(u"&quot; &#34;"));
    EXPECT_EQ(rows[100], CWString(u"&rdquo; &#8221;"));
    // Unlike the code page table, this table has no line break before its first row or after its
    // last.
    EXPECT_FALSE(HtmlEntityTable.StartsWith(u"\r\n"));
    EXPECT_FALSE(HtmlEntityTable.EndsWith(u"\r\n"));
    const char16_t* present[] = {u"&Aacute; &#193;", u"&aacute; &#225;", u"&auml; &#228;", u"&nbsp; &#32;",
                                 u"&circ; &#194;",   u"&ring; &#197;",   u"&ieth; &#240;", u"&ldquo; &#8220;",
                                 u"&amp; &#38;",     u"&yuml; &#255;",   u"&iexcl; &#161;"};
    for (const char16_t* row : present)
        EXPECT_GE(HtmlEntityTable.Find(row), 0) << CWString(row).ToUtf8();
    // The search text has no number after &#, so it fails for any row with that name; the
    // lower-case &auml; row shows the search tells case apart.
    EXPECT_LT(HtmlEntityTable.Find(u"&Auml; &#"), 0) << "there is no upper-case A umlaut row";
}

TEST(Globals, TextDefaults) {
    EXPECT_EQ(LineHeightSampleText, CWString(u"岚aA屿"));
    EXPECT_TRUE(DefaultUserAgent.StartsWith(u"Mozilla/5.0 (Windows NT 10.0; Win64; x64)"));
    EXPECT_TRUE(DefaultUserAgent.EndsWith(u"Edg/106.0.1370.52"));
    for (const auto& t : EmptyTextDefault)
        EXPECT_TRUE(t.IsEmpty());
    EXPECT_TRUE(RandomSeeded.load()) << "the generator is seeded while the globals are built";
    EXPECT_EQ(DoubaoEndpointMap.GetCount(), 0);
}
