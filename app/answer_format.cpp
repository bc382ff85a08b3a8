#include "app/answer_format.h"

#include <iterator>
#include <utility>
#include <vector>

#include "app/answer_segments.h"
#include "components/dpi_scale.h"
#include "framework/core/arrays.h"
#include "framework/core/services.h"
#include "textdata/text_commands.h"

namespace rg_korlin_app {

namespace {

struct TextStyle {
    int32_t size;
    uint32_t color;  // COLORREF
    bool bold;
    bool italic;
};

constexpr TextStyle kEchoLabel = {15, 0x008000, false, false};
constexpr TextStyle kEchoQuestion = {11, 0xFF0090, true, false};
constexpr TextStyle kHeaderLabel = {15, 0x008000, false, false};
constexpr TextStyle kHeaderModel = {11, 0x008000, false, false};
constexpr TextStyle kHeaderLap = {11, 0xC0C0C0, false, false};
constexpr TextStyle kHeaderEnd = {13, 0xC0C0C0, false, false};
constexpr TextStyle kError = {11, 0x0000FF, false, false};

// By AnswerSegment: plain, fenced code, inline code, bold, heading.
constexpr TextStyle kSegmentStyles[] = {
    {11, 0xC06000, false, false}, {9, 0x000080, false, false}, {11, 0x606060, false, true},
    {11, 0xC06000, true, false},  {13, 0xC06000, true, false},
};

rg_ChaoJiBianJiKuangZiFuGeShi CharFormat(const TextStyle& style) {
    rg_ChaoJiBianJiKuangZiFuGeShi format;
    format.Face = kChatFace;
    format.Size = style.size;
    format.Color = style.color;
    format.Bold = style.bold;
    format.Italic = style.italic;
    return format;
}

int32_t IndentPoints(int32_t designPoints) { return rg_Quorvane_MingLingJi::ScaleTruncated(designPoints, UiScale()); }

void Write(rg_ChaoJiBianJiKuang& view, const CWString& text, const TextStyle& style,
           const rg_ChaoJiBianJiKuangDuanLaGeShi& paragraph, bool scroll = false) {
    view.AppendFormattedText(text, CharFormat(style), paragraph, scroll);
}

rg_ChaoJiBianJiKuangDuanLaGeShi Normal() { return rg_ChaoJiBianJiKuangDuanLaGeShi(NormalIndent()); }
rg_ChaoJiBianJiKuangDuanLaGeShi Unchanged() { return rg_ChaoJiBianJiKuangDuanLaGeShi::None(); }

}  // namespace

int32_t NormalIndent() { return IndentPoints(5); }
int32_t CodeBlockIndent() { return IndentPoints(15); }

CWString ModelDisplayName(const CWString& modelText) {
    CWString name = modelText;
    return rg_Quorvane_MingLingJi::RemoveParenthesized(name);
}

void AppendQuestionEcho(rg_ChaoJiBianJiKuang& view, const CWString& question) {
    Write(view, u"我 ", kEchoLabel, Normal());
    Write(view, u"\r\n" + question + u"\r\n\r\n", kEchoQuestion, Normal(), true);
}

void AppendAnswerBlock(rg_ChaoJiBianJiKuang& view, const CWString& answer, const CWString& modelText,
                       const CWString& lapText, CWString& lastAnswerCode) {
    // The segments as spans of the answer: a long answer has many, which the
    // view takes without a copy of each.
    std::vector<rg_ChaoJiBianJiKuang::AppendSpan> spans;
    // Dense mark-up has a segment every two or three units; pages never
    // written cost nothing.
    spans.reserve(static_cast<size_t>(answer.GetLength()) / 2 + 2);
    lastAnswerCode.Clear();
    TextStyle last = kSegmentStyles[0];
    ForEachAnswerSpan(answer.view(), [&](int32_t start, int32_t length, AnswerSegment type) {
        last = kSegmentStyles[static_cast<int32_t>(type)];
        if (type == AnswerSegment::FencedCode) {
            if (!lastAnswerCode.IsEmpty()) lastAnswerCode += u"\r\n\r\n";
            lastAnswerCode += answer.view().substr(static_cast<size_t>(start), static_cast<size_t>(length));
        }
        spans.push_back({start, length, static_cast<int32_t>(type)});
    });

    Write(view, u"AI ", kHeaderLabel, Normal());
    Write(view, u"(" + ModelDisplayName(modelText) + u") ", kHeaderModel, Unchanged());
    Write(view, lapText, kHeaderLap, Unchanged());
    Write(view, u"\r\n", kHeaderEnd, Unchanged());

    std::vector<rg_ChaoJiBianJiKuangZiFuGeShi> formats;
    std::vector<rg_ChaoJiBianJiKuangDuanLaGeShi> paragraphs;
    for (size_t i = 0; i < std::size(kSegmentStyles); ++i) {
        formats.push_back(CharFormat(kSegmentStyles[i]));
        paragraphs.push_back(static_cast<AnswerSegment>(i) == AnswerSegment::FencedCode
                                 ? rg_ChaoJiBianJiKuangDuanLaGeShi(CodeBlockIndent())
                                 : Normal());
    }
    view.BeginAppendBatch();
    view.AppendFormattedSpans(answer, std::move(spans), formats, paragraphs);
    view.EndAppendBatch();
    Write(view, u"\r\n\r\n", last, Unchanged(), true);
}

void AppendErrorText(rg_ChaoJiBianJiKuang& view, const CWString& error) {
    Write(view, error + u"\r\n\r\n", kError, Unchanged(), true);
}

}  // namespace rg_korlin_app
