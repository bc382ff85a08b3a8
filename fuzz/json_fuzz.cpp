// The JSON reader on any reply text, and the writer on what it read. The
// tree is also copied, compared, grown by paths and taken apart, so the
// blocks of the reader's slabs are cut, used and given back in every order
// under the sanitizer.

#include "fuzz/fuzz_input.h"
#include "textdata/json.h"

using namespace rg_QuorvaneJSON_package;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    CWString text = input.RestAsText();
    rg_QuorvaneJSONLei json;
    json.JsonParse(text);
    CWString written = JsonNodeToText(json.RootNode);

    rg_QuorvaneJSONLei copy(json);
    if (!copy.Equals(json)) __builtin_trap();
    copy.JsonSetText(CWString(u"choices[2].message.content"), CWString(u"x"));
    copy.JsonSetNumber(CWString(u"[0].n"), 1);
    json.RootNode.ChildHolders.Clear();

    rg_QuorvaneJSONLei again;
    again.JsonParse(written);
    return 0;
}
