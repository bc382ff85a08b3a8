/*
 * Writes request bodies directly as UTF-8 JSON and joins answer candidates from replies, for both
 * chat protocols. JsonBodyWriter keeps a stack of closing brackets and a first-member flag, so
 * every Open must be matched by a Close before Finish. WriteChatMessages and ChatMessagesByteBound
 * walk the same messages, so the bound can size the writer's buffer. AnswerJoiner keeps the taken
 * texts in one growing string and indexes them by position and keyed hash.
 */
#include "client/chat_protocol.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "textdata/escapes.h"
#include "textdata/keyed_hash.h"
#include "textdata/text_commands.h"

namespace rg_Quorvane_MingLingJi {

using rg_QuorvaneJSON_package::rg_QuorvaneJSONLei;

CWString ChatRequestHeaders(const CWString& key) {
    // The two header lines are joined by CR LF, with no line break after the second.
    return CWString(u"Authorization: Bearer ") + key + u"\r\nContent-Type: application/json";
}

void EnsureUrlScheme(CWString& domain) {
    if (domain.Find(u"://") < 0) domain = CWString(u"https://") + domain;
}

namespace {

// "00" to "FF", upper case, for the two bytes of a unit.
constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    // Each index is one byte; for example, entry 0x4E holds the characters 4 and E.
    std::array<std::array<char, 2>, 256> pairs{};
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = {digits[i >> 4], digits[i & 0xF]};
    return pairs;
}();

// {"role":"...", "content":"..."} with a role word of at most 9 letters.
constexpr size_t kMessageBytes = 48;

// role: the role word between its quotes.
void WriteMessage(JsonBodyWriter& body, std::string_view role, const CWString& content) {
    // Each message is an element of the messages array, so it opens with an empty key and gets its
    // ", " from the writer's first-member flag.
    body.Open({}, '{');
    body.Raw("role", role);
    body.EscapedUnits("content", content.view());
    body.Close();
}

}  // namespace

JsonBodyWriter::JsonBodyWriter(size_t bytes) { m_bytes.Reserve(bytes); }

void JsonBodyWriter::Start(std::string_view key) {
    // The separator goes in only after the first member of the current bracket. Open sets the flag
    // and Close clears it, so the next sibling is separated.
    if (!m_first) m_bytes.Append(", ");
    m_first = false;
    if (key.empty()) return;
    m_bytes.AppendByte('"');
    m_bytes.Append(key);
    m_bytes.Append("\":");
}

void JsonBodyWriter::Open(std::string_view key, char bracket) {
    Start(key);
    m_bytes.AppendByte(static_cast<uint8_t>(bracket));
    // Any bracket other than '{' is closed with ']'.
    m_closers.push_back(bracket == '{' ? '}' : ']');
    m_first = true;
}

void JsonBodyWriter::Close() {
    // Each Close must pair with an earlier Open, since it pops the closer that Open pushed.
    m_bytes.AppendByte(static_cast<uint8_t>(m_closers.back()));
    m_closers.pop_back();
    m_first = false;
}

void JsonBodyWriter::Raw(std::string_view key, std::string_view value) {
    Start(key);
    m_bytes.Append(value);
}

void JsonBodyWriter::EscapedUnits(std::string_view key, std::u16string_view text) {
    Start(key);
    const size_t at = m_bytes.size();
    // The buffer grows once to the exact size and is written in place: one quote, six bytes per
    // unit, one quote, filling all 6n+2 bytes.
    m_bytes.Resize(at + EscapedBytes(text.size()));
    auto* out = reinterpret_cast<char*>(m_bytes.data() + at);
    *out++ = '"';
    for (const char16_t unit : text) {
        out[0] = '\\';
        out[1] = 'u';
        std::memcpy(out + 2, kHexPairs[unit >> 8].data(), 2);
        std::memcpy(out + 4, kHexPairs[unit & 0xFF].data(), 2);
        out += 6;
    }
    *out = '"';
}

CKorMem JsonBodyWriter::Finish() {
    // The writer is reset after its bytes move out, so it starts a fresh body if it is used again.
    CKorMem bytes = std::move(m_bytes);
    m_bytes = CKorMem();
    m_closers.clear();
    m_first = true;
    return bytes;
}

void WriteChatMessages(JsonBodyWriter& body, std::string_view key, const CWString& roleDefinition,
                       const rg_WenBenShuZuLei& pastQuestions, const rg_WenBenShuZuLei& pastAnswers,
                       const CWString& question) {
    body.Open(key, '[');
    if (!roleDefinition.IsEmpty()) WriteMessage(body, "\"system\"", roleDefinition);
    // The two histories are meant to be parallel; never read past the shorter.
    const int pairs = std::min(pastQuestions.GetCount(), pastAnswers.GetCount());
    for (int i = 0; i < pairs; ++i) {
        WriteMessage(body, "\"user\"", pastQuestions[i]);
        WriteMessage(body, "\"assistant\"", pastAnswers[i]);
    }
    WriteMessage(body, "\"user\"", question);
    body.Close();
}

size_t ChatMessagesByteBound(const CWString& roleDefinition, const rg_WenBenShuZuLei& pastQuestions,
                             const rg_WenBenShuZuLei& pastAnswers, const CWString& question) {
    const auto message = [](const CWString& content) {
        return kMessageBytes + JsonBodyWriter::EscapedBytes(static_cast<size_t>(content.GetLength()));
    };
    // The 2 covers the array brackets, and the role definition is counted even when it is empty,
    // which only reserves more than needed. With no history, an empty role and a 5-unit question:
    // 2 + (48+2) + (48+32) = 132.
    size_t bytes = 2 + message(roleDefinition) + message(question);
    const int pairs = std::min(pastQuestions.GetCount(), pastAnswers.GetCount());
    for (int i = 0; i < pairs; ++i)
        bytes += message(pastQuestions[i]) + message(pastAnswers[i]);
    return bytes;
}

CWString JsonTextBelow(rg_QuorvaneJSONLei& doc, rg_QuorvaneJSON_package::rg_QuorvaneJSONJieDian& node,
                       const rg_WenBenShuZuLei& segments) {
    // A path that is missing below node gives an empty text.
    const auto* found = doc.JsonWalkPath(node, segments, false);
    return found ? rg_QuorvaneJSON_package::JsonNodeToText(*found) : CWString();
}

// The equality functor holds this joiner so it can reach m_answer and m_offered, which is why
// copying is deleted.
AnswerJoiner::AnswerJoiner() : m_taken(0, TakenHash{}, TakenEqual{this}) {}

bool AnswerJoiner::TakenEqual::operator()(const Taken& a, const Taken& b) const {
    // Hash and length reject most pairs before any text is read, and only the full text
    // comparisons are counted.
    if (a.hash != b.hash || a.length != b.length) return false;
    ++joiner->m_comparisons;
    const std::u16string_view joined(joiner->m_answer);
    const auto text = [&](const Taken& t) {
        // A Taken at kOffered reads the candidate, while any other Taken reads its own span of
        // m_answer.
        return t.at == kOffered ? joiner->m_offered : joined.substr(t.at, t.length);
    };
    return text(a) == text(b);
}

void AnswerJoiner::Offer(const CWString& candidate) {
    const std::u16string_view text = candidate.view();
    if (IsBlankText(text)) return;
    const size_t hash = static_cast<size_t>(KeyedHash(text));
    // m_offered names the candidate only during the lookup and is cleared before m_answer can
    // change.
    m_offered = text;
    const bool seen = m_taken.find(Taken{kOffered, text.size(), hash}) != m_taken.end();
    m_offered = {};
    if (seen) return;
    // Example: offering Hi, Hi, then Yo gives Hi CR LF Yo, with Yo recorded at position 4.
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
    // Escapes are decoded only after joining, so duplicates are detected on the texts as the
    // reader returned them.
    UnescapeText(answer, 0);
    return answer;
}

}  // namespace rg_Quorvane_MingLingJi
