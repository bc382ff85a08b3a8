#pragma once
// A small, forgiving HTML scanner: finds elements by tag and attribute
// conditions, collects and removes elements, reads and sets one attribute of
// a start tag. It builds no tree; an element's end is found by counting
// same-name opening and closing tags. Positions count UTF-16 units. On the UI
// thread it dispatches pending window messages between search steps, so a
// large page never freezes the window; handlers that run then must not use
// the same parser object.

#include <cstdint>
#include <vector>

#include "framework/core/object.h"
#include "framework/core/wstring.h"
#include "textdata/records.h"

namespace rg_Quorvane_MingLingJi {

// The HTML parser: finds, collects and removes elements of a page.
class rg_QuorvaneWangYeJieXiLei : public KorObject<rg_QuorvaneWangYeJieXiLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvaneWangYeJieXiLei";
    static constexpr auto KorMembers() {
        using P = rg_QuorvaneWangYeJieXiLei;
        return std::make_tuple(&P::ElementList, &P::OpenedCount, &P::ClosedCount, &P::SearchText, &P::PageText,
                               &P::PageLength, &P::OpenPattern, &P::TagEndPattern, &P::NestedOpenPattern,
                               &P::ClosePattern);
    }

    // Index 0 or above: the text of the index-th element matching the
    // selector ("tag,name=value,..." or a start tag written out), from its "<"
    // to the end of its closing tag, or "" when there is none. Index -1:
    // collects every match into ElementList (emptied first unless `append`)
    // and returns the list's new size as decimal text.
    CWString FindElement(const CWString& page, const CWString& selector, int32_t index, bool append = false);
    // Every element of the "|"-separated tags, ordered by start.
    void CollectElements(const CWString& page, const CWString& tagList);
    // Removes every element of the listed tags from the text, except those
    // whose start tag holds an entry of the "|"-separated keep filter.
    void RemoveElements(CWString& text, const CWString& tagList, const CWString& keepFilter);
    // The text of the index-th collected element, or "".
    CWString ElementAt(int32_t index) const;

    // Next occurrence of a tag-start pattern after `position` whose name is
    // not continued by a digit or a letter a-z; -1 when there is none.
    void FindBytesFrom(const CWString& pattern, int32_t& position);
    // One step of the end search between `start` and `limit`.
    bool FindMatchingClose(const CWString& pattern, int32_t start, int32_t limit, int32_t& position);

    // Both sorts keep elements of equal keys in their order in the list; the
    // longest-first order is the ascending one reversed, so there elements
    // of equal length come last to first.
    void SortElementsByStart();
    void SortElementsLongestFirst();

    // Start and End of each element: its first unit and the unit after its last.
    std::vector<rg_QuorvaneWeiZhiLei> ElementList;
    int32_t OpenedCount = 0;
    int32_t ClosedCount = 0;
    // The page with A-Z lowered, during one FindElement call.
    CWString SearchText;
    // The page as given; element texts are cut from it.
    CWString PageText;
    int32_t PageLength = 0;
    CWString OpenPattern;
    CWString TagEndPattern;
    CWString NestedOpenPattern;
    CWString ClosePattern;

private:
    void SortBy(int64_t (*key)(const rg_QuorvaneWeiZhiLei&));
};

// Key comparisons made by the element sorts on this thread so far.
uint64_t HtmlElementSortComparisons();
// Units gone over on this thread so far by the searches that elements and
// their names can cause: each pass for where elements of one name end, each
// name cut from a start tag, each look of the keep filter into start tags,
// each closing-tag name compared, each element text cut from the page.
uint64_t HtmlScannedUnits();

// Parses the attributes of a start tag. With a wanted name that is found,
// returns its value untrimmed and writes the attribute's span (name through
// value, quotation marks included) into span.Start and span.End; otherwise
// returns "" with every attribute appended to `attributes` as lowered pairs.
CWString ParseTagAttributes(const CWString& tag, std::vector<rg_QuorvaneJianZhiLei>& attributes,
                            const CWString& wantedName, rg_QuorvaneWeiZhiLei& span);
// Appends lowered pairs for one name and value: one per blank-separated word
// of the value, or one pair when the value has no word.
void ParseSelectorConditions(const CWString& name, const CWString& value, std::vector<rg_QuorvaneJianZhiLei>& list);
// With the value absent: the trimmed value of the named attribute, "" when it
// is missing. With a value (an empty one too): a copy of the tag text in which
// the attribute is set to it.
CWString TagAttribute(const CWString& tag, const CWString& name, const CWString& value = CWString::Null());
// The tag name at the start of an HTML fragment: "</div>" gives "div".
CWString TagNameOfFragment(const CWString& text);
void NormalizeTagText(CWString& text);

}  // namespace rg_Quorvane_MingLingJi
