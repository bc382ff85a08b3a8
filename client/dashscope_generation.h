#pragma once
// The DashScope text-generation protocol: parameter bounds, URL, body, error
// table and the reading of a reply, as pure functions; the request itself
// lives in the client.

#include <array>
#include <cstdint>

#include "framework/core/arrays.h"
#include "framework/core/mem.h"
#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

struct DashScopeParameters {
    int32_t maxTokens = 0;
    double temperature = 0;
    double topP = 0;
    int32_t seed = 0;
    double repetitionPenalty = 0;
    int32_t enableSearch = 0;
};

// Max tokens outside 1..limit gives the limit (1500 for exactly
// "qwen-turbo", else 2000); temperature below 0 gives 0.85 and 2 or more
// 1.9; top-p of 0 or less or above 1 gives 0.8; a seed below 1 is drawn at
// random from 0..2147483647; a repetition penalty below 1 gives 1.
void ApplyDashScopeBounds(const CWString& model, DashScopeParameters& parameters);

// An empty domain becomes the DashScope host; "https://" goes in front of a
// domain that names no scheme.
void ApplyDashScopeHost(CWString& domain);

// domain + "/api/v1/services/aigc/text-generation/generation".
CWString DashScopeGenerationUrl(const CWString& domain);

// The request body as compact JSON in UTF-8: "model", "parameters" (result
// format first), then "input.messages".
CKorMem DashScopeGenerationBodyBytes(const CWString& model, const CWString& question, const CWString& roleDefinition,
                                     const rg_WenBenShuZuLei& pastQuestions, const rg_WenBenShuZuLei& pastAnswers,
                                     const DashScopeParameters& parameters);
// The same body as text.
CWString DashScopeGenerationBody(const CWString& model, const CWString& question, const CWString& roleDefinition,
                                 const rg_WenBenShuZuLei& pastQuestions, const rg_WenBenShuZuLei& pastAnswers,
                                 const DashScopeParameters& parameters);

struct DashScopeErrorRow {
    const char16_t* code;
    const char16_t* text;
};
extern const std::array<DashScopeErrorRow, 22> DashScopeErrorTable;
// The code whose text goes in front of the message instead of replacing it.
inline constexpr const char16_t* kDashScopeQuotaCode = u"Throttling.AllocationQuota";

// "失败！错误码(code) 消息(message)", the message replaced by the text of the
// row whose code equals code exactly.
CWString FormatDashScopeError(const CWString& code, const CWString& message);

CWString DashScopeMissingKeyMessage(const CWString& model);
CWString DashScopeEmptyAnswerMessage();

// The answer in a reply text. On a service error or an empty answer it
// returns an empty text and sets errorText; otherwise errorText is left as
// it was. An empty reply text becomes "{}".
CWString ReadDashScopeReply(CWString& reply, CWString& errorText);

}  // namespace rg_Quorvane_MingLingJi
