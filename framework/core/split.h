#pragma once

#include <string_view>

#include "framework/core/arrays.h"
#include "framework/core/wstring.h"

// Splits text at every occurrence of separator. n separators give n + 1 parts;
// trimParts removes codes 0-32 around each part, dropEmpty leaves out empty
// parts (after trimming). An empty separator gives the whole text as one part.
rg_WenBenShuZuLei SplitText(const CWString& text, std::u16string_view separator, bool trimParts = false,
                            bool dropEmpty = false);
// Like SplitText, but every unit of separatorChars is a separator.
rg_WenBenShuZuLei SplitTextByChars(const CWString& text, std::u16string_view separatorChars, bool trimParts = false,
                                   bool dropEmpty = false);
