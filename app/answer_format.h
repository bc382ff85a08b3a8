#pragma once
// What the chat view shows of a conversation: the question echo, the answer
// with its header and segments, and error texts, each in fixed fonts,
// colours and indents. Everything goes in as plain text.

#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/core/wstring.h"
#include "framework/gui/rich_edit.h"

namespace rg_korlin_app {

inline constexpr const char16_t* kChatFace = u"微软雅黑";

// Start indents in points at the present UI scale u (at least 1): trunc(5u)
// for text, trunc(15u) for code blocks.
int32_t NormalIndent();
int32_t CodeBlockIndent();

// The model text without its first parenthesised remark, trimmed.
CWString ModelDisplayName(const CWString& modelText);

// "我 " and the question.
void AppendQuestionEcho(rg_ChaoJiBianJiKuang& view, const CWString& question);

// What the view shows of an answer is bounded, so that the document stays
// short enough for the layout to stay quick (a document taller than about
// 2^24 pixels makes every later step of it take seconds): a run of more
// than kMostEmptyLinesShown empty lines shows as that many, and no more than
// kMostAnswerLinesShown lines of one answer show, followed by kAnswerCutNotice
// in place of the rest. The answer itself (the history, its copy, its code)
// stays whole.
inline constexpr int32_t kMostEmptyLinesShown = 8;
inline constexpr int32_t kMostAnswerLinesShown = 100000;
inline constexpr const char16_t* kAnswerCutNotice = u"……（回答过长，其余部分未在此显示；“复制本次回答”可复制完整回答）";

// The chat view keeps at most kChatViewMostParagraphs paragraphs and
// kChatViewMostUnits positions: past either, its oldest paragraphs go (a
// scrollback), so any number of answers stays within that height.
inline constexpr int32_t kChatViewMostParagraphs = 200000;
inline constexpr int32_t kChatViewMostUnits = 6 * 1024 * 1024;

// The spans of an answer's segments (start, length, format = segment type)
// as the view shows them: each run of empty lines cut to
// kMostEmptyLinesShown, at most kMostAnswerLinesShown lines. The answer
// starts a line. Returns whether lines were left out at the end. Spans of an
// answer within both bounds come back as they were.
bool ShownAnswerSpans(std::u16string_view answer, std::vector<rg_ChaoJiBianJiKuang::AppendSpan>& spans);

// "AI ", "(" + display name + ") ", the lap text, then the answer's segments
// (as ShownAnswerSpans bounds them) and an empty line. lastAnswerCode
// becomes the answer's fenced code blocks, separated by an empty line.
void AppendAnswerBlock(rg_ChaoJiBianJiKuang& view, const CWString& answer, const CWString& modelText,
                       const CWString& lapText, CWString& lastAnswerCode);

// The error in red, then an empty line.
void AppendErrorText(rg_ChaoJiBianJiKuang& view, const CWString& error);

}  // namespace rg_korlin_app
