#pragma once
// Page-level redirects: the target of a meta refresh tag or of a script that
// assigns a new location, made absolute against the page's URL.

#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

// Removes every HTML comment: the shortest run from "<!--" to the next "-->",
// across lines. An unclosed "<!--" stays.
void StripHtmlComments(CWString& text);

// The absolute URL the page redirects to, or "" when it names none.
CWString FindPageRedirect(const CWString& page, const CWString& pageUrl);

// The link, trimmed in place and cut before its first "#", made absolute
// against the page URL.
CWString ResolveRelativeUrl(const CWString& pageUrl, CWString& link);

// The host of a URL, port included; with the scheme flag preceded by the
// scheme and "://" when the URL has them.
CWString UrlHost(const CWString& url, bool withScheme);

}  // namespace rg_Quorvane_MingLingJi
