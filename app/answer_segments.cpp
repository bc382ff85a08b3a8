#include "app/answer_segments.h"

#include <string_view>
#include <vector>

namespace rg_korlin_app {

namespace {

struct MarkedText {
    std::u16string text;
    // Where each unit of the text starts in the answer, and the answer's
    // length behind the last one.
    std::vector<int32_t> origin;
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
    marked.origin.reserve(answer.size() + 1);
    size_t i = 0;
    while (i < answer.size()) {
        const Rule* hit = nullptr;
        for (const Rule& rule : kRules) {
            if (answer.substr(i, rule.markup.size()) == rule.markup) {
                hit = &rule;
                break;
            }
        }
        marked.origin.push_back(static_cast<int32_t>(i));
        if (hit) {
            marked.text.push_back(hit->mark);
            i += hit->markup.size();
        } else {
            marked.text.push_back(answer[i]);
            ++i;
        }
    }
    marked.origin.push_back(static_cast<int32_t>(answer.size()));
    return marked;
}

}  // namespace

void SplitAnswerSegments(const CWString& answer, rg_WenBenShuZuLei& texts, rg_ZhengShuShuZuLei& types) {
    const MarkedText marked = MarkUp(answer.view());
    const std::u16string& t = marked.text;
    const int32_t length = static_cast<int32_t>(t.size());

    const auto emit = [&](int32_t start, int32_t count, AnswerSegment type) {
        if (count <= 0) {
            texts.Add(CWString());
        } else {
            const int32_t from = marked.origin[static_cast<size_t>(start)];
            const int32_t to = marked.origin[static_cast<size_t>(start + count)];
            texts.Add(answer.Mid(from, to - from));
        }
        types.Add(static_cast<int32_t>(type));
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
                // Only this block's text is searched: many blocks on one
                // line must not each search to the end of the answer.
                const size_t newline =
                    std::u16string_view(t).substr(0, static_cast<size_t>(i)).find(u'\n', static_cast<size_t>(w));
                const int32_t d = newline == std::u16string_view::npos ? w : static_cast<int32_t>(newline);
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

}  // namespace rg_korlin_app
