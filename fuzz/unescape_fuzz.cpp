// The unescapes on any text: backslash and "%u" escapes, HTML character
// references, URL decoding and JSON unquoting.

#include "fuzz/fuzz_input.h"
#include "textdata/escapes.h"
#include "textdata/json.h"

using namespace rg_Quorvane_MingLingJi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const CWString text = input.RestAsText();

    for (int32_t mode : {0, 1}) {
        CWString t = text;
        UnescapeText(t, mode);
    }
    CWString url = text;
    UrlDecodeText(url);
    rg_QuorvaneJSON_package::JsonUnquote(text);
    return 0;
}
