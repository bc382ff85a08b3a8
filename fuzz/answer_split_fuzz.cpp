// Splitting an answer into its formatted segments: the segments' texts are
// the answer's own spans, so together they must never be longer than it.
// The answer may be grown from a repeated shape (see RestAsGrownText).

#include <cstdlib>

#include "app/answer_segments.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr size_t kMaxAnswerUnits = size_t{1} << 18;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const CWString answer = input.RestAsGrownText(kMaxAnswerUnits);
    rg_WenBenShuZuLei texts;
    rg_ZhengShuShuZuLei types;
    rg_korlin_app::SplitAnswerSegments(answer, texts, types);
    if (texts.GetCount() != types.GetCount()) std::abort();
    int64_t total = 0;
    for (const CWString& t : texts)
        total += t.GetLength();
    if (total > answer.GetLength()) std::abort();
    return 0;
}
