// The chat reply readers on any reply, grown from a repeated shape (see
// RestAsGrownText) so that a reply whose reading grows with the square of its
// size runs into the per-input time limit.

#include "client/chat_completion.h"
#include "client/dashscope_generation.h"
#include "fuzz/fuzz_input.h"
#include "textdata/keyed_hash.h"

using namespace rg_Quorvane_MingLingJi;

namespace {

// Well above the choices and members of any real reply, small enough that a
// linear reading stays far inside the time limit under the sanitizers.
constexpr size_t kMaxReplyUnits = size_t{1} << 18;

}  // namespace

// What the readers set up once per process is set up before the first
// input: libFuzzer runs an input that leaves blocks behind a second time,
// to look for a leak, and a grown input would pay twice.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The keyed hash of the member tables and the JSON reader's block cache.
    KeyedHash(u"choices");
    CWString reply(u"{\"output\":{\"text\":\"a\"}}");
    CWString error;
    ReadDashScopeReply(reply, error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const uint8_t reader = input.Byte() % 3;
    CWString reply = input.RestAsGrownText(kMaxReplyUnits);
    CWString error;
    if (reader == 2) {
        ReadDashScopeReply(reply, error);
    } else {
        ReadChatCompletionReply(reply, CWString(reader == 0 ? u"gpt-4o" : u"text-davinci-003"), error);
    }
    return 0;
}
