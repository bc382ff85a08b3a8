/*
 * Reads a font description text into the font object's members and writes them back. FromText
 * splits the text at commas into seven parts, where a missing part stays empty, and ToText joins
 * the members in the same order with ", ".
 */
#include "components/font_object.h"

#include <array>

#include "framework/core/numbers.h"
#include "framework/core/split.h"
#include "textdata/text_commands.h"

namespace rg_Quorvane_MingLingJi {

namespace {

// Entries before the empty one read as 1, after it as 0.
constexpr std::array<std::u16string_view, 7> kBoolWords = {u"真", u"true", u"1", u"", u"假", u"false", u"0"};
constexpr size_t kBoolSeparator = 3;
constexpr int kFontFields = 7;

}  // namespace

// Each word is compared after trimming, without regard to case. For example, " TRUE " matches
// "true" at index 1 and gives 1. A text of blanks only trims to empty and matches the entry at
// index 3, which gives 0.
int32_t ParseBoolText(const CWString& text) {
    if (text.IsNull() || text.IsEmpty()) return 0;
    const CWString trimmed = text.Trimmed();
    for (size_t i = 0; i < kBoolWords.size(); ++i) {
        if (trimmed.EqualsNoCase(kBoolWords[i])) return i < kBoolSeparator ? 1 : 0;
    }
    return 0;
}

void rg_QuorvaneZiTiLei1::FromText(const CWString& description) {
    rg_WenBenShuZuLei parts = SplitText(description, u",", true);
    // Resizing to seven parts keeps the indexes up to 6 in range for shorter texts and drops any
    // parts after the seventh.
    parts.Resize(kFontFields);
    Face = parts[0];
    // LeadingInteger reads a missing or non-numeric size as 0.
    Size = LeadingInteger(parts[1]);
    Bold = ParseBoolText(parts[2]);
    Italic = ParseBoolText(parts[3]);
    Underline = ParseBoolText(parts[4]);
    Strikeout = ParseBoolText(parts[5]);
    Angle = LeadingInteger(parts[6]);
}

CWString rg_QuorvaneZiTiLei1::ToText() const {
    CWString text = Face;
    text += u", ";
    text += IntToText(Size);
    for (int32_t flag : {Bold, Italic, Underline, Strikeout}) {
        text += u", ";
        text += BoolToText(flag != 0);
    }
    text += u", ";
    text += IntToText(Angle);
    return text;
}

}  // namespace rg_Quorvane_MingLingJi
