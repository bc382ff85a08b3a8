/*
 * Turns an items text into combo list entries, and derives two display strings from an item's text
 * and number. ParseWholeItemsText picks the line format. ParseItemsText reads an optional header
 * that rewrites the caller's separator, then hands each line to ParseItemLine, which pads or trims
 * the fields to five before converting them. RowNumberLabel builds a row's running-number label.
 * LinkAddress turns an item's text into an http or https address that IsWebAddress accepts, or
 * into an empty text.
 */
#include "components/combo_item.h"

#include "framework/core/numbers.h"
#include "framework/core/split.h"

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian {

namespace {

constexpr int kItemFields = 5;

// Every code unit at or above 0x80 passes, so any non-ASCII character counts as a host character,
// including each half of a surrogate pair.
bool IsHostChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' ||
           c == u'_' || c >= 0x80;
}

// "http://host[:port][/...]" or "https://...": a host of letters, digits,
// "-", "." and "_" (or any non-ASCII letter), an optional decimal port.
bool IsWebAddress(const CWString& address) {
    int start = 0;
    if (address.StartsWith(u"http://", true))
        start = 7;
    else if (address.StartsWith(u"https://", true))
        start = 8;
    else
        return false;
    const std::u16string_view rest = address.view().substr(static_cast<size_t>(start));
    // When no "/", "?" or "#" follows, end is npos and the authority is the whole rest.
    size_t end = rest.find_first_of(u"/?#");
    const std::u16string_view authority = rest.substr(0, end);
    const size_t colon = authority.find(u':');
    // Without a colon, substr(0, npos) keeps the whole authority as the host.
    const std::u16string_view host = authority.substr(0, colon);
    if (host.empty() || host.front() == u'.' || host.front() == u'-') return false;
    for (char16_t c : host) {
        if (!IsHostChar(c)) return false;
    }
    if (colon != std::u16string_view::npos) {
        const std::u16string_view port = authority.substr(colon + 1);
        if (port.empty()) return false;
        for (char16_t c : port) {
            if (c < u'0' || c > u'9') return false;
        }
    }
    // The scan covers the path, query and fragment too, so a space, control character, backslash
    // or DEL anywhere after the scheme rejects the address.
    for (char16_t c : rest) {
        if (c <= 0x20 || c == u'\\' || c == 0x7F) return false;
    }
    return true;
}

}  // namespace

rg_WenBenShuZuLei SplitListText(const CWString& text, std::u16string_view separator) {
    if (text.IsEmpty() || separator.empty()) return {};
    rg_WenBenShuZuLei pieces = SplitText(text, separator);
    // Only a piece at the very end is dropped: "a|b|" yields "a" and "b", while "a||b" keeps its
    // empty middle piece.
    if (text.EndsWith(separator) && !pieces.empty()) pieces.RemoveAt(pieces.GetCount() - 1);
    return pieces;
}

rg_QuorvaneXiangMu ParseItemLine(const CWString& line, const CWString& separator, bool blankIconMeansFirst) {
    rg_WenBenShuZuLei fields = SplitListText(line, separator.view());
    // After this, fields 0 to 4 always exist.
    if (fields.GetCount() > kItemFields) fields.Resize(kItemFields);
    while (fields.GetCount() < kItemFields)
        fields.Add(CWString());
    rg_QuorvaneXiangMu item;
    item.Text = fields[0];
    // A literal bar can appear in the text only through this escape, since "|" is the default
    // separator.
    item.Text.Replace(kBarEscape, u"|");
    item.Value = LeadingInteger(fields[1].view());
    // An empty icon field means no icon (-1), unless blankIconMeansFirst asks for the leading
    // integer of the empty field instead.
    item.IconIndex = fields[2].IsEmpty() && !blankIconMeansFirst ? -1 : LeadingInteger(fields[2].view());
    item.Extra = fields[3].IsEmpty() ? -1 : LeadingInteger(fields[3].view());
    item.Look = LeadingInteger(fields[4].view());
    return item;
}

void ParseItemsText(const CWString& text, CWString& separator, bool blankIconMeansFirst, ComboItems& items) {
    const rg_WenBenShuZuLei lines = SplitListText(text, u"\r\n");
    // The list is emptied even for an empty text, which leaves no items.
    items.clear();
    const int headerLength = CWString(kSeparatorHeader).GetLength();
    for (int i = 0; i < lines.GetCount(); ++i) {
        const CWString& line = lines[i];
        // Only the first line can be a header. The separator is written through the reference, so
        // it governs the following lines and stays with the caller for later texts.
        if (i == 0 && line.Left(headerLength) == kSeparatorHeader) {
            CWString rest = line;
            rest.Replace(kSeparatorHeader, u"");
            separator = rest;
            continue;
        }
        items.push_back(ParseItemLine(line, separator, blankIconMeansFirst));
    }
}

CWString JoinLinePairs(const CWString& text, const CWString& separator) {
    rg_WenBenShuZuLei pieces = SplitTextByChars(text, u"\r\n");
    // An empty text gives no pieces, whatever the split returned.
    if (text.IsEmpty()) pieces.Clear();
    // A trailing CR or LF drops the last piece, so "a\n1\n" makes one item and not a stray odd
    // line.
    if (!text.IsEmpty() && (text.EndsWith(u"\r") || text.EndsWith(u"\n")) && !pieces.empty())
        pieces.RemoveAt(pieces.GetCount() - 1);
    CWString joined;
    // Only complete pairs are joined: with pieces "a", "1", "b" the loop runs once, giving "a|1",
    // and "b" is dropped.
    for (int k = 0; 2 * k + 1 < pieces.GetCount(); ++k) {
        if (k > 0) joined += u"\r\n";
        joined += pieces[2 * k];
        joined += separator;
        joined += pieces[2 * k + 1];
    }
    return joined;
}

void ParseWholeItemsText(const CWString& text, CWString& separator, bool blankIconMeansFirst, ComboItems& items) {
    // Any CR LF selects the line format. A lone LF means paired lines, which are joined with the
    // current separator and then split again by ParseItemsText.
    if (text.Find(u"\r\n") >= 0)
        ParseItemsText(text, separator, blankIconMeansFirst, items);
    else if (text.Find(u'\n') >= 0)
        ParseItemsText(JoinLinePairs(text, separator), separator, blankIconMeansFirst, items);
    else
        ParseItemsText(text, separator, blankIconMeansFirst, items);
}

CWString RowNumberLabel(int32_t number, int32_t total, bool zeroPad) {
    // Numbers below 1 get no label.
    if (number <= 0) return CWString();
    const CWString digits = IntToText(number);
    CWString label;
    if (zeroPad) {
        // The width is the digit count of total: number 7 of 120 gives "007.", and a number with
        // as many digits as total gets no zeros.
        const int width = IntToText(total).GetLength();
        for (int i = digits.GetLength(); i < width; ++i)
            label += u'0';
    }
    label += digits;
    label += u'.';
    return label;
}

CWString LinkAddress(const CWString& itemText, int32_t linkMode) {
    const rg_WenBenShuZuLei parts = SplitTextByChars(itemText, u" ", true, true);
    CWString address;
    if (parts.GetCount() == 2)
        address = parts[1];
    else if (parts.GetCount() == 1)
        address = parts[0];
    else
        return CWString();
    CWString head = address.Left(4);
    head.MakeLowerAscii();
    if (head != u"http") {
        if (linkMode == 2 && address.Find(u"www.", 0, true) < 0) address = u"www." + address;
        address = u"http://" + address;
    }
    return IsWebAddress(address) ? address : CWString();
}

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian
