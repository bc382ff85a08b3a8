/*
 * Implements the OpenAI-compatible chat-completion protocol as stateless steps that the client
 * runs in order. ApplyChatHostAndBounds picks the host and clamps the parameters,
 * ChatCompletionUrl and ChatCompletionBodyBytes build the request, and ReadChatCompletionReply
 * turns the reply text into an answer or an error message. The model named by kCompletionsModel
 * switches three things together: the URL, the body's prompt field and the reply path. These three
 * tests must therefore agree. Service errors go through ChatErrorTable, whose rows
 * TranslateChatError tries in order.
 */
#include "client/chat_completion.h"

#include <string>

#include "client/chat_protocol.h"
#include "client/service_names.h"
#include "framework/core/numbers.h"
#include "textdata/json.h"
#include "textdata/text_commands.h"

namespace rg_Quorvane_MingLingJi {

using rg_QuorvaneJSON_package::rg_QuorvaneJSONLei;

namespace {

// The body beside the model name and the contents: keys, parameters, brackets.
constexpr size_t kBodyFrameBytes = 256;

// Resets a penalty to 0 when it lies outside [lowerBound, 2]. For example, with lowerBound 0, both
// -0.5 and 2.5 become 0, while 2 stays.
void BoundPenalty(double& penalty, double lowerBound) {
    if (penalty < lowerBound || penalty > 2) penalty = 0;
}

}  // namespace

void ApplyChatHostAndBounds(const CWString& model, CWString& domain, ChatCompletionParameters& p) {
    // Both lower bounds default to 0, and only a matching family changes them.
    double frequencyLower = 0;
    double presenceLower = 0;
    const ChatHostRow* family = nullptr;
    // The first match wins in table order: a name containing both "yi-" and "deepseek-" takes the
    // Yi host.
    for (const ChatHostRow& row : ChatHostTable) {
        if (model.Find(row.modelContains) >= 0) {
            family = &row;
            break;
        }
    }
    // A matched family overrides whatever domain the caller passed. An unmatched model keeps a
    // non-empty domain as given.
    if (family) {
        domain = ServiceHostAddress(family->host);
        frequencyLower = family->frequencyPenaltyLowerBound;
        presenceLower = family->presencePenaltyLowerBound;
    } else if (domain.IsEmpty()) {
        domain = ServiceHostAddress(ServiceHost::OpenAi);
    }
    // This runs on every path, so both a family address and a caller's bare host name end up with
    // a scheme.
    EnsureUrlScheme(domain);

    if (p.maxTokens < 1) p.maxTokens = 3000;
    if (p.temperature < 0 || p.temperature > 2) p.temperature = 1;
    if (p.topP < 0 || p.topP > 1) p.topP = 1;
    // For a deepseek- model, a frequency penalty of -1.5 stays; for any other model it becomes 0.
    // A baichuan frequency penalty of 0.5 also becomes 0, because its lower bound is 1.
    BoundPenalty(p.frequencyPenalty, frequencyLower);
    BoundPenalty(p.presencePenalty, presenceLower);
}

CWString ChatCompletionUrl(const CWString& domain, const CWString& version, const CWString& model) {
    CWString url = domain;
    if (!version.IsEmpty() && version != CWString(u"没有")) url += CWString(u"/") + version;
    url += model == CWString(kCompletionsModel) ? u"/completions" : u"/chat/completions";
    return url;
}

CKorMem ChatCompletionBodyBytes(const CWString& model, const CWString& question, const CWString& roleDefinition,
                                const rg_WenBenShuZuLei& pastQuestions, const rg_WenBenShuZuLei& pastAnswers,
                                const ChatCompletionParameters& p) {
    // The model name is quoted and escaped once as JSON text and then written raw, unlike the
    // contents, which are escaped unit by unit.
    const std::string quotedModel = rg_QuorvaneJSON_package::JsonQuoteText(model).ToUtf8();
    const bool completions = model == CWString(kCompletionsModel);
    // The reservation estimates the whole body. For a 10-unit prompt the content needs 6*10+2 = 62
    // bytes, so the writer reserves 256 plus the quoted model plus 62.
    const size_t contentBytes = completions
                                    ? JsonBodyWriter::EscapedBytes(static_cast<size_t>(question.GetLength()))
                                    : ChatMessagesByteBound(roleDefinition, pastQuestions, pastAnswers, question);
    JsonBodyWriter body(kBodyFrameBytes + quotedModel.size() + contentBytes);
    body.Open({}, '{');
    body.Raw("model", quotedModel);
    if (completions) {
        body.EscapedUnits("prompt", question.view());
    } else {
        WriteChatMessages(body, "messages", roleDefinition, pastQuestions, pastAnswers, question);
    }
    // The parameters follow the content in a fixed key order, and every one of them, max_tokens
    // included, goes through DoubleToText.
    body.Raw("temperature", DoubleToText(p.temperature).ToUtf8());
    body.Raw("max_tokens", DoubleToText(p.maxTokens).ToUtf8());
    body.Raw("top_p", DoubleToText(p.topP).ToUtf8());
    body.Raw("frequency_penalty", DoubleToText(p.frequencyPenalty).ToUtf8());
    body.Raw("presence_penalty", DoubleToText(p.presencePenalty).ToUtf8());
    body.Close();
    return body.Finish();
}

// Builds the UTF-8 bytes and decodes them back to text, so the result always matches the bytes
// that are sent.
CWString ChatCompletionBody(const CWString& model, const CWString& question, const CWString& roleDefinition,
                            const rg_WenBenShuZuLei& pastQuestions, const rg_WenBenShuZuLei& pastAnswers,
                            const ChatCompletionParameters& p) {
    return CWString::FromUtf8(
        ChatCompletionBodyBytes(model, question, roleDefinition, pastQuestions, pastAnswers, p).AsStringView());
}

const std::array<ChatErrorRow, 15> ChatErrorTable = {{
    {{u"401|Invalid Authentication", nullptr},
     u"验证无效，可能是因为提供的API密钥不正确或请求的API密钥不属于请求的组织。[消息原文:"},
    {{u"401|Incorrect API key provided", nullptr}, u"提供的API密钥不正确，可能是因为API密钥有误或已撤销。"},
    {{u"401|You must be a member of an organization to use the API", nullptr},
     u"必须是组织的成员才能使用API，可能是因为账户未加入任何组织。[消息原文:"},
    {{u"403|Country, region, or territory not supported", nullptr},
     u"您正在从不受支持的国家、地区或地区访问 API。。[消息原文:"},
    {{u"429|Rate limit reached for requests", nullptr}, u"请求已达到速率限制，可能是因为请求过于频繁。[消息原文:"},
    {{u"429|You exceeded your current quota", u"429|please check your plan and billing details"},
     u"超出当前配额，需要检查计划和账单详情。[消息原文:"},
    {{u"429|The engine is currently overloaded", u"429|please try again later"},
     u"服务器当前过载，请稍后再试。[消息原文:"},
    {{u"500|The server had an error while processing your request", nullptr},
     u"服务器在处理请求时出错，我们的服务器上的问题(就是访问人数太多宕机了)。[消息原文:"},
    {{u"413|Request Entity Too Large", nullptr},
     u"请求实体过大，可能是因为请求的数据量超过了服务器或API的限制。[消息原文:"},
    {{u"403|UNAUTHORIZED", nullptr}, u"未授权，可能是因为客户端未经过正确的身份验证以访问服务器或API。[消息原文:"},
    {{u"503|Service Unavailable", nullptr}, u"服务不可用，可能是因为服务器维护或过载。[消息原文:"},
    {{u"503|The engine is currently overloaded, please try again later", nullptr},
     u"我们的服务器正在经历高流量。请在短暂等待后重试您的请求。。[消息原文:"},
    {{u"524|A timeout occurred", nullptr}, u"超时，可能是服务器无法在规定时间内响应。[消息原文:"},
    {{u"502|Bad Gateway", nullptr}, u"坏的网关，可能是反向代理服务器无法访问上游服务器。[消息原文:"},
    {{u"500|Internal Server Error", nullptr}, u"内部服务器错误，可能是服务器端的程序错误或服务器内部问题。[消息原文:"},
}};

CWString TranslateChatError(const CWString& code, const CWString& message) {
    const CWString received = code + message;
    // Rows are tried in order and the first match returns, so row order decides between
    // overlapping patterns. For example, a 503 overloaded message reaches its own row only when
    // the Service Unavailable row does not match.
    for (size_t row = 0; row < ChatErrorTable.size(); ++row) {
        const ChatErrorRow& r = ChatErrorTable[row];
        bool match = false;
        // Either pattern of a row is enough, and a nullptr second pattern is skipped. Example:
        // code 429 with the message You exceeded your current quota gives the received text 429You
        // exceeded your current quota, which holds both entries of the quota row's first pattern.
        for (const char16_t* pattern : r.patterns) {
            if (pattern && SplitAndMatchAny(received, CWString(pattern), 1)) match = true;
        }
        if (!match) continue;
        // The second row's message would repeat what its text already says.
        if (row == 1) return CWString(r.text);
        // Every text except the second row's ends with an opening bracket, so the result reads as
        // the text, the original message, then the closing bracket.
        return CWString(r.text) + message + u"]";
    }
    return message;
}

CWString ChatMissingKeyMessage(const CWString& model) {
    return CWString(u"失败！请先到接口按钮设置《") + ServiceNameByIndex(kServiceNameGpt) + u"》Key。模型：" + model;
}

CWString ChatEmptyAnswerMessage() {
    return CWString(u"失败！") + ServiceNameByIndex(kServiceNameGpt) +
           u"返回空内容，网络不通！如果你使用OpenAI官方接口，只能海外使用，如果你已经使用科学工具，则该工具只作用浏览器"
           u"，"
           u"没有作用到本软件（敏感问题自行研究，勿问客服）";
}

CWString ReadChatCompletionReply(CWString& reply, const CWString& model, CWString& errorText) {
    rg_QuorvaneJSONLei doc;
    doc.JsonParse(reply);
    // Any non-empty error.code makes the reply a failure, whatever else the reply holds.
    const CWString code = doc.JsonGetText(u"error.code");
    if (!code.IsEmpty()) {
        const CWString message = doc.JsonGetText(u"error.message");
        errorText = CWString(u"失败！错误码(") + code + u") 消息(" + TranslateChatError(code, message) + u")";
        return CWString();
    }

    const bool completions = model == CWString(kCompletionsModel);
    AnswerJoiner joiner;
    auto* list = doc.JsonFindNode(u"choices", false);
    // A missing choices list counts as zero choices, which leads on to the empty-answer message.
    const int32_t choices = list ? list->ChildCount() : 0;
    // The paths are split once and then walked below each choice, rather than walked again from
    // the root for every choice.
    const rg_WenBenShuZuLei textPath = rg_QuorvaneJSONLei::JsonSplitPath(u"text");
    const rg_WenBenShuZuLei rolePath = rg_QuorvaneJSONLei::JsonSplitPath(u"message.role");
    const rg_WenBenShuZuLei contentPath = rg_QuorvaneJSONLei::JsonSplitPath(u"message.content");
    for (int32_t i = 0; i < choices; ++i) {
        auto& choice = list->ChildAt(i);
        if (completions) {
            joiner.Offer(JsonTextBelow(doc, choice, textPath));
        } else if (JsonTextBelow(doc, choice, rolePath) != CWString(u"user")) {
            joiner.Offer(JsonTextBelow(doc, choice, contentPath));
        }
    }
    CWString answer = joiner.Finish();
    // Blank here covers three cases: no choices at all, choices that were all blank, and choices
    // that were all duplicates.
    if (IsBlankText(answer.view())) {
        errorText = ChatEmptyAnswerMessage();
        return CWString();
    }
    return answer;
}

}  // namespace rg_Quorvane_MingLingJi
