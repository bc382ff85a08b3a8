// The page-redirect search and URL resolution on any page and page address.
// The page may be grown from a repeated shape (see RestAsGrownText), so that
// a search whose time grows with the square of the page runs into the
// per-input time limit.

#include "client/page_redirect.h"
#include "fuzz/fuzz_input.h"
#include "textdata/keyed_hash.h"

using namespace rg_Quorvane_MingLingJi;

namespace {

constexpr size_t kMaxPageUnits = size_t{1} << 18;

}  // namespace

// What the readers set up once per process is set up before the first
// input: libFuzzer runs an input that leaves blocks behind a second time,
// to look for a leak, and a grown input would pay twice.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The comment pattern, compiled on first use, and the keyed hash.
    CWString text(u"<!-- -->");
    StripHtmlComments(text);
    KeyedHash(u"div");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const CWString url = input.TextToZero();
    const CWString page = input.RestAsGrownText(kMaxPageUnits);
    FindPageRedirect(page, url);
    CWString link = page.Left(200);
    ResolveRelativeUrl(url, link);
    UrlHost(url, true);
    CWString stripped = page;
    StripHtmlComments(stripped);
    return 0;
}
