/*
 * Checks the DashScope client helpers against fixed results: the request body built from a
 * question, a role and paired history; the per-model clamping of the generation settings; the host
 * and URL taken from an override table or the given domain; the error texts built from a code and
 * message; and the answer read from a reply, with a bound on JSON name comparisons.
 */
#include "client/dashscope_generation.h"

#include <gtest/gtest.h>

#include "client/service_hosts.h"
#include "framework/core/numbers.h"
#include "tests/client/chat_fixtures.h"
#include "tests/support/fakes.h"
#include "textdata/json.h"

using namespace rg_Quorvane_MingLingJi;

TEST(DashScope, BodyGoldenText) {
    const DashScopeParameters p{1500, 0.85, 0.8, 42, 1.1, 1};
    const CWString body =
        DashScopeGenerationBody(CWString(u"qwen-max"), chat_fixtures::Question(), chat_fixtures::Role(),
                                chat_fixtures::PastQuestions(), chat_fixtures::PastAnswers(), p);
    EXPECT_EQ(body.ToUtf8(), chat_fixtures::DashScopeGolden());
}

TEST(DashScope, BodyShapes) {
    // No role; more questions than answers: pairs stop at the shorter history.
    const DashScopeParameters p{10, 1, 1, 2147483647, 1, 0};
    const CWString body = DashScopeGenerationBody(CWString(u"qwen-turbo"), CWString(u"Q"), CWString(),
                                                  rg_WenBenShuZuLei{W("a"), W("b")}, rg_WenBenShuZuLei{W("x")}, p);
    EXPECT_EQ(
        body.ToUtf8(),
        "{\"model\":\"qwen-turbo\", \"parameters\":{\"result_format\":\"message\", \"temperature\":1, "
        "\"max_tokens\":10, \"top_p\":1, \"seed\":2147483647, \"repetition_penalty\":1, \"enable_search\":false}, "
        "\"input\":{\"messages\":[{\"role\":\"user\", \"content\":\"\\u0061\"}, {\"role\":\"assistant\", "
        "\"content\":\"\\u0078\"}, {\"role\":\"user\", \"content\":\"\\u0051\"}]}}");
    // The quote and brackets in this model name must stay inside its JSON string: the quote is
    // escaped, and the parameters object still follows.
    const CWString quoted = DashScopeGenerationBody(W("qwen\"}]"), CWString(u"Q"), CWString(), {}, {}, p);
    EXPECT_TRUE(quoted.StartsWith(u"{\"model\":\"qwen\\\"}]\", \"parameters\":{")) << quoted.ToUtf8();
}

TEST(DashScope, Bounds) {
    struct Case {
        const char16_t* model;
        DashScopeParameters in;
        DashScopeParameters out;
    };
    // Read from the rows: qwen-turbo caps tokens at 1500 and turns -3 into 1500, while qwen-max
    // and qwen-turbo-latest cap at 2000 and turn 0 into 2000. Temperature 2 becomes 1.9 and -0.1
    // becomes 0.85. Top-p of 0 or 1.1 becomes 0.8. A repetition penalty of 0.5 or 0.99 becomes 1,
    // while 1.2 stays.
    const Case cases[] = {
        {u"qwen-turbo", {1800, 2, 0, 42, 0.5, 1}, {1500, 1.9, 0.8, 42, 1, 1}},
        {u"qwen-max", {1800, 1.99, 1, 1, 1.2, 0}, {1800, 1.99, 1, 1, 1.2, 0}},
        {u"qwen-max", {0, -0.1, 1.1, 7, 1, 0}, {2000, 0.85, 0.8, 7, 1, 0}},
        {u"qwen-turbo", {-3, 0, -1, 9, 0.99, 0}, {1500, 0, 0.8, 9, 1, 0}},
        {u"qwen-turbo-latest", {2001, 0, 0.5, 9, 1, 0}, {2000, 0, 0.5, 9, 1, 0}},
    };
    for (const Case& c : cases) {
        DashScopeParameters p = c.in;
        ApplyDashScopeBounds(CWString(c.model), p);
        const std::string label = CWString(c.model).ToUtf8();
        EXPECT_EQ(p.maxTokens, c.out.maxTokens) << label;
        EXPECT_EQ(p.temperature, c.out.temperature) << label;
        EXPECT_EQ(p.topP, c.out.topP) << label;
        EXPECT_EQ(p.seed, c.out.seed) << label;
        EXPECT_EQ(p.repetitionPenalty, c.out.repetitionPenalty) << label;
    }
    // Seeds of zero and below only have to end up non-negative; the value they are replaced with
    // is not pinned.
    for (int32_t seed : {0, -5}) {
        DashScopeParameters p{1, 1, 1, seed, 1, 0};
        ApplyDashScopeBounds(CWString(u"qwen-max"), p);
        EXPECT_GE(p.seed, 0);
    }
}

TEST(DashScope, HostAndUrl) {
    const ServiceHostTable fake = {W("o.test"),  W("yi.test"), W("moon.test"),
                                   W("bc.test"), W("ds.test"), W("dash.test")};
    const ServiceHostTable* previous = SetServiceHostOverride(&fake);
    CWString domain;
    ApplyDashScopeHost(domain);
    EXPECT_EQ(DashScopeGenerationUrl(domain), W("https://dash.test/api/v1/services/aigc/text-generation/generation"));
    SetServiceHostOverride(previous);

    domain.Clear();
    ApplyDashScopeHost(domain);
    EXPECT_EQ(domain, W("https://dashscope.aliyuncs.com"));
    domain = W("http://relay.test:81");
    ApplyDashScopeHost(domain);
    EXPECT_EQ(domain, W("http://relay.test:81"));
    domain = W("relay.test");
    ApplyDashScopeHost(domain);
    EXPECT_EQ(domain, W("https://relay.test"));
}

TEST(DashScope, Errors) {
    // Pinning the table size makes this test fail whenever an entry is added or removed.
    ASSERT_EQ(DashScopeErrorTable.size(), 22u);
    struct Case {
        const char* code;
        const char* message;
        const char* expected;
    };
    // Known codes map to fixed texts, and for Throttling.AllocationQuota the English message sent
    // is appended. The lookup is case-sensitive, so invalidapikey falls back to the message as
    // sent, just like an unknown code. An empty message still gets the known code's text.
    const Case cases[] = {
        {"InvalidApiKey", "Invalid API-key provided.", "失败！错误码(InvalidApiKey) 消息(请求中的 ApiKey 错误)"},
        {"Throttling.AllocationQuota", "Free allocated quota exceeded.",
         "失败！错误码(Throttling.AllocationQuota) 消息(免费额度已经耗尽，并且模型未开通计费访问。或 "
         "一段时间调用量触发限流，比如每分钟生成Token数。英文消息：Free allocated quota exceeded.)"},
        {"Throttling", "x", "失败！错误码(Throttling) 消息(接口调用触发限流)"},
        {"invalidapikey", "Invalid API-key provided.", "失败！错误码(invalidapikey) 消息(Invalid API-key provided.)"},
        {"InternalError.Algo", "", "失败！错误码(InternalError.Algo) 消息(内部算法错误)"},
        {"Other", "as sent", "失败！错误码(Other) 消息(as sent)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDashScopeError(W(c.code), W(c.message)).ToUtf8(), c.expected) << c.code;
    }
    EXPECT_EQ(DashScopeMissingKeyMessage(W("qwen-max (推荐)")).ToUtf8(),
              "失败！请先到接口按钮设置《通义》Key。模型：qwen-max (推荐)");
    EXPECT_EQ(DashScopeEmptyAnswerMessage().ToUtf8(), "失败！通义返回空内容，网络不通！");
}

// Many members before "choices" inside "output": each choice is read below
// the list found once (before, about 2 x 4,000 x 4,000 names compared).
TEST(DashScope, ReplyChoicesAreReadBelowTheListFoundOnce) {
    constexpr int kCount = 4000;
    std::u16string text = u"{\"output\":{";
    for (int i = 0; i < kCount; ++i)
        text += u"\"m" + IntToText(i).str() + u"\":0,";
    text += u"\"choices\":[";
    std::u16string expected;
    for (int i = 0; i < kCount; ++i) {
        const std::u16string content = u"c" + IntToText(i).str();
        // Choices 2, 7, 12 and so on carry the system role and are skipped, so 3,200 of the 4,000
        // contents are joined with CR LF.
        const bool assistant = i % 5 != 2;
        if (i > 0) text += u",";
        text += u"{\"message\":{\"role\":\"" + std::u16string(assistant ? u"assistant" : u"system") +
                u"\",\"content\":\"" + content + u"\"}}";
        if (assistant) expected += (expected.empty() ? u"" : u"\r\n") + content;
    }
    text += u"]}}";
    CWString reply(std::move(text));
    CWString error(u"unchanged");
    const uint64_t before = rg_QuorvaneJSON_package::JsonNameComparisons();
    EXPECT_EQ(ReadDashScopeReply(reply, error), CWString(expected));
    // The bound of 40,000 allows a few comparisons per member or choice, far fewer than rescanning
    // the 4,000 leading members for every choice.
    EXPECT_LT(rg_QuorvaneJSON_package::JsonNameComparisons() - before, uint64_t{10 * kCount});
    EXPECT_EQ(error, CWString(u"unchanged"));
}

TEST(DashScope, Replies) {
    struct Case {
        const char* reply;
        const char16_t* answer;  // nullptr: the error text below
        const char* error;       // nullptr: the empty-answer message
    };
    // In the second reply, a newline in the content becomes CR LF and the surrogate pair becomes
    // one character. The repeated identical content, the user choice and the blank one add
    // nothing, and %u stays as written. A choice without a role, the old text format and an empty
    // reply all give the empty-answer message.
    const Case cases[] = {
        {R"({"code":"InvalidApiKey","message":"Invalid API-key provided.","request_id":"r"})", nullptr,
         "失败！错误码(InvalidApiKey) 消息(请求中的 ApiKey 错误)"},
        {R"({"output":{"choices":[{"finish_reason":"stop","message":{"role":"assistant","content":"A\nB \uD83D\uDE00"}},)"
         R"({"message":{"role":"assistant","content":"A\nB \uD83D\uDE00"}},{"message":{"role":"user","content":"u"}},)"
         R"({"message":{"role":"assistant","content":" "}},{"message":{"role":"assistant","content":"C %u x"}}]}})",
         u"A\r\nB \U0001F600\r\nC %u x", nullptr},
        {R"({"output":{"choices":[{"message":{"content":"no role"}}]}})", nullptr, nullptr},
        {R"({"output":{"text":"old format"}})", nullptr, nullptr},
        // The first "output" and its first "choices" count; an object's members count as its elements.
        {R"({"output":{"choices":{"k":{"message":{"role":"assistant","content":"o"}}}},"output":{"choices":[0]}})",
         u"o", nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        CWString reply = W(c.reply);
        CWString error(u"unchanged");
        const CWString answer = ReadDashScopeReply(reply, error);
        if (c.answer) {
            EXPECT_EQ(answer, CWString(c.answer)) << c.reply;
            EXPECT_EQ(error, CWString(u"unchanged"));
        } else {
            // On failure the answer is empty, and the error holds either the formatted service
            // error or the empty-answer message.
            EXPECT_TRUE(answer.IsEmpty()) << c.reply;
            EXPECT_EQ(error, c.error ? W(c.error) : DashScopeEmptyAnswerMessage()) << c.reply;
        }
    }
}
