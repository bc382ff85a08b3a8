#pragma once
// The OpenAI-compatible chat-completion protocol: host choice, parameter
// bounds, URL, body, error table and the reading of a reply. All of these are
// pure functions of their arguments; the request itself lives in the client.

#include <array>
#include <cstdint>

#include "client/service_hosts.h"
#include "framework/core/arrays.h"
#include "framework/core/mem.h"
#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

// The one model that speaks the older completions protocol.
inline constexpr const char16_t* kCompletionsModel = u"text-davinci-003";
// Needs a browser page, which this program does not have.
inline constexpr const char16_t* kWebPageModel = u"gpt-web3.5";
inline constexpr const char16_t* kWebPageModelFailure =
    u"失败！错误码(Web无响应) 消息(GPT3.5Web版无响应，请确保在外国使用本软件)";

struct ChatCompletionParameters {
    int32_t maxTokens = 0;
    double temperature = 0;
    double topP = 0;
    double frequencyPenalty = 0;
    double presencePenalty = 0;
};

// A model family with a host of its own; the first row whose text the
// cleaned model name contains (case-sensitive) applies.
struct ChatHostRow {
    const char16_t* modelContains;
    ServiceHost host;
    double frequencyPenaltyLowerBound;
    double presencePenaltyLowerBound;
};

inline constexpr std::array<ChatHostRow, 4> ChatHostTable = {{
    {u"yi-", ServiceHost::Yi, 0, 0},
    {u"moonshot-", ServiceHost::Moonshot, 0, 0},
    {u"baichuan", ServiceHost::Baichuan, 1, 0},
    {u"deepseek-", ServiceHost::DeepSeek, -2, -2},
}};

// Points domain at the model family's host, or at the OpenAI host when no
// family matches and domain is empty; then puts "https://" in front when it
// names no scheme. Bounds the parameters with the family's lower penalty
// bounds: max tokens below 1 gives 3000; temperature outside 0..2, top-p
// outside 0..1 and a penalty outside its lower bound..2 give 1, 1 and 0.
void ApplyChatHostAndBounds(const CWString& model, CWString& domain, ChatCompletionParameters& parameters);

// domain, "/" + version unless it is empty or "没有", then "/completions" for
// the completions model or "/chat/completions".
CWString ChatCompletionUrl(const CWString& domain, const CWString& version, const CWString& model);

// The request body as compact JSON in UTF-8: "model", then "prompt"
// (completions model) or "messages", then the five parameters.
CKorMem ChatCompletionBodyBytes(const CWString& model, const CWString& question, const CWString& roleDefinition,
                                const rg_WenBenShuZuLei& pastQuestions, const rg_WenBenShuZuLei& pastAnswers,
                                const ChatCompletionParameters& parameters);
// The same body as text.
CWString ChatCompletionBody(const CWString& model, const CWString& question, const CWString& roleDefinition,
                            const rg_WenBenShuZuLei& pastQuestions, const rg_WenBenShuZuLei& pastAnswers,
                            const ChatCompletionParameters& parameters);

// A row matches when code + message contains, ignoring case, every
// "|"-separated entry of one of its patterns.
struct ChatErrorRow {
    std::array<const char16_t*, 2> patterns;  // the second may be nullptr
    const char16_t* text;
};
extern const std::array<ChatErrorRow, 15> ChatErrorTable;

// The message by the first matching row: its text, the message and "]" (row
// 2: its text alone); the message unchanged when no row matches.
CWString TranslateChatError(const CWString& code, const CWString& message);

CWString ChatMissingKeyMessage(const CWString& model);
CWString ChatEmptyAnswerMessage();

// The answer in a reply text. On a service error or an empty answer it
// returns an empty text and sets errorText; otherwise errorText is left as
// it was. An empty reply text becomes "{}".
CWString ReadChatCompletionReply(CWString& reply, const CWString& model, CWString& errorText);

}  // namespace rg_Quorvane_MingLingJi
