// The page-redirect search and URL resolution on any page and page address.

#include "client/page_redirect.h"
#include "fuzz/fuzz_input.h"

using namespace rg_Quorvane_MingLingJi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const CWString url = input.TextToZero();
    const CWString page = input.RestAsText();
    FindPageRedirect(page, url);
    CWString link = page.Left(200);
    ResolveRelativeUrl(url, link);
    UrlHost(url, true);
    CWString stripped = page;
    StripHtmlComments(stripped);
    return 0;
}
