#pragma once
// Escaping texts for JSON, and decoding backslash, "%u", HTML and URL escapes.
// Every command works unit by unit on UTF-16 text and never fails: an escape
// that does not fit its pattern stays as plain text.

#include <cstdint>

#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

// For a JSON string. With `everyUnit` every unit becomes "\u" and four
// upper-case hex digits. Without it CR LF and LF give "\n", a lone CR "\r",
// TAB "\t", the quotation mark, backslash and slash are backslash-escaped, other
// control characters and every unit above 127 become "\uXXXX".
void EscapeJsonTextInPlace(CWString& text, bool everyUnit);
CWString EscapeJsonText(const CWString& text, bool everyUnit);

// Mode 0: backslash escapes ("\n" gives CR LF, "\r\n" one CR LF) and "\uXXXX"
// or "%uXXXX" with four hex digits. Mode 1: HTML character references, named
// ones through HtmlEntityTable.
void UnescapeText(CWString& text, int32_t mode);

// "%XX" escapes decoded as UTF-8 bytes; "+" stays.
void UrlDecodeText(CWString& text);

// U+001E, which stands for a CR LF inside one-line stores.
CWString LineBreakMarkText();

}  // namespace rg_Quorvane_MingLingJi
