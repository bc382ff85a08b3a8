#pragma once
// The rules of the banner's news: which icon reply may replace the built-in
// news icon, and how the caption text changes the news tool-tips.

#include <cstdint>

#include "framework/core/mem.h"
#include "framework/core/wstring.h"

namespace rg_Quorvane_GongNengChuangKou {

inline constexpr const char16_t* kNewsIconPath = u"/NewsInfo/icon.svg";
inline constexpr const char16_t* kNewsCaptionPath = u"/NewsInfo/icon.txt";
// A larger icon reply is never used.
inline constexpr size_t kNewsIconMaxBytes = 1024 * 1024;

// The reply with its svg tags ("<svg", "</svg") in lower case, as the
// drawing needs them; the rest is unchanged.
CKorMem NormaliseNewsIcon(const CKorMem& reply);
// True when the reply is at most 1 MiB, holds "</svg>" in any letter case
// when read as UTF-8, and, normalised, is an SVG document that can be drawn.
bool AcceptNewsIcon(const CKorMem& reply);

// Applies a caption text to the news button's and the news link's tool-tips:
// "**" + X sets both to X; "*" + X appends X to the button's and copies the
// result to the link's; anything else (empty, shorter than 2 characters, not
// starting with "*") changes nothing. Returns whether the rule applied.
bool ApplyNewsCaption(const CWString& caption, CWString& buttonTip, CWString& linkTip);

}  // namespace rg_Quorvane_GongNengChuangKou
