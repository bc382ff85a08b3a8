#pragma once
// One entry of a combo box's list, and the items text the list is filled
// from.
//
// An items text holds one item per line (lines end in CR LF). An optional
// first line "{参数分隔符}X" makes X the field separator of the item lines
// (it stays in force for later texts). An item line has up to five fields:
// text ("{124}" stands for "|"), value, icon index, extra, look. A text
// whose lines end in LF alone pairs its lines: each two lines are one item's
// text and value.

#include <cstdint>
#include <deque>

#include "framework/core/arrays.h"
#include "framework/core/object.h"
#include "framework/core/wstring.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

inline constexpr const char16_t* kItemSeparatorText = u"[-]";
inline constexpr const char16_t* kSeparatorHeader = u"{参数分隔符}";
inline constexpr const char16_t* kBarEscape = u"{124}";
inline constexpr const char16_t* kDefaultFieldSeparator = u"|";

// One entry of a combo box's list.
class rg_QuorvaneXiangMu : public KorObject<rg_QuorvaneXiangMu> {
public:
    static constexpr const char16_t* kClassName = u"rg_QuorvaneMingLingJi_ChuangKouZuJian::rg_QuorvaneXiangMu";
    static constexpr auto KorMembers() {
        using C = rg_QuorvaneXiangMu;
        return std::make_tuple(&C::Text, &C::Value, &C::IconIndex, &C::Extra, &C::Look);
    }

    rg_QuorvaneXiangMu() = default;
    rg_QuorvaneXiangMu(CWString text, int32_t value, int32_t icon, int32_t extra, int32_t look)
        : Text(std::move(text)), Value(value), IconIndex(icon), Extra(extra), Look(look) {}

    // A rule in the list, never chosen from it.
    bool IsSeparator() const { return Text == kItemSeparatorText; }
    // Only look 0 can be chosen from the list.
    bool IsChoosable() const { return Look == 0 && !IsSeparator(); }

    // Shown and matched.
    CWString Text;
    // Free value; a colour in colour mode (-2: the custom colour); the tag's
    // position for an item added with a tag.
    int32_t Value = 0;
    // Picture index; -1 or past the last picture: no icon.
    int32_t IconIndex = 0;
    // Carried along; -1 when its field was empty.
    int32_t Extra = -1;
    // 0 normal; otherwise not choosable: 1 grey, 2 or more that colour,
    // negative drawn normally.
    int32_t Look = 0;
};

// New items go first (AddItem), so the front takes them in constant time.
using ComboItems = std::deque<rg_QuorvaneXiangMu>;

// The pieces of text between separators, empty pieces kept; a separator at
// the very end adds no piece, and an empty text (or separator) gives none.
rg_WenBenShuZuLei SplitListText(const CWString& text, std::u16string_view separator);

// One item line cut at the separator (fields past the fifth dropped).
rg_QuorvaneXiangMu ParseItemLine(const CWString& line, const CWString& separator, bool blankIconMeansFirst);

// Replaces items by the item lines of a CR LF text; a header line changes
// the separator.
void ParseItemsText(const CWString& text, CWString& separator, bool blankIconMeansFirst, ComboItems& items);

// Pairs the lines of a text broken at CR or LF into "text<sep>value" lines
// joined with CR LF; an odd last line is dropped.
CWString JoinLinePairs(const CWString& text, const CWString& separator);

// Items of a whole items text: CR LF lines, LF-paired lines, or one line.
void ParseWholeItemsText(const CWString& text, CWString& separator, bool blankIconMeansFirst, ComboItems& items);

// The running-number label of a list row: "07." when zero-padded to the
// digits of total, "7." otherwise; empty for number 0 or less.
CWString RowNumberLabel(int32_t number, int32_t total, bool zeroPad);

// The web address a link-mode combo opens for its current item's text, or
// an empty text when the item holds none. The text is cut at blanks; one
// part is the address, two parts a name and the address, other counts give
// nothing. Addresses without "http" get "http://" (linkMode 2 adds "www."
// where there is none). Only http and https addresses with a host name come
// out: an item can never name a file or a program to start.
CWString LinkAddress(const CWString& itemText, int32_t linkMode);

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
