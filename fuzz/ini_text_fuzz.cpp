// The settings store on any INI text: read, written back and read again, the
// second reading must give the same text.

#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "textdata/settings_store.h"

using namespace rg_Quorvane_MingLingJi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    rg_QuorvaneNeiCunPeiZhiJiLei store;
    store.ParseText(input.RestAsText());
    CWString text;
    store.ToText(text);
    rg_QuorvaneNeiCunPeiZhiJiLei again;
    again.ParseText(text);
    CWString second;
    again.ToText(second);
    if (second != text) std::abort();
    return 0;
}
