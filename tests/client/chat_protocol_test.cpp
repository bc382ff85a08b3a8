#include "client/chat_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/numbers.h"

using namespace rg_Quorvane_MingLingJi;

TEST(AnswerJoiner, JoinsDistinctTexts) {
    struct Case {
        std::vector<const char16_t*> offered;
        const char16_t* joined;
    };
    const Case cases[] = {
        {{}, u""},
        {{u"a"}, u"a"},
        {{u"a", u"a", u"b", u"a", u"b"}, u"a\r\nb"},
        {{u" ", u"", u"\t", u"x"}, u"x"},
        // Equal only once trimmed are different texts; texts join untrimmed.
        {{u" a", u"a", u" a"}, u" a\r\na"},
        // A text equal to two joined texts is still its own.
        {{u"a", u"b", u"a\r\nb"}, u"a\r\nb\r\na\r\nb"},
        {{u"line\\n1", u"%u4F60"}, u"line\r\n1\r\n你"},
    };
    for (const Case& c : cases) {
        AnswerJoiner joiner;
        for (const char16_t* text : c.offered)
            joiner.Offer(CWString(text));
        EXPECT_EQ(joiner.Finish(), CWString(c.joined)) << c.offered.size();
    }
}

// Each offer is compared only with taken texts of its hash: 20,000 distinct
// texts, each offered twice, cost about one comparison per repeat, where a
// comparison with every text taken before cost about 200 million.
TEST(AnswerJoiner, FindsRepeatsWithoutComparingEveryText) {
    constexpr int kTexts = 20'000;
    AnswerJoiner joiner;
    std::u16string expected;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kTexts; ++i) {
            const CWString text = CWString(u"answer ") + IntToText(i);
            joiner.Offer(text);
            if (round == 0) expected += (i > 0 ? u"\r\n" : u"") + text.str();
        }
    }
    EXPECT_LE(joiner.TextComparisons(), size_t{kTexts} + 100);
    EXPECT_EQ(joiner.Finish(), CWString(expected));
}
