#include "client/chat_protocol.h"

#include <algorithm>

#include "framework/core/numbers.h"
#include "textdata/escapes.h"
#include "textdata/keyed_hash.h"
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

CWString JsonTextBelow(rg_QuorvaneJSONLei& doc, rg_QuorvaneJSON_package::rg_QuorvaneJSONJieDian& node,
                       const rg_WenBenShuZuLei& segments) {
    const auto* found = doc.JsonWalkPath(node, segments, false);
    return found ? rg_QuorvaneJSON_package::JsonNodeToText(*found) : CWString();
}

AnswerJoiner::AnswerJoiner() : m_taken(0, TakenHash{}, TakenEqual{this}) {}

bool AnswerJoiner::TakenEqual::operator()(const Taken& a, const Taken& b) const {
    if (a.hash != b.hash || a.length != b.length) return false;
    ++joiner->m_comparisons;
    const std::u16string_view joined(joiner->m_answer);
    const auto text = [&](const Taken& t) {
        return t.at == kOffered ? joiner->m_offered : joined.substr(t.at, t.length);
    };
    return text(a) == text(b);
}

void AnswerJoiner::Offer(const CWString& candidate) {
    const std::u16string_view text = candidate.view();
    if (IsBlankText(text)) return;
    const size_t hash = static_cast<size_t>(KeyedHash(text));
    m_offered = text;
    const bool seen = m_taken.find(Taken{kOffered, text.size(), hash}) != m_taken.end();
    m_offered = {};
    if (seen) return;
    if (!m_answer.empty()) m_answer.append(u"\r\n");
    const size_t at = m_answer.size();
    m_answer.append(text);
    m_taken.insert(Taken{at, text.size(), hash});
}

CWString AnswerJoiner::Finish() {
    CWString answer(std::move(m_answer));
    m_answer.clear();
    m_taken.clear();
    m_comparisons = 0;
    UnescapeText(answer, 0);
    return answer;
}

}  // namespace rg_Quorvane_MingLingJi
