// The two requests against a loopback server that stands in for every
// service host and records what it receives.

#include "client/chat_client.h"

#include <gtest/gtest.h>

#include <string>

#include "client/chat_completion.h"
#include "client/dashscope_generation.h"
#include "client/service_hosts.h"
#include "framework/core/numbers.h"
#include "tests/client/chat_fixtures.h"
#include "tests/support/environment.h"
#include "tests/support/fakes.h"
#include "tests/support/loopback.h"
#include "tests/support/scripted_chat_service.h"
#include "textdata/json.h"

using namespace rg_Quorvane_MingLingJi;

namespace {

// A reply that both protocols, and the completions model, read as the answer "ok".
const char* const kOkReply = R"({"choices":[{"text":"ok","message":{"role":"assistant","content":"ok"}}],)"
                             R"("output":{"choices":[{"message":{"role":"assistant","content":"ok"}}]}})";

// One field per parameter of RequestChatCompletion, with defaults each test starts from. Chat
// passes them by reference, so a test can see how the client rewrote model and domain.
struct ChatArgs {
    CWString question = u"Q";
    CWString model = u"gpt-4o";
    CWString role;
    rg_WenBenShuZuLei pastQuestions;
    rg_WenBenShuZuLei pastAnswers;
    int32_t maxTokens = 100;
    double temperature = 1;
    double topP = 1;
    double frequencyPenalty = 0;
    double presencePenalty = 0;
    CWString version = u"v1";
    CWString domain;
    CWString key = u"sk-test";
    CWString fallbackKey;
};

// The same for RequestDashScopeGeneration. The domain starts empty and is filled in by the client.
struct DashArgs {
    CWString question = u"Q";
    CWString model = u"qwen-max";
    CWString role;
    rg_WenBenShuZuLei pastQuestions;
    rg_WenBenShuZuLei pastAnswers;
    int32_t maxTokens = 100;
    double temperature = 1;
    double topP = 0.8;
    int32_t seed = 42;
    double repetitionPenalty = 1.1;
    int32_t enableSearch = 0;
    CWString domain;
    CWString key = u"sk-dash";
};

template <class Args>
void UseFixtureConversation(Args& a) {
    a.role = chat_fixtures::Role();
    a.pastQuestions = chat_fixtures::PastQuestions();
    a.pastAnswers = chat_fixtures::PastAnswers();
    a.question = chat_fixtures::Question();
}

class ChatServiceTest : public ::testing::Test {
protected:
    CWString Url(const std::string& path) const { return service.Url(path); }
    void Queue(int status, std::string body, std::string type = "application/json") {
        service.Queue(status, std::move(body), std::move(type));
    }

    CWString Chat(ChatArgs& a, CWString& error) {
        return client.RequestChatCompletion(a.question, a.model, a.role, a.pastQuestions, a.pastAnswers, a.maxTokens,
                                            a.temperature, a.topP, a.frequencyPenalty, a.presencePenalty, a.version,
                                            error, a.domain, a.key, a.fallbackKey);
    }
    CWString Dash(DashArgs& a, CWString& error) {
        return client.RequestDashScopeGeneration(a.question, a.model, a.role, a.pastQuestions, a.pastAnswers,
                                                 a.maxTokens, a.temperature, a.topP, a.seed, a.repetitionPenalty,
                                                 a.enableSearch, error, a.domain, a.key);
    }
    SeenRequest Last() const { return service.Last(); }

    UiThreadGuard uiThread;
    // Each request is answered with kOkReply unless a test has queued another reply.
    ScriptedChatService service{{200, kOkReply}};
    LoopbackServer& server = service.server;
    rg_QuorvaneWenZhangGaiXieLei client;
};

}  // namespace

// The model text is cut at its first space and written back into a.model. The error text is left
// alone on success, and the target is the relay domain plus the version plus the chat path.
TEST_F(ChatServiceTest, ChatCompletionSendsTheGoldenBody) {
    ChatArgs a;
    a.model = W("gpt-4o (最新)");
    UseFixtureConversation(a);
    a.maxTokens = 3000;
    a.temperature = 0.7;
    a.presencePenalty = 0.5;
    a.domain = Url("/relay");
    CWString error(u"unchanged");
    EXPECT_EQ(Chat(a, error), W("ok"));
    EXPECT_EQ(error, W("unchanged"));
    EXPECT_EQ(a.model, W("gpt-4o"));
    EXPECT_EQ(a.domain, Url("/relay"));

    ASSERT_EQ(server.RequestCount(), 1u);
    const SeenRequest r = Last();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/relay/v1/chat/completions");
    EXPECT_EQ(r.body, chat_fixtures::ChatCompletionGolden());
    EXPECT_EQ(r.Header("Authorization"), "Bearer sk-test");
    EXPECT_EQ(r.Header("Content-Type"), "application/json");
    // Exactly one Content-Type header is sent, and no Referer.
    EXPECT_EQ(r.Count("Content-Type"), 1u);
    EXPECT_FALSE(r.Has("Referer"));
}

TEST_F(ChatServiceTest, DashScopeSendsTheGoldenBody) {
    DashArgs a;
    a.model = W("qwen-max (推荐)");
    UseFixtureConversation(a);
    a.maxTokens = 1500;
    a.temperature = 0.85;
    a.enableSearch = 1;
    CWString error(u"unchanged");
    EXPECT_EQ(Dash(a, error), W("ok"));
    EXPECT_EQ(error, W("unchanged"));
    EXPECT_EQ(a.model, W("qwen-max"));
    // The empty domain was filled in with the /dash URL, and the target adds the generation path
    // to it.
    EXPECT_EQ(a.domain, Url("/dash"));

    ASSERT_EQ(server.RequestCount(), 1u);
    const SeenRequest r = Last();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/dash/api/v1/services/aigc/text-generation/generation");
    EXPECT_EQ(r.body, chat_fixtures::DashScopeGolden());
    EXPECT_EQ(r.Header("Authorization"), "Bearer sk-dash");
    EXPECT_EQ(r.Header("Content-Type"), "application/json");
    EXPECT_FALSE(r.Has("Referer"));
}

TEST_F(ChatServiceTest, HostTableAndUrlRouting) {
    struct Case {
        const char16_t* model;
        const char* domainPath;  // nullptr: an empty domain
        const char16_t* version;
        const char* target;
    };
    // The yi, moonshot, baichuan and deepseek models go to their own hosts even when a relay
    // domain is given, and gpt-4o with no domain goes to a host of its own. With version 没有 or an
    // empty version there is no version segment, a two-part version is used as it stands, and
    // text-davinci-003 takes the completions path.
    const Case cases[] = {
        {u"yi-large", "/relay", u"v1", "/yi/v1/chat/completions"},
        {u"moonshot-v1-8k", nullptr, u"v1", "/moonshot/v1/chat/completions"},
        {u"baichuan2-turbo", "/relay", u"v1", "/baichuan/v1/chat/completions"},
        {u"deepseek-chat", "/relay", u"没有", "/deepseek/chat/completions"},
        {u"gpt-4o", nullptr, u"v1", "/openai/v1/chat/completions"},
        {u"gpt-4o", "/relay", u"", "/relay/chat/completions"},
        {u"claude-3-5-sonnet-20240620", "/relay", u"api/v2", "/relay/api/v2/chat/completions"},
        {u"text-davinci-003", "/relay", u"v1", "/relay/v1/completions"},
    };
    for (const Case& c : cases) {
        ChatArgs a;
        a.model = CWString(c.model);
        a.version = CWString(c.version);
        if (c.domainPath) a.domain = Url(c.domainPath);
        CWString error;
        EXPECT_EQ(Chat(a, error), W("ok")) << CWString(c.model).ToUtf8();
        EXPECT_EQ(Last().target, c.target) << CWString(c.model).ToUtf8();
    }
    const std::string completions = Last().body;
    EXPECT_NE(completions.find("\"prompt\":\"\\u0051\""), std::string::npos) << completions;
    EXPECT_EQ(completions.find("\"messages\""), std::string::npos);
    EXPECT_EQ(server.RequestCount(), std::size(cases));
}

TEST_F(ChatServiceTest, BoundsReachTheBody) {
    ChatArgs a;
    a.model = W("baichuan2-turbo");
    a.maxTokens = 0;
    a.temperature = 2.5;
    a.topP = 0;
    a.frequencyPenalty = 0.5;
    a.presencePenalty = -0.5;
    CWString error;
    // The values sent are temperature 2.5 as 1, max_tokens 0 as 3000, top_p 0 kept as 0, and both
    // penalties as 0.
    Chat(a, error);
    EXPECT_NE(Last().body.find("\"temperature\":1, \"max_tokens\":3000, \"top_p\":0, \"frequency_penalty\":0, "
                               "\"presence_penalty\":0}"),
              std::string::npos)
        << Last().body;

    DashArgs d;
    d.model = W("qwen-turbo");
    d.maxTokens = 1800;
    d.temperature = 2;
    d.topP = 0;
    d.seed = 0;
    d.repetitionPenalty = 0.5;
    // For the Dash request 1800 tokens go out as 1500, temperature 2 as 1.9, top_p 0 as 0.8,
    // repetition 0.5 as 1, and enable_search 0 as false.
    Dash(d, error);
    rg_QuorvaneJSON_package::rg_QuorvaneJSONLei sent;
    CWString body = CWString::FromUtf8(Last().body);
    sent.JsonParse(body);
    EXPECT_EQ(sent.JsonGetText(u"parameters.max_tokens"), W("1500"));
    EXPECT_EQ(sent.JsonGetText(u"parameters.temperature"), W("1.9"));
    EXPECT_EQ(sent.JsonGetText(u"parameters.top_p"), W("0.8"));
    EXPECT_EQ(sent.JsonGetText(u"parameters.repetition_penalty"), W("1"));
    EXPECT_EQ(sent.JsonGetText(u"parameters.enable_search"), W("false"));
    // A seed of 0 is replaced by some non-negative number that fits in int32, so only its form and
    // range are checked.
    const CWString seed = sent.JsonGetText(u"parameters.seed");
    ASSERT_FALSE(seed.IsEmpty());
    for (char16_t c : seed.view())
        EXPECT_TRUE(c >= u'0' && c <= u'9') << seed.ToUtf8();
    EXPECT_GE(LeadingInteger64(seed), 0);
    EXPECT_LE(LeadingInteger64(seed), 2147483647);
}

TEST_F(ChatServiceTest, MissingKeyOrWebPageModelSendsNothing) {
    // An empty key fails before sending, with an error naming the service and the full, uncut
    // model text, which stays in a.model.
    ChatArgs a;
    a.model = W("gpt-4o (最新)");
    a.key.Clear();
    CWString error;
    EXPECT_TRUE(Chat(a, error).IsEmpty());
    EXPECT_EQ(error, W("失败！请先到接口按钮设置《GPT》Key。模型：gpt-4o (最新)"));
    EXPECT_EQ(a.model, W("gpt-4o (最新)"));

    DashArgs d;
    d.key.Clear();
    EXPECT_TRUE(Dash(d, error).IsEmpty());
    EXPECT_EQ(error, W("失败！请先到接口按钮设置《通义》Key。模型：qwen-max"));

    ChatArgs web;
    // A web model name fails at once with the no-response message. Nothing in this test reaches
    // the server before the fallback case.
    web.model = W("gpt-web3.5 (网页)");
    EXPECT_TRUE(Chat(web, error).IsEmpty());
    EXPECT_EQ(error, W("失败！错误码(Web无响应) 消息(GPT3.5Web版无响应，请确保在外国使用本软件)"));
    EXPECT_EQ(server.RequestCount(), 0u);

    // With the key empty, the fallback key is used instead.
    ChatArgs fallback;
    fallback.key.Clear();
    fallback.fallbackKey = W("sk-fallback");
    EXPECT_EQ(Chat(fallback, error), W("ok"));
    EXPECT_EQ(Last().Header("Authorization"), "Bearer sk-fallback");
}

TEST_F(ChatServiceTest, ErrorReplies) {
    CWString error;
    // Errors read as the failure prefix, the code in parentheses, then the message. Known messages
    // are translated, the quota one with the original text appended, and unknown ones pass as they
    // are. The code comes from error.code, number or string, or from the top-level code for Dash,
    // and a 200 carrying an error object still fails.
    Queue(401, R"({"error":{"message":"Incorrect API key provided: sk-te***st.","type":"invalid_request_error",)"
               R"("param":null,"code":401}})");
    ChatArgs a;
    EXPECT_TRUE(Chat(a, error).IsEmpty());
    EXPECT_EQ(error, W("失败！错误码(401) 消息(提供的API密钥不正确，可能是因为API密钥有误或已撤销。)"));

    Queue(200, R"({"error":{"code":429,"message":"You exceeded your current quota, please check your plan"}})");
    EXPECT_TRUE(Chat(a, error).IsEmpty());
    EXPECT_EQ(error,
              W("失败！错误码(429) 消息(超出当前配额，需要检查计划和账单详情。[消息原文:You exceeded your current "
                "quota, please check your plan])"));

    Queue(500, R"({"error":{"code":"1001","message":"channel unavailable"}})");
    EXPECT_TRUE(Chat(a, error).IsEmpty());
    EXPECT_EQ(error, W("失败！错误码(1001) 消息(channel unavailable)"));

    DashArgs d;
    Queue(401, R"({"code":"InvalidApiKey","message":"Invalid API-key provided.","request_id":"abc"})");
    EXPECT_TRUE(Dash(d, error).IsEmpty());
    EXPECT_EQ(error, W("失败！错误码(InvalidApiKey) 消息(请求中的 ApiKey 错误)"));

    Queue(429, R"({"code":"Throttling.AllocationQuota","message":"Allocated quota exceeded.","request_id":"abc"})");
    EXPECT_TRUE(Dash(d, error).IsEmpty());
    EXPECT_EQ(error, W("失败！错误码(Throttling.AllocationQuota) 消息(免费额度已经耗尽，并且模型未开通计费访问。或 "
                       "一段时间调用量触发限流，比如每分钟生成Token数。英文消息：Allocated quota exceeded.)"));
    EXPECT_EQ(server.RequestCount(), 5u);
}

TEST_F(ChatServiceTest, AnswersFromChoices) {
    // Only assistant messages with content that is not blank are kept. The second copy of
    // identical text is dropped and the rest are joined by CR LF. Escaped line feeds become CR LF,
    // the surrogate pair becomes one emoji, and %u stays literal.
    Queue(200, R"({"id":"x","choices":[)"
               R"({"index":0,"message":{"role":"assistant","content":"Line 1\nLine 2 \uD83D\uDE00 with %u items"}},)"
               R"({"index":1,"message":{"role":"assistant","content":"Line 1\nLine 2 \uD83D\uDE00 with %u items"}},)"
               R"({"index":2,"message":{"role":"user","content":"echo"}},)"
               R"({"index":3,"message":{"role":"assistant","content":"   "}},)"
               R"({"index":4,"message":{"role":"assistant","content":"中文"}}]})");
    ChatArgs a;
    CWString error(u"unchanged");
    EXPECT_EQ(Chat(a, error), CWString(u"Line 1\r\nLine 2 \U0001F600 with %u items\r\n中文"));
    EXPECT_EQ(error, W("unchanged"));

    Queue(200, R"({"output":{"choices":[{"finish_reason":"stop","message":{"role":"assistant","content":"A\nB"}},)"
               R"({"message":{"role":"assistant","content":"A\nB"}},{"message":{"role":"user","content":"u"}}]}})");
    DashArgs d;
    EXPECT_EQ(Dash(d, error), W("A\r\nB"));
    EXPECT_EQ(error, W("unchanged"));
}

TEST_F(ChatServiceTest, EmptyAndHtmlReplies) {
    CWString error;
    ChatArgs a;
    // An HTML 502 page gives the empty-answer message after a single request.
    Queue(502,
          "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n<center><h1>502 Bad Gateway</h1>"
          "</center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n",
          "text/html");
    EXPECT_TRUE(Chat(a, error).IsEmpty());
    EXPECT_EQ(error, ChatEmptyAnswerMessage());
    EXPECT_EQ(server.RequestCount(), 1u);

    // An empty 200 body is retried once, so two empty replies give the message after two requests,
    // taking the count from 1 to 3.
    Queue(200, "");
    Queue(200, "");
    error.Clear();
    EXPECT_TRUE(Chat(a, error).IsEmpty());
    EXPECT_EQ(error, ChatEmptyAnswerMessage());
    EXPECT_EQ(server.RequestCount(), 3u);

    Queue(200, "");
    Queue(200, "");
    DashArgs d;
    error.Clear();
    EXPECT_TRUE(Dash(d, error).IsEmpty());
    EXPECT_EQ(error, DashScopeEmptyAnswerMessage());
    EXPECT_EQ(server.RequestCount(), 5u);

    // One empty reply, then an answer: the repetition answers.
    Queue(200, "");
    error = W("unchanged");
    EXPECT_EQ(Chat(a, error), W("ok"));
    EXPECT_EQ(error, W("unchanged"));
    EXPECT_EQ(server.RequestCount(), 7u);
}

TEST_F(ChatServiceTest, ACutOffReplyIsAFailure) {
    // A whole answer in its first chunk; the connection closes before the
    // last one.
    const std::string answer = kOkReply;
    std::string hex;
    // Builds the chunk size in lower-case hex from the last digit up; for example a size of 300
    // gives 12c.
    for (size_t n = answer.size(); n != 0; n /= 16)
        hex.insert(hex.begin(), "0123456789abcdef"[n % 16]);
    // Sends the headers and one full chunk but never the zero-length last chunk, so the body never
    // completes.
    RawHttpServer cut([&](const std::string&) {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" + hex +
               "\r\n" + answer + "\r\n";
    });
    const CWString domain = CWString::FromUtf8(cut.Url(""));
    CWString error;
    ChatArgs a;
    a.domain = domain;
    EXPECT_TRUE(Chat(a, error).IsEmpty());
    EXPECT_EQ(error, ChatEmptyAnswerMessage());
    DashArgs d;
    d.domain = domain;
    error.Clear();
    EXPECT_TRUE(Dash(d, error).IsEmpty());
    EXPECT_EQ(error, DashScopeEmptyAnswerMessage());
    // Four requests: each call sends twice, the cut reply being treated like an empty one.
    EXPECT_EQ(cut.Requests().size(), 4u);
}
