#include "client/chat_completion.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "client/service_hosts.h"
#include "framework/core/numbers.h"
#include "tests/client/chat_fixtures.h"
#include "tests/support/fakes.h"
#include "textdata/json.h"

using namespace rg_Quorvane_MingLingJi;

TEST(ChatCompletion, BodyGoldenText) {
    // Fields run max tokens, temperature, top-p, frequency penalty, presence penalty; the body
    // writes temperature before max_tokens regardless.
    ChatCompletionParameters p{3000, 0.7, 1, 0, 0.5};
    const CWString body = ChatCompletionBody(CWString(u"gpt-4o"), chat_fixtures::Question(), chat_fixtures::Role(),
                                             chat_fixtures::PastQuestions(), chat_fixtures::PastAnswers(), p);
    EXPECT_EQ(body.ToUtf8(), chat_fixtures::ChatCompletionGolden());
}

TEST(ChatCompletion, BodyShapes) {
    const ChatCompletionParameters p{100, 1, 1, 0, 0};
    // No role: the first user message has index 0; unequal histories pair up to the shorter one.
    const CWString body = ChatCompletionBody(CWString(u"m"), CWString(u"Q"), CWString(),
                                             rg_WenBenShuZuLei{W("a"), W("b"), W("c")}, rg_WenBenShuZuLei{W("x")}, p);
    EXPECT_EQ(body.ToUtf8(),
              "{\"model\":\"m\", \"messages\":[{\"role\":\"user\", \"content\":\"\\u0061\"}, "
              "{\"role\":\"assistant\", \"content\":\"\\u0078\"}, {\"role\":\"user\", \"content\":\"\\u0051\"}], "
              "\"temperature\":1, \"max_tokens\":100, \"top_p\":1, \"frequency_penalty\":0, \"presence_penalty\":0}");
    // With no past questions no pair forms, so the answer x is absent and the user question still
    // closes the list.
    const CWString fewerQuestions = ChatCompletionBody(CWString(u"m"), CWString(u"Q"), CWString(u"r"),
                                                       rg_WenBenShuZuLei{}, rg_WenBenShuZuLei{W("x"), W("y")}, p);
    EXPECT_EQ(fewerQuestions.Find(u"\\u0078"), -1);
    EXPECT_GE(fewerQuestions.Find(u"{\"role\":\"user\", \"content\":\"\\u0051\"}]"), 0);

    // kCompletionsModel writes a prompt holding only the question; role and histories are dropped.
    const CWString completions = ChatCompletionBody(CWString(kCompletionsModel), CWString(u"Hi"), CWString(u"r"),
                                                    rg_WenBenShuZuLei{W("a")}, rg_WenBenShuZuLei{W("b")}, p);
    EXPECT_EQ(completions.ToUtf8(),
              "{\"model\":\"text-davinci-003\", \"prompt\":\"\\u0048\\u0069\", \"temperature\":1, "
              "\"max_tokens\":100, \"top_p\":1, \"frequency_penalty\":0, \"presence_penalty\":0}");
    // An empty question still gives an empty string, not a missing member.
    EXPECT_GE(ChatCompletionBody(CWString(u"m"), CWString(), CWString(), {}, {}, p)
                  .Find(u"[{\"role\":\"user\", \"content\":\"\"}]"),
              0);
}

TEST(ChatCompletion, ModelNameCannotBreakTheBody) {
    const ChatCompletionParameters p{1, 1, 1, 0, 0};
    // Quotes inside the model name are escaped with a backslash. Its text stays inside the model
    // string, and the only temperature member is the one from the parameters.
    const CWString body =
        ChatCompletionBody(W("x\", \"temperature\":9, \"y\":[\"}"), CWString(u"q"), CWString(), {}, {}, p);
    EXPECT_EQ(body.ToUtf8(),
              "{\"model\":\"x\\\", \\\"temperature\\\":9, \\\"y\\\":[\\\"}\", \"messages\":[{\"role\":\"user\", "
              "\"content\":\"\\u0071\"}], \"temperature\":1, \"max_tokens\":1, \"top_p\":1, \"frequency_penalty\":0, "
              "\"presence_penalty\":0}");
    // Names with dots, hyphens, underscores and digits are written unchanged as the first member.
    for (const char16_t* model : {u"gpt-3.5-turbo", u"gpt-4o", u"yi-large", u"moonshot-v1-8k", u"Baichuan4",
                                  u"deepseek-chat", u"claude-3-5-sonnet-20240620", u"ERNIE-Bot-4", u"chatglm_pro"}) {
        const CWString b = ChatCompletionBody(CWString(model), CWString(u"q"), CWString(), {}, {}, p);
        EXPECT_TRUE(b.StartsWith(CWString(u"{\"model\":\"") + model + u"\", ")) << b.ToUtf8();
    }
}

TEST(ChatCompletion, HostTable) {
    const ServiceHostTable fake = {W("o.test"),  W("yi.test"), W("moon.test"),
                                   W("bc.test"), W("ds.test"), W("dash.test")};
    // The previous table is kept so it can be put back once the cases are done; the default-host
    // checks further down depend on that.
    const ServiceHostTable* previous = SetServiceHostOverride(&fake);
    struct Case {
        const char16_t* model;
        const char16_t* domain;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"yi-large", u"http://relay.test", u"https://yi.test"},
        {u"moonshot-v1-8k", u"", u"https://moon.test"},
        {u"Baichuan4", u"relay.test", u"https://relay.test"},  // case-sensitive
        {u"baichuan2-turbo", u"relay.test", u"https://bc.test"},
        {u"deepseek-chat", u"relay.test", u"https://ds.test"},
        {u"gpt-4o", u"", u"https://o.test"},
        {u"gpt-4o", u"relay.test", u"https://relay.test"},
        {u"gpt-4o", u"http://relay.test:8080", u"http://relay.test:8080"},
        {u"yi-moonshot-", u"", u"https://yi.test"},  // first row wins
    };
    for (const Case& c : cases) {
        CWString domain(c.domain);
        ChatCompletionParameters p{};
        ApplyChatHostAndBounds(CWString(c.model), domain, p);
        EXPECT_EQ(domain, CWString(c.expected)) << CWString(c.model).ToUtf8();
    }
    SetServiceHostOverride(previous);

    CWString domain;
    ChatCompletionParameters p{};
    ApplyChatHostAndBounds(CWString(u"deepseek-coder"), domain, p);
    EXPECT_EQ(domain, CWString(u"https://api.deepseek.com"));
    // domain still holds the host from the previous call; without Clear it would be kept as a
    // domain that already has a scheme.
    domain.Clear();
    ApplyChatHostAndBounds(CWString(u"gpt-4o"), domain, p);
    EXPECT_EQ(domain, CWString(u"https://api.openai.com"));
}

TEST(ChatCompletion, Bounds) {
    struct Case {
        const char16_t* model;
        ChatCompletionParameters in;
        ChatCompletionParameters out;
    };
    // Max tokens at or below zero become 3000, and other values stay. Temperature outside 0 to 2
    // and top-p outside 0 to 1 become 1. A penalty outside its model's range becomes 0: gpt-4o
    // resets -1, 2.01 and -0.01 but keeps 2; deepseek-chat keeps -2 and -1 but resets -2.1 and
    // 2.1; yi-large resets -1; baichuan2 resets a frequency penalty of 0.5 but keeps 1.
    const Case cases[] = {
        {u"gpt-4o", {0, 2, 0, -1, 2}, {3000, 2, 0, 0, 2}},
        {u"gpt-4o", {100000, 2.5, 1.01, 2.01, -0.01}, {100000, 1, 1, 0, 0}},
        {u"gpt-4o", {-5, -0.1, -0.1, 0, 0}, {3000, 1, 1, 0, 0}},
        {u"baichuan2", {1, 0, 1, 0.5, 0.5}, {1, 0, 1, 0, 0.5}},
        {u"baichuan2", {1, 0, 1, 1, 0}, {1, 0, 1, 1, 0}},
        {u"deepseek-chat", {1, 0, 1, -1, -2}, {1, 0, 1, -1, -2}},
        {u"deepseek-chat", {1, 0, 1, -2.1, 2.1}, {1, 0, 1, 0, 0}},
        {u"yi-large", {1, 0, 1, -1, -1}, {1, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        CWString domain(u"http://x");
        ChatCompletionParameters p = c.in;
        ApplyChatHostAndBounds(CWString(c.model), domain, p);
        const std::string label = CWString(c.model).ToUtf8();
        EXPECT_EQ(p.maxTokens, c.out.maxTokens) << label;
        EXPECT_EQ(p.temperature, c.out.temperature) << label;
        EXPECT_EQ(p.topP, c.out.topP) << label;
        EXPECT_EQ(p.frequencyPenalty, c.out.frequencyPenalty) << label;
        EXPECT_EQ(p.presencePenalty, c.out.presencePenalty) << label;
    }
}

TEST(ChatCompletion, Urls) {
    struct Case {
        const char16_t* version;
        const char16_t* model;
        const char16_t* expected;
    };
    // The version sits between domain and endpoint and may hold a slash. An empty version and 没有
    // both omit it. Only the exact, case-sensitive kCompletionsModel name ends in /completions.
    const Case cases[] = {
        {u"v1", u"gpt-4o", u"https://d.test/v1/chat/completions"},
        {u"没有", u"gpt-4o", u"https://d.test/chat/completions"},
        {u"", u"gpt-4o", u"https://d.test/chat/completions"},
        {u"v1", u"text-davinci-003", u"https://d.test/v1/completions"},
        {u"v1", u"Text-davinci-003", u"https://d.test/v1/chat/completions"},
        {u"api/v3", u"m", u"https://d.test/api/v3/chat/completions"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChatCompletionUrl(CWString(u"https://d.test"), CWString(c.version), CWString(c.model)),
                  CWString(c.expected));
    }
}

TEST(ChatCompletion, ErrorTable) {
    // The cases depend on row order, so a different row count stops the test here.
    ASSERT_EQ(ChatErrorTable.size(), 15u);
    struct Case {
        const char* code;
        const char* message;
        const char* expected;
    };
    // Matching uses code and message together. The same message is translated under 401 but
    // returned as given under invalid_api_key, and an empty code still matches 502 Bad Gateway by
    // its message. Some rows add the original message in brackets while others replace it, and
    // when no row matches the message comes back unchanged.
    const Case cases[] = {
        {"401", "Incorrect API key provided: sk-ab***yz.", "提供的API密钥不正确，可能是因为API密钥有误或已撤销。"},
        {"invalid_api_key", "Incorrect API key provided: sk-ab***yz.", "Incorrect API key provided: sk-ab***yz."},
        {"401", "invalid authentication",
         "验证无效，可能是因为提供的API密钥不正确或请求的API密钥不属于请求的组织。[消息原文:invalid authentication]"},
        {"429", "Please check your plan and billing details.",
         "超出当前配额，需要检查计划和账单详情。[消息原文:Please check your plan and billing details.]"},
        // Row 7 comes before row 12 and takes its message too.
        {"503", "The engine is currently overloaded, please try again later",
         "我们的服务器正在经历高流量。请在短暂等待后重试您的请求。。[消息原文:The engine is currently overloaded, "
         "please try again later]"},
        {"429", "The engine is currently overloaded, please try again later",
         "服务器当前过载，请稍后再试。[消息原文:The engine is currently overloaded, please try again later]"},
        {"", "502 Bad Gateway", "坏的网关，可能是反向代理服务器无法访问上游服务器。[消息原文:502 Bad Gateway]"},
        {"1001", "余额不足", "余额不足"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TranslateChatError(W(c.code), W(c.message)).ToUtf8(), c.expected) << c.code << " " << c.message;
    }
}

TEST(ChatCompletion, ReplyErrors) {
    struct Case {
        const char* reply;
        const char* expected;
    };
    // Every case gives an empty answer. An error object with a code, numeric or text, yields the
    // code and the translated message. Empty text, HTML, empty choices, only user messages, and
    // assistant content that is only blanks, ideographic spaces or line breaks all give the
    // empty-answer message, marked nullptr.
    const Case cases[] = {
        {R"({"error":{"message":"Incorrect API key provided: sk-ab***yz.","type":"invalid_request_error","code":401}})",
         "失败！错误码(401) 消息(提供的API密钥不正确，可能是因为API密钥有误或已撤销。)"},
        {R"({"error":{"code":"1003","message":"令牌额度已用尽"}})", "失败！错误码(1003) 消息(令牌额度已用尽)"},
        {R"({"error":{"code":"model_not_found","message":"The model `x` does not exist"}})",
         "失败！错误码(model_not_found) 消息(The model `x` does not exist)"},
        {"", nullptr},
        {"<html><head><title>502 Bad Gateway</title></head><body><center><h1>502 Bad Gateway</h1></center>"
         "<hr><center>nginx</center></body></html>",
         nullptr},
        {R"({"choices":[]})", nullptr},
        {R"({"choices":[{"message":{"role":"assistant","content":"  \u3000 "}}]})", nullptr},
        {R"({"choices":[{"message":{"role":"user","content":"echo"}}]})", nullptr},
        {R"({"choices":[{"message":{"role":"assistant","content":"\n\n"}}]})", nullptr},
    };
    for (const Case& c : cases) {
        CWString reply = W(c.reply);
        CWString error(u"unchanged");
        EXPECT_TRUE(ReadChatCompletionReply(reply, CWString(u"gpt-4o"), error).IsEmpty()) << c.reply;
        EXPECT_EQ(error, c.expected ? W(c.expected) : ChatEmptyAnswerMessage()) << c.reply;
    }
    EXPECT_EQ(ChatEmptyAnswerMessage().ToUtf8(),
              "失败！GPT返回空内容，网络不通！如果你使用OpenAI官方接口，只能海外使用，如果你已经使用科学工具，"
              "则该工具只作用浏览器，没有作用到本软件（敏感问题自行研究，勿问客服）");
    // The model name is appended exactly as given.
    EXPECT_EQ(ChatMissingKeyMessage(W("gpt-4o (最新)")).ToUtf8(),
              "失败！请先到接口按钮设置《GPT》Key。模型：gpt-4o (最新)");
}

TEST(ChatCompletion, ReplyAnswers) {
    struct Case {
        const char* model;
        const char* reply;
        const char16_t* expected;
    };
    // Distinct answers join with CRLF in first-seen order; user choices are skipped, and a choice
    // without a role counts. A \n escape becomes CRLF, a surrogate pair escape becomes one
    // character, and %uXXXX decodes, while %u without hex digits stays. Completion texts keep
    // their leading line breaks. In the last case a non-object choice, the second of two text
    // members, a message choice and a top-level text are all ignored.
    const Case cases[] = {
        {"gpt-4o",
         R"({"choices":[{"message":{"role":"assistant","content":"Same"}},{"message":{"role":"assistant","content":"Same"}}]})",
         u"Same"},
        {"gpt-4o",
         R"({"choices":[{"message":{"role":"user","content":"echo"}},{"message":{"role":"assistant","content":" A "}},)"
         R"({"message":{"role":"assistant","content":"  "}},{"message":{"content":"B"}}]})",
         u"A\r\nB"},  // the reader trims what it unquotes
        {"gpt-4o", R"({"choices":[{"message":{"role":"assistant","content":"line1\nline2 \uD83D\uDE00 %u items"}}]})",
         u"line1\r\nline2 \U0001F600 %u items"},
        {"gpt-4o", R"({"choices":[{"message":{"role":"assistant","content":"\"q\" \\ \u4F60%u597D"}}]})",
         u"\"q\" \\ 你好"},
        {"text-davinci-003", R"({"choices":[{"text":"\n\nHello"},{"text":"\n\nHello"},{"text":"x"}]})",
         u"\r\n\r\nHello\r\nx"},
        // Without a code the error member is no error.
        {"gpt-4o", R"({"error":{"message":"m"},"choices":[{"message":{"role":"assistant","content":"ok"}}]})", u"ok"},
        // The first "choices" member counts; an object's members count as its elements.
        {"gpt-4o", R"({"choices":{"x":{"message":{"content":"o"}},"y":0},"choices":[{"message":{"content":"later"}}]})",
         u"o"},
        {"text-davinci-003", R"({"choices":[0,{"text":"t","text":"u"},{"message":{"content":"m"}}],"text":"r"})", u"t"},
    };
    for (const Case& c : cases) {
        CWString reply = W(c.reply);
        CWString error(u"unchanged");
        EXPECT_EQ(ReadChatCompletionReply(reply, W(c.model), error), CWString(c.expected)) << c.reply;
        // An answer must never touch the error argument.
        EXPECT_EQ(error, CWString(u"unchanged"));
    }
}

// Many members before "choices" and many choices: each choice is read below
// the list found once, never by a walk from the root, so the names compared
// grow with the reply, not with its square (before, about 2 x 4,000 x 4,000).
TEST(ChatCompletion, ReplyChoicesAreReadBelowTheListFoundOnce) {
    constexpr int kCount = 4000;
    for (const char16_t* model : {u"gpt-4o", u"text-davinci-003"}) {
        // The completions model reads a text per choice and takes every one; the chat model skips
        // the user choices, those with i % 7 == 3.
        const bool completions = CWString(model) == CWString(kCompletionsModel);
        std::u16string text = u"{";
        for (int i = 0; i < kCount; ++i)
            text += u"\"m" + IntToText(i).str() + u"\":0,";
        text += u"\"choices\":[";
        std::u16string expected;
        std::set<std::u16string> taken;
        for (int i = 0; i < kCount; ++i) {
            // i modulo 2000 makes the second half repeat the first half's contents.
            const std::u16string content = u"c" + IntToText(i % (kCount / 2)).str();
            const bool user = i % 7 == 3;
            if (i > 0) text += u",";
            text += completions ? u"{\"text\":\"" + content + u"\"}"
                                : u"{\"message\":{\"role\":\"" + std::u16string(user ? u"user" : u"assistant") +
                                      u"\",\"content\":\"" + content + u"\"}}";
            // A content joins the expected answer only when an accepted choice brings it first;
            // one seen earlier only in a user choice can still join later.
            if ((completions || !user) && taken.insert(content).second)
                expected += (expected.empty() ? u"" : u"\r\n") + content;
        }
        text += u"]}";
        CWString reply(std::move(text));
        CWString error(u"unchanged");
        // The counter only grows, so the difference measures this read alone; the bound is ten
        // comparisons per choice, 40,000.
        const uint64_t before = rg_QuorvaneJSON_package::JsonNameComparisons();
        EXPECT_EQ(ReadChatCompletionReply(reply, CWString(model), error), CWString(expected));
        EXPECT_LT(rg_QuorvaneJSON_package::JsonNameComparisons() - before, uint64_t{10 * kCount});
        EXPECT_EQ(error, CWString(u"unchanged"));
    }
}

TEST(ChatCompletion, ReplyBeyondTheReaderBoundsIsUnreadable) {
    // A good answer followed by nesting past the reader's bound: the whole
    // reply is read as one that holds no JSON.
    const std::u16string answer = u"{\"choices\":[{\"message\":{\"role\":\"assistant\",\"content\":\"ok\"}}], \"x\":";
    // The brackets never close and a stray brace ends the reply, yet at 10 levels the reader still
    // returns ok. One level past kJsonMaxDepth turns the whole reply, answer included, into the
    // empty-answer case.
    for (const int levels : {10, rg_QuorvaneJSON_package::kJsonMaxDepth + 1}) {
        CWString reply(answer + std::u16string(static_cast<size_t>(levels), u'[') + u"}");
        CWString error(u"unchanged");
        const CWString read = ReadChatCompletionReply(reply, CWString(u"gpt-4o"), error);
        if (levels <= rg_QuorvaneJSON_package::kJsonMaxDepth) {
            EXPECT_EQ(read, CWString(u"ok"));
            EXPECT_EQ(error, CWString(u"unchanged"));
        } else {
            EXPECT_TRUE(read.IsEmpty());
            EXPECT_EQ(error, ChatEmptyAnswerMessage());
        }
    }
}
