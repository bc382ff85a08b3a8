#pragma once
// Conversion of byte buffers between named charsets, and charset detection.
//
// Charset names compare ignoring ASCII case. "ANSI" stands for the system's
// ANSI charset (or an ANSI name the caller passes), "UTF8" for "UTF-8", and
// both "UTF-16" and "UTF-16LE" for little-endian UTF-16. Labels are read the
// way the platform reads them in web pages: "gb2312" is GBK, "iso-8859-1" is
// windows-1252. Ill-formed input is substituted (U+FFFD towards Unicode, "?"
// towards a code page), never refused; UTF-8 and UTF-16 results carry no byte
// order mark.

#include <string_view>

#include "framework/core/mem.h"
#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

// Upper-cased charset name of a code page in CodePageTable; empty when absent.
CWString CodePageToCharsetName(int codePage);
// The charset of the system's ANSI code page ("GBK").
CWString SystemCharsetName();

// True when one entry of list, split at every unit of separators, trimmed of
// codes 0-32 and with empty entries dropped, equals text exactly.
bool TextInList(const CWString& text, const CWString& list, std::u16string_view separators);

// Converts bytes in place from source to target after dropping the first
// `skip` bytes. Both names come back normalised ("ANSI" replaced by the
// charset used, "UTF8" by "UTF-8"). Returns false, with bytes emptied, when a
// charset name is not known.
bool ConvertTextCharset(CKorMem& bytes, CWString& source, CWString& target, int skip = 0,
                        const CWString& ansiName = CWString());

// Charset of a byte buffer: byte order marks (their length goes to bomLength),
// UTF-16 by a zero in the first two bytes, with `html` the page's meta tag,
// UTF-8 plausibility, then ansiName, the system charset, "GBK". bomLength is
// written only when a byte order mark was found.
CWString DetectBytesCharset(const CKorMem& bytes, bool html, int& bomLength, const CWString& ansiName = CWString());

// More well-formed multi-byte sequences than stray bytes, and not pure ASCII.
bool LooksLikeUtf8(const CKorMem& bytes);

// EF BB BF for "UTF-8", FF FE for "UTF-16"/"UTF-16LE", FE FF for "UTF-16BE";
// empty for any other name.
CKorMem ByteOrderMarkFor(const CWString& charset);

// Reads a file as UTF-16LE bytes. An empty charset is detected and handed
// back; hadBom tells whether a byte order mark was dropped. rawBytes, when
// given, receives the file's bytes. A file that cannot be read gives nothing.
CKorMem ReadFileAsUtf16(const CWString& path, CWString& charset, bool& hadBom, CKorMem* rawBytes = nullptr,
                        const CWString& ansiName = CWString());
CWString ReadTextFile(const CWString& path, CWString& charset, bool& hadBom, const CWString& ansiName = CWString());

// The charset that the first meta tag naming one declares; empty when none does.
CWString CharsetFromHtmlMeta(const CWString& page);

// In-place steps of the direct conversions. Each stops at the first zero
// byte (8-bit input) or zero unit (16-bit input) and writes no terminator.
void SwapUtf16ByteOrder(CKorMem& bytes);
void AnsiBytesToUtf16(CKorMem& bytes);
void Utf16BytesToAnsi(CKorMem& bytes);
void Utf16BytesToUtf8(CKorMem& bytes);
void Utf8BytesToUtf16(CKorMem& bytes);

// UTF-16LE bytes as a text (an odd last byte counts as a unit with a zero high
// byte), and a text as UTF-16LE bytes.
CWString Utf16LeBytesToText(const CKorMem& bytes);
CKorMem TextToUtf16LeBytes(std::u16string_view text);

}  // namespace rg_Quorvane_MingLingJi
