#pragma once
// The model service client that the main window owns. Each request makes
// one complete exchange with a web-access object of its own and keeps
// nothing afterwards: the conversation lives with the caller.

#include <cstdint>

#include "framework/core/arrays.h"
#include "framework/core/object.h"
#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

// The chat client: builds and sends the requests of every model service.
class rg_QuorvaneWenZhangGaiXieLei : public KorObject<rg_QuorvaneWenZhangGaiXieLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvaneWenZhangGaiXieLei";

    // Loads the endpoint file while the endpoint map is still empty.
    rg_QuorvaneWenZhangGaiXieLei();

    // One question to an OpenAI-compatible chat-completion service. Returns
    // the answer; on failure an empty text, with errorText set (it is left
    // alone on success). model loses its parenthesised remark and domain
    // becomes the address actually used. An empty key takes fallbackKey.
    CWString RequestChatCompletion(const CWString& question, CWString& model, const CWString& roleDefinition,
                                   const rg_WenBenShuZuLei& pastQuestions, const rg_WenBenShuZuLei& pastAnswers,
                                   int32_t maxTokens, double temperature, double topP, double frequencyPenalty,
                                   double presencePenalty, const CWString& version, CWString& errorText,
                                   CWString& domain, const CWString& key, const CWString& fallbackKey = CWString());

    // One question to the DashScope text-generation service, with the same
    // contract for the answer, errorText, model and domain.
    CWString RequestDashScopeGeneration(const CWString& question, CWString& model, const CWString& roleDefinition,
                                        const rg_WenBenShuZuLei& pastQuestions, const rg_WenBenShuZuLei& pastAnswers,
                                        int32_t maxTokens, double temperature, double topP, int32_t seed,
                                        double repetitionPenalty, int32_t enableSearch, CWString& errorText,
                                        CWString& domain, const CWString& key);
};

}  // namespace rg_Quorvane_MingLingJi
