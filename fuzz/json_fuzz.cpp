// The JSON reader on any reply text, and the writer on what it read.

#include "fuzz/fuzz_input.h"
#include "textdata/json.h"

using namespace rg_QuorvaneJSON_package;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    CWString text = input.RestAsText();
    rg_QuorvaneJSONLei json;
    json.JsonParse(text);
    CWString written = JsonNodeToText(json.RootNode);
    rg_QuorvaneJSONLei again;
    again.JsonParse(written);
    return 0;
}
