#pragma once
// What the chat view shows of a conversation: the question echo, the answer
// with its header and segments, and error texts, each in fixed fonts,
// colours and indents. Everything goes in as plain text.

#include <cstdint>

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

// "AI ", "(" + display name + ") ", the lap text, then the answer's segments
// and an empty line. lastAnswerCode becomes the answer's fenced code blocks,
// separated by an empty line.
void AppendAnswerBlock(rg_ChaoJiBianJiKuang& view, const CWString& answer, const CWString& modelText,
                       const CWString& lapText, CWString& lastAnswerCode);

// The error in red, then an empty line.
void AppendErrorText(rg_ChaoJiBianJiKuang& view, const CWString& error);

}  // namespace rg_korlin_app
