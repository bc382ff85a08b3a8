/*
 * Tests two records: a key-value pair and a position record. The pair trims both texts when it is
 * built, compares them case-sensitively and streams them as two strings. The position record must
 * return to its default state after Reset, and that default includes KeepInStep.
 */
#include "textdata/records.h"

#include <gtest/gtest.h>

#include "framework/core/arrays.h"

using rg_Quorvane_MingLingJi::rg_QuorvaneJianZhiLei;
using rg_Quorvane_MingLingJi::rg_QuorvaneWeiZhiLei;

TEST(KeyValuePair, TrimsBothTextsAndComparesExactly) {
    // The trailing space on the key and the leading CR LF on the value are both trimmed at
    // construction.
    const rg_QuorvaneJianZhiLei pair(CWString(u"href "), CWString(u"\r\nhttp://a/"));
    EXPECT_EQ(pair.Key, CWString(u"href"));
    EXPECT_EQ(pair.Value, CWString(u"http://a/"));
    EXPECT_TRUE(pair.Equals(rg_QuorvaneJianZhiLei(CWString(u"href"), CWString(u"http://a/"))));
    EXPECT_FALSE(pair.Equals(rg_QuorvaneJianZhiLei(CWString(u"HREF"), CWString(u"http://a/"))));
    EXPECT_EQ(pair.ClassName(), CWString(u"rg_Quorvane_MingLingJi::rg_QuorvaneJianZhiLei"));

    // The stream holds the key, then the value.
    KorStream out;
    pair.Save(out);
    KorStream expected;
    expected.Write(CWString(u"href"));
    expected.Write(CWString(u"http://a/"));
    // The saved bytes must equal two plain string writes, key first, so the stream layout adds no
    // header of its own.
    EXPECT_TRUE(out.Bytes() == expected.Bytes());
    KorStream in(out.Bytes());
    rg_QuorvaneJianZhiLei back;
    ASSERT_TRUE(back.Load(in));
    EXPECT_TRUE(back.Equals(pair));

    rg_QuorvaneJianZhiLei other;
    // Assigning from a record of another type fails and leaves the target's fields empty.
    EXPECT_FALSE(other.AssignFrom(rg_WenBenShuZuLei()));
    EXPECT_TRUE(other.Key.IsEmpty());
}

TEST(PositionRecord, StartsAndResetsWithKeepInStepSet) {
    rg_QuorvaneWeiZhiLei pos;
    // KeepInStep starts at 1 rather than 0. Reset restores that 1 while zeroing Left, Width and
    // End, so a reset record equals a new one.
    EXPECT_EQ(pos.KeepInStep, 1);
    pos.KeepInStep = 0;
    pos.Left = 3;
    pos.Width = 10;
    pos.End = 99;
    auto clone = pos.Clone();
    EXPECT_TRUE(clone->Equals(pos));
    pos.Reset();
    EXPECT_EQ(pos.KeepInStep, 1);
    EXPECT_EQ(pos.Left, 0);
    EXPECT_EQ(pos.Width, 0);
    EXPECT_EQ(pos.End, 0);
    EXPECT_TRUE(pos.Equals(rg_QuorvaneWeiZhiLei()));
    EXPECT_FALSE(pos.Equals(*clone));
}
