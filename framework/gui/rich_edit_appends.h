#pragma once
// The paced appends of a box with a window: appended text that is too much to
// lay out at once waits, as the caller gave it, and goes in a step at a time
// from the event loop. Here: what waits, how much a step takes (units,
// appends, paragraph breaks and a weight that counts the changes of script),
// how steps follow what they cost, batches, and a selection set meanwhile.
// The paragraph piece a step leaves to be gone on with stays hidden until a
// later step completes it, so light steps lay a long paragraph out once.

#include <QTextCharFormat>
#include <QTextCursor>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/gui/rich_edit.h"

class QObject;

// Appends still to go in, kept as they came: the work of each is done in
// the step that writes it.
struct rg_ChaoJiBianJiKuang::PendingAppends {
    struct Span {
        size_t begin;
        size_t end;
        size_t format;
        // A start indent in points; none leaves the paragraph's as it is.
        std::optional<int32_t> indent;
    };
    // One append, or a run of them that share one text, kept as the caller
    // gave them (a long answer has a span every few units).
    struct Append {
        std::shared_ptr<const CWString> text;
        std::vector<AppendSpan> spans;
        // By the spans' format: its index among the formats, and the indent.
        std::vector<size_t> formats;
        std::vector<std::optional<int32_t>> indents;
        // The span to go on with, and where in the text.
        size_t span = 0;
        size_t done = 0;
        bool scroll = false;

        Span At(size_t i) const {
            const AppendSpan& s = spans[i];
            const auto format = static_cast<size_t>(s.format);
            return {static_cast<size_t>(s.start), static_cast<size_t>(s.start + s.length), formats[format],
                    indents[format]};
        }
        // Goes on with the next span that has text, from `span` on.
        void SkipEmpty() {
            while (span < spans.size() && spans[span].length <= 0)
                ++span;
            if (span < spans.size()) done = static_cast<size_t>(spans[span].start);
        }
        // Calls f(span, from, to) for each part of the text still to go in.
        template <class F>
        void ForEachRest(F&& f) const {
            for (size_t i = span; i < spans.size(); ++i) {
                if (spans[i].length <= 0) continue;
                const Span part = At(i);
                f(part, i == span ? done : part.begin, part.end);
            }
        }
    };
    std::deque<Append> appends;
    // The few character formats of the appends.
    std::vector<rg_ChaoJiBianJiKuangZiFuGeShi> formats;
    std::vector<QTextCharFormat> charFormats;
    // Positions still to come (what waits is not cut into pieces yet).
    qsizetype length = 0;
    bool scheduled = false;
    // Appends taken and appends written so far.
    uint64_t taken = 0;
    uint64_t written = 0;
    // A selection set meanwhile, in the box's positions: where it starts,
    // its start counted back from the end of the appends taken by then, and
    // its length; it is due once those are written, and placed after the
    // step, once the paragraph piece it is in shows: a caret in a hidden
    // piece has no place on the screen to scroll to.
    struct Selection {
        int32_t start;
        int32_t fromEnd;
        int32_t length;
        uint64_t after;
        bool due = false;
    };
    std::optional<Selection> selection;

    size_t FormatIndex(const rg_ChaoJiBianJiKuangZiFuGeShi& chars);
    void Take(Append append);
};

namespace rich_edit_appends {

// Positions that text takes in the document: a CR LF pair takes one.
qsizetype DocumentLength(std::u16string_view text);

// The document form of text's units [from, to).
QString DocumentPart(const CWString& text, size_t from, size_t to);

// Counts, while the window shows the document, what its changes make it lay
// out again (UnitsLaidOut).
void CountLayoutsShown(QTextDocument* doc, QObject* window);

}  // namespace rich_edit_appends
