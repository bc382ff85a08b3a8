#include "client/chat_protocol.h"

#include <algorithm>

#include "framework/core/numbers.h"
#include "textdata/escapes.h"
#include "textdata/text_commands.h"

namespace rg_Quorvane_MingLingJi {

using rg_QuorvaneJSON_package::rg_QuorvaneJSONLei;

CWString ChatRequestHeaders(const CWString& key) {
    return CWString(u"Authorization: Bearer ") + key + u"\r\nContent-Type: application/json";
}

void EnsureUrlScheme(CWString& domain) {
    if (domain.Find(u"://") < 0) domain = CWString(u"https://") + domain;
}

namespace {

void AddMessage(rg_QuorvaneJSONLei& doc, std::u16string_view arrayPath, int32_t& index, const char16_t* role,
                const CWString& content) {
    const CWString prefix = CWString(arrayPath) + u"[" + IntToText(index) + u"].";
    doc.JsonSetText(prefix + u"role", CWString(role));
    doc.JsonSetText(prefix + u"content", EscapeJsonText(content, true));
    ++index;
}

}  // namespace

void AddChatMessages(rg_QuorvaneJSONLei& doc, std::u16string_view arrayPath, const CWString& roleDefinition,
                     const rg_WenBenShuZuLei& pastQuestions, const rg_WenBenShuZuLei& pastAnswers,
                     const CWString& question) {
    int32_t index = 0;
    if (!roleDefinition.IsEmpty()) AddMessage(doc, arrayPath, index, u"system", roleDefinition);
    // The two histories are meant to be parallel; never read past the shorter.
    const int pairs = std::min(pastQuestions.GetCount(), pastAnswers.GetCount());
    for (int i = 0; i < pairs; ++i) {
        AddMessage(doc, arrayPath, index, u"user", pastQuestions[i]);
        AddMessage(doc, arrayPath, index, u"assistant", pastAnswers[i]);
    }
    AddMessage(doc, arrayPath, index, u"user", question);
}

void AnswerJoiner::Offer(const CWString& candidate) {
    if (IsBlankText(candidate.view())) return;
    const std::u16string_view joined(m_answer);
    for (const auto& [at, length] : m_taken) {
        if (joined.substr(at, length) == candidate.view()) return;
    }
    if (!m_answer.empty()) m_answer.append(u"\r\n");
    m_taken.emplace_back(m_answer.size(), candidate.view().size());
    m_answer.append(candidate.view());
}

CWString AnswerJoiner::Finish() {
    CWString answer(std::move(m_answer));
    m_answer.clear();
    m_taken.clear();
    UnescapeText(answer, 0);
    return answer;
}

}  // namespace rg_Quorvane_MingLingJi
