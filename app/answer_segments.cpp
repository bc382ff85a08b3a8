#include "app/answer_segments.h"

#include <string_view>
#include <vector>

namespace rg_korlin_app {

namespace {

thread_local uint64_t fenceUnitsSearched = 0;

// Where the first line feed of t[from, to) lies, or -1.
int32_t FindFeed(std::u16string_view t, int32_t from, int32_t to) {
    const std::u16string_view part = t.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    const size_t feed = part.find(u'\n');
    fenceUnitsSearched += feed == std::u16string_view::npos ? part.size() : feed + 1;
    return feed == std::u16string_view::npos ? -1 : from + static_cast<int32_t>(feed);
}

struct MarkedText {
    std::u16string text;
    // At each marker: its index in the text, and how many units longer the
    // answer is than the text up to and including it.
    struct Shift {
        int32_t at;
        int32_t total;
    };
    std::vector<Shift> shifts;
    // The first marker at or after the index asked for last: segments are
    // asked for in order, so a walk from there is short.
    size_t next = 0;

    // Where the unit at index i of the text starts in the answer (i may be
    // the text's length).
    int32_t Origin(int32_t i) {
        while (next < shifts.size() && shifts[next].at < i)
            ++next;
        while (next > 0 && shifts[next - 1].at >= i)
            --next;
        return i + (next == 0 ? 0 : shifts[next - 1].total);
    }
};

// Runs of three backticks, then "**", then "### " become one marker each,
// left to right without overlap. The three mark-ups share no character, so
// one pass gives what three successive replacements give.
MarkedText MarkUp(std::u16string_view answer) {
    struct Rule {
        std::u16string_view markup;
        char16_t mark;
    };
    static constexpr Rule kRules[] = {{u"```", kFenceMark}, {u"**", kBoldMark}, {u"### ", kHeadingMark}};

    MarkedText marked;
    marked.text.reserve(answer.size());
    // At most one marker every two units; pages never written cost nothing.
    marked.shifts.reserve(answer.size() / 2 + 1);
    size_t copied = 0;
    int32_t total = 0;
    for (size_t i = 0; i < answer.size();) {
        const char16_t c = answer[i];
        const Rule* hit = nullptr;
        if (c == u'`' || c == u'*' || c == u'#') {
            for (const Rule& rule : kRules) {
                if (answer.substr(i, rule.markup.size()) == rule.markup) {
                    hit = &rule;
                    break;
                }
            }
        }
        if (!hit) {
            ++i;
            continue;
        }
        marked.text.append(answer.substr(copied, i - copied));
        marked.text.push_back(hit->mark);
        total += static_cast<int32_t>(hit->markup.size()) - 1;
        marked.shifts.push_back({static_cast<int32_t>(marked.text.size()) - 1, total});
        i += hit->markup.size();
        copied = i;
    }
    marked.text.append(answer.substr(copied));
    return marked;
}

}  // namespace

uint64_t AnswerFenceUnitsSearched() { return fenceUnitsSearched; }

void ForEachAnswerSpan(std::u16string_view answer,
                       const std::function<void(int32_t start, int32_t length, AnswerSegment type)>& spans) {
    MarkedText marked = MarkUp(answer);
    const std::u16string& t = marked.text;
    const int32_t length = static_cast<int32_t>(t.size());

    const auto emit = [&](int32_t start, int32_t count, AnswerSegment type) {
        if (count <= 0) {
            spans(0, 0, type);
        } else {
            const int32_t from = marked.Origin(start);
            spans(from, marked.Origin(start + count) - from, type);
        }
    };

    bool inFence = false;
    bool inInline = false;
    bool inBold = false;
    bool inHeading = false;
    int32_t w = 0;
    for (int32_t i = 0; i < length; ++i) {
        const char16_t c = t[static_cast<size_t>(i)];
        if (c == u'`' || c == kBoldMark) {
            bool& open = c == u'`' ? inInline : inBold;
            if (inFence) {
                inInline = inBold = inHeading = false;
            } else if (open) {
                emit(w + 1, i - w - 1, c == u'`' ? AnswerSegment::InlineCode : AnswerSegment::Bold);
                open = false;
                w = i + 1;
            } else {
                emit(w, i - w, AnswerSegment::Plain);
                open = true;
                w = i;
            }
        } else if (c == kHeadingMark) {
            if (inFence) {
                inInline = inBold = inHeading = false;
            } else {
                emit(w, i - w, AnswerSegment::Plain);
                inHeading = true;
                w = i;
            }
        } else if (c == u'\n' && inHeading) {
            emit(w + 1, i - w, AnswerSegment::Heading);
            inHeading = false;
            w = i + 1;
        } else if (c == kFenceMark) {
            if (inFence) {
                // The block starts after the line of the opening marker (the
                // language tag); a one-line block starts after the marker.
                // Only the block's own text is searched, so that many one-line
                // blocks cost no more than their length.
                const int32_t feed = FindFeed(t, w, i);
                const int32_t d = feed < 0 ? w : feed;
                emit(d + 1, i - d - 1, AnswerSegment::FencedCode);
                inFence = false;
                w = i + 1;
            } else {
                emit(w, i - w, AnswerSegment::Plain);
                inFence = true;
                w = i;
            }
        } else if (i == length - 1 && w < length) {
            emit(w, length - w, AnswerSegment::Plain);
            return;
        }
    }
    // An answer that ends on a marker while a span is open would otherwise
    // lose that span: it comes out as the rest does above.
    if (w < length) emit(w, length - w, AnswerSegment::Plain);
}

void SplitAnswerSegments(const CWString& answer, rg_WenBenShuZuLei& texts, rg_ZhengShuShuZuLei& types) {
    ForEachAnswerSpan(answer.view(), [&](int32_t start, int32_t length, AnswerSegment type) {
        texts.Add(length > 0 ? answer.Mid(start, length) : CWString());
        types.Add(static_cast<int32_t>(type));
    });
}

}  // namespace rg_korlin_app
