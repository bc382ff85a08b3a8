#pragma once
// Pieces both chat protocols share: the header lines, the writing of a
// request body with its message list and the joining of answer candidates
// from a reply.

#include <string>
#include <string_view>
#include <unordered_set>

#include "framework/core/arrays.h"
#include "framework/core/mem.h"
#include "framework/core/wstring.h"
#include "textdata/json.h"

namespace rg_Quorvane_MingLingJi {

// "Authorization: Bearer <key>" CR LF "Content-Type: application/json".
CWString ChatRequestHeaders(const CWString& key);

// Puts "https://" in front of a domain that holds no "://".
void EnsureUrlScheme(CWString& domain);

// Writes a request body as compact JSON straight into UTF-8 bytes, in the
// style of the JSON document's writer: members and elements separated by
// ", ", nothing else between keys and values. A content goes in with every
// UTF-16 unit written as a \uXXXX escape, which is ASCII, so the long texts
// of a conversation are read once and never held again in another form.
class JsonBodyWriter {
public:
    // bytes: room taken at once; a body that stays within it is never moved.
    explicit JsonBodyWriter(size_t bytes);
    // An object or array ('{' or '['); key empty for the outermost one and
    // for an element of an array.
    void Open(std::string_view key, char bracket);
    void Close();
    // A value written exactly as given (a number, a literal, a quoted text).
    void Raw(std::string_view key, std::string_view value);
    // A string of every unit of text as a \uXXXX escape.
    void EscapedUnits(std::string_view key, std::u16string_view text);
    CKorMem Finish();

    // The bytes EscapedUnits writes for a text of that many units.
    static size_t EscapedBytes(size_t units) { return 6 * units + 2; }

private:
    // The separator before a member or element, then the key.
    void Start(std::string_view key);

    CKorMem m_bytes;
    std::string m_closers;
    bool m_first = true;
};

// Writes the messages of a conversation as the array key: the role
// definition as "system" when not empty, each earlier question and its
// answer as "user" and "assistant", then the question as "user". Pairs run
// up to the shorter of the two histories. Every content goes in with each
// UTF-16 unit written as a \uXXXX escape.
void WriteChatMessages(JsonBodyWriter& body, std::string_view key, const CWString& roleDefinition,
                       const rg_WenBenShuZuLei& pastQuestions, const rg_WenBenShuZuLei& pastAnswers,
                       const CWString& question);
// No fewer bytes than WriteChatMessages writes for the same conversation.
size_t ChatMessagesByteBound(const CWString& roleDefinition, const rg_WenBenShuZuLei& pastQuestions,
                             const rg_WenBenShuZuLei& pastAnswers, const CWString& question);

// The text at a path below one node, as JsonGetText gives it for the path
// from the root that leads through that node. A reader that takes several
// texts from each element of a list finds the list once and walks its
// elements, instead of walking each element's path again from the root.
CWString JsonTextBelow(rg_QuorvaneJSON_package::rg_QuorvaneJSONLei& doc,
                       rg_QuorvaneJSON_package::rg_QuorvaneJSONJieDian& node, const rg_WenBenShuZuLei& segments);

// Joins the candidate texts of a reply's choices, as the reader returns them
// (escapes still in): a candidate that trims to nothing or equals one taken
// before is skipped; taken texts are separated by CR LF.
class AnswerJoiner {
public:
    AnswerJoiner();
    AnswerJoiner(const AnswerJoiner&) = delete;
    AnswerJoiner& operator=(const AnswerJoiner&) = delete;
    void Offer(const CWString& candidate);
    // The joined answer with its backslash and "%u" escapes decoded.
    CWString Finish();
    // Whole texts compared so far: a candidate is compared only with taken
    // texts of the same hash, a keyed one that a peer cannot aim at.
    size_t TextComparisons() const { return m_comparisons; }

private:
    // A taken text: where it stands in m_answer and its hash. A reply can be
    // megabytes, so the texts are not kept twice.
    struct Taken {
        size_t at;
        size_t length;
        size_t hash;
    };
    struct TakenHash {
        size_t operator()(const Taken& t) const { return t.hash; }
    };
    struct TakenEqual {
        const AnswerJoiner* joiner;
        bool operator()(const Taken& a, const Taken& b) const;
    };

    std::u16string m_answer;
    // The candidate being offered stands outside m_answer while it is looked
    // up: a Taken with this position names it.
    static constexpr size_t kOffered = static_cast<size_t>(-1);
    std::u16string_view m_offered;
    std::unordered_set<Taken, TakenHash, TakenEqual> m_taken;
    mutable size_t m_comparisons = 0;
};

}  // namespace rg_Quorvane_MingLingJi
