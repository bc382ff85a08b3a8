/*
 * Sends one question to either a chat-completion service or the DashScope service and returns the
 * answer. Each request method first checks for a key, then cleans the model name and settles the
 * host and parameters through the protocol helpers. It then builds the UTF-8 body and posts it
 * with PostUtf8Body, and the matching reader turns the reply text into the answer or sets
 * errorText. The constructor loads the endpoint file, and the request methods keep no state of
 * their own between calls.
 */
#include "client/chat_client.h"

#include "client/chat_completion.h"
#include "client/chat_protocol.h"
#include "client/dashscope_generation.h"
#include "client/doubao_endpoints.h"
#include "client/web_access.h"
#include "textdata/charset.h"
#include "textdata/text_commands.h"

namespace rg_Quorvane_MingLingJi {

namespace {

// What PostText does, for a body already in UTF-8: a question's body may be
// megabytes, written once.
CWString PostUtf8Body(const CWString& url, CKorMem body, const CWString& headersText) {
    // The web-access object is local to the call and is destroyed when the call returns.
    rg_QuorvaneWangYeFangWenLei web;
    CKorMem response;
    CWString charsetName;
    CKorMem rawBody = CKorMem::Null();
    // body is handed on with std::move, because the caller has no further use for the bytes after
    // the post.
    web.RequestInto(response, url, std::move(body), 2, kPostTextTimeoutMs, CWString(), CWString(), CWString(u"-1"),
                    CWString(), CWString(), headersText, charsetName, rawBody, true, 0);
    // The response bytes are read as UTF-16LE text, and the reply readers parse that text as JSON.
    return Utf16LeBytesToText(response);
}

}  // namespace

rg_QuorvaneWenZhangGaiXieLei::rg_QuorvaneWenZhangGaiXieLei() { LoadDoubaoEndpointFile(); }

CWString rg_QuorvaneWenZhangGaiXieLei::RequestChatCompletion(
    const CWString& question, CWString& model, const CWString& roleDefinition, const rg_WenBenShuZuLei& pastQuestions,
    const rg_WenBenShuZuLei& pastAnswers, int32_t maxTokens, double temperature, double topP, double frequencyPenalty,
    double presencePenalty, const CWString& version, CWString& errorText, CWString& domain, const CWString& key,
    const CWString& fallbackKey) {
    // The key argument wins whenever it is not empty. fallbackKey is used only for an empty key,
    // and when both are empty the call fails before any request is made.
    const CWString& usedKey = key.IsEmpty() ? fallbackKey : key;
    if (usedKey.IsEmpty()) {
        // The key is checked before RemoveParenthesized, so this message names the model exactly
        // as the caller passed it.
        errorText = ChatMissingKeyMessage(model);
        return CWString();
    }
    // Cleaning comes first so that the host table, the completions-model test and the web-page
    // check below all see the bare name.
    RemoveParenthesized(model);
    ChatCompletionParameters parameters{maxTokens, temperature, topP, frequencyPenalty, presencePenalty};
    ApplyChatHostAndBounds(model, domain, parameters);
    // That model answers only through a browser page, which this program has not.
    if (model == CWString(kWebPageModel)) {
        errorText = CWString(kWebPageModelFailure);
        return CWString();
    }

    // The body is built in UTF-8 and passed as a temporary, so it exists only once while it is
    // posted.
    CWString reply =
        PostUtf8Body(ChatCompletionUrl(domain, version, model),
                     ChatCompletionBodyBytes(model, question, roleDefinition, pastQuestions, pastAnswers, parameters),
                     ChatRequestHeaders(usedKey));
    return ReadChatCompletionReply(reply, model, errorText);
}

CWString rg_QuorvaneWenZhangGaiXieLei::RequestDashScopeGeneration(
    const CWString& question, CWString& model, const CWString& roleDefinition, const rg_WenBenShuZuLei& pastQuestions,
    const rg_WenBenShuZuLei& pastAnswers, int32_t maxTokens, double temperature, double topP, int32_t seed,
    double repetitionPenalty, int32_t enableSearch, CWString& errorText, CWString& domain, const CWString& key) {
    if (key.IsEmpty()) {
        errorText = DashScopeMissingKeyMessage(model);
        return CWString();
    }
    // The host is set before the model is cleaned, and neither step reads the other's result.
    ApplyDashScopeHost(domain);
    RemoveParenthesized(model);
    DashScopeParameters parameters{maxTokens, temperature, topP, seed, repetitionPenalty, enableSearch};
    // The bounds compare the cleaned name, so a model given with a parenthesised remark still gets
    // the qwen-turbo limit once the remark is gone.
    ApplyDashScopeBounds(model, parameters);

    CWString reply = PostUtf8Body(
        DashScopeGenerationUrl(domain),
        DashScopeGenerationBodyBytes(model, question, roleDefinition, pastQuestions, pastAnswers, parameters),
        ChatRequestHeaders(key));
    // Unlike the chat reader, the DashScope reader does not need the model name.
    return ReadDashScopeReply(reply, errorText);
}

}  // namespace rg_Quorvane_MingLingJi
