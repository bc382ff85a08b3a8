/*
 * Tests the page-redirect helpers with gtest: comment stripping, redirect discovery from a refresh
 * meta tag or the first script, relative URL resolution and host extraction. Most tests loop over
 * a case table, and SCOPED_TRACE names the failing row. The last test runs FindPageRedirect on
 * four threads and expects the shared comment pattern to have been created once.
 */
#include "client/page_redirect.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "textdata/globals.h"

#include "tests/support/fakes.h"

using namespace rg_Quorvane_MingLingJi;

TEST(PageRedirect, StripHtmlComments) {
    // The "<!-- x -->" comment ends at its first closer, so the later " -->" stays as text. The
    // unterminated "<!-- open" also stays, and the CRLF comment is removed whole.
    CWString text = u"a<!-- one -->b<!--\r\ntwo\r\n-->c<!-- x --> -->d<!-- open";
    StripHtmlComments(text);
    EXPECT_EQ(text, u"abc -->d<!-- open");
}

TEST(PageRedirect, FindPageRedirectCases) {
    // With a port and a directory in the page URL, the expected values show both cases:
    // root-relative links keep "h.example:8080", and bare names resolve under "/dir/".
    const char* page = "http://h.example:8080/dir/page.html";
    struct Case {
        const char* name;
        const char* html;
        const char* expected;
    };
    // Read top to bottom, the rows show the rules. A refresh URL may be quoted either way, and an
    // unquoted one runs to the end of content, spaces included. Inside the head, noscript and
    // commented tags are skipped, but a page with no head is searched whole. A script counts only
    // if it is the first one and its assignment is unconditional. A protocol-relative target gains
    // https, a fragment is dropped, and non-HTML such as JSON yields an empty string.
    const Case cases[] = {
        {"meta with absolute URL",
         "<html><head><meta http-equiv=\"refresh\" content=\"0; URL=http://t.example/x\"></head></html>",
         "http://t.example/x"},
        {"lower-case url=", "<head><meta http-equiv=refresh content=\"3;url=/next\"></head>",
         "http://h.example:8080/next"},
        {"single-quoted", "<head><META HTTP-EQUIV=\"Refresh\" CONTENT=\"0;URL='a.html'\"></head>",
         "http://h.example:8080/dir/a.html"},
        {"double-quoted inside single", "<head><meta http-equiv='refresh' content='0;URL=\"b.html\"'></head>",
         "http://h.example:8080/dir/b.html"},
        {"unquoted runs to the end", "<head><meta http-equiv=refresh content=\"0; URL=c.html?x=1 y\"></head>",
         "http://h.example:8080/dir/c.html?x=1 y"},
        {"content without URL= falls back to the script",
         "<head><meta http-equiv=refresh content=\"5\"></head><script>location.href='/s'</script>",
         "http://h.example:8080/s"},
        {"meta inside noscript in the head is ignored",
         "<head><noscript><meta http-equiv=refresh content=\"0;URL=/no\"></noscript></head>", ""},
        {"meta inside a comment is ignored", "<head><!-- <meta http-equiv=refresh content=\"0;URL=/no\"> --></head>",
         ""},
        {"page without head is searched whole",
         "<body><noscript><meta http-equiv=refresh content=\"0;URL=/ns\"></noscript></body>",
         "http://h.example:8080/ns"},
        {"script with location.href", "<p>x</p><script>location.href = \"/loc\";</script>",
         "http://h.example:8080/loc"},
        {"script with window.location", "<script>window.location='https://w.example/'</script>", "https://w.example/"},
        {"script with top.location", "<script>top.location=\"//cdn.example/p\"</script>", "https://cdn.example/p"},
        {"window.location.replace", "<script>window.location.replace(\"/r#frag\")</script>", "http://h.example:8080/r"},
        {"a condition means no redirect", "<script>if (a) location.href='/x'</script>", ""},
        {"only the first script counts", "<script>var a=1</script><script>location.href='/x'</script>", ""},
        {"script assigning // alone", "<script>location.href='//'</script>", ""},
        {"JSON answer", "{\"choices\":[{\"message\":{\"content\":\"hello\"}}]}", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindPageRedirect(W(c.html), W(page)), W(c.expected));
    }
}

TEST(PageRedirect, ResolveRelativeUrlCases) {
    struct Case {
        const char* page;
        const char* link;
        const char* expected;
    };
    // A protocol-relative link becomes https even from an http page. "../" above the root stays at
    // the root, and "./" segments are removed.
    const Case cases[] = {
        {"http://h/a/b/page.html", "/root.html", "http://h/root.html"},
        {"http://h/a/b/page.html", "file.html", "http://h/a/b/file.html"},
        {"http://h/a/b/page.html", "./x/./y.html", "http://h/a/b/x/y.html"},
        {"http://h/a/b/page.html", "../up.html", "http://h/a/up.html"},
        {"http://h/a/b/page.html", "../../twice.html", "http://h/a/twice.html"},
        {"http://h/page.html", "../up.html", "http://h/up.html"},
        {"http://h/a/page.html", "x.html#top", "http://h/a/x.html"},
        {"http://h", "x.html", "http://h/x.html"},
        {"http://h/", "x.html", "http://h/x.html"},
        {"http://h/a", "//other/p", "https://other/p"},
        {"http://h/a", "  ftp://f/p  ", "ftp://f/p"},
        {"https://h:8443/a/b", "/c", "https://h:8443/c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " + " + c.link);
        CWString link = W(c.link);
        EXPECT_EQ(ResolveRelativeUrl(W(c.page), link), W(c.expected));
    }
    // The link is taken by reference: the spaces trimmed around it during resolution stay trimmed
    // in the caller's string.
    CWString padded = u"  x.html  ";
    ResolveRelativeUrl(u"http://h/", padded);
    EXPECT_EQ(padded, u"x.html");
}

TEST(PageRedirect, UrlHostCases) {
    struct Case {
        const char* url;
        const char* host;
        const char* withScheme;
    };
    // With false, the result is host plus port. With true, it is prefixed by the scheme. A URL
    // without a scheme gives the bare host in both modes, and an empty URL gives an empty string.
    const Case cases[] = {
        {"https://api.example.com:8443/v1/chat", "api.example.com:8443", "https://api.example.com:8443"},
        {"http://h", "h", "http://h"},
        {"http://h/", "h", "http://h"},
        {"//h/p", "h", "h"},
        {"h/p", "h", "h"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(UrlHost(W(c.url), false), W(c.host));
        EXPECT_EQ(UrlHost(W(c.url), true), W(c.withScheme));
    }
}

TEST(PageRedirect, CommentsGoWhateverTheTextsValidity) {
    // A UTF-16 page is not validated: a lone surrogate inside a comment must
    // not keep the comment, nor the redirect inside it, on the page.
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string stripped;
    };
    // The reversed pair row shows that surrogates inside a comment go with it. A stray surrogate
    // after the comment survives.
    const Case cases[] = {
        {"lone high surrogate", u"a<!-- \xD800 -->b", u"ab"},
        {"lone low surrogate", u"a<!--\xDC00-->b", u"ab"},
        {"reversed pair", u"a<!-- \xDC00\xD800 -->b\xD800", u"ab\xD800"},
        {"lone surrogates outside stay", u"\xDBFF<!-- \U0001F600 -->\xDFFF", u"\xDBFF\xDFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWString text{c.text};
        StripHtmlComments(text);
        EXPECT_EQ(text, CWString(c.stripped));
    }
    const CWString page{
        std::u16string(u"<head><!-- \xD800 <meta http-equiv=refresh content=\"0;URL=/no\"> --></head>")};
    // The refresh tag sits in a comment that also holds a lone surrogate, so the whole comment,
    // tag included, must be removed and no redirect is found.
    EXPECT_EQ(FindPageRedirect(page, u"http://h.example/"), u"");
}

// Run alone in its process (as ctest runs every test), this is the first use
// of the shared comment pattern, on two threads at once; ThreadSanitizer
// sees any unguarded compile.
TEST(PageRedirectThreads, FirstUseOnSeveralThreads) {
    // The commented-out meta must lose to the script, so each thread should report "/yes" resolved
    // against the page.
    const CWString page =
        u"<head><!-- <meta http-equiv=refresh content=\"0;URL=/no\"> --></head>"
        u"<script>location.href='/yes'</script>";
    std::vector<CWString> found(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < found.size(); ++i) {
        // i is captured by value so each thread writes only its own slot. found is sized before
        // the threads start, so no slot moves under them.
        threads.emplace_back([&, i] { found[i] = FindPageRedirect(page, u"http://h.example/"); });
    }
    for (std::thread& t : threads)
        t.join();
    for (const CWString& f : found)
        EXPECT_EQ(f, u"http://h.example/yes");
    // Created counts how often the pattern was built: one build across four racing threads.
    EXPECT_EQ(HtmlCommentRegex.Created, 1);
}
