// The HTML element scanner on any page, with a selector and tag list taken
// from the input as well. The page may be grown from a repeated shape (see
// RestAsGrownText), so that a scan whose time grows with the square of the
// page runs into the per-input time limit.

#include "client/html_parser.h"
#include "fuzz/fuzz_input.h"
#include "textdata/keyed_hash.h"

using namespace rg_Quorvane_MingLingJi;

namespace {

constexpr size_t kMaxPageUnits = size_t{1} << 18;
// Element texts are cut for the first few only: nested elements' texts
// together grow with the square of the page.
constexpr int32_t kElementsRead = 16;

}  // namespace

// What the readers set up once per process is set up before the first
// input: libFuzzer runs an input that leaves blocks behind a second time,
// to look for a leak, and a grown input would pay twice.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The keyed hash of the closing-tag names.
    KeyedHash(u"div");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const int32_t index = int32_t(input.Byte() % 4) - 1;
    const CWString selector = input.TextToZero();
    const CWString keep = input.TextToZero();
    const CWString page = input.RestAsGrownText(kMaxPageUnits);

    rg_QuorvaneWangYeJieXiLei parser;
    parser.FindElement(page, selector, index);
    parser.CollectElements(page, selector);
    for (int32_t i = 0; i < int32_t(parser.ElementList.size()) && i < kElementsRead; ++i) {
        const CWString element = parser.ElementAt(i);
        TagAttribute(element, u"href");
        TagAttribute(element, selector, keep);
    }
    CWString text = page;
    parser.RemoveElements(text, selector, keep);
    TagNameOfFragment(page);
    return 0;
}
