#include "client/chat_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/numbers.h"
#include "tests/support/string_hash_collisions.h"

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

// Texts a peer made to share one value of the standard library's string hash
// cost no more comparisons than any others: 5,000 of them, each offered
// twice, cost about one comparison per repeat, where texts compared with
// every taken text of their hash cost about 37 million.
TEST(AnswerJoiner, TextsMadeToCollideCostNoMoreComparisons) {
    constexpr size_t kTexts = 5'000;
    const std::vector<std::u16string> texts = hash_collisions::CollidingTexts(
        kTexts, [](char16_t unit) { return unit > u' ' && unit != u'\\' && unit != u'%'; });
    if (texts.empty()) GTEST_SKIP() << "the standard library's string hash is not the one these texts are made for";
    ASSERT_EQ(texts.size(), kTexts);
    for (const std::u16string& text : texts)
        ASSERT_EQ(hash_collisions::OldHash(text), hash_collisions::OldHash(texts[0]));
    AnswerJoiner joiner;
    std::u16string expected;
    for (int round = 0; round < 2; ++round) {
        for (const std::u16string& text : texts) {
            joiner.Offer(CWString(text));
            if (round == 0) expected += (expected.empty() ? u"" : u"\r\n") + text;
        }
    }
    EXPECT_LE(joiner.TextComparisons(), kTexts + kTexts / 10);
    EXPECT_EQ(joiner.Finish(), CWString(expected));
}
