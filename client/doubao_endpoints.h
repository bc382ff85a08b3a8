#pragma once
// The optional endpoint file beside the program: one "name|endpoint" per line.

#include "framework/core/tables.h"
#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

inline constexpr const char16_t* DoubaoEndpointFileName = u"豆包接入点.txt";

// Adds the entries of the file's text to map: lines split at every CR and LF,
// pieces at "|", trimmed, empty ones dropped; a line of exactly two pieces
// maps the first, ASCII-lowered, to the second. A later line replaces an
// earlier one with the same name.
void ParseDoubaoEndpointText(const CWString& text, rg_WenBenDaoWenBenHaXiBiao& map);

// Fills DoubaoEndpointMap from the file in the program's folder, read in the
// ANSI code page, while the map is empty. A missing or unreadable file leaves
// it empty, so a later call tries again.
void LoadDoubaoEndpointFile();

}  // namespace rg_Quorvane_MingLingJi
