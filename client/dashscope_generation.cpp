/*
 * Implements the DashScope text-generation protocol as stateless steps. ApplyDashScopeHost and
 * ApplyDashScopeBounds settle the address and parameters, DashScopeGenerationUrl and
 * DashScopeGenerationBodyBytes build the request, and ReadDashScopeReply turns the reply into an
 * answer or a formatted error. The body nests the parameters and the shared message list under
 * separate objects. The reader takes answers from the output.choices entries whose role is
 * assistant. Error codes map to texts by exact match in DashScopeErrorTable.
 */
#include "client/dashscope_generation.h"

#include <string>

#include "client/chat_protocol.h"
#include "client/service_hosts.h"
#include "client/service_names.h"
#include "framework/core/numbers.h"
#include "textdata/json.h"
#include "textdata/text_commands.h"

namespace rg_Quorvane_MingLingJi {

using rg_QuorvaneJSON_package::rg_QuorvaneJSONLei;

void ApplyDashScopeBounds(const CWString& model, DashScopeParameters& p) {
    // Example: qwen-turbo with 0 or 1800 tokens gets 1500, and any other model with 5000 tokens
    // gets 2000. A request for 1200 tokens stays at 1200 for both.
    const int32_t limit = model == CWString(u"qwen-turbo") ? 1500 : 2000;
    if (p.maxTokens < 1 || p.maxTokens > limit) p.maxTokens = limit;
    // A temperature in [0, 2) is kept; -1 gives 0.85, and 2 or more gives 1.9.
    if (p.temperature < 0) {
        p.temperature = 0.85;
    } else if (p.temperature >= 2) {
        p.temperature = 1.9;
    }
    // top_p must lie in (0, 1], so both 0 and 1.5 give 0.8.
    if (p.topP <= 0 || p.topP > 1) p.topP = 0.8;
    // A seed below 1 is replaced by a randomly drawn one.
    if (p.seed < 1) p.seed = RandomIntInRange(2147483647);
    // A penalty below 1 becomes 1, and larger penalties pass with no upper bound.
    if (p.repetitionPenalty < 1) p.repetitionPenalty = 1;
}

void ApplyDashScopeHost(CWString& domain) {
    // Unlike the chat host choice, no model changes the address here; only an empty domain takes
    // the default.
    if (domain.IsEmpty()) domain = ServiceHostAddress(ServiceHost::DashScope);
    EnsureUrlScheme(domain);
}

CWString DashScopeGenerationUrl(const CWString& domain) {
    // The path is appended straight to the domain, with no version segment.
    return domain + u"/api/v1/services/aigc/text-generation/generation";
}

namespace {

// The body beside the model name and the contents: keys, parameters, brackets.
constexpr size_t kBodyFrameBytes = 320;

}  // namespace

CKorMem DashScopeGenerationBodyBytes(const CWString& model, const CWString& question, const CWString& roleDefinition,
                                     const rg_WenBenShuZuLei& pastQuestions, const rg_WenBenShuZuLei& pastAnswers,
                                     const DashScopeParameters& p) {
    const std::string quotedModel = rg_QuorvaneJSON_package::JsonQuoteText(model).ToUtf8();
    // The reservation is the frame, plus the quoted model, plus the messages bound, so the buffer
    // is sized before any writing.
    JsonBodyWriter body(kBodyFrameBytes + quotedModel.size() +
                        ChatMessagesByteBound(roleDefinition, pastQuestions, pastAnswers, question));
    // Produces {"model":..., "parameters":{...}, "input":{"messages":[...]}}; the three Close
    // calls below end parameters, then input, then the outer object.
    body.Open({}, '{');
    body.Raw("model", quotedModel);
    body.Open("parameters", '{');
    body.Raw("result_format", "\"message\"");
    body.Raw("temperature", DoubleToText(p.temperature).ToUtf8());
    body.Raw("max_tokens", DoubleToText(p.maxTokens).ToUtf8());
    body.Raw("top_p", DoubleToText(p.topP).ToUtf8());
    body.Raw("seed", IntToText(p.seed).ToUtf8());
    body.Raw("repetition_penalty", DoubleToText(p.repetitionPenalty).ToUtf8());
    // Any non-zero enableSearch is written as true.
    body.Raw("enable_search", p.enableSearch != 0 ? "true" : "false");
    body.Close();
    body.Open("input", '{');
    WriteChatMessages(body, "messages", roleDefinition, pastQuestions, pastAnswers, question);
    body.Close();
    body.Close();
    return body.Finish();
}

// Decodes the exact bytes that the request sends back into text.
CWString DashScopeGenerationBody(const CWString& model, const CWString& question, const CWString& roleDefinition,
                                 const rg_WenBenShuZuLei& pastQuestions, const rg_WenBenShuZuLei& pastAnswers,
                                 const DashScopeParameters& p) {
    return CWString::FromUtf8(
        DashScopeGenerationBodyBytes(model, question, roleDefinition, pastQuestions, pastAnswers, p).AsStringView());
}

const std::array<DashScopeErrorRow, 22> DashScopeErrorTable = {{
    {u"InternalError.Timeout", u"异步任务从网关提交给算法服务层之后等待时间 3 小时，如果 3 小时始终没有结果，则超时。"},
    {u"SystemError", u"系统错误"},
    {u"InternalError.Algo", u"内部算法错误"},
    {u"InternalError", u"内部错误"},
    {kDashScopeQuotaCode,
     u"免费额度已经耗尽，并且模型未开通计费访问。或 一段时间调用量触发限流，比如每分钟生成Token数。英文消息："},
    {u"Throttling.RateQuota", u"调用频次触发限流，比如每秒钟请求数"},
    {u"Throttling", u"接口调用触发限流"},
    {u"BadRequest.UnsupportedFileFormat", u"输入文件的格式不支持。"},
    {u"BadRequest.InputDownloadFailed",
     u"下载输入文件失败，可能是下载超时，失败或者文件超过限额大小，错误信息可以指出更细节内容。"},
    {u"BadRequest.TooLarge",
     u"接入层网关返回请求体过大错误，错误如果是由mse网关层直接拦截，则没有 code，并且 message "
     u"不能自定义。如果是restful网关拦截返回code。"},
    {u"RequestTimeOut", u"请求超时"},
    {u"AccessDenied.Unpurchased", u"客户没有开通此商品"},
    {u"AccessDenied", u"无权访问此 API，比如不在邀测中"},
    {u"InvalidApiKey", u"请求中的 ApiKey 错误"},
    {u"UnsupportedOperation", u"关联的对象不支持该操作（可以根据实际情况修改）"},
    {u"Arrearage", u"客户账户因为欠费而被拒绝访问"},
    {u"InvalidURL", u"请求的 URL 错误"},
    {u"BadRequest.EmptyModel", u"请求输入的模型不能为空"},
    {u"BadRequest.EmptyParameters", u"请求的参数不能为空"},
    {u"BadRequest.EmptyInput", u"请求的输入不能为空"},
    {u"DataInspectionFailed", u"数据检查错误，输入或者输出包含疑似敏感内容被绿网拦截"},
    {u"InvalidParameter", u"接口调用参数不合法，比如当前模型不支持设置参考搜索结果"},
}};

CWString FormatDashScopeError(const CWString& code, const CWString& message) {
    CWString shown = message;
    for (const DashScopeErrorRow& row : DashScopeErrorTable) {
        // Codes must match exactly, case included: Throttling.RateQuota finds its own row, while
        // an unlisted code such as Throttling.Other keeps the service message.
        if (code != CWString(row.code)) continue;
        // Only the quota row keeps the service's message after its text; every other matched row
        // replaces the message.
        shown = code == CWString(kDashScopeQuotaCode) ? CWString(row.text) + message : CWString(row.text);
        break;
    }
    // Every outcome carries the code, whether or not a row matched.
    return CWString(u"失败！错误码(") + code + u") 消息(" + shown + u")";
}

CWString DashScopeMissingKeyMessage(const CWString& model) {
    return CWString(u"失败！请先到接口按钮设置《") + ServiceNameByIndex(kServiceNameDashScope) + u"》Key。模型：" +
           model;
}

CWString DashScopeEmptyAnswerMessage() {
    return CWString(u"失败！") + ServiceNameByIndex(kServiceNameDashScope) + u"返回空内容，网络不通！";
}

CWString ReadDashScopeReply(CWString& reply, CWString& errorText) {
    rg_QuorvaneJSONLei doc;
    doc.JsonParse(reply);
    // A top-level code marks an error even when the output is present.
    const CWString code = doc.JsonGetText(u"code");
    if (!code.IsEmpty()) {
        errorText = FormatDashScopeError(code, doc.JsonGetText(u"message"));
        return CWString();
    }
    AnswerJoiner joiner;
    auto* list = doc.JsonFindNode(u"output.choices", false);
    const int32_t choices = list ? list->ChildCount() : 0;
    const rg_WenBenShuZuLei rolePath = rg_QuorvaneJSONLei::JsonSplitPath(u"message.role");
    const rg_WenBenShuZuLei contentPath = rg_QuorvaneJSONLei::JsonSplitPath(u"message.content");
    for (int32_t i = 0; i < choices; ++i) {
        auto& choice = list->ChildAt(i);
        // Only choices whose role is exactly assistant are offered, so a choice with no role is
        // skipped, unlike in the chat reader.
        if (JsonTextBelow(doc, choice, rolePath) == CWString(u"assistant")) {
            joiner.Offer(JsonTextBelow(doc, choice, contentPath));
        }
    }
    CWString answer = joiner.Finish();
    // Blank here covers a missing list, no assistant choices, and contents that are all blank or
    // duplicates.
    if (IsBlankText(answer.view())) {
        errorText = DashScopeEmptyAnswerMessage();
        return CWString();
    }
    return answer;
}

}  // namespace rg_Quorvane_MingLingJi
