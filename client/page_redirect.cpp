/*
 * Finds where a page redirects to and returns that target as an absolute URL. Comments are
 * stripped first. A meta refresh is then looked for in the head, with noscript elements removed.
 * Failing that, the page's first script is read for a location assignment. Every target goes
 * through ResolveRelativeUrl, which uses UrlHost for links rooted at the host.
 */
#include "client/page_redirect.h"

#include <mutex>

#include "client/html_parser.h"
#include "textdata/globals.h"
#include "textdata/paths.h"
#include "textdata/text_commands.h"

namespace rg_Quorvane_MingLingJi {

void StripHtmlComments(CWString& text) {
    // A page may be searched on a transfer's worker thread: the shared
    // pattern is compiled exactly once, whichever thread comes first.
    static std::once_flag compiled;
    std::call_once(compiled, [] {
        // The Created check skips compiling when the shared regex was already built elsewhere; the
        // once flag covers only this function's own attempt.
        if (HtmlCommentRegex.Created == 0) HtmlCommentRegex.Compile(u"<!--[\\s\\S]*?-->");
    });
    text = HtmlCommentRegex.ReplaceAll(text, CWString());
}

CWString FindPageRedirect(const CWString& page, const CWString& pageUrl) {
    rg_QuorvaneWangYeJieXiLei parser;
    CWString withoutComments = page;
    StripHtmlComments(withoutComments);
    CWString visible = withoutComments;
    // Noscript elements are dropped only from the copy used to find the head, so a meta refresh
    // inside noscript is not followed; the script search keeps them.
    parser.RemoveElements(visible, u"noscript", CWString());

    CWString head = parser.FindElement(visible, u"head", 0);
    // Without a head element, the meta search runs over the whole comment-free page, noscript
    // included.
    if (head.IsEmpty()) head = withoutComments;
    const CWString meta = parser.FindElement(head, u"meta,http-equiv=refresh", 0);
    if (!meta.IsEmpty()) {
        const CWString content = TagAttribute(meta, u"content");
        int32_t from = 0;
        // Three forms are tried in order: single-quoted, double-quoted, then unquoted after URL=.
        // The first non-empty result wins, and from is reset before each try.
        CWString target = TextBetween(content, u"URL='", u"'", from, true);
        if (target.IsEmpty()) {
            from = 0;
            target = TextBetween(content, u"URL=\"", u"\"", from, true);
        }
        if (target.IsEmpty()) {
            from = 0;
            target = TextBetween(content, u"URL=", u"", from, true);
        }
        if (!target.IsEmpty()) return ResolveRelativeUrl(pageUrl, target);
    }

    const CWString script = parser.FindElement(withoutComments, u"script", 0);
    // A script with a condition is not taken for a redirect.
    if (script.IsEmpty() || SplitAndMatchAny(script, u"if(|if (", 0, CWString(), u"|")) return CWString();

    CWString target;
    for (const char16_t* name : {u"location.href", u"self.location", u"window.location", u"top.location"}) {
        // TagAttribute reads the script as if it were a tag, so an assignment such as
        // location.href='/next' gives its value; the first name that gives one wins.
        target = TagAttribute(script, name);
        if (!target.IsEmpty()) break;
    }
    if (target.IsEmpty()) {
        int32_t from = 0;
        target = TextBetween(script, u"window.location.replace(", u")", from, true);
        target.Replace(u"\"", u"");
        target.Replace(u"'", u"");
    }
    // A bare // is never taken as a target.
    if (!target.IsEmpty() && target != u"//") return ResolveRelativeUrl(pageUrl, target);
    return CWString();
}

CWString ResolveRelativeUrl(const CWString& pageUrl, CWString& link) {
    link.Trim();
    const int32_t hash = link.Find(u'#');
    if (hash >= 0) link = link.Left(hash);
    // Protocol-relative links always get https:, whatever the page's scheme; a link containing ://
    // is already absolute.
    if (link.StartsWith(u"//")) return u"https:" + link;
    if (link.Find(u"://") >= 0) return link;
    if (link.StartsWith(u"/")) return UrlHost(pageUrl, true) + link;

    // Without a path the URL's parent is no URL any more: links land under the host.
    CWString base = ParentPath(pageUrl, true);
    if (base.Find(u"://") < 0) base = UrlHost(pageUrl, true);

    CWString rest = link;
    if (rest.StartsWith(u"./")) {
        rest.Replace(u"./", u"");
        return base + u"/" + rest;
    }
    if (rest.StartsWith(u"../")) {
        rest.Replace(u"../", u"");
        const CWString grandParent = ParentPath(ParentPath(pageUrl, true), true);
        if (grandParent.Find(u"://") >= 0) return grandParent + u"/" + rest;
        return WithTrailingSlash(UrlHost(pageUrl, true)) + rest;
    }
    return base + u"/" + rest;
}

CWString UrlHost(const CWString& url, bool withScheme) {
    const int32_t slashes = url.Find(u"//");
    const int32_t a = slashes < 0 ? 0 : slashes + 2;
    int32_t b = url.Find(u'/', a);
    if (b < 0) b = url.GetLength();
    const CWString host = url.Mid(a, b - a);
    if (withScheme) {
        const int32_t d = url.Find(u"://");
        if (d >= 0) return url.Left(d + 3) + host;
    }
    return host;
}

}  // namespace rg_Quorvane_MingLingJi
