/*
 * Flattens the chat view's QTextDocument into runs that tests can compare as plain values. RunsOf
 * walks every block and fragment, turning each fragment's format into size, colour, weight, slant
 * and the block's indent. A fragment is merged into the previous run when all fields but the text
 * match. Each block break, except after the last block, becomes a "\n" run. Font faces are
 * gathered separately, so a test can check them without putting a face into every run.
 */
#pragma once
// The chat view's document as runs of equally formatted text, paragraph
// breaks included (as "\n", in the format of the write that made them).

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "framework/core/services.h"
#include "framework/gui/colors.h"
#include "framework/gui/qt_text.h"
#include "framework/gui/rich_edit.h"

struct ViewRun {
    std::u16string text;
    int size = 0;
    uint32_t color = 0;
    bool bold = false;
    bool italic = false;
    // The paragraph's start indent in points.
    int indent = 0;
    // The defaulted equality compares every field, text included. RunsOf relies on this when it
    // tests whether two runs share a format.
    friend bool operator==(const ViewRun&, const ViewRun&) = default;
};

// Google Test calls PrintTo to show a ViewRun in failure messages. Newlines are written as \n so
// each run prints on one line, with the colour in hex.
inline void PrintTo(const ViewRun& r, std::ostream* os) {
    std::u16string shown;
    for (char16_t c : r.text) {
        if (c == u'\n') {
            shown += u"\\n";
        } else {
            shown += c;
        }
    }
    *os << "{\"" << CWString(shown).ToUtf8() << "\" " << r.size << "pt #" << std::hex << r.color << std::dec
        << (r.bold ? " bold" : "") << (r.italic ? " italic" : "") << " indent " << r.indent << "}";
}

struct ViewRuns {
    std::vector<ViewRun> runs;
    // Every face used, in order of appearance.
    std::vector<QString> faces;
};

inline ViewRuns RunsOf(const rg_ChaoJiBianJiKuang& view) {
    ViewRuns out;
    const auto add = [&](const QString& text, const QTextCharFormat& f, const QTextBlock& block) {
        ViewRun run;
        run.text = FromQString(text).str();
        // Point sizes are rounded to whole points. The block's left margin is converted from
        // pixels to points by 72 over the screen dpi; for example, 48 pixels at 96 dpi gives 36.
        run.size = static_cast<int>(std::lround(f.fontPointSize()));
        run.color = RefFromColor(f.foreground().color());
        run.bold = f.fontWeight() == QFont::Bold;
        run.italic = f.fontItalic();
        run.indent = static_cast<int>(std::lround(block.blockFormat().leftMargin() * 72.0 / ScreenDpi()));
        // Only the first font family counts. A face is recorded only when it differs from the last
        // one recorded, so faces A, A, B give A, B, while A, B, A gives all three.
        const QString face = f.fontFamilies().toStringList().value(0);
        if (out.faces.empty() || out.faces.back() != face) out.faces.push_back(face);
        // A copy of the new run, given the last run's text, is compared with the last run. If they
        // are equal, only the text differs, so the new text is appended and no run is added.
        if (!out.runs.empty()) {
            ViewRun& last = out.runs.back();
            ViewRun probe = run;
            probe.text = last.text;
            if (probe == last) {
                last.text += run.text;
                return;
            }
        }
        out.runs.push_back(run);
    };
    const QTextDocument* doc = view.Document();
    // The last block gets no break, so a document never ends with a "\n" run.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            add(it.fragment().text(), it.fragment().charFormat(), block);
        // A block's character format is that of the break before it.
        if (block.next().isValid()) add(QStringLiteral("\n"), block.next().charFormat(), block);
    }
    return out;
}
