#pragma once
// The rich edit box. Its text lives in a document that the box keeps with or
// without a window, so text, formats and the selection survive a window being
// destroyed and created again. Text only ever goes in as plain text: pasted
// or dropped HTML or RTF is taken as its plain text, appended runs carry the
// format given with them. Positions count the text: a character one, a
// paragraph break one (it reads as CR LF). Lines wrap between words, and
// anywhere within a word wider than the box. A very long run that has no
// break, set or appended, is cut into hidden pieces, so no paragraph's layout
// grows with its square (a double-click selects a word across them); the
// breaks between them are not text: no position, no text read back. Once such
// a run is typed or pasted, the box wraps anywhere, until an undo or redo
// leaves none in it. A box with a window takes a long append a step at a time
// from the event loop.

#include <QTextCursor>
#include <QTextFormat>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/gui/control.h"
#include "framework/gui/styles.h"

class QTextDocument;

// Character format of an append.
class rg_ChaoJiBianJiKuangZiFuGeShi : public KorObject<rg_ChaoJiBianJiKuangZiFuGeShi> {
public:
    static constexpr const char16_t* kClassName = u"rg_ChaoJiBianJiKuangZiFuGeShi";
    static constexpr auto KorMembers() {
        using C = rg_ChaoJiBianJiKuangZiFuGeShi;
        return std::make_tuple(&C::Face, &C::Size, &C::Bold, &C::Italic, &C::Color);
    }
    CWString Face = CWString(u"微软雅黑");
    // Points.
    int32_t Size = 11;
    bool Bold = false;
    bool Italic = false;
    // COLORREF.
    uint32_t Color = 0;
};

// Paragraph format of an append: a start indent in points. One carrying the
// absent mark (None()) leaves the paragraph's format as it is.
class rg_ChaoJiBianJiKuangDuanLaGeShi : public KorObject<rg_ChaoJiBianJiKuangDuanLaGeShi> {
public:
    static constexpr const char16_t* kClassName = u"rg_ChaoJiBianJiKuangDuanLaGeShi";
    static constexpr auto KorMembers() { return std::make_tuple(&rg_ChaoJiBianJiKuangDuanLaGeShi::StartIndent); }

    rg_ChaoJiBianJiKuangDuanLaGeShi() = default;
    explicit rg_ChaoJiBianJiKuangDuanLaGeShi(int32_t indent) : StartIndent(indent) {}
    static rg_ChaoJiBianJiKuangDuanLaGeShi None() {
        rg_ChaoJiBianJiKuangDuanLaGeShi none;
        none.SetNullMarked(true);
        return none;
    }
    int32_t StartIndent = 0;
};

// The rich edit box control.
class rg_ChaoJiBianJiKuang : public KorObject<rg_ChaoJiBianJiKuang, CKorWinControl> {
public:
    static constexpr const char16_t* kClassName = u"rg_ChaoJiBianJiKuang";
    static constexpr auto KorMembers() {
        using C = rg_ChaoJiBianJiKuang;
        return std::make_tuple(&C::m_readOnly, &C::m_hideSelection, &C::m_backColor, &C::m_border);
    }
    static constexpr int32_t kSystemColor = -1;
    // A run without a place to break longer than this goes in in pieces: a
    // line of a run is wrapped after a search for a word boundary over the
    // rest of it, each format change of the run costing a look at its font
    // (weighed as kFormatChangeWeight units). A box takes kLongRunAllowance
    // units past kShortUnbrokenRun into their pieces (since its text was
    // last set); past that, pieces hold at most kShortUnbrokenRun units.
    static constexpr int32_t kLongestUnbrokenRun = 4096;
    static constexpr int32_t kFormatChangeWeight = 15;
    static constexpr int32_t kShortUnbrokenRun = 256;
    static constexpr int32_t kLongRunAllowance = 256 * 1024;
    static constexpr int32_t kLongestParagraphPiece = 16384;
    // The most units, and appends, that go into a box with a window (and
    // are laid out) in one go.
    static constexpr int32_t kLongestAppendStep = 65536;
    static constexpr int32_t kMostAppendsPerStep = 1024;
    static constexpr int32_t kMostParagraphsPerStep = 1024;
    // And the most it weighs: a unit one, each append and each change of
    // script within one kScriptRunWeight more. A box starts at the heaviest;
    // a step that took longer than kStepTimeGoalMicroseconds of the thread's
    // processor time (by the clock service: the time it waited for a core is
    // no cost of the step) makes the next as much lighter, down to the
    // lightest, and quick ones let them grow again.
    static constexpr int32_t kScriptRunWeight = 48;
    static constexpr int32_t kHeaviestAppendStep = 131072;
    static constexpr int32_t kLightestAppendStep = 2048;
    static constexpr int64_t kStepTimeGoalMicroseconds = 100000;

    rg_ChaoJiBianJiKuang();
    rg_ChaoJiBianJiKuang(const rg_ChaoJiBianJiKuang& other);
    ~rg_ChaoJiBianJiKuang() override;

    void CopyMembers(const CKorObject& other) override;

    CWString GetText() const override;
    // Replaces the whole content by plain text, in the format at the start
    // of the text it replaces; emptying the box keeps that format for what
    // is typed next. Long words and paragraphs go in in pieces, as appended
    // text does.
    void SetText(const CWString& text) override;
    // The number of positions. Positions (this, the selection calls) count a
    // paragraph break as one and the hidden breaks of pieces as none, whether
    // what holds them is in or still waits; GetText and GetSelText read a
    // break as CR LF, so lengths and offsets of their text differ from
    // positions by one for each break.
    int32_t GetTextLength() const;
    // The position of an offset into GetText(), what waits included: the
    // one way to map offsets found in the text to a selection. An offset
    // inside a CR LF gives the break's position; one past the end gives the
    // end.
    int32_t PositionOfTextOffset(int32_t offset) const;
    // Appends text at the end in the format given. An empty text appends
    // nothing; with `scroll` the view moves down by what the append added.
    // Wrapping a word takes the layout time that grows with the square of
    // its length, so an append puts a word that weighs more than
    // kLongestUnbrokenRun units, its format changes counted, (a hostile
    // answer can be megabytes of one) into the document in pieces of at most
    // that weight, each wrapped between words, or anywhere within it: no
    // append changes how the whole box wraps, which would lay out all it
    // holds again. A paragraph is laid out whole each time
    // the box's width changes, but the box lays out its paragraphs a few at
    // a time, the first shown first: a paragraph that grows longer than
    // kLongestParagraphPiece goes on in a new piece where a line may break.
    // Each piece is a paragraph marked as continuing the one before and
    // starts a line. The text read back (GetText, GetSelText, copies) leaves
    // those breaks out, and positions do not count them.
    // A box with a window takes at most kLongestAppendStep units,
    // kMostAppendsPerStep appends, kMostParagraphsPerStep paragraph breaks
    // and the weight its steps have come to at once (those of a batch count
    // together, each span as an append): the rest, and every append after
    // it, goes in later, in order, in steps of at most as much, each step
    // laid out as it goes in, so no append holds up the window for long.
    // The paragraph piece that a step leaves for the next to go on with
    // shows once it is whole, or nothing more waits: each change of a piece
    // lays all of it out again, which many light steps would do again and
    // again. Meanwhile the text read back and its length include what is
    // still to come, and a selection set lands once the appends made before
    // it are in, counted from their end.
    void AppendFormattedText(const CWString& text, const rg_ChaoJiBianJiKuangZiFuGeShi& chars,
                             const rg_ChaoJiBianJiKuangDuanLaGeShi& paragraph = rg_ChaoJiBianJiKuangDuanLaGeShi::None(),
                             bool scroll = false);
    // Spans of one text, each appended as AppendFormattedText appends it, in
    // the character and paragraph format of its index; a long text waits as
    // one copy of it.
    struct AppendSpan {
        int32_t start;
        int32_t length;
        int32_t format;
    };
    void AppendFormattedSpans(const CWString& text, std::vector<AppendSpan> spans,
                              const std::vector<rg_ChaoJiBianJiKuangZiFuGeShi>& chars,
                              const std::vector<rg_ChaoJiBianJiKuangDuanLaGeShi>& paragraphs);
    // Appends made between the two are laid out once, when the batch ends,
    // rather than each on its own. A scrolling append belongs after the
    // batch: it measures the laid-out document.
    void BeginAppendBatch();
    void EndAppendBatch();
    // Whether appended text is still waiting to go in.
    bool HasPendingAppends() const;
    // A scrollback: once text that went in leaves the box holding more than
    // `paragraphs` paragraph pieces or `units` document positions, its first
    // paragraphs go, whole, until it holds at most kScrollbackKeepPercent of
    // either (its last paragraph stays); what shows stays where it was.
    // Zero or less is no bound (the default).
    static constexpr int32_t kScrollbackKeepPercent = 75;
    void SetScrollback(int32_t paragraphs, int32_t units);
    // How many paragraph pieces the appends made on this thread so far have
    // looked at to give them their paragraph's format (the work of a long
    // paragraph's appends, for tests).
    static uint64_t PiecesLookedAt();
    // How many units the appends made on this thread so far have read,
    // from their own text and back from the document, to find where to cut.
    static uint64_t UnitsReadBack();
    // How many units the boxes with a window on this thread have laid out
    // after changes of their text: all of each shown paragraph piece that a
    // change touched (the work of appends, for tests).
    static uint64_t UnitsLaidOut();
    // How many paragraphs the position reads and selections on this thread
    // have gone through one by one to map positions past hidden breaks: a
    // box keeps where its hidden breaks are, so a read costs a search of
    // them (the work of position reads, for tests).
    static uint64_t ParagraphsWalked();

    // The unbroken run that ends a paragraph piece, as pieces are cut: its
    // units and the runs of one format in them. The write that left it also
    // tells the piece's last few units and their format, when it knows them:
    // reading them back costs a walk of the document's index, which grows
    // with the runs of one format the document holds.
    struct RunPiece {
        qsizetype units = 0;
        qsizetype formats = 0;
        std::optional<QString> end;
        std::optional<QTextCharFormat> format;
    };

    // A length of -1 selects to the end. A caret at a hidden break stands
    // where the text goes on, and a selection ends where its text does.
    void SetSel(int32_t start, int32_t length);
    int32_t GetSelStart() const;
    int32_t GetSelLength() const;
    CWString GetSelText() const;
    // Replaces the selection by plain text, in the format at the caret.
    void ReplaceSel(const CWString& text);
    // Replaces the whole content by plain text, in the format at its start,
    // as SetText does, but as one edit that the user can undo, as a paste
    // is; text with a run too long to wrap between words makes the box wrap
    // anywhere. The caret goes to the start.
    void ReplaceAllUndoable(const CWString& text);
    // Puts plain text in before the whole content, in the format at its
    // start, as one edit that the user can undo; the selection stays on the
    // text it was on.
    void InsertAtStartUndoable(const CWString& text);

    void SetReadOnly(bool on);
    bool IsReadOnly() const { return m_readOnly; }
    // With false the selection stays visible while the box has no focus.
    void SetHideSelection(bool hide);
    void SetBackColor(int32_t color);
    void SetBorder(KorBorder border);

    bool CanUndo() const;
    bool CanPaste() const;
    void Undo();
    void Cut();
    void Copy();
    void Paste();
    // Deletes the selection.
    void Clear();
    void SelectAll() { SetSel(0, -1); }

    // The document; in a box with a window, without what still waits. Its
    // positions count the hidden breaks too.
    QTextDocument* Document() const;

protected:
    QWidget* MakeWidget(QWidget* parent) override;
    QWidget* InputWidget() const override;
    int FocusPolicy() const override;
    void ApplyProperties() override;
    void AfterCreate() override;
    void FontChanged() override;
    void BeforeDestroy() override;

private:
    QTextCursor TextCursor() const;
    // Lines wrap anywhere, or at word boundaries where there are some.
    void SetWrapAnywhere(bool on);
    void SetTextCursor(const QTextCursor& cursor);
    // After an undo or redo: lines wrap anywhere while the box holds a run
    // too long to wrap between words, and between words again once not.
    void WrapAsTheTextWants();
    // Before text goes in as typed or pasted text does: a run in it too long
    // to wrap between words makes the box wrap anywhere; what waits goes in
    // first.
    void MakeWayForTyped(const QString& content);
    // Runs a change made by the program, which the user cannot undo.
    void ProgramEdit(const std::function<void()>& change);
    void ApplyBoxProperties();
    void ReleaseDocument();
    struct PendingAppends;
    // Writes text at the end at once; margin in pixels, or none (negative).
    void WriteAtEnd(const QString& content, const QTextCharFormat& format, qreal margin, bool scroll);
    // What a step, or an open batch, holds: units, appends, paragraph breaks.
    struct StepLoad {
        qsizetype units = 0;
        size_t appends = 0;
        int32_t breaks = 0;
        qsizetype weight = 0;
    };
    // What text, as `appends` appends, weighs as a step when it goes in at
    // once: in a box without a window (nothing), or in one where nothing
    // waits and it fits in a step with what an open batch took (which it
    // then counts, the load returned included); none when it must wait.
    std::optional<StepLoad> AtOnceLoad(std::u16string_view text, size_t appends);
    void WaitToAppend(const CWString& text, std::vector<AppendSpan> spans,
                      const std::vector<rg_ChaoJiBianJiKuangZiFuGeShi>& chars,
                      const std::vector<rg_ChaoJiBianJiKuangDuanLaGeShi>& paragraphs, bool scroll);
    void SchedulePendingStep();
    void AppendPendingStep();
    // Writes what waits, in order, up to `most` of it, laid out once but
    // around a scrolling append.
    StepLoad WritePending(const StepLoad& most);
    // Makes the steps that follow lighter or heavier after one that took so long.
    void TookStep(const StepLoad& load, int64_t microseconds);
    // Writes what goes in at once, timed as a step of that load.
    template <class F>
    void TimedWrite(const StepLoad& load, F&& write);
    // Counts an append written, after which the end of the document is at
    // the position end; a selection that waited for it is due.
    void WroteAppend(int32_t end);
    void PlaceWaitingCaret();
    // Hides the piece that ends the document while appends wait to go on
    // with it, inside the edit of a step.
    void HideWaitingEnd();
    // Drops the first paragraphs past the scrollback, outside of a batch.
    void KeepScrollback();
    // Puts everything still waiting in at once, or forgets it.
    void FlushPendingAppends();
    void DropPendingAppends();
    // Makes what waits in other wait here too, after what this box holds.
    void TakePendingOf(const rg_ChaoJiBianJiKuang& other);
    // A box without a window puts what waits in before its document is read.
    void SettleWithoutWindow() const;
    QTextDocument* Doc() const;
    qsizetype PendingLength() const;
    // The text of a selection set while appends wait, breaks as separators.
    QString WaitingSelectionText() const;
    // Remembers the length of the unbroken run that ends the document at
    // end, if known, for the next append to go on from.
    void NoteEndRun(const QTextCursor& end, std::optional<RunPiece> run);

    bool m_readOnly = false;
    bool m_hideSelection = true;
    int32_t m_backColor = kSystemColor;
    int32_t m_border = static_cast<int32_t>(KorBorder::Sunken);
    mutable std::unique_ptr<QTextDocument> m_document;
    mutable QTextCursor m_cursor;
    QTextCursor m_batch;
    StepLoad m_batchLoad;
    int64_t m_batchStart = 0;
    qsizetype m_stepWeight = kHeaviestAppendStep;
    std::shared_ptr<PendingAppends> m_pending;
    // The length of the unbroken run before the document position `at`, as
    // the box's last write left it; an edit since may have moved the end.
    struct EndRun {
        int at = -1;
        RunPiece run;
    };
    EndRun m_endRun;
    qsizetype m_longRunUnitsLeft = kLongRunAllowance;
    int32_t m_scrollbackParagraphs = 0;
    int32_t m_scrollbackUnits = 0;
};
