// List items, the items text and the combo box's geometry, without windows.

#include "components/combo_item.h"

#include <gtest/gtest.h>

#include <vector>

#include "components/combo_layout.h"
#include "framework/core/stream.h"
#include "tests/support/fakes.h"

namespace {

using namespace rg_QuorvaneMingLingJi_ChuangKouZuJian;

using Item = rg_QuorvaneXiangMu;

// Each variant in differing changes exactly one of the five constructor arguments: the text, 255
// to 254, 3 to 4, -1 to 0, then 2 to 1. Equals is therefore shown to compare every field. The same
// item then goes through Clone, AssignFrom and a Save and Load round trip, and each copy must
// equal the original.
TEST(ComboItem, EqualityCopyAndStreamCoverAllFields) {
    const Item a(W("甲|乙"), 255, 3, -1, 2);
    EXPECT_TRUE(a.Equals(Item(W("甲|乙"), 255, 3, -1, 2)));
    const Item differing[] = {Item(W("甲"), 255, 3, -1, 2), Item(W("甲|乙"), 254, 3, -1, 2),
                              Item(W("甲|乙"), 255, 4, -1, 2), Item(W("甲|乙"), 255, 3, 0, 2),
                              Item(W("甲|乙"), 255, 3, -1, 1)};
    for (const Item& d : differing)
        EXPECT_FALSE(a.Equals(d));

    auto clone = a.Clone();
    EXPECT_TRUE(clone->Equals(a));
    Item b;
    ASSERT_TRUE(b.AssignFrom(a));
    EXPECT_TRUE(b.Equals(a));

    KorStream out;
    a.Save(out);
    // The reading stream is built from the bytes Save wrote, so Load sees exactly what Save
    // produced and nothing else.
    KorStream in(out.Bytes());
    Item loaded;
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_TRUE(loaded.Equals(a));
}

// Fixes the saved layout: after the text come four 4-byte integers in constructor order, the least
// significant byte first, filling the last 16 bytes of the stream.
TEST(ComboItem, StreamHoldsTextThenFourIntegersInOrder) {
    Item a(W("x"), 1, 2, 3, 4);
    KorStream out;
    a.Save(out);
    const CKorMem bytes = out.Bytes();
    ASSERT_GE(bytes.GetSize(), 16);
    // Each of the values 1 to 4 fits in one byte, so the i-th integer's low byte must be i + 1 and
    // its other three bytes zero. For example, i = 2 checks that tail[8] is 3 and that tail[9] to
    // tail[11] are 0.
    const uint8_t* tail = bytes.data() + bytes.GetSize() - 16;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tail[4 * i], i + 1);
        EXPECT_EQ(tail[4 * i + 1] | tail[4 * i + 2] | tail[4 * i + 3], 0);
    }
}

// One parsing case holds the separator going in and the text with its blank-icon flag. It also
// holds the items expected and the separator expected afterwards, because a {参数分隔符} header line
// replaces the separator and is not itself an item.
struct ItemsCase {
    const char* name;
    const char* separatorBefore;
    const char* text;
    bool blankIconMeansFirst;
    std::vector<Item> expected;
    const char* separatorAfter;
};

TEST(ComboItemsText, ParsesLinesFieldsHeadersAndBreaks) {
    // Traced examples: with LF only, "x\n5\ny" pairs its lines into "x|5" and drops the lone "y".
    // An empty field takes its default, so "…||1||1" gives value 0, icon 1, extra -1 and look 1.
    // Numbers read a leading sign and digits, so " -12x" is -12, "+3" is 3, "abc" is 0 and "7z" is
    // 7. A missing icon is 0 when blankIconMeansFirst is set and -1 when it is not.
    const ItemsCase cases[] = {
        {"header with two number signs",
         "|",
         "{参数分隔符}##\r\na##1##2##3##4",
         true,
         {Item(W("a"), 1, 2, 3, 4)},
         "##"},
        {"a later text keeps the separator", "##", "b##7", true, {Item(W("b"), 7, 0, -1, 0)}, "##"},
        {"empty separator from the header",
         "|",
         "{参数分隔符}\r\nx|1\r\ny",
         true,
         {Item(W(""), 0, 0, -1, 0), Item(W(""), 0, 0, -1, 0)},
         ""},
        {"LF pairs its lines, odd last dropped", "|", "x\n5\ny", true, {Item(W("x"), 5, 0, -1, 0)}, "|"},
        {"CR LF gives one item a line",
         "|",
         "x\r\n5\r\ny",
         true,
         {Item(W("x"), 0, 0, -1, 0), Item(W("5"), 0, 0, -1, 0), Item(W("y"), 0, 0, -1, 0)},
         "|"},
        {"trailing CR LF adds nothing",
         "|",
         "a\r\nb\r\n",
         true,
         {Item(W("a"), 0, 0, -1, 0), Item(W("b"), 0, 0, -1, 0)},
         "|"},
        {"empty middle line is an empty item",
         "|",
         "a\r\n\r\nb",
         true,
         {Item(W("a"), 0, 0, -1, 0), Item(W(""), 0, 0, -1, 0), Item(W("b"), 0, 0, -1, 0)},
         "|"},
        {"seven fields keep five", "|", "t|1|2|3|4|5|6\r\n", true, {Item(W("t"), 1, 2, 3, 4)}, "|"},
        {"one field", "|", "模型", true, {Item(W("模型"), 0, 0, -1, 0)}, "|"},
        {"one field, blank icon means none", "|", "模型", false, {Item(W("模型"), 0, -1, -1, 0)}, "|"},
        {"heading",
         "|",
         "以下是兼容GPT接口的其它大模型||1||1",
         true,
         {Item(W("以下是兼容GPT接口的其它大模型"), 0, 1, -1, 1)},
         "|"},
        {"escaped bar", "|", "A{124}B|255", true, {Item(W("A|B"), 255, 0, -1, 0)}, "|"},
        {"trailing separator adds no field", "|", "a|3|", true, {Item(W("a"), 3, 0, -1, 0)}, "|"},
        {"numbers read like _wtoi", "|", "a| -12x|+3|abc|7z", true, {Item(W("a"), -12, 3, 0, 7)}, "|"},
        {"empty text", "|", "", true, {}, "|"},
        {"header only", "|", "{参数分隔符}@", true, {}, "@"},
        {"header only on the first line",
         "|",
         "a\r\n{参数分隔符}@",
         true,
         {Item(W("a"), 0, 0, -1, 0), Item(W("{参数分隔符}@"), 0, 0, -1, 0)},
         "|"},
    };
    // Each case starts from a list holding one stale item, so a passing case also shows that
    // parsing replaces the list rather than appending to it.
    for (const ItemsCase& c : cases) {
        CWString separator = W(c.separatorBefore);
        ComboItems items{Item(W("old"), 9, 9, 9, 9)};
        ParseWholeItemsText(W(c.text), separator, c.blankIconMeansFirst, items);
        ASSERT_EQ(items.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_TRUE(items[i].Equals(c.expected[i]))
                << c.name << " item " << i << ": " << items[i].Text.ToUtf8() << "," << items[i].Value << ","
                << items[i].IconIndex << "," << items[i].Extra << "," << items[i].Look;
        }
        EXPECT_EQ(separator, W(c.separatorAfter)) << c.name;
    }
}

// Lines are joined two at a time with the separator, and the pairs are joined with CR LF. A lone
// last line is dropped, and a trailing break adds no line. A bare CR also ends a line: "a\rb\nc"
// reads as a, b, c and gives "a|b". "\n\n" is two empty lines, so it gives "|".
TEST(ComboItemsText, JoinLinePairs) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"a\nb\nc\nd", "a|b\r\nc|d"}, {"a\nb\n", "a|b"}, {"a\rb\nc", "a|b"}, {"a", ""}, {"", ""}, {"\n\n", "|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinLinePairs(W(c.text), W("|")), W(c.expected)) << c.text;
}

// An item whose text is "[-]" counts as a separator and cannot be chosen. Any nonzero Look,
// positive or negative, also makes an item not choosable; only Look 0 with ordinary text can be
// chosen.
TEST(ComboItemsText, SeparatorsAndLooksAreNotChoosable) {
    EXPECT_FALSE(Item(W("[-]"), 0, 0, -1, 0).IsChoosable());
    EXPECT_TRUE(Item(W("[-]"), 0, 0, -1, 0).IsSeparator());
    EXPECT_FALSE(Item(W("h"), 0, 0, -1, 1).IsChoosable());
    EXPECT_FALSE(Item(W("h"), 0, 0, -1, -1).IsChoosable());
    EXPECT_TRUE(Item(W("h"), 0, 0, -1, 0).IsChoosable());
}

// With pad set, the label is padded with zeros to the digit count of total: 1 of 12 gives "01."
// and 7 of 100 gives "007.", while 7 of 9 needs no padding. A number of 0 or below gives an empty
// label.
TEST(ComboItemsText, RowNumbers) {
    struct Case {
        int number, total;
        bool pad;
        const char* expected;
    };
    const Case cases[] = {{1, 12, true, "01."},  {12, 12, true, "12."}, {7, 9, true, "7."}, {7, 100, true, "007."},
                          {7, 100, false, "7."}, {0, 12, true, ""},     {-1, 12, true, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(RowNumberLabel(c.number, c.total, c.pad), W(c.expected)) << c.number;
}

TEST(ComboLink, OpensOnlyWebAddresses) {
    struct Case {
        const char* text;
        int mode;
        const char* expected;
    };
    const Case cases[] = {
        {"百度 www.baidu.com", 2, "http://www.baidu.com"},
        {"百度 www.baidu.com", 1, "http://www.baidu.com"},
        {"站点 example.com", 1, "http://example.com"},
        {"站点 example.com", 2, "http://www.example.com"},
        {"站点 https://example.com/a?b=1", 2, "https://example.com/a?b=1"},
        {"HTTP://Example.com", 1, "HTTP://Example.com"},
        {"  只有  http://x.org:8080/p  ", 1, "http://x.org:8080/p"},
        {"三 个 词", 1, ""},
        {"", 1, ""},
        {"站点 httpd.exe", 1, ""},
        {"站点 http:evil", 1, ""},
        {"站点 C:\\Windows\\calc.exe", 1, ""},
        {"站点 /usr/bin/xterm", 1, ""},
        {"站点 file:///etc/passwd", 1, ""},
        {"站点 http://", 1, ""},
        {"站点 http://x.org:ab", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkAddress(W(c.text), c.mode), W(c.expected)) << c.text;
}

// The arguments are the row count, row height, pad, field height, field top and parent height, so
// 5 rows need 5 × 20 + 5 = 105. Traces: at top 265 the list ends at 265 + 30 + 105 = 400 and fits
// below. At top 350 only 20 remain below, so it opens up with all 105. With 50 rows and top 100,
// the 270 below beats the 100 above, so it fills down to the bottom. At top -40 the space below is
// 100 - (-40 + 30) = 110.
TEST(ComboGeometry, ListPlacementBelowAboveOrFill) {
    struct Case {
        const char* name;
        int64_t n;
        int32_t row, pad, h, top, parent;
        int32_t height;
        bool up;
    };
    const Case cases[] = {
        {"fits below", 5, 20, 5, 30, 10, 400, 105, false},
        {"exactly fits below", 5, 20, 5, 30, 265, 400, 105, false},
        {"near the bottom opens up, all rows", 5, 20, 5, 30, 350, 400, 105, true},
        {"up, no higher than its top", 50, 20, 5, 30, 300, 400, 300, true},
        {"more room below fills to the bottom", 50, 20, 5, 30, 100, 400, 270, false},
        {"no room anywhere", 50, 20, 5, 30, 0, 20, 0, true},
        {"top above the parent", 50, 20, 5, 30, -40, 100, 110, false},
        {"many rows", 1000000, 30, 5, 30, 200, 600, 370, false},
        {"row height zero", 3, 0, 0, 30, 10, 400, 3, false},
    };
    for (const Case& c : cases) {
        const ComboListPlacement p = ComputeComboListPlacement(c.n, c.row, c.pad, c.h, c.top, c.parent);
        EXPECT_EQ(p.height, c.height) << c.name;
        EXPECT_EQ(p.opensUp, c.up) << c.name;
    }
}

// Sweeps parent heights, tops stepping by 7 from 50 above to 50 past the parent, and row counts up
// to 3000000000, beyond a 32-bit int. The height must never be negative. Whenever the field itself
// lies inside the parent, the open list must too, whether it opens below the field or at
// ComboOpenTop.
TEST(ComboGeometry, OpenListStaysInsideItsWindow) {
    for (int32_t parent : {0, 10, 100, 700}) {
        for (int32_t top = -50; top <= parent + 50; top += 7) {
            for (int64_t n : {int64_t(0), int64_t(1), int64_t(40), int64_t(3000000000)}) {
                const ComboListPlacement p = ComputeComboListPlacement(n, 25, 5, 30, top, parent);
                ASSERT_GE(p.height, 0);
                if (top < 0 || top + 30 > parent) continue;
                const int32_t listTop = p.opensUp ? ComboOpenTop(top, p) : top + 30;
                EXPECT_GE(listTop, 0) << top << " " << n;
                EXPECT_LE(listTop + p.height, parent) << top << " " << n;
            }
        }
    }
}

// ComboRowHeight adds the pad to the first argument when that is nonzero, otherwise to the second,
// and never returns less than 1. The ComboVisibleRows results match (height - pad / 2) / row
// height rounded down: 101 gives 99 / 20 = 4, while 104 gives 102 / 20 = 5. A row height of 0
// behaves as 1, so 50 gives 48.
TEST(ComboGeometry, RowsHandleAndHitTest) {
    EXPECT_EQ(ComboRowHeight(0, 20, 5), 25);
    EXPECT_EQ(ComboRowHeight(24, 20, 5), 29);
    EXPECT_EQ(ComboRowHeight(0, 0, 0), 1);
    EXPECT_EQ(ComboVisibleRows(105, 5, 20), 5);
    EXPECT_EQ(ComboVisibleRows(104, 5, 20), 5);
    EXPECT_EQ(ComboVisibleRows(101, 5, 20), 4);
    EXPECT_EQ(ComboVisibleRows(0, 5, 20), 0);
    EXPECT_EQ(ComboVisibleRows(50, 5, 0), 48);
    EXPECT_EQ(ComboHandleLeft(200, 32, false), 200 - 4 - 8);
    EXPECT_EQ(ComboHandleLeft(200, 32, true), 200 + 4 - 1);

    // Below the field: rows start at H + p / 2.
    EXPECT_EQ(ComboRowAt(31, 5, 30, false, 105, 20, 0), -1);
    // Below the field the first row begins at 30 + 5 / 2 = 32. So y 31 hits nothing, y 32 is row
    // 0, and y 5 lies in the field and gives -1.
    EXPECT_EQ(ComboRowAt(32, 5, 30, false, 105, 20, 0), 0);
    // (52 - 32) / 20 is one row into the list, and the first shown row is 3, which gives 4.
    EXPECT_EQ(ComboRowAt(52, 5, 30, false, 105, 20, 3), 4);
    EXPECT_EQ(ComboRowAt(5, 5, 30, false, 105, 20, 0), -1);
    // Above the field: rows start at p / 2; the field lies below the list.
    EXPECT_EQ(ComboRowAt(2, 5, 30, true, 105, 20, 0), 0);
    // When the list opens up it spans 2 to 105 and the field lies below it, so y 108 is no row.
    EXPECT_EQ(ComboRowAt(108, 5, 30, true, 105, 20, 0), -1);

    // The drawn range is clipped at the last item, so 10 visible rows from 9995 among 10000 items
    // stop at 9999. An empty list yields last below first, so a loop over the range draws nothing.
    const ComboRowRange r = ComboDrawnRows(9995, 10, 10000);
    EXPECT_EQ(r.first, 9995);
    EXPECT_EQ(r.last, 9999);
    const ComboRowRange none = ComboDrawnRows(0, 5, 0);
    EXPECT_LT(none.last, none.first);

    // The arguments are the row to show, the current top row and the visible count. Row 2 lies
    // above top 5, so the list scrolls to 2. Row 12 lies below rows 5 to 8, so the new top is 12 -
    // 4 + 1 = 9. Row 6 already shows, so the top stays 5.
    EXPECT_EQ(ComboTopToShow(2, 5, 4), 2);
    EXPECT_EQ(ComboTopToShow(12, 5, 4), 9);
    EXPECT_EQ(ComboTopToShow(6, 5, 4), 5);
    EXPECT_EQ(ComboTopToShow(0, 0, 1), 0);
    EXPECT_EQ(ComboTopToShow(1, 0, 1), 1);

    // The results match a leading pad followed by each nonzero part and a pad after it: 5 + 20 + 5
    // = 30, and with both parts 5 + 20 + 5 + 40 + 5 = 75.
    EXPECT_EQ(ComboFieldTextLeft(0, 0, 5), 0);
    EXPECT_EQ(ComboFieldTextLeft(20, 0, 5), 30);
    EXPECT_EQ(ComboFieldTextLeft(0, 40, 5), 50);
    EXPECT_EQ(ComboFieldTextLeft(20, 40, 5), 75);
}

// A step of +1 moves to the previous index and -1 to the next, and both wrap: 0 with +1 gives 4.
// With nothing selected (-1) or an index out of range, -1 goes to 0 and +1 to the last item. An
// empty list always gives -1.
TEST(ComboGeometry, WheelWrapsAndNeedsItems) {
    struct Case {
        int current, d, count, expected;
    };
    const Case cases[] = {{0, 1, 5, 4},  {4, -1, 5, 0}, {2, 1, 5, 1},  {2, -1, 5, 3},  {-1, -1, 5, 0},
                          {-1, 1, 5, 4}, {9, -1, 5, 0}, {0, 1, 0, -1}, {-1, -1, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ComboWheelIndex(c.current, c.d, c.count), c.expected);
}

}  // namespace
