/*
 * A fixed table of display names for 28 services, looked up by position, plus two positions that
 * other code names directly.
 */
#pragma once
// Names of the services, as the client's messages show them.

#include <array>
#include <cstdint>

#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

// An entry's place in this list is its index for ServiceNameByIndex and for the constants below.
// Inserting or removing an entry shifts every later index. The size 28 must match the number of
// entries: more fail to compile, and fewer leave null pointers at the end of the array.
inline constexpr std::array<const char16_t*, 28> ServiceNameTable = {u"5118一键改写",
                                                                     u"5118一键换词",
                                                                     u"小狗AI仿写",
                                                                     u"5118段落组合",
                                                                     u"15201AI仿写",
                                                                     u"5118智能标题生成",
                                                                     u"5118核心词提取",
                                                                     u"讯飞关键词提取",
                                                                     u"5118通顺度智能纠错",
                                                                     u"通义",
                                                                     u"GPT",
                                                                     u"百度词法分析",
                                                                     u"GPT拓展标题",
                                                                     u"通义拓展标题",
                                                                     u"混元",
                                                                     u"混元拓展标题",
                                                                     u"豆包",
                                                                     u"豆包拓展标题",
                                                                     u"智谱",
                                                                     u"智谱拓展标题",
                                                                     u"深度求索",
                                                                     u"深度求索拓展标题",
                                                                     u"文心",
                                                                     u"文心拓展标题",
                                                                     u"智谱文生图",
                                                                     u"通义文生图",
                                                                     u"即梦文生图",
                                                                     u"讯飞文生图"};

// These must equal the positions of their entries in the table. Adding or removing an entry at
// index 10 or before makes them point at another name.
inline constexpr int32_t kServiceNameDashScope = 9;
inline constexpr int32_t kServiceNameGpt = 10;

// The entry at index, clamped to the table.
CWString ServiceNameByIndex(int32_t index);

}  // namespace rg_Quorvane_MingLingJi
