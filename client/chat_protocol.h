#pragma once
// Pieces both chat protocols share: the header lines, the message list of a
// request body and the joining of answer candidates from a reply.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/arrays.h"
#include "framework/core/wstring.h"
#include "textdata/json.h"

namespace rg_Quorvane_MingLingJi {

// "Authorization: Bearer <key>" CR LF "Content-Type: application/json".
CWString ChatRequestHeaders(const CWString& key);

// Puts "https://" in front of a domain that holds no "://".
void EnsureUrlScheme(CWString& domain);

// Appends the messages of a conversation to the array at arrayPath: the role
// definition as "system" when not empty, each earlier question and its
// answer as "user" and "assistant", then the question as "user". Pairs run
// up to the shorter of the two histories. Every content goes in with each
// UTF-16 unit written as a \uXXXX escape.
void AddChatMessages(rg_QuorvaneJSON_package::rg_QuorvaneJSONLei& doc, std::u16string_view arrayPath,
                     const CWString& roleDefinition, const rg_WenBenShuZuLei& pastQuestions,
                     const rg_WenBenShuZuLei& pastAnswers, const CWString& question);

// Joins the candidate texts of a reply's choices, as the reader returns them
// (escapes still in): a candidate that trims to nothing or equals one taken
// before is skipped; taken texts are separated by CR LF.
class AnswerJoiner {
public:
    void Offer(const CWString& candidate);
    // The joined answer with its backslash and "%u" escapes decoded.
    CWString Finish();

private:
    std::u16string m_answer;
    // Where each taken text stands in m_answer: a reply can be tens of
    // megabytes, so the texts are not kept twice.
    std::vector<std::pair<size_t, size_t>> m_taken;
};

}  // namespace rg_Quorvane_MingLingJi
