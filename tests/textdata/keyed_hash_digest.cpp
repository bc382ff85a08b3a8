// Prints the keyed hash of one fixed text in hexadecimal. The keyed hash
// tests start this program twice: each run draws its own key, so the two
// values differ.

#include <cinttypes>
#include <cstdio>

#include "textdata/keyed_hash.h"

int main() {
    std::printf("%016" PRIx64 "\n", rg_Quorvane_MingLingJi::KeyedHash(u"模型 gpt-4o"));
    return 0;
}
