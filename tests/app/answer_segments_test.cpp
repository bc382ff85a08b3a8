#include "app/answer_segments.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/support/fakes.h"

namespace {

using rg_korlin_app::AnswerSegment;
using rg_korlin_app::SplitAnswerSegments;

using Segments = std::vector<std::pair<std::u16string, int>>;

Segments Split(const std::u16string& answer) {
    rg_WenBenShuZuLei texts;
    rg_ZhengShuShuZuLei types;
    SplitAnswerSegments(CWString(answer), texts, types);
    EXPECT_EQ(texts.GetCount(), types.GetCount());
    Segments out;
    for (int i = 0; i < texts.GetCount(); ++i)
        out.emplace_back(texts[i].str(), types[i]);
    return out;
}

constexpr int kPlain = static_cast<int>(AnswerSegment::Plain);
constexpr int kCode = static_cast<int>(AnswerSegment::FencedCode);
constexpr int kInline = static_cast<int>(AnswerSegment::InlineCode);
constexpr int kBold = static_cast<int>(AnswerSegment::Bold);
constexpr int kHeading = static_cast<int>(AnswerSegment::Heading);

TEST(SplitAnswerSegments, MarkUpTable) {
    struct Case {
        const char16_t* answer;
        Segments expected;
    };
    const Case cases[] = {
        {u"", {}},
        {u"plain", {{u"plain", kPlain}}},
        {u"Hello **world**", {{u"Hello ", kPlain}, {u"world", kBold}}},
        {u"Use `x` now", {{u"Use ", kPlain}, {u"x", kInline}, {u" now", kPlain}}},
        {u"### Title\nText", {{u"", kPlain}, {u"Title\n", kHeading}, {u"Text", kPlain}}},
        {u"a\r\n### H\r\nb", {{u"a\r\n", kPlain}, {u"H\r\n", kHeading}, {u"b", kPlain}}},
        {u"Intro\n```cpp\nint a;\n```\nEnd", {{u"Intro\n", kPlain}, {u"int a;\n", kCode}, {u"\nEnd", kPlain}}},
        // Mark-up inside a block is the block's own text.
        {u"```py\nx**2\n```", {{u"", kPlain}, {u"x**2\n", kCode}}},
        {u"```\n### not a heading\n```", {{u"", kPlain}, {u"### not a heading\n", kCode}}},
        {u"```\na `b` c\n```", {{u"", kPlain}, {u"a `b` c\n", kCode}}},
        // A block on one line keeps only what stands between the markers.
        {u"a ```b``` c\nmore", {{u"a ", kPlain}, {u"b", kCode}, {u" c\nmore", kPlain}}},
        // Four backticks: a marker and a backtick, which stays on the opening
        // line (dropped with the language tag) or opens an inline span.
        {u"````\nx\n````", {{u"", kPlain}, {u"x\n", kCode}, {u"", kPlain}, {u"`", kPlain}}},
        {u"***", {{u"", kPlain}, {u"***", kPlain}}},
        {u"**a** and **b**", {{u"", kPlain}, {u"a", kBold}, {u" and ", kPlain}, {u"b", kBold}}},
        {u"`**x**`", {{u"", kPlain}, {u"`", kPlain}, {u"x", kBold}, {u"", kInline}}},
        // Markers left open come out from the marker on, as written.
        {u"a `b", {{u"a ", kPlain}, {u"`b", kPlain}}},
        {u"a **b", {{u"a ", kPlain}, {u"**b", kPlain}}},
        {u"### T", {{u"", kPlain}, {u"### T", kPlain}}},
        {u"Intro\n```py\nx = 1", {{u"Intro\n", kPlain}, {u"```py\nx = 1", kPlain}}},
        // ... also when the answer ends on a marker.
        {u"a **", {{u"a ", kPlain}, {u"**", kPlain}}},
        {u"see `", {{u"see ", kPlain}, {u"`", kPlain}}},
        {u"```\ncode `", {{u"", kPlain}, {u"```\ncode `", kPlain}}},
        {u"```", {{u"", kPlain}, {u"```", kPlain}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Split(c.answer), c.expected) << CWString(c.answer).ToUtf8();
    }
}

TEST(SplitAnswerSegments, AppendsToTheArraysAndKeepsTheAnswer) {
    rg_WenBenShuZuLei texts{CWString(u"before")};
    rg_ZhengShuShuZuLei types{7};
    const CWString answer(u"x **y**");
    SplitAnswerSegments(answer, texts, types);
    EXPECT_EQ(texts, (rg_WenBenShuZuLei{CWString(u"before"), CWString(u"x "), CWString(u"y")}));
    EXPECT_EQ(types, (rg_ZhengShuShuZuLei{7, kPlain, kBold}));
    EXPECT_EQ(answer, u"x **y**");
}

// Many fenced blocks on one line: each block's language line is looked for
// in its own text only (each search once ran to the end of the answer).
TEST(SplitAnswerSegments, ManyFencedBlocksOnOneLine) {
    constexpr int kBlocks = 150'000;
    std::u16string answer;
    for (int i = 0; i < kBlocks; ++i)
        answer += u"```a```";
    answer += u"\nend";
    const uint64_t before = rg_korlin_app::AnswerFenceUnitsSearched();
    const Segments segments = Split(answer);
    // Each block's language line is looked for in the block alone.
    EXPECT_LE(rg_korlin_app::AnswerFenceUnitsSearched() - before, answer.size());
    int fenced = 0;
    for (const auto& [text, type] : segments) {
        if (type != kCode) continue;
        ++fenced;
        ASSERT_EQ(text, u"a");
    }
    EXPECT_EQ(fenced, kBlocks);
    EXPECT_EQ(segments.back(), (std::pair<std::u16string, int>{u"\nend", kPlain}));
}

}  // namespace
