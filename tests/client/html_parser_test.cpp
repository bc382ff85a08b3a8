#include "client/html_parser.h"

#include "client/page_redirect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/core/numbers.h"
#include "tests/client/counted_allocations.h"
#include "tests/support/environment.h"
#include "tests/support/fakes.h"
#include "tests/support/string_hash_collisions.h"
#include "textdata/text_commands.h"

using namespace rg_Quorvane_MingLingJi;

TEST(HtmlParser, FindElementCases) {
    struct Case {
        const char* name;
        const char* page;
        const char* selector;
        int index;
        const char* expected;
    };
    const Case cases[] = {
        {"head after header", "<header>x</header><head><title>t</title></head>", "head", 0,
         "<head><title>t</title></head>"},
        {"name continued by a letter is passed over", "<diva>a</diva><div>b</div>", "div", 0, "<div>b</div>"},
        {"name continued by a digit is passed over", "<h10>a</h10><h1>b</h1>", "h1", 0, "<h1>b</h1>"},
        {"hyphen ends the name", "<div-x>a</div>", "div", 0, "<div-x>a</div>"},
        {"blank ends the name", "<div id=a>a</div>", "div", 0, "<div id=a>a</div>"},
        {"meta refresh in capitals, no closing tag",
         "<HEAD><META HTTP-EQUIV=\"Refresh\" CONTENT=\"0; url=/x\"><title>t</title></HEAD>", "meta,http-equiv=refresh",
         0, "<META HTTP-EQUIV=\"Refresh\" CONTENT=\"0; url=/x\">"},
        {"nested element ends after its own closing tag", "<div a=1><div>in</div>out</div><p>", "div", 0,
         "<div a=1><div>in</div>out</div>"},
        {"second match by index", "<p>1</p><p>2</p><p>3</p>", "p", 1, "<p>2</p>"},
        {"index past the matches", "<p>1</p>", "p", 1, ""},
        {"self-closing start tag is the element", "<br class=x/><p>after</p>", "br", 0, "<br class=x/>"},
        {"either condition qualifies", "<a class=x>1</a><a id=y>2</a>", "a,class=z,id=y", 0, "<a id=y>2</a>"},
        {"one word of a class value", "<a class=\"One Two\">1</a>", "a,class=two", 0, "<a class=\"One Two\">1</a>"},
        {"a tab parts the words of a value", "<meta a=\"x\ty\">", "meta,a=y", 0, "<meta a=\"x\ty\">"},
        {"a tab parts the words of a condition", "<meta a=y>", "meta,a=x\ty", 0, "<meta a=y>"},
        {"an element without attributes does not qualify", "<a>1</a><a href=u>2</a>", "a,href", 0, "<a href=u>2</a>"},
        {"empty selector skips closing tags", "</x><span>s</span>", "", 0, "<span>s</span>"},
        {"empty selector with an upper-case name", "<SPAN>s</SPAN>", "", 0, "<SPAN>s</SPAN>"},
        {"a missing closing tag leaves the start tag", "<div><p>x", "div", 0, "<div>"},
        {"start tag written out as selector", "<a href=u>1</a><a href=v>2</a>", "<a href=\"v\">", 0, "<a href=v>2</a>"},
        {"no such tag", "<p>x</p>", "div", 0, ""},
        {"tag without >", "<div", "div", 0, ""},
    };
    rg_QuorvaneWangYeJieXiLei parser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parser.FindElement(W(c.page), W(c.selector), c.index), W(c.expected));
        EXPECT_TRUE(parser.SearchText.IsEmpty());
    }
}

TEST(HtmlParser, CollectingKeepsNestedElementsAndTheListStaysUsable) {
    rg_QuorvaneWangYeJieXiLei parser;
    const CWString page = u"<div id=o><div id=i>x</div></div><p>y</p>";
    EXPECT_EQ(parser.FindElement(page, u"div", -1), u"2");
    parser.SortElementsByStart();
    EXPECT_EQ(parser.ElementAt(0), u"<div id=o><div id=i>x</div></div>");
    EXPECT_EQ(parser.ElementAt(1), u"<div id=i>x</div>");
    EXPECT_EQ(parser.ElementAt(2), u"");
    EXPECT_EQ(parser.ElementAt(-1), u"");

    // A finding call leaves the collected page and list as they were.
    EXPECT_EQ(parser.FindElement(u"<b>z</b>", u"b", 0), u"<b>z</b>");
    EXPECT_EQ(parser.ElementAt(1), u"<div id=i>x</div>");

    EXPECT_EQ(parser.FindElement(page, u"p", -1, true), u"3");
    parser.CollectElements(page, u"p|div");
    ASSERT_EQ(parser.ElementList.size(), 3u);
    EXPECT_EQ(parser.ElementAt(2), u"<p>y</p>");
    parser.SortElementsLongestFirst();
    EXPECT_EQ(parser.ElementAt(0), u"<div id=o><div id=i>x</div></div>");
    EXPECT_EQ(parser.ElementAt(2), u"<p>y</p>");
}

TEST(HtmlParser, RemoveElements) {
    rg_QuorvaneWangYeJieXiLei parser;
    CWString page = u"a<noscript>1<noscript>2</noscript></noscript>b<NOSCRIPT>3</NOSCRIPT>c";
    parser.RemoveElements(page, u"noscript", u"");
    EXPECT_EQ(page, u"abc");

    CWString kept = u"<i class=keep>1</i><i>2</i>";
    parser.RemoveElements(kept, u"i", u"keep|other");
    EXPECT_EQ(kept, u"<i class=keep>1</i>");

    CWString several = u"<p>1</p><b>x</b><p>2<p>3</p></p>";
    parser.RemoveElements(several, u"p|b", u"");
    EXPECT_EQ(several, u"");
}

TEST(HtmlParser, TagAttributeReadsAndSets) {
    struct Case {
        const char* tag;
        const char* name;
        const char* read;
    };
    const Case reads[] = {
        {"<a href='x y'>", "href", "x y"},
        {"<a HREF=\"u\" id=b>", "href", "u"},
        {"<a id=b >", "id", "b"},
        {"<br class=x/>", "class", "x"},
        {"<a title=\"open", "title", "open"},
        {"<a href=u>", "id", ""},
        {"<a\r\nhref=\r\n\"u\">", "href", "u"},
        {"<a hidden data-x = ' v '>", "data-x", "v"},
        {"<script>var a=1; location.href=\"/next\";</script>", "location.href", "/next"},
        {"<script>window.location = '/w'</script>", "window.location", "/w"},
    };
    for (const Case& c : reads) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(TagAttribute(W(c.tag), W(c.name)), W(c.read));
    }

    EXPECT_EQ(TagAttribute(u"<a href='x' id=b>", u"href", u"y"), u"<a href=\"y\" id=b>");
    EXPECT_EQ(TagAttribute(u"<a id=b>", u"href", u"y"), u"<a href=\"y\" id=b>");
    EXPECT_EQ(TagAttribute(u"<a id=b>", u"id", u""), u"<a id=\"\">");
    // Setting an attribute keeps the valueless attribute before it.
    EXPECT_EQ(TagAttribute(u"<input disabled value=1>", u"value", u"2"), u"<input disabled value=\"2\">");
}

TEST(HtmlParser, ParseTagAttributesListsLoweredPairs) {
    std::vector<rg_QuorvaneJianZhiLei> list;
    rg_QuorvaneWeiZhiLei span;
    EXPECT_EQ(ParseTagAttributes(u"<div Class=\"A b\" ID=x data-y=''>", list, u"", span), u"");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].Key, u"class");
    EXPECT_EQ(list[0].Value, u"a");
    EXPECT_EQ(list[1].Value, u"b");
    EXPECT_EQ(list[2].Key, u"id");
    EXPECT_EQ(list[2].Value, u"x");
    EXPECT_EQ(list[3].Key, u"data-y");
    EXPECT_EQ(list[3].Value, u"");

    // Words are parted at tabs as at blanks.
    EXPECT_EQ(ParseTagAttributes(u"<meta A=\"x\tY\">", list, u"", span), u"");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Key, u"a");
    EXPECT_EQ(list[0].Value, u"x");
    EXPECT_EQ(list[1].Key, u"a");
    EXPECT_EQ(list[1].Value, u"y");

    EXPECT_EQ(ParseTagAttributes(u"<a x=1 href=\"u\">", list, u"HREF", span), u"u");
    EXPECT_EQ(span.Start, 7);
    EXPECT_EQ(span.End, 14);
}

TEST(HtmlParser, TagNames) {
    EXPECT_EQ(TagNameOfFragment(u"</div>"), u"div");
    EXPECT_EQ(TagNameOfFragment(u"<br/>"), u"br");
    EXPECT_EQ(TagNameOfFragment(u"<meta\r\ncharset=x>"), u"meta");
    EXPECT_EQ(TagNameOfFragment(u"<a"), u"a");
    EXPECT_EQ(TagNameOfFragment(u""), u"");
    CWString t = u"<A HREF=x>";
    NormalizeTagText(t);
    EXPECT_EQ(t, u"A");
}

TEST(HtmlParser, ScansDispatchMessagesOnlyOnTheUiThread) {
    CountingPump pump;
    ScopedService<IMessagePump> installed(&services::SetMessagePump, &pump);
    rg_QuorvaneWangYeJieXiLei parser;
    const CWString page = u"<div><div>a</div></div><div>b</div>";

    std::thread([&] { parser.FindElement(page, u"div", -1); }).join();
    EXPECT_EQ(pump.calls, 0);

    UiThreadGuard ui;
    parser.FindElement(page, u"div", -1);
    EXPECT_GT(pump.calls, 3);
}

namespace {

// A page of up to `longest` pieces drawn at random.
template <size_t N>
CWString GeneratedPage(std::mt19937& random, const char16_t* const (&pieces)[N], int longest) {
    std::u16string text;
    const int length = int(random() % longest);
    for (int i = 0; i < length; ++i)
        text += pieces[random() % N];
    return CWString{text};
}

// The end of the element starting at `start` with the (lowered) name, as
// the step-by-step search finds it: from close to close, until the opening
// and closing tags counted since the start balance.
int32_t StepwiseEnd(const CWString& page, int32_t start, const CWString& name) {
    rg_QuorvaneWangYeJieXiLei stepper;
    stepper.SearchText = page;
    stepper.SearchText.MakeLowerAscii();
    stepper.PageLength = page.GetLength();
    stepper.ClosePattern = u"</" + name + u">";
    const CWString startTag = page.Mid(start, page.Find(u'>', start) - start + 1);
    if (startTag.EndsWith(u"/>")) return start + startTag.GetLength();
    int32_t s = start;
    for (int32_t j = start;;) {
        j = stepper.SearchText.Find(stepper.ClosePattern.view(), j + 1);
        if (j < 0) break;
        if (stepper.FindMatchingClose(u"<" + name, s, j, s)) return j + stepper.ClosePattern.GetLength();
    }
    return start + startTag.GetLength();
}

// Each collected element of the tag with its step-by-step end.
std::vector<std::pair<int32_t, int32_t>> StepwiseEnds(const CWString& page, const CWString& tag) {
    rg_QuorvaneWangYeJieXiLei parser;
    parser.FindElement(page, tag, -1);
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const rg_QuorvaneWeiZhiLei& e : parser.ElementList)
        out.emplace_back(e.Start, StepwiseEnd(page, e.Start, tag));
    return out;
}

}  // namespace

TEST(HtmlParser, ElementEndsMatchTheStepwiseSearchOnGeneratedPages) {
    const char16_t* pieces[] = {u"<a>", u"</a>", u"<A x=1>", u"</A>",  u"<ab>", u"</ab>", u"<a/>",
                                u"x",   u"<a",   u">",       u"</a >", u"<b>",  u"</b>"};
    std::mt19937 random(19);
    for (int round = 0; round < 400; ++round) {
        const CWString page = GeneratedPage(random, pieces, 40);
        SCOPED_TRACE(page.ToUtf8());
        rg_QuorvaneWangYeJieXiLei parser;
        parser.FindElement(page, u"a", -1);
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const rg_QuorvaneWeiZhiLei& e : parser.ElementList)
            got.emplace_back(e.Start, e.End);
        EXPECT_EQ(got, StepwiseEnds(page, u"a"));
    }
}

TEST(HtmlParser, NestedElementsTakeWorkInProportionToThePage) {
    // Every search step dispatches messages on the UI thread, so the pump's
    // count is the work done; nested elements of one tag once took steps in
    // proportion to the square of their number.
    CountingPump pump;
    ScopedService<IMessagePump> installed(&services::SetMessagePump, &pump);
    UiThreadGuard ui;
    struct Case {
        int depth;
    };
    for (const Case& c : {Case{100}, Case{400}}) {
        std::u16string text = u"a";
        for (int i = 0; i < c.depth; ++i)
            text += u"<noscript>";
        text += u"x";
        for (int i = 0; i < c.depth; ++i)
            text += u"</noscript>";
        text += u"b";
        CWString page{text};

        rg_QuorvaneWangYeJieXiLei parser;
        pump.calls = 0;
        EXPECT_EQ(parser.FindElement(page, u"noscript", -1), IntToText(c.depth));
        EXPECT_EQ(parser.ElementAt(0), page.Mid(1, page.GetLength() - 2));
        EXPECT_LE(pump.calls, 4 * c.depth) << c.depth;

        pump.calls = 0;
        parser.RemoveElements(page, u"noscript", CWString());
        EXPECT_EQ(page, u"ab");
        EXPECT_LE(pump.calls, 4 * c.depth) << c.depth;
    }
}

TEST(HtmlParser, RemovingManyElementsKeepsWhatIsBetween) {
    std::u16string text;
    std::u16string expected;
    for (int i = 0; i < 2000; ++i) {
        text +=
            u"<p>" + std::u16string(i % 3 == 0 ? u"<p>in</p>" : u"") + u"</p>" + u"[" + char16_t(u'a' + i % 26) + u"]";
        expected += u"[" + std::u16string(1, char16_t(u'a' + i % 26)) + u"]";
    }
    CWString page{text};
    rg_QuorvaneWangYeJieXiLei parser;
    parser.RemoveElements(page, u"p", CWString());
    EXPECT_EQ(page, CWString(expected));
}

namespace {

// The starts of the elements a collecting search with conditions takes, found
// tag by tag: each "<name" (not continued by a digit or a letter a-z) up to
// the first ">" after it, its attributes parsed on their own.
std::vector<int32_t> QualifyingStartsTagByTag(const CWString& page, const CWString& name,
                                              const std::vector<rg_QuorvaneJianZhiLei>& conditions) {
    CWString lowered = page;
    lowered.MakeLowerAscii();
    const CWString open = u"<" + name;
    std::vector<int32_t> starts;
    for (int32_t v = lowered.Find(open.view()); v >= 0; v = lowered.Find(open.view(), v + 1)) {
        const int32_t next = v + open.GetLength();
        if (next < page.GetLength() &&
            ((lowered[next] >= u'0' && lowered[next] <= u'9') || (lowered[next] >= u'a' && lowered[next] <= u'z')))
            continue;
        const int32_t gt = lowered.Find(u'>', v + 1);
        if (gt < 0) break;
        std::vector<rg_QuorvaneJianZhiLei> attributes;
        rg_QuorvaneWeiZhiLei span;
        ParseTagAttributes(page.Mid(v, gt - v + 1), attributes, CWString(), span);
        bool qualifies = false;
        for (const auto& c : conditions) {
            for (const auto& a : attributes) {
                qualifies =
                    qualifies || ((c.Key.IsEmpty() || c.Key == a.Key) && (c.Value.IsEmpty() || c.Value == a.Value));
            }
        }
        if (qualifies) starts.push_back(v);
    }
    return starts;
}

}  // namespace

// Start tags that end at the same ">" are tested together in one pass; the
// elements taken are those a tag-by-tag scan takes.
TEST(HtmlParser, ConditionsMatchTheTagByTagScanOnGeneratedPages) {
    const char16_t* pieces[] = {u"<meta",   u"<META",      u" ",     u"a",       u"=",  u"\"", u"'",
                                u"refresh", u"http-equiv", u">",     u"/",       u"\n", u"<",  u"b",
                                u"x y",     u"\t",         u"/>",    u"</meta>", u"-",  u"\r", u"=\"",
                                u"<p",      u"Refresh",    u" a=b ", u"'x'"};
    struct Selector {
        const char16_t* text;
        const char16_t* name;
        const char16_t* conditionName;
        const char16_t* conditionValue;
    };
    const Selector selectors[] = {
        {u"meta,http-equiv=refresh", u"meta", u"http-equiv", u"refresh"},
        {u"meta,a=x y", u"meta", u"a", u"x y"},
        {u"meta,=b", u"meta", u"", u"b"},
        {u"meta,a", u"meta", u"a", u""},
    };
    std::mt19937 random(23);
    for (int round = 0; round < 3000; ++round) {
        const CWString page = GeneratedPage(random, pieces, 60);
        SCOPED_TRACE(page.ToUtf8());
        for (const Selector& s : selectors) {
            std::vector<rg_QuorvaneJianZhiLei> conditions;
            ParseSelectorConditions(s.conditionName, s.conditionValue, conditions);
            rg_QuorvaneWangYeJieXiLei parser;
            parser.FindElement(page, s.text, -1);
            std::vector<int32_t> got;
            for (const rg_QuorvaneWeiZhiLei& e : parser.ElementList)
                got.push_back(e.Start);
            ASSERT_EQ(got, QualifyingStartsTagByTag(page, s.name, conditions)) << CWString(s.text).ToUtf8();
            for (int32_t k = 0; k < 3; ++k)
                EXPECT_EQ(parser.FindElement(page, s.text, k), parser.ElementAt(k));
        }
    }
}

// A page of one start tag repeated without its ">", closed once at the end:
// every such tag ends at that one ">". The figures the page gives are those of
// well-formed pages; the page is long enough that reading each tag up to the
// ">" on its own took seconds to minutes.
TEST(HtmlParser, UnterminatedStartTagsEndingAtOneBracket) {
    constexpr int kRepeats = 60'000;
    const auto repeated = [](const char16_t* piece) {
        std::u16string text;
        for (int i = 0; i < kRepeats; ++i)
            text += piece;
        return text;
    };
    const CWString target(u"http://h.example/to");
    struct Case {
        const char16_t* piece;
        const char16_t* selector;  // nullptr: a page redirect search
    };
    for (const Case& c :
         {Case{u"<noscript a=\"", nullptr}, Case{u"<noscript ", nullptr}, Case{u"<meta a=\"", nullptr},
          Case{u"<meta http-equiv=", nullptr}, Case{u"<div ", u"div"}, Case{u"<meta a=\"x ", u"meta,a=x"}}) {
        const std::u16string pile = repeated(c.piece);
        SCOPED_TRACE(CWString(c.piece).ToUtf8());
        if (!c.selector) {
            // The pile ends before the page's real meta tag; none of its tags is a refresh.
            const CWString page(u"<html><head>" + pile + u"\"><meta http-equiv=\"refresh\" content=\"0;URL=/to\">" +
                                u"</head></html>");
            EXPECT_EQ(FindPageRedirect(page, u"http://h.example/from"), target);
            continue;
        }
        const CWString page(u"<body>" + pile + u"></body>");
        rg_QuorvaneWangYeJieXiLei parser;
        const int32_t taken = LeadingInteger(parser.FindElement(page, c.selector, -1).view());
        const int32_t gt = page.Find(u'>', 6);
        // Each meta's first value is "x <meta a=" (the last one's "x ").
        ASSERT_EQ(taken, kRepeats);
        for (const rg_QuorvaneWeiZhiLei& e : parser.ElementList)
            ASSERT_EQ(e.End, gt + 1);
        EXPECT_EQ(parser.ElementAt(taken - 1),
                  page.Mid(parser.ElementList.back().Start, gt + 1 - parser.ElementList.back().Start));
    }
}

// Each attribute of start tags that end at one ">" is tested in place: the
// blocks a search allocates grow only with the lists that double (a few dozen
// from 1,000 tags to 16,000), where texts made of each attribute cost several
// blocks a tag (the grown fuzz input of such tags ran for seconds under the
// address sanitizer).
TEST(HtmlParser, AttributesOfUnterminatedStartTagsAreReadInPlace) {
    struct Case {
        const char16_t* piece;
        const char16_t* selector;
        int32_t takenPerTag;
    };
    const Case cases[] = {
        {u"<meta a=\"", u"meta,http-equiv=refresh", 0},
        {u"<meta a=\"x y\r\n", u"meta,a=y", 1},
        {u"<meta\tA = X\t", u"meta,a=x", 1},
    };
    const auto blocks = [](const Case& c, int32_t repeats) {
        std::u16string text = u"<head>";
        for (int32_t i = 0; i < repeats; ++i)
            text += c.piece;
        text += u"\"></head>";
        const CWString page(std::move(text));
        rg_QuorvaneWangYeJieXiLei parser;
        const CountedAllocations counting;
        const int32_t taken = LeadingInteger(parser.FindElement(page, c.selector, -1).view());
        EXPECT_EQ(taken, c.takenPerTag * repeats);
        return counting.Blocks();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CWString(c.piece).ToUtf8());
        const size_t few = blocks(c, 1'000);
        const size_t many = blocks(c, 16'000);
        EXPECT_LE(many, few + 64);
    }
}

namespace {

// RemoveElements for one tag with each kept element's start tag cut from its
// own text, as it once was.
CWString RemoveKeepingElementByElement(const CWString& page, const CWString& tag, const CWString& keep) {
    rg_QuorvaneWangYeJieXiLei parser;
    parser.CollectElements(page, tag);
    parser.SortElementsLongestFirst();
    std::vector<std::pair<int32_t, int32_t>> taken;
    for (int32_t i = 0; i < int32_t(parser.ElementList.size()); ++i) {
        const rg_QuorvaneWeiZhiLei& e = parser.ElementList[size_t(i)];
        bool inside = false;
        for (const auto& [start, end] : taken)
            inside = inside || (e.Start < end && start < e.End);
        if (inside) continue;
        int32_t from = 0;
        if (SplitAndMatchAny(TextBetween(parser.ElementAt(i), u"<", u">", from, true), keep, 0, CWString(), u"|"))
            continue;
        taken.emplace_back(e.Start, e.End);
    }
    std::sort(taken.begin(), taken.end());
    std::u16string rest;
    int32_t copied = 0;
    for (const auto& [start, end] : taken) {
        rest += page.view().substr(size_t(copied), size_t(start - copied));
        copied = end;
    }
    rest += page.view().substr(size_t(copied));
    return CWString(std::move(rest));
}

}  // namespace

TEST(HtmlParser, KeepFilterMatchesTheElementByElementTestOnGeneratedPages) {
    const char16_t* pieces[] = {u"<p", u"<P", u" ",     u"keep", u"KEEP", u"x", u">",  u"</p>", u"<p>",
                                u"k",  u"ee", u"class", u"=",    u"\"",   u"<", u"/>", u"<b>",  u"</b>"};
    const char16_t* filters[] = {u"keep", u"ke|x", u" keep | class=", u"p", u"|", u">"};
    std::mt19937 random(29);
    for (int round = 0; round < 2000; ++round) {
        const CWString page = GeneratedPage(random, pieces, 50);
        SCOPED_TRACE(page.ToUtf8());
        for (const char16_t* filter : filters) {
            CWString removed = page;
            rg_QuorvaneWangYeJieXiLei parser;
            parser.RemoveElements(removed, u"p", filter);
            ASSERT_EQ(removed, RemoveKeepingElementByElement(page, u"p", filter)) << CWString(filter).ToUtf8();
        }
    }
}

TEST(HtmlParser, KeepFilterOnManyElementsSharingOneStartTagEnd) {
    // Every "<p " tag ends at the one ">": each one's start tag holds "keep"
    // (the last tag's own), so all stay; with another filter all go.
    std::u16string text = u"<body>";
    for (int i = 0; i < 60'000; ++i)
        text += u"<p ";
    text += u"keep></body>";
    const CWString page{text};
    struct Case {
        const char16_t* filter;
        const char16_t* left;  // nullptr: the page as it was
    };
    // "other" is looked for in the span the tags share once, not once for
    // each of them: that went over about 10 billion units; cutting each
    // element's text to read its start tag went over about 5 billion.
    const Case cases[] = {{u"KEEP", nullptr}, {u"other", u"<body></body>"}, {u"other|keep", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(CWString(c.filter).ToUtf8());
        rg_QuorvaneWangYeJieXiLei parser;
        CWString left = page;
        const uint64_t before = HtmlScannedUnits();
        parser.RemoveElements(left, u"p", c.filter);
        // Each end search and each entry's look pass once over the page.
        EXPECT_LE(HtmlScannedUnits() - before, 4 * uint64_t(page.GetLength()));
        EXPECT_EQ(left, c.left ? CWString(c.left) : page);
    }
}

namespace {

// Start and end of each element, in list order.
std::vector<std::pair<int32_t, int32_t>> Pairs(const std::vector<rg_QuorvaneWeiZhiLei>& list) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const rg_QuorvaneWeiZhiLei& e : list)
        out.emplace_back(e.Start, e.End);
    return out;
}

}  // namespace

// The element sorts order by their key and keep equal keys in list order
// (longest first: the ascending order reversed).
TEST(HtmlParser, SortsKeepTiesInListOrder) {
    // Stated: equal starts keep their list order; the longest-first sort is
    // the ascending one turned round, so equal lengths come last first.
    {
        rg_QuorvaneWangYeJieXiLei parser;
        for (const auto& [start, end] : std::vector<std::pair<int32_t, int32_t>>{{4, 5}, {1, 2}, {4, 9}, {1, 1}}) {
            rg_QuorvaneWeiZhiLei e;
            e.Start = start;
            e.End = end;
            parser.ElementList.push_back(e);
        }
        const std::vector<rg_QuorvaneWeiZhiLei> list = parser.ElementList;
        parser.SortElementsByStart();
        EXPECT_EQ(Pairs(parser.ElementList),
                  (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {1, 1}, {4, 5}, {4, 9}}));
        parser.ElementList = list;
        parser.SortElementsLongestFirst();
        EXPECT_EQ(Pairs(parser.ElementList),
                  (std::vector<std::pair<int32_t, int32_t>>{{4, 9}, {1, 2}, {4, 5}, {1, 1}}));
    }
    const auto stableSorted = [](std::vector<rg_QuorvaneWeiZhiLei> list, int64_t (*key)(const rg_QuorvaneWeiZhiLei&)) {
        std::stable_sort(list.begin(), list.end(), [key](const rg_QuorvaneWeiZhiLei& a, const rg_QuorvaneWeiZhiLei& b) {
            return key(a) < key(b);
        });
        return Pairs(list);
    };
    const auto byStart = [](const rg_QuorvaneWeiZhiLei& e) { return int64_t(e.Start); };
    const auto byLength = [](const rg_QuorvaneWeiZhiLei& e) { return int64_t(e.End) - e.Start + 1; };
    std::mt19937 random(31);
    for (int round = 0; round < 500; ++round) {
        const int spread = round % 2 == 0 ? 5 : 100'000;  // many ties, or nearly none
        rg_QuorvaneWangYeJieXiLei parser;
        const int n = int(random() % 200);
        for (int i = 0; i < n; ++i) {
            rg_QuorvaneWeiZhiLei e;
            e.Start = int32_t(random() % spread);
            e.End = e.Start + int32_t(random() % spread);
            parser.ElementList.push_back(e);
        }
        if (round % 3 == 0) std::reverse(parser.ElementList.begin(), parser.ElementList.end());
        const std::vector<rg_QuorvaneWeiZhiLei> list = parser.ElementList;
        parser.SortElementsByStart();
        EXPECT_EQ(Pairs(parser.ElementList), stableSorted(list, byStart));
        parser.ElementList = list;
        parser.SortElementsLongestFirst();
        auto expected = stableSorted(list, byLength);
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(Pairs(parser.ElementList), expected);
    }
}

// Ties cost the sorts no more than distinct keys: about n log2 n comparisons
// for 65,536 elements whose keys take two values in turn, where a shell sort
// took over 500 million.
TEST(HtmlParser, SortsOfTiedKeysStayNLogN) {
    constexpr int kElements = 1 << 16;
    constexpr uint64_t kMost = 2 * uint64_t{kElements} * 16;
    struct Case {
        const char* name;
        bool longestFirst;
        int32_t (*start)(int i);
        int32_t (*length)(int i);
    };
    const Case cases[] = {
        {"lengths 21 and 22 in turn", true, [](int i) { return 21 * i + i / 2; }, [](int i) { return 21 + i % 2; }},
        {"two starts in turn", false, [](int i) { return i % 2; }, [](int i) { return i; }},
        {"two starts, second half first", false, [](int i) { return i < kElements / 2 ? 1 : 0; },
         [](int i) { return i; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rg_QuorvaneWangYeJieXiLei parser;
        for (int i = 0; i < kElements; ++i) {
            rg_QuorvaneWeiZhiLei e;
            e.Start = c.start(i);
            e.End = e.Start + c.length(i);
            parser.ElementList.push_back(e);
        }
        const uint64_t before = HtmlElementSortComparisons();
        if (c.longestFirst) {
            parser.SortElementsLongestFirst();
        } else {
            parser.SortElementsByStart();
        }
        EXPECT_LE(HtmlElementSortComparisons() - before, kMost);
        for (size_t i = 1; i < parser.ElementList.size(); ++i) {
            const rg_QuorvaneWeiZhiLei& a = parser.ElementList[i - 1];
            const rg_QuorvaneWeiZhiLei& b = parser.ElementList[i];
            if (c.longestFirst) {
                ASSERT_TRUE(a.End - a.Start > b.End - b.Start ||
                            (a.End - a.Start == b.End - b.Start && a.Start > b.Start));
            } else {
                ASSERT_TRUE(a.Start < b.Start || (a.Start == b.Start && a.End < b.End));
            }
        }
    }
}

// With no tag name every start tag is a candidate and each element's end is
// searched with its own name: the ends match the step-by-step search with
// that name, whatever the names hold.
TEST(HtmlParser, AnyTagEndsMatchTheStepwiseSearchOnGeneratedPages) {
    const char16_t* pieces[] = {u"<a>", u"</a>", u"<A x=1>", u"</A>", u"<<a>", u"</<a>", u"<a/b>", u"</ab>",
                                u"<",   u">",    u"/",       u" ",    u"x",    u"\n",    u"</",    u"<b <a>"};
    std::mt19937 random(37);
    for (int round = 0; round < 1500; ++round) {
        const CWString page = GeneratedPage(random, pieces, 30);
        SCOPED_TRACE(page.ToUtf8());
        rg_QuorvaneWangYeJieXiLei parser;
        parser.FindElement(page, CWString(), -1);
        for (const rg_QuorvaneWeiZhiLei& e : parser.ElementList) {
            const CWString startTag = page.Mid(e.Start, page.Find(u'>', e.Start) - e.Start + 1);
            CWString name = TagNameOfFragment(startTag);
            name.MakeLowerAscii();
            ASSERT_EQ(e.End, StepwiseEnd(page, e.Start, name)) << e.Start;
        }
    }
}

// A page of "<" only before one ">": every "<" starts an element whose name
// is the rest of the run, and none of them has a closing tag. Names are not
// cut whole and are not searched for: a few units, where cutting each one
// went over about 5 billion.
TEST(HtmlParser, AnyTagOnLongNamesWithoutClosingTags) {
    constexpr int kUnits = 100'000;
    const CWString page(std::u16string(kUnits, u'<') + u"></x>");
    rg_QuorvaneWangYeJieXiLei parser;
    const uint64_t before = HtmlScannedUnits();
    EXPECT_EQ(parser.FindElement(page, CWString(), -1), IntToText(kUnits));
    EXPECT_LE(HtmlScannedUnits() - before, uint64_t{kUnits});
    for (const rg_QuorvaneWeiZhiLei& e : parser.ElementList)
        ASSERT_EQ(e.End, kUnits + 1);
}

// 10,000 distinct short names and one closing tag longer than all of them:
// the names are cut, but none that no closing tag has is searched for over
// the page, which went over about 1.4 billion units.
TEST(HtmlParser, AnyTagOnManyNamesWithoutClosingTags) {
    constexpr int kNames = 10'000;
    std::u16string text;
    for (int i = 0; i < kNames; ++i)
        text += u"<a" + IntToText(i).str() + u">";
    text += u"</" + std::u16string(60, u'y') + u">";
    const CWString page{text};
    rg_QuorvaneWangYeJieXiLei parser;
    const uint64_t before = HtmlScannedUnits();
    EXPECT_EQ(parser.FindElement(page, CWString(), -1), IntToText(kNames));
    EXPECT_LE(HtmlScannedUnits() - before, uint64_t(page.GetLength()));
    for (const rg_QuorvaneWeiZhiLei& e : parser.ElementList)
        ASSERT_EQ(e.End, page.Find(u'>', e.Start) + 1);
}

// Names made to share one value of the standard library's string hash: 3,000
// in closing tags and 3,000 others in start tags. Only the start tags' names
// are gone over, where comparing each name with every one of its hash went
// over about 110 million units.
TEST(HtmlParser, AnyTagOnNamesMadeToCollide) {
    constexpr size_t kNames = 3'000;
    const std::vector<std::u16string> names = hash_collisions::CollidingTexts(2 * kNames, [](char16_t unit) {
        return unit > u' ' && unit != u'<' && unit != u'>' && unit != u'/' && !(unit >= u'A' && unit <= u'Z');
    });
    if (names.empty()) GTEST_SKIP() << "the standard library's string hash is not the one these texts are made for";
    ASSERT_EQ(names.size(), 2 * kNames);
    std::u16string text;
    for (size_t i = 0; i < kNames; ++i)
        text += u"<" + names[kNames + i] + u"></" + names[i] + u">";
    const CWString page{text};
    rg_QuorvaneWangYeJieXiLei parser;
    const uint64_t before = HtmlScannedUnits();
    EXPECT_EQ(parser.FindElement(page, CWString(), -1), IntToText(int64_t(kNames)));
    EXPECT_LE(HtmlScannedUnits() - before, uint64_t(page.GetLength()));
    for (const rg_QuorvaneWeiZhiLei& e : parser.ElementList)
        ASSERT_EQ(e.End, page.Find(u'>', e.Start) + 1);
}

// A closing tag whose name runs to the page's last ">" and, before that ">",
// a run of start tags without their own: each start tag's name is the rest of
// the run, shorter than that closing name and none equal to it. No name is
// cut whole, where cutting each went over the square of the run (a grown
// fuzz input of 20,000 units took 30 s under the address sanitizer).
TEST(HtmlParser, AnyTagOnStartTagsInsideALongerClosingName) {
    constexpr int kTags = 20'000;
    std::u16string text = u"<p></q";
    for (int i = 0; i < kTags; ++i)
        text += u"<pt|script";
    text += u"x>";
    const CWString page{text};
    rg_QuorvaneWangYeJieXiLei parser;
    const uint64_t before = HtmlScannedUnits();
    EXPECT_EQ(parser.FindElement(page, CWString(), -1), IntToText(kTags + 1));
    EXPECT_LE(HtmlScannedUnits() - before, uint64_t(page.GetLength()));
    ASSERT_EQ(parser.ElementList[0].End, 3);
    for (size_t i = 1; i < parser.ElementList.size(); ++i)
        ASSERT_EQ(parser.ElementList[i].End, page.GetLength());
}

// A run where one start tag's name equals the closing name: that element
// alone of the run ends at the closing tag.
TEST(HtmlParser, AnyTagFindsTheOneStartTagNamedAsTheClosingTag) {
    const CWString page = u"<ab<ab<ab>x</ab<ab>";
    rg_QuorvaneWangYeJieXiLei parser;
    EXPECT_EQ(parser.FindElement(page, CWString(), -1), u"4");
    std::vector<std::pair<int32_t, int32_t>> got;
    for (const rg_QuorvaneWeiZhiLei& e : parser.ElementList)
        got.emplace_back(e.Start, e.End);
    EXPECT_EQ(got, (std::vector<std::pair<int32_t, int32_t>>{{0, 10}, {3, 19}, {6, 10}, {15, 19}}));
}

namespace {

// ParseTagAttributes as it once was: over a copy of the tag with its line
// breaks made blanks, each name and value cut as a text.
CWString ParseTagAttributesByTexts(const CWString& tag, std::vector<rg_QuorvaneJianZhiLei>& attributes,
                                   const CWString& wantedName, rg_QuorvaneWeiZhiLei& span) {
    CWString text = tag;
    for (char16_t& c : text.str()) {
        if (c == u'\r' || c == u'\n') c = u' ';
    }
    CWString wanted = wantedName;
    wanted.MakeLowerAscii();
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    const auto lowered = [](CWString t) {
        t.MakeLowerAscii();
        return t;
    };
    const int32_t n = text.GetLength();
    attributes.clear();
    int32_t start = -1;
    int32_t nameStart = -1;
    CWString pending;
    char16_t quote = 0;
    auto finish = [&](const CWString& value, int32_t lastIndex) {
        if (!wanted.IsEmpty() && wanted == lowered(pending)) {
            span.Start = nameStart;
            span.End = lastIndex;
            return true;
        }
        ParseSelectorConditions(pending, value, attributes);
        pending.Clear();
        quote = 0;
        return false;
    };
    for (int32_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (pending.IsEmpty()) {
            if (start == -1) {
                if (blank(c) || c == u'>') start = i;
            } else if (c == u'<' || c == u'>') {
                start = -1;
            } else if (c == u'=') {
                int32_t last = i - 1;
                while (last > start && text[last] <= u' ')
                    --last;
                int32_t first = last;
                while (first > start + 1 && !blank(text[first - 1]))
                    --first;
                pending = last > start ? text.Mid(first, last - first + 1).Trimmed() : CWString();
                nameStart = first;
                start = -1;
            }
            continue;
        }
        if (quote == 0 && start == -1) {
            if (c == u'"' || c == u'\'') {
                quote = c;
                start = i;
            } else if (!blank(c) && c != u'>') {
                start = i - 1;
            }
            continue;
        }
        if (quote != 0) {
            if (c != quote) continue;
            const CWString value = text.Mid(start + 1, i - start - 1);
            if (finish(value, i)) return value;
            start = -1;
            continue;
        }
        if (blank(c) || c == u'>' || c == u'<') {
            const int32_t last = (c == u'>' && i > 0 && text[i - 1] == u'/') ? i - 2 : i - 1;
            const CWString value = text.Mid(start + 1, last - start);
            if (finish(value, i - 1)) return value;
            start = i;
        }
    }
    if (!pending.IsEmpty() && start != -1) {
        const CWString value = text.Mid(start + 1);
        if (finish(value, n - 1)) return value;
    }
    return CWString();
}

// TagNameOfFragment as it once was: on a copy without "/".
CWString TagNameOfFragmentByCopy(const CWString& text) {
    CWString t;
    for (char16_t c : text.view()) {
        if (c == u'/') continue;
        t += (c == u'\r' || c == u'\n') ? u' ' : c;
    }
    const int32_t a = t.Find(u'<');
    int32_t b = t.Find(u' ');
    if (b < 0) b = t.Find(u'>');
    if (b < 0) b = t.GetLength() + 1;
    return t.Mid(std::max(a + 1, 0), std::max(b - a - 1, 0));
}

// TagAttribute over those two.
CWString TagAttributeByTexts(const CWString& tag, const CWString& name, const CWString& value) {
    rg_QuorvaneWeiZhiLei span;
    span.Start = -1;
    std::vector<rg_QuorvaneJianZhiLei> attributes;
    const CWString current = ParseTagAttributesByTexts(tag, attributes, name, span);
    if (value.IsNull()) return current.Trimmed();
    const CWString attribute = name + u"=\"" + value + u"\"";
    if (span.Start == -1) {
        const CWString tagName = TagNameOfFragmentByCopy(tag);
        return ReplaceText(tag, (u"<" + tagName).view(), (u"<" + tagName + u" " + attribute).view(), 0, 1);
    }
    return ReplaceText(tag, tag.Mid(span.Start, span.End - span.Start + 1).view(), attribute.view(), span.Start, 1);
}

}  // namespace

// Attributes and tag names read in place give what reading them from texts
// cut of the tag gave: values, spans, lists, set tags and names.
TEST(HtmlParser, AttributesReadInPlaceMatchTheTextByTextReadingOnGeneratedTags) {
    const char16_t* pieces[] = {u"<a", u" ", u"\t", u"\r",   u"\n",   u"=",    u"\"",  u"'",  u"x",   u"Y",
                                u"/",  u">", u"<",  u"\x01", u"href", u"HREF", u"x y", u"/>", u" = ", u"\x1f"};
    const char16_t* names[] = {u"", u"href", u"x", u"a", u"Y", u"x y"};
    std::mt19937 random(41);
    for (int round = 0; round < 3000; ++round) {
        const CWString tag = GeneratedPage(random, pieces, 24);
        SCOPED_TRACE(tag.ToUtf8());
        EXPECT_EQ(TagNameOfFragment(tag), TagNameOfFragmentByCopy(tag));
        for (const char16_t* name : names) {
            std::vector<rg_QuorvaneJianZhiLei> got;
            std::vector<rg_QuorvaneJianZhiLei> expected;
            rg_QuorvaneWeiZhiLei gotSpan;
            rg_QuorvaneWeiZhiLei expectedSpan;
            gotSpan.Start = gotSpan.End = expectedSpan.Start = expectedSpan.End = -7;
            ASSERT_EQ(ParseTagAttributes(tag, got, name, gotSpan),
                      ParseTagAttributesByTexts(tag, expected, name, expectedSpan))
                << CWString(name).ToUtf8();
            EXPECT_EQ(gotSpan.Start, expectedSpan.Start);
            EXPECT_EQ(gotSpan.End, expectedSpan.End);
            ASSERT_EQ(got.size(), expected.size());
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].Key, expected[i].Key);
                EXPECT_EQ(got[i].Value, expected[i].Value);
            }
            EXPECT_EQ(TagAttribute(tag, name), TagAttributeByTexts(tag, name, CWString::Null()));
            EXPECT_EQ(TagAttribute(tag, name, u"v"), TagAttributeByTexts(tag, name, u"v"));
        }
    }
}

// Reading or setting one attribute of a start tag makes no text of the
// others, and a tag's name is cut without a copy of the tag: the blocks
// allocated stay the same from 1,000 attributes to 16,000 (each attribute
// took several when all were cut and their words listed, a tag's name copy
// grew block by block), and the name costs its own bytes only.
TEST(HtmlParser, OneAttributeOfALongStartTagIsReadInPlace) {
    const auto tag = [](int32_t attributes) {
        std::u16string text = u"<meta";
        for (int32_t i = 0; i < attributes; ++i)
            text += u" a=\"x y\" B=z";
        return CWString(text + u" href=\"u\">");
    };
    struct Case {
        const char* what;
        CWString (*call)(const CWString&);
        const char* expectedEnd;
    };
    const Case cases[] = {
        {"read", [](const CWString& t) { return TagAttribute(t, u"href"); }, "u"},
        {"set", [](const CWString& t) { return TagAttribute(t, u"href", u"v"); }, "href=\"v\">"},
        {"set an absent one", [](const CWString& t) { return TagAttribute(t, u"id", u"v"); }, "href=\"u\">"},
        {"name", [](const CWString& t) { return TagNameOfFragment(t); }, "meta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto blocks = [&](int32_t attributes) {
            const CWString t = tag(attributes);
            const CountedAllocations counting;
            EXPECT_TRUE(c.call(t).EndsWith(W(c.expectedEnd).view()));
            return counting.Blocks();
        };
        const size_t few = blocks(1'000);
        EXPECT_LE(blocks(16'000), few + 2);
    }
    const CWString longTag = tag(16'000);
    const size_t tagBytes = size_t(longTag.GetLength()) * sizeof(char16_t);
    {
        const CountedAllocations counting;
        EXPECT_EQ(TagNameOfFragment(longTag), u"meta");
        EXPECT_LE(counting.Bytes(), 64u);
    }
    // The set tag is one block of its size, not a text grown to it.
    const CountedAllocations counting;
    EXPECT_TRUE(TagAttribute(longTag, u"href", u"v").EndsWith(u" href=\"v\">"));
    EXPECT_LE(counting.Bytes(), tagBytes + 256);
}
