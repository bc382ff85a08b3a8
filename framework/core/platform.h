#pragma once
// Facts about the system the program runs on.

// The ANSI code page. Its charset behaves as Windows' code page 936 (GBK,
// where 0x80 is the euro sign).
inline constexpr int kAnsiCodePage = 936;
inline constexpr const char16_t* kAnsiCharsetName = u"gbk";
