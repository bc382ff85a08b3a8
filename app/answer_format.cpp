/*
 * Writes the chat transcript into a rich edit view. Each Append function first bounds the view's
 * scrollback, then writes its pieces through Write, giving each piece a fixed TextStyle and a
 * paragraph format that either sets the normal indent or leaves the current paragraph as it is.
 * AppendAnswerBlock splits the answer into typed spans with ForEachAnswerSpan, collects its fenced
 * code into lastAnswerCode and trims the spans with ShownAnswerSpans. It then writes the header
 * and hands all spans to the view in one batch, with one character format and one paragraph format
 * per segment type.
 */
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

// size becomes the character format's Size, and color is passed on as a COLORREF.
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
constexpr TextStyle kCutNotice = {11, 0xC0C0C0, false, false};

// By AnswerSegment: plain, fenced code, inline code, bold, heading.
constexpr TextStyle kSegmentStyles[] = {
    {11, 0xC06000, false, false}, {9, 0x000080, false, false}, {11, 0x606060, false, true},
    {11, 0xC06000, true, false},  {13, 0xC06000, true, false},
};

// Every write goes through this, so all chat text shares kChatFace and differs only in size,
// colour, bold and italic.
rg_ChaoJiBianJiKuangZiFuGeShi CharFormat(const TextStyle& style) {
    rg_ChaoJiBianJiKuangZiFuGeShi format;
    format.Face = kChatFace;
    format.Size = style.size;
    format.Color = style.color;
    format.Bold = style.bold;
    format.Italic = style.italic;
    return format;
}

// Design points times the UI scale, truncated: at scale 1.5, NormalIndent gives trunc(7.5) = 7 and
// CodeBlockIndent gives trunc(22.5) = 22.
int32_t IndentPoints(int32_t designPoints) { return rg_Quorvane_MingLingJi::ScaleTruncated(designPoints, UiScale()); }

void Write(rg_ChaoJiBianJiKuang& view, const CWString& text, const TextStyle& style,
           const rg_ChaoJiBianJiKuangDuanLaGeShi& paragraph, bool scroll = false) {
    view.AppendFormattedText(text, CharFormat(style), paragraph, scroll);
}

// Every write keeps the view within its scrollback.
void Bound(rg_ChaoJiBianJiKuang& view) { view.SetScrollback(kChatViewMostParagraphs, kChatViewMostUnits); }

// The units of the line end at text[i] (a CR LF pair is one), 0 when there is none.
size_t LineEndWidth(std::u16string_view text, size_t i, size_t end) {
    const char16_t c = text[i];
    // A CR directly followed by LF inside the span counts as one line end of width 2. A CR on the
    // span's last unit counts alone as 1, because nothing at or past end is read.
    if (c == u'\r') return i + 1 < end && text[i + 1] == u'\n' ? 2 : 1;
    return c == u'\n' || c == u'\u2028' || c == u'\u2029' || c == u'\uFDD0' || c == u'\uFDD1' ? 1 : 0;
}

// Sets the start indent, so it is used for the first write of a new paragraph.
rg_ChaoJiBianJiKuangDuanLaGeShi Normal() { return rg_ChaoJiBianJiKuangDuanLaGeShi(NormalIndent()); }
// Used for pieces that continue the paragraph an earlier write started, so they keep that
// paragraph's format.
rg_ChaoJiBianJiKuangDuanLaGeShi Unchanged() { return rg_ChaoJiBianJiKuangDuanLaGeShi::None(); }

}  // namespace

int32_t NormalIndent() { return IndentPoints(5); }
int32_t CodeBlockIndent() { return IndentPoints(15); }

CWString ModelDisplayName(const CWString& modelText) {
    CWString name = modelText;
    return rg_Quorvane_MingLingJi::RemoveParenthesized(name);
}

// Walks each span unit by unit, counting line ends in a row and kept line ends. With
// kMostEmptyLinesShown = 8, after text the first line end closes the line (endsInRow 1) and eight
// more make eight empty lines (endsInRow 9). The next line end sees 9 > 8 and is dropped. Because
// endsInRow starts at 1, an answer that opens with line ends keeps eight of them.
bool ShownAnswerSpans(std::u16string_view answer, std::vector<rg_ChaoJiBianJiKuang::AppendSpan>& spans) {
    using Span = rg_ChaoJiBianJiKuang::AppendSpan;
    std::vector<Span> shown;
    shown.reserve(spans.size());
    bool changed = false;
    // Line ends in a row, the header's before the answer included, and lines so far.
    int32_t endsInRow = 1;
    int32_t lines = 0;
    for (size_t s = 0; s < spans.size(); ++s) {
        const Span span = spans[s];
        // Empty spans pass through untouched, so the view still receives every segment.
        if (span.length <= 0) {
            shown.push_back(span);
            continue;
        }
        const auto end = static_cast<size_t>(span.start + span.length);
        auto from = static_cast<size_t>(span.start);
        // A dropped line end splits the span into pieces that keep its format; empty pieces are
        // skipped.
        const auto keep = [&](size_t to) {
            if (to > from) shown.push_back({static_cast<int32_t>(from), static_cast<int32_t>(to - from), span.format});
        };
        for (size_t i = from; i < end;) {
            const size_t width = LineEndWidth(answer, i, end);
            if (width == 0) {
                endsInRow = 0;
                ++i;
                continue;
            }
            if (endsInRow > kMostEmptyLinesShown) {
                // One empty line more than the view shows: left out.
                keep(i);
                i += width;
                from = i;
                changed = true;
                continue;
            }
            ++endsInRow;
            i += width;
            // Once the kept lines reach the limit, the answer is cut only if text remains, either
            // in this span or in a later non-empty span. An answer that ends exactly at the limit
            // comes back whole.
            if (++lines < kMostAnswerLinesShown) continue;
            bool more = i < end;
            for (size_t rest = s + 1; !more && rest < spans.size(); ++rest)
                more = spans[rest].length > 0;
            if (!more) continue;
            // The kept part ends with its line end, so the cut notice starts on a fresh line;
            // every span after s is dropped.
            keep(i);
            spans = std::move(shown);
            return true;
        }
        // A span from which nothing was dropped goes in as it was.
        if (from == static_cast<size_t>(span.start)) {
            shown.push_back(span);
        } else {
            keep(end);
        }
    }
    // spans is replaced only when something was dropped, so an answer within both bounds stays the
    // same vector.
    if (changed) spans = std::move(shown);
    return false;
}

void AppendQuestionEcho(rg_ChaoJiBianJiKuang& view, const CWString& question) {
    Bound(view);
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
    // Cleared first, so an answer without code leaves lastAnswerCode empty.
    lastAnswerCode.Clear();
    // Tracks the style of the last segment, which the closing empty line takes.
    TextStyle last = kSegmentStyles[0];
    ForEachAnswerSpan(answer.view(), [&](int32_t start, int32_t length, AnswerSegment type) {
        // The segment type, 0 to 4, indexes the five entries of kSegmentStyles.
        last = kSegmentStyles[static_cast<int32_t>(type)];
        if (type == AnswerSegment::FencedCode) {
            if (!lastAnswerCode.IsEmpty()) lastAnswerCode += u"\r\n\r\n";
            lastAnswerCode += answer.view().substr(static_cast<size_t>(start), static_cast<size_t>(length));
        }
        // format holds the segment type, which later indexes formats and paragraphs, built in the
        // same order.
        spans.push_back({start, length, static_cast<int32_t>(type)});
    });
    const bool cut = ShownAnswerSpans(answer.view(), spans);
    if (cut) last = kCutNotice;
    Bound(view);

    // Only the label starts a paragraph with the normal indent; the model name, lap text and line
    // end continue it.
    Write(view, u"AI ", kHeaderLabel, Normal());
    Write(view, u"(" + ModelDisplayName(modelText) + u") ", kHeaderModel, Unchanged());
    Write(view, lapText, kHeaderLap, Unchanged());
    Write(view, u"\r\n", kHeaderEnd, Unchanged());

    std::vector<rg_ChaoJiBianJiKuangZiFuGeShi> formats;
    std::vector<rg_ChaoJiBianJiKuangDuanLaGeShi> paragraphs;
    // Only the FencedCode slot gets the deeper code indent; every other segment type uses the
    // normal indent.
    for (size_t i = 0; i < std::size(kSegmentStyles); ++i) {
        formats.push_back(CharFormat(kSegmentStyles[i]));
        paragraphs.push_back(static_cast<AnswerSegment>(i) == AnswerSegment::FencedCode
                                 ? rg_ChaoJiBianJiKuangDuanLaGeShi(CodeBlockIndent())
                                 : Normal());
    }
    // All spans go in one batch between Begin and EndAppendBatch.
    view.BeginAppendBatch();
    view.AppendFormattedSpans(answer, std::move(spans), formats, paragraphs);
    view.EndAppendBatch();
    // Follows the last kept line end, so the notice sits on its own line.
    if (cut) Write(view, kAnswerCutNotice, kCutNotice, Normal());
    // Only this last write scrolls the view.
    Write(view, u"\r\n\r\n", last, Unchanged(), true);
}

void AppendErrorText(rg_ChaoJiBianJiKuang& view, const CWString& error) {
    Bound(view);
    // The paragraph format is left unchanged, so the error continues whatever paragraph the view
    // is in.
    Write(view, error + u"\r\n\r\n", kError, Unchanged(), true);
}

}  // namespace rg_korlin_app
