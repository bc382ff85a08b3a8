/*
 * Checks AnswerJoiner's join of distinct texts and the byte writers for request bodies. The joiner
 * is fed through Offer and read through Finish. Two tests also read TextComparisons to bound the
 * cost of finding repeats, once with ordinary texts and once with texts that share one hash value.
 * The body tests build each body a second time through the JSON document class and require
 * ChatCompletionBodyBytes and DashScopeGenerationBodyBytes to give the same bytes for awkward
 * texts and numbers. A last test counts the bytes allocated while a body with a million-unit
 * answer is built.
 */
#include "client/chat_protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "client/chat_completion.h"
#include "client/dashscope_generation.h"
#include "client/web_access.h"
#include "framework/core/numbers.h"
#include "tests/client/counted_allocations.h"
#include "tests/support/string_hash_collisions.h"
#include "textdata/escapes.h"
#include "textdata/json.h"

using namespace rg_Quorvane_MingLingJi;

TEST(AnswerJoiner, JoinsDistinctTexts) {
    struct Case {
        std::vector<const char16_t*> offered;
        const char16_t* joined;
    };
    // Blank and whitespace-only texts are skipped, but texts are compared and joined untrimmed, so
    // " a" and "a" both stay. A backslash-n pair becomes CRLF and %u4F60 decodes to one character,
    // so Offer unescapes each text.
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
    // Round two offers each text again, so expected is built from round one only.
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
    // One comparison per repeat, 20,000, with 100 to spare.
    EXPECT_LE(joiner.TextComparisons(), size_t{kTexts} + 100);
    EXPECT_EQ(joiner.Finish(), CWString(expected));
}

// Texts a peer made to share one value of the standard library's string hash
// cost no more comparisons than any others: 5,000 of them, each offered
// twice, cost about one comparison per repeat, where texts compared with
// every taken text of their hash cost about 37 million.
TEST(AnswerJoiner, TextsMadeToCollideCostNoMoreComparisons) {
    constexpr size_t kTexts = 5'000;
    // The filter keeps spaces, control units, backslashes and percent signs out of the texts. The
    // joiner skips blank texts and unescapes backslash and percent sequences, which would change
    // what is compared.
    const std::vector<std::u16string> texts = hash_collisions::CollidingTexts(
        kTexts, [](char16_t unit) { return unit > u' ' && unit != u'\\' && unit != u'%'; });
    // An empty list means this library's hash differs from the one the texts are made for, so the
    // test is skipped, not failed.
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
    // One comparison per repeat, plus a tenth to spare.
    EXPECT_LE(joiner.TextComparisons(), kTexts + kTexts / 10);
    EXPECT_EQ(joiner.Finish(), CWString(expected));
}

namespace {

using rg_QuorvaneJSON_package::rg_QuorvaneJSONLei;

// The bodies as the JSON document built them, each content escaped into a
// text of its own and the whole text then converted to UTF-8: the reference
// the bytes written at once must equal.
void ReferenceMessages(rg_QuorvaneJSONLei& doc, const CWString& arrayPath, const CWString& roleDefinition,
                       const rg_WenBenShuZuLei& pastQuestions, const rg_WenBenShuZuLei& pastAnswers,
                       const CWString& question) {
    // index runs across the system message, the pairs and the question, so array paths go [0],
    // [1], ... without gaps.
    int32_t index = 0;
    const auto add = [&](const char16_t* role, const CWString& content) {
        const CWString prefix = arrayPath + u"[" + IntToText(index++) + u"].";
        doc.JsonSetText(prefix + u"role", CWString(role));
        doc.JsonSetText(prefix + u"content", EscapeJsonText(content, true));
    };
    if (!roleDefinition.IsEmpty()) add(u"system", roleDefinition);
    // Unequal histories pair up to the shorter one, as in the builder's expected bodies.
    const int pairs = std::min(pastQuestions.GetCount(), pastAnswers.GetCount());
    for (int i = 0; i < pairs; ++i) {
        add(u"user", pastQuestions[i]);
        add(u"assistant", pastAnswers[i]);
    }
    add(u"user", question);
}

// Builds the chat body member by member in the builder's order. The escaped model comes first,
// then a prompt for kCompletionsModel or the message list otherwise, then the five numbers.
CKorMem ReferenceChatCompletionBody(const CWString& model, const CWString& question, const CWString& roleDefinition,
                                    const rg_WenBenShuZuLei& pastQuestions, const rg_WenBenShuZuLei& pastAnswers,
                                    const ChatCompletionParameters& p) {
    rg_QuorvaneJSONLei doc;
    doc.JsonSetEscapedText(u"model", model);
    if (model == CWString(kCompletionsModel)) {
        doc.JsonSetText(u"prompt", EscapeJsonText(question, true));
    } else {
        ReferenceMessages(doc, u"messages", roleDefinition, pastQuestions, pastAnswers, question);
    }
    doc.JsonSetNumber(u"temperature", p.temperature);
    doc.JsonSetNumber(u"max_tokens", p.maxTokens);
    doc.JsonSetNumber(u"top_p", p.topP);
    doc.JsonSetNumber(u"frequency_penalty", p.frequencyPenalty);
    doc.JsonSetNumber(u"presence_penalty", p.presencePenalty);
    return TextToBodyBytes(doc.JsonGetText(CWString()), 2);
}

CKorMem ReferenceDashScopeBody(const CWString& model, const CWString& question, const CWString& roleDefinition,
                               const rg_WenBenShuZuLei& pastQuestions, const rg_WenBenShuZuLei& pastAnswers,
                               const DashScopeParameters& p) {
    rg_QuorvaneJSONLei doc;
    // setRaw gives the seed and the search flag ready-made text through JsonSetNodeValue instead
    // of JsonSetNumber or JsonSetText, and skips a node marked null.
    const auto setRaw = [&doc](const char16_t* path, CWString value) {
        auto& node = doc.JsonNodeAt(CWString(path), true);
        if (!node.IsNullMarked()) rg_QuorvaneJSON_package::JsonSetNodeValue(node, value, true);
    };
    doc.JsonSetEscapedText(u"model", model);
    doc.JsonSetText(u"parameters.result_format", CWString(u"message"));
    ReferenceMessages(doc, u"input.messages", roleDefinition, pastQuestions, pastAnswers, question);
    doc.JsonSetNumber(u"parameters.temperature", p.temperature);
    doc.JsonSetNumber(u"parameters.max_tokens", p.maxTokens);
    doc.JsonSetNumber(u"parameters.top_p", p.topP);
    setRaw(u"parameters.seed", IntToText(p.seed));
    doc.JsonSetNumber(u"parameters.repetition_penalty", p.repetitionPenalty);
    // Any nonzero enableSearch writes true.
    setRaw(u"parameters.enable_search", CWString(p.enableSearch != 0 ? u"true" : u"false"));
    return TextToBodyBytes(doc.JsonGetText(CWString()), 2);
}

}  // namespace

TEST(ChatRequestBody, BytesAsTheJsonDocumentWroteThem) {
    // Texts cover CJK, surrogate pairs, lone and reversed surrogates, line breaks, quotes,
    // backslashes, control units with a NUL, and noncharacters. Each one serves as question,
    // history, role and model.
    const CWString texts[] = {
        CWString(),
        CWString(u"你好，世界"),
        CWString(u"\U0001F600 and \U0001F680"),
        CWString(u"lone high \xD83D then text"),
        CWString(u"\xDE00 lone low first"),
        CWString(u"reversed \xDE00\xD83D pair"),
        CWString(u"ends high \xD83D"),
        CWString(u"line\r\nbreaks\nand\rmore\r\n"),
        CWString(u"\"quoted\" and 'single'"),
        CWString(u"back\\slash \\u0041 \\n"),
        CWString(u"\t\b\f\x01\x1F\x7F and a nul: ") + CWString(1, u'\0') + u"!",
        CWString(u"  blanks around  "),
        CWString(u"{\"looks\":[\"like json\"]}"),
        CWString(u"\xFEFF\xFFFF\xFFFE\x0080\x00FF\x0100"),
    };
    // NaN and extreme values require every number to be written exactly as JsonSetNumber writes
    // it.
    const double odd = std::numeric_limits<double>::quiet_NaN();
    const ChatCompletionParameters chatParameters[] = {{3000, 0.7, 1, 0, 0.5}, {1, 1e-7, 1e20, -0.25, odd}};
    const DashScopeParameters dashParameters[] = {{1500, 0.85, 0.8, 42, 1.1, 1}, {0, 1e-7, 1e20, -7, odd, 0}};
    for (const CWString& text : texts) {
        SCOPED_TRACE(text.ToUtf8());
        // Three questions against two answers leave one question unpaired.
        const rg_WenBenShuZuLei questions{text, CWString(u"q"), text};
        const rg_WenBenShuZuLei answers{CWString(u"a"), text};
        for (const CWString& model : {CWString(u"gpt-4o"), CWString(kCompletionsModel), text}) {
            for (const CWString& role : {text, CWString(u"你是助手")}) {
                for (const ChatCompletionParameters& p : chatParameters) {
                    EXPECT_EQ(ChatCompletionBodyBytes(model, text, role, questions, answers, p).AsStringView(),
                              ReferenceChatCompletionBody(model, text, role, questions, answers, p).AsStringView());
                }
                for (const DashScopeParameters& p : dashParameters) {
                    // The DashScope calls get answers as past questions and questions as past
                    // answers, the same for both builders, so unequal histories are also tested
                    // the other way round.
                    EXPECT_EQ(DashScopeGenerationBodyBytes(model, text, role, answers, questions, p).AsStringView(),
                              ReferenceDashScopeBody(model, text, role, answers, questions, p).AsStringView());
                }
            }
        }
    }
}

// The question after a long answer: the answer's 1,000,000 units go into the
// body as 6,000,000 bytes of escapes. Building it takes the body's own room
// and at most 4 KiB more; an escaped copy of the answer in UTF-16 alone would
// take 12 MB.
TEST(ChatRequestBody, ALongAnswerIsWrittenOnce) {
    constexpr size_t kUnits = 1'000'000;
    std::u16string answer;
    answer.reserve(kUnits);
    // The line mixes CJK, ASCII, quotes and CRLF; resize cuts it to exactly one million units.
    while (answer.size() < kUnits)
        answer += u"回答的一行, with ASCII \"text\"\r\n";
    answer.resize(kUnits);
    const rg_WenBenShuZuLei questions{CWString(u"写长一点")};
    const rg_WenBenShuZuLei answers{CWString(std::move(answer))};
    const CWString model(u"qwen-max");
    const CWString question(u"继续");
    const CWString role(u"你是助手");
    const auto counted = [](const auto& build) {
        size_t allocated = 0;
        CKorMem body;
        {
            const CountedAllocations counting;
            body = build();
            allocated = counting.Bytes();
        }
        EXPECT_GE(body.size(), 6 * kUnits);
        EXPECT_LE(allocated, body.size() + 4096);
        return body.size();
    };
    counted([&] { return ChatCompletionBodyBytes(model, question, role, questions, answers, {3000, 1, 1, 0, 0}); });
    counted([&] {
        return DashScopeGenerationBodyBytes(model, question, role, questions, answers, {1500, 1, 0.8, 42, 1, 0});
    });
}
